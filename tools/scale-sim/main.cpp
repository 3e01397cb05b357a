// A scale on a pseudo-terminal or a TCP port, for tests and for the demo:
// plays the frames of one scale protocol from a script of weights.
//
//   expedicao-scale-sim --protocol generic --pty /tmp/balanca "zero 5; ramp 0 80 10; stable 80.5 30"
//   echo "stable 12.5 50" | expedicao-scale-sim --protocol toledo --tcp 4001
//
// It prints "READY <device or port>" once the scale can be opened.

#include "SimScript.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace {

// Where the bytes go.
class Saida {
public:
    virtual ~Saida() = default;
    virtual void escrever(const QByteArray& bytes) = 0;
    virtual void derrubar() {}
};

#ifdef Q_OS_UNIX
// A pseudo-terminal pair: the program reads the slave side (through the
// link), the simulator writes the master side.
class SaidaPty : public Saida {
public:
    explicit SaidaPty(const QString& link) : m_link(link)
    {
        // The master is non-blocking, so a write with nobody reading the slave returns at once
        // instead of stalling the simulator. O_NOCTTY keeps the terminal from becoming this
        // process's controlling terminal. grantpt and unlockpt must succeed before the slave path
        // from ptsname can be opened.
        m_mestre = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_mestre < 0 || grantpt(m_mestre) != 0 || unlockpt(m_mestre) != 0)
            throw std::runtime_error("no pseudo-terminal");
        m_escravo = QString::fromLocal8Bit(ptsname(m_mestre));
        // The slave stays open here too: the master never sees a hang-up
        // while the program under test closes and opens the port.
        m_fdEscravo = ::open(m_escravo.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        termios t{};
        if (m_fdEscravo < 0 || tcgetattr(m_fdEscravo, &t) != 0)
            throw std::runtime_error("cannot configure the pseudo-terminal");
        // Raw mode on the slave turns off echo, line editing and CR/LF translation, so frame bytes
        // such as CR reach the reader unchanged.
        cfmakeraw(&t);
        tcsetattr(m_fdEscravo, TCSANOW, &t);
        if (!m_link.isEmpty()) {
            // QFile::link does not overwrite an existing entry, so a link or file left at the path
            // from an earlier run is removed first.
            QFile::remove(m_link);
            if (!QFile::link(m_escravo, m_link))
                throw std::runtime_error("cannot create the link to the pseudo-terminal");
        }
    }
    ~SaidaPty() override
    {
        // Removing the link keeps the path from pointing at a slave that no longer exists once
        // both descriptors are closed.
        if (!m_link.isEmpty())
            QFile::remove(m_link);
        ::close(m_fdEscravo);
        ::close(m_mestre);
    }
    // The name printed after READY: the link when one was asked for, otherwise the slave device
    // path.
    QString nome() const { return m_link.isEmpty() ? m_escravo : m_link; }
    void escrever(const QByteArray& bytes) override
    {
        // Nobody reading: the pseudo-terminal's buffer fills and the rest
        // is dropped, as a scale talking to a closed port.
        const ssize_t n = ::write(m_mestre, bytes.constData(), size_t(bytes.size()));
        Q_UNUSED(n);
    }

private:
    QString m_link;
    QString m_escravo;
    int m_mestre = -1;
    int m_fdEscravo = -1;
};
#endif

