// How fast scale and reader input goes through: frames per second through
// stream framing and the interpreter's reading (a network scale's path) and
// through the serial packets and the reading (a serial scale's path), on one
// core; and the time from the last byte of a barcode reader's code on a
// pseudo-terminal to the moment the code is handed to the label reading,
// for a burst of codes at 10 a second.
//
// usage: bench_scale_frames [FRAMES] [CODES]   (5,000,000 frames, 100 codes)

#include "Database.h"
#include "DivisorPacotes.h"
#include "Interaction.h"
#include "LeitorSerial.h"
#include "ParametrizacaoPeriferico.h"
#include "Session.h"
#include "SharedServices.h"
#include "SuiteRoutines.h"
#include "TBalanca.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Answers every dialog with its default button, 0, false or an empty string and notes nothing,
// unlike the benchmarks' recording interaction.
struct Silencioso : seam::Dialogs, seam::Clock, seam::Workstation, seam::Sounds, seam::Printing {
    seam::Button message(const seam::Message& m) override { return m.defaultButton; }
    int showModal(QDialog&) override { return 0; }
    void showErrorDetails(const QString&, const QString&) override {}
    bool inputText(const QString&, const QString&, QString&) override { return false; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    QString environmentVariable(const QString&) const override { return {}; }
    QString computerName() const override { return QStringLiteral("BENCH"); }
    QString tempFolder() const override { return QStringLiteral("/tmp"); }
    void play(const QString&) override {}
    void beep() override {}
    bool print(QTextDocument&, const QString&) override { return false; }
    bool printPages(const seam::PagedDocument&) override { return false; }
    void previewPages(const seam::PagedDocument&) override {}
};

// A stream of generic frames (STX, stability, six digits, CR) with weights
// that move and settle, as a scale sends them.
QString fluxo(int quadros)
{
    QString s;
    // Each frame is nine characters: STX, the flag, six digits and CR.
    s.reserve(qsizetype(quadros) * 9);
    for (int i = 0; i < quadros; ++i) {
        // Frames alternate in runs of 16: i 0 to 15 move (M, 80250 rising by 7 up to 80355), i 16
        // to 31 are stable (E, 80250), and so on.
        const int gramas = (i / 16) % 2 ? 80250 : 80250 + (i % 16) * 7;
        s += QChar(u'\x02');
        s += (i / 16) % 2 ? QLatin1Char('E') : QLatin1Char('M');
        s += QString::number(gramas).rightJustified(6, QLatin1Char('0'));
        s += QLatin1Char('\r');
    }
    return s;
}

double porSegundo(qint64 quantidade, qint64 ns)
{
    // A rate from a count and nanoseconds: 1,000 frames in 2,000,000 ns give 500,000 a second.
    return double(quantidade) * 1e9 / double(ns);
}

void quadrosPorSegundo(int quadros)
{
    // Chunks of varying sizes, as a socket delivers them.
    const QString entrada = fluxo(quadros);
    std::vector<QStringView> pedacos;
    // Chunk sizes cycle 29, 30 ... 65 and back to 29; the views point into entrada, which stays
    // alive through both timed loops.
    for (qsizetype i = 0, n = 0; i < entrada.size(); i += 29 + (n++ % 37))
        pedacos.push_back(QStringView(entrada).mid(i, 29 + (n % 37)));

    TBalanca rede;
    // Network path settings: the stability flag is at position 1 and the weight starts at 2, one
    // less than the serial scale's 2 and 3 below.
    rede.setCaracterInicioString(2);
    rede.setTamanhoBuffer(8);
    rede.setPosicaoCaracterEstabilizacao(1);
    rede.setCaracterPesoEstavel(QStringLiteral("E"));
    rede.setPosicaoInicioPeso(2);
    rede.setTamanhoPeso(6);
    rede.setCasasDecimaisPeso(3);
    rede.setUtilizaEstabilizacaoBalanca(1);
    qint64 lidos = 0;
    QElapsedTimer t;
    t.start();
    for (QStringView p : pedacos) {
        // The first call feeds the chunk; later calls with an empty view return further strings
        // from what was fed until one comes back empty, so a chunk holding several frames yields
        // all of them. processarString's results are summed as the read count.
        for (QString q = rede.geraStringLeitura(p); !q.isEmpty(); q = rede.geraStringLeitura(QStringView()))
            lidos += rede.processarString(q);
    }
    const qint64 nsRede = t.nsecsElapsed();

    TBalanca serial;
    serial.setCaracterInicioString(2);
    serial.setPosicaoCaracterEstabilizacao(2);
    serial.setCaracterPesoEstavel(QStringLiteral("E"));
    serial.setPosicaoInicioPeso(3);
    serial.setTamanhoPeso(6);
    serial.setCasasDecimaisPeso(3);
    serial.setUtilizaEstabilizacaoBalanca(1);
    DivisorPacotes::Configuracao c;
    c.inicio = QStringLiteral("\x02");
    c.fim = QStringLiteral("\r");
    c.tamanhoMaximo = 100;
    DivisorPacotes divisor(c);
    qint64 lidosSerial = 0;
    t.restart();
    for (QStringView p : pedacos) {
        // The splitter, set to STX and CR with at most 100 characters, returns the packets each
        // chunk completes, and each goes straight to the interpreter.
        for (const DivisorPacotes::Pacote& pk : divisor.adicionar(p))
            lidosSerial += serial.processarString(pk.texto);
    }
    const qint64 nsSerial = t.nsecsElapsed();

    std::printf("Scale frames, one core (%d frames of 9 bytes in chunks of 29 to 65 bytes)\n", quadros);
    std::printf("  network path (framing + reading):  %12.0f frames/s  (%lld read)\n", porSegundo(quadros, nsRede),
                static_cast<long long>(lidos));
    std::printf("  serial path  (packets + reading):  %12.0f frames/s  (%lld read)\n", porSegundo(quadros, nsSerial),
                static_cast<long long>(lidosSerial));
    std::printf("  goal: 1,000,000 frames/s\n");
}

double percentil(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    // Rounds p along v.size() - 1, unlike Timings::percentile: with 100 delays, p 95 gives 94.55,
    // so index 94, and p 100 gives the largest. v is a copy, so sorting leaves the caller's order
    // alone.
    const std::size_t i = std::min(v.size() - 1, std::size_t(p / 100.0 * double(v.size() - 1) + 0.5));
    return v[i];
}

int atrasoLeitor(int codigos)
{
    // The reader's pseudo-terminal: the benchmark writes the master side.
    const int mestre = posix_openpt(O_RDWR | O_NOCTTY);
    if (mestre < 0 || grantpt(mestre) != 0 || unlockpt(mestre) != 0) {
        std::fprintf(stderr, "no pseudo-terminal\n");
        return 1;
    }
    const QString escravo = QString::fromLocal8Bit(ptsname(mestre));
    termios t{};
    tcgetattr(mestre, &t);
    // Raw mode passes the written bytes, CR and LF included, without line editing or translation.
    cfmakeraw(&t);
    tcsetattr(mestre, TCSANOW, &t);

    Silencioso quieto;
    seam::Interaction ui{quieto, quieto, quieto, quieto, quieto};
    // The session is built from parts around a Database that is never connected here.
    Database db;
    SuiteRoutines routines(db);
    SharedServices services(db, routines, ui);
    Session session{db, routines, services, ui};
    LeitorSerial leitor(session);
    TParametrizacaoPeriferico estacao;
    estacao.PortaComunicacaoLeitor = escravo;
    estacao.BitsSegundosLeitor = 9600;
    estacao.BitsDadosLeitor = 8;
    estacao.BitsParadaLeitor = 1;
    if (!leitor.abrirConexaoLeitor(estacao)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(escravo));
        return 1;
    }
    // The time each code's last byte was written, and the time the label
    // reading got it, on one clock.
    QElapsedTimer relogio;
    relogio.start();
    std::vector<qint64> escritos;
    std::vector<double> atrasos;
    int foraDeOrdem = 0;
    // The i-th code delivered should be 7891000000000 + i, the i-th one written. Its delay is the
    // time since that write, kept only once the write time has been recorded.
    leitor.aoLerCodigo = [&](const QString& codigo) {
        const qint64 agora = relogio.nsecsElapsed();
        const std::size_t i = atrasos.size();
        if (codigo != QString::number(7891000000000LL + qint64(i)))
            ++foraDeOrdem;
        if (i < escritos.size())
            atrasos.push_back(double(agora - escritos[i]) / 1e6);
    };

    QEventLoop laco;
    int enviados = 0;
    QTimer rajada;
    rajada.setInterval(100);
    // Every 100 ms this writes the next code with CR LF and notes the time the write returned; the
    // timer stops after the last code.
    QObject::connect(&rajada, &QTimer::timeout, [&] {
        const QByteArray codigo = QByteArray::number(7891000000000LL + enviados) + "\r\n";
        const ssize_t n = ::write(mestre, codigo.constData(), size_t(codigo.size()));
        Q_UNUSED(n);
        escritos.push_back(relogio.nsecsElapsed());
        if (++enviados == codigos)
            rajada.stop();
    });
    QTimer fim;
    // Polls every 20 ms and ends the loop once every code has a delay.
    QObject::connect(&fim, &QTimer::timeout, [&] {
        if (int(atrasos.size()) >= codigos)
            laco.quit();
    });
    fim.start(20);
    rajada.start();
    // Stops the loop anyway after the burst plus 5 s: 100 codes give 15,000 ms.
    QTimer::singleShot(codigos * 100 + 5000, &laco, &QEventLoop::quit);
    laco.exec();
    leitor.fechar();
    ::close(mestre);

    std::printf("\nReader codes on a pseudo-terminal, %d codes at 10 a second\n", codigos);
    std::printf("  delivered: %zu of %d, %d out of order\n", atrasos.size(), codigos, foraDeOrdem);
    std::printf("  last byte to the label reading: p50 %.3f ms, p95 %.3f ms, max %.3f ms\n", percentil(atrasos, 50),
                percentil(atrasos, 95), percentil(atrasos, 100));
    // The exit status is 1 when a code was missed or came out of order.
    return int(atrasos.size()) == codigos && foraDeOrdem == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A missing argument takes the default; atoi gives 0 for text that is not a number.
    const int quadros = argc > 1 ? std::atoi(argv[1]) : 5'000'000;
    const int codigos = argc > 2 ? std::atoi(argv[2]) : 100;
    quadrosPorSegundo(quadros);
    return atrasoLeitor(codigos);
}