// A network scale: every connected client gets the frames.
class SaidaTcp : public Saida {
public:
    explicit SaidaTcp(quint16 porta)
    {
        // Only loopback is listened on. Port 0 lets the system choose, and porta() reports the
        // port actually bound.
        if (!m_servidor.listen(QHostAddress::LocalHost, porta))
            throw std::runtime_error(m_servidor.errorString().toStdString());
        QObject::connect(&m_servidor, &QTcpServer::newConnection, [this] {
            // Every pending connection is taken in one signal, since several clients can queue
            // before the event loop runs.
            while (QTcpSocket* s = m_servidor.nextPendingConnection())
                m_clientes.append(s);
            if (aoConectar)
                std::exchange(aoConectar, nullptr)();
        });
    }
    quint16 porta() const { return m_servidor.serverPort(); }
    std::function<void()> aoConectar; // once, at the first connection
    void escrever(const QByteArray& bytes) override
    {
        // Clients that disconnected stay in the list but are skipped by the state check, and
        // deleted sockets show up as null QPointers.
        for (const QPointer<QTcpSocket>& s : std::as_const(m_clientes)) {
            if (s && s->state() == QAbstractSocket::ConnectedState)
                s->write(bytes);
        }
    }
    void derrubar() override
    {
        for (const QPointer<QTcpSocket>& s : std::as_const(m_clientes)) {
            if (s) {
                // abort closes at once and discards unsent data. deleteLater defers the deletion
                // to the event loop, and clearing the list means later frames go only to clients
                // that connect after the drop.
                s->abort();
                s->deleteLater();
            }
        }
        m_clientes.clear();
    }

private:
    QTcpServer m_servidor;
    QList<QPointer<QTcpSocket>> m_clientes;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral(
        "Plays a scale on a pseudo-terminal or a TCP port. Script commands (arguments, or lines on stdin):\n"
        "  stable W [N] | moving W [N] | ramp A B [N] | zero [N] | garbage [N] | silence MS | drop | raw TEXT"));
    args.addHelpOption();
    args.addOptions({
        {QStringLiteral("protocol"), QStringLiteral("generic, lider, toledo, digitron or delimited."),
         QStringLiteral("name"), QStringLiteral("generic")},
        {QStringLiteral("pty"), QStringLiteral("Create a pseudo-terminal and link this path to it."),
         QStringLiteral("path")},
        {QStringLiteral("tcp"), QStringLiteral("Listen on 127.0.0.1:port (0: any free port)."), QStringLiteral("port")},
        {QStringLiteral("rate"), QStringLiteral("Frames per second (10)."), QStringLiteral("hz"), QStringLiteral("10")},
        {QStringLiteral("chunk"), QStringLiteral("Write each frame in pieces of this many bytes."),
         QStringLiteral("bytes"), QStringLiteral("0")},
        {QStringLiteral("chunk-gap"), QStringLiteral("Milliseconds between the pieces of a frame (5)."),
         QStringLiteral("ms"), QStringLiteral("5")},
        {QStringLiteral("stable-char"), QStringLiteral("Stability character (E)."), QStringLiteral("c"),
         QStringLiteral("E")},
        {QStringLiteral("moving-char"), QStringLiteral("Moving character (M)."), QStringLiteral("c"),
         QStringLiteral("M")},
        {QStringLiteral("digits"), QStringLiteral("Width of the weight field."), QStringLiteral("n"),
         QStringLiteral("-1")},
        {QStringLiteral("decimals"), QStringLiteral("Decimals of the weight."), QStringLiteral("n"),
         QStringLiteral("-1")},
        {QStringLiteral("wait-client"), QStringLiteral("TCP: start the script when the first client connects.")},
        {QStringLiteral("loop"), QStringLiteral("Play the script again and again.")},
        {QStringLiteral("seed"), QStringLiteral("Seed of the noise and the moving weights."), QStringLiteral("n"),
         QStringLiteral("1")},
    });
    args.addPositionalArgument(QStringLiteral("script"), QStringLiteral("Script commands (';' separates them)."));
    args.process(app);

    sim::Formato formato;
    if (!sim::protocoloDoNome(args.value(QStringLiteral("protocol")), formato.protocolo)) {
        std::fprintf(stderr, "unknown protocol\n");
        return 2;
    }
    // Appending a default character covers an empty option: "" becomes 'E', while "XY" uses only
    // 'X'.
    formato.estavel = args.value(QStringLiteral("stable-char")).toLatin1().append('E').at(0);
    formato.movel = args.value(QStringLiteral("moving-char")).toLatin1().append('M').at(0);
    // toInt gives 0 for text that is not a number, not the -1 that selects the protocol's own
    // width.
    formato.digitos = args.value(QStringLiteral("digits")).toInt();
    formato.decimais = args.value(QStringLiteral("decimals")).toInt();

    QStringList linhas = args.positionalArguments();
    // With no positional commands, stdin is read to its end before anything starts, so a piped
    // script must close its input.
    if (linhas.isEmpty()) {
        QTextStream entrada(stdin);
        while (!entrada.atEnd())
            linhas << entrada.readLine();
    }
    // The same seed gives the same noise and the same moving weights on every run.
    std::mt19937 aleatorio(args.value(QStringLiteral("seed")).toUInt());
    QList<sim::Passo> passos;
    std::unique_ptr<Saida> saida;
    QString pronto;
    try {
        // The script is compiled before the output is opened, so a bad command exits with 2
        // without creating a pseudo-terminal or listening on a port.
        passos = sim::compilar(linhas, formato, aleatorio);
        if (args.isSet(QStringLiteral("tcp"))) {
            auto tcp = std::make_unique<SaidaTcp>(quint16(args.value(QStringLiteral("tcp")).toUInt()));
            pronto = QString::number(tcp->porta());
            saida = std::move(tcp);
        } else {
#ifdef Q_OS_UNIX
            auto pty = std::make_unique<SaidaPty>(args.value(QStringLiteral("pty")));
            pronto = pty->nome();
            saida = std::move(pty);
#else
            throw std::runtime_error("pseudo-terminals need a Unix system");
#endif
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }

    // The rate is held to at least 0.1 Hz, and the interval to at least 1 ms. For example, 10 Hz
    // gives 100 ms, 0.1 Hz gives 10000 ms and 2000 Hz gives 0, which is raised to 1.
    const double taxa = qMax(0.1, args.value(QStringLiteral("rate")).toDouble());
    const int intervalo = qMax(1, int(1000.0 / taxa));
    const int pedaco = args.value(QStringLiteral("chunk")).toInt();
    const int intervaloPedaco = qMax(0, args.value(QStringLiteral("chunk-gap")).toInt());
    const bool repetir = args.isSet(QStringLiteral("loop"));

    qsizetype proximo = 0;
    QTimer relogio;
    // Single shot: each step re-arms the timer with its own delay, so a pause replaces the frame
    // interval instead of adding to it.
    relogio.setSingleShot(true);
    QObject::connect(&relogio, &QTimer::timeout, [&] {
        if (proximo >= passos.size()) {
            // An empty script is not looped, since looping it would fire forever without output.
            // The 300 ms before quitting leaves time for already scheduled chunk writes and
            // buffered socket data to go out.
            if (!repetir || passos.isEmpty()) {
                QTimer::singleShot(300, &app, &QCoreApplication::quit);
                return;
            }
            proximo = 0;
        }
        const sim::Passo& p = passos.at(proximo++);
        switch (p.tipo) {
        case sim::Passo::Tipo::Pausa:
            relogio.start(p.pausaMs);
            return;
        case sim::Passo::Tipo::Derrubar:
            saida->derrubar();
            // After a drop, the next step runs at once, without a frame interval.
            relogio.start(0);
            return;
        case sim::Passo::Tipo::Bytes:
            break;
        }
        if (pedaco <= 0) {
            saida->escrever(p.bytes);
        } else {
            // Each piece is scheduled at its index times the gap. For example, a 10-byte frame
            // with chunk 4 and gap 5 sends 4, 4 and 2 bytes at 0, 5 and 10 ms.
            for (qsizetype i = 0; i < p.bytes.size(); i += pedaco) {
                const QByteArray parte = p.bytes.mid(i, pedaco);
                QTimer::singleShot(int(i / pedaco) * intervaloPedaco, &app,
                                   [&saida, parte] { saida->escrever(parte); });
            }
        }
        // The interval counts from the start of the frame, not from its last piece.
        relogio.start(intervalo);
    });

    std::printf("READY %s\n", pronto.toLocal8Bit().constData());
    // The flush makes READY visible at once to a parent reading through a pipe, where stdout would
    // otherwise be buffered.
    std::fflush(stdout);
    // The cast is null for the pseudo-terminal, so --wait-client has no effect there.
    auto* tcp = dynamic_cast<SaidaTcp*>(saida.get());
    if (tcp && args.isSet(QStringLiteral("wait-client"))) {
        tcp->aoConectar = [&relogio] {
            // The check keeps a connection from restarting a timer that is already running.
            if (!relogio.isActive())
                relogio.start(0);
        };
        return app.exec();
    }
    relogio.start(0);
    return app.exec();
}
