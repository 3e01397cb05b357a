// Scales and readers on real devices: pseudo-terminals made by socat or by
// the scale simulator, and network scales on loopback TCP.

#include "Database.h"
#include "LeitorSerial.h"
#include "Perifericos.h"
#include "PesagemExpedicao.h"
#include "ScriptedInteraction.h"
#include "SerialPeers.h"
#include "Session.h"
#include "SharedServices.h"
#include "SuiteRoutines.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

#ifndef EXPEDICAO_SCALE_SIM
#error "EXPEDICAO_SCALE_SIM must name the scale simulator"
#endif

namespace {

// Drives the weighing screen, the port helpers and the serial barcode reader against real byte
// streams: pseudo-terminal pairs from SocatPtyPair, the scale simulator named at build time, and
// loopback TCP servers played by BalancaRede. Readings arrive only through Qt signals, so esperar
// pumps the event loop until a condition holds or a deadline passes, and girar pumps for a fixed
// time. DeviceTest gives each test its own temporary folder and a scripted UI whose dialogs are
// asserted. It also supplies a weighing context with a 1.5 tare. balancaSerial builds the frame
// layout most tests share, and the weighing tests open the connection before setting pesagemAtiva.
const QString kSimulador = QStringLiteral(EXPEDICAO_SCALE_SIM);

// Runs the event loop until `pronto` says so or the time is up.
bool esperar(const std::function<bool()>& pronto, int ms = 5000)
{
    // On timeout it returns false instead of hanging, so ASSERT_TRUE reports the failure. Each
    // round processes events for up to 20 ms, then sleeps 2 ms so the loop does not spin.
    const QDeadlineTimer prazo(ms);
    while (!pronto()) {
        if (prazo.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

void girar(int ms)
{
    // The condition is never true, so this always runs for the full ms and ignores the result.
    esperar([] { return false; }, ms);
}

// The frame starts with character 2 and ends with 13, and 'E' marks stability. The weight is 6
// digits read with 3 decimals, so "064500" gives 64.500.
TParametrizacaoPeriferico balancaSerial(const QString& porta)
{
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.TipoRotinaBalanca = QStringLiteral("G");
    p.balancaComunicacao = QStringLiteral("S");
    p.PortaComunicacao = porta;
    p.CaracterInicio = 2;
    p.CaracterFim = 13;
    p.CaracterEstab = QStringLiteral("E");
    p.PosicoesInicioEstab = 2;
    p.PosicoesInicioPeso = 3;
    p.TamanhoString = 6;
    p.NumeroDecimais = 3;
    p.UtilizaEstabilizacaoBalanca = 1;
    p.BitsSegundos = 9600;
    p.BitsDados = 8;
    p.BitsParada = 1;
    return p;
}

class DeviceTest : public ::testing::Test {
protected:
    DeviceTest()
    {
        ui.workstation.setTempFolder(pasta.path());
        // A 400 ms silence threshold lets the silence test see the offer withdrawn well within its
        // 3000 ms wait.
        ui.workstation.setVariable(QStringLiteral("EXPEDICAO_SCALE_SILENCE_MS"), QStringLiteral("400"));
    }

    std::unique_ptr<PesagemExpedicao> novaPesagem()
    {
        // The lambda returns ctx at each call, so changes made after construction, such as
        // pesagemAutomatica in the Toledo test, still take effect.
        auto p = std::make_unique<PesagemExpedicao>(session, 1, [this] { return ctx; });
        // Each confirmation is counted and approved, so a test can check exactly how many
        // automatic confirmations happened.
        p->confirmar = [this] {
            ++confirmacoes;
            return true;
        };
        return p;
    }

    QTemporaryDir pasta;
    // Members are built in declaration order: services needs db, routines and ui.seam, and session
    // needs services. Reordering them would pass references to objects not yet constructed.
    Database db;
    ScriptedInteraction ui;
    SuiteRoutines routines{db};
    SharedServices services{db, routines, ui.seam};
    Session session{db, routines, services, ui.seam};
    ContextoPesagem ctx = [] {
        ContextoPesagem c;
        c.linhaProducaoSelecionada = true;
        c.produtoSelecionado = true;
        c.campoProdutoVazio = false;
        c.limitePeso = 15;
        c.valorTara = 1.5;
        return c;
    }();
    int confirmacoes = 0;
};

} // namespace

// --- Serial scale ------------------------------------------------------------

TEST_F(DeviceTest, balanca_serial_simulada_em_pty_pedacos_e_ruido)
{
    const QString link = pasta.filePath(QStringLiteral("balanca"));
    // Frames go out in 3-byte pieces, 2 apart, after zero, garbage, ramping and moving readings,
    // before a long stable 80.25. Only the stable reading may light the confirmation.
    ScaleSimulator sim(kSimulador,
                       {QStringLiteral("--pty"), link, QStringLiteral("--chunk"), QStringLiteral("3"),
                        QStringLiteral("--chunk-gap"), QStringLiteral("2"),
                        QStringLiteral("zero 5; garbage 6; ramp 0 80 5; moving 80.25 4; stable 80.25 200")});
    ASSERT_TRUE(sim.start()) << sim.errors().toStdString();
    // The station's tables name the port COM7.
    ui.workstation.setVariable(QStringLiteral("EXPEDICAO_SERIAL_PORTS"), QStringLiteral("COM7=") + link);
    auto pesagem = novaPesagem();
    pesagem->parametroPeriferico = balancaSerial(QStringLiteral("COM7"));
    // The scale asks for a pause before each reading.
    pesagem->parametroPeriferico.TempoEspera = 30;
    pesagem->configurarObjetoBalanca();
    pesagem->abrirConexaoBalanca();
    pesagem->pesagemAtiva = true;
    ASSERT_NE(pesagem->ComPortBalanca(), nullptr);
    // On failure, the message lists every dialog text shown so far, joined by '|'.
    ASSERT_TRUE(pesagem->ComPortBalanca()->isOpen()) << ui.dialogs.texts().join(QLatin1Char('|')).toStdString();

    // The long wait covers the whole simulated sequence, which reaches the stable step only after
    // the earlier steps and the chunking.
    ASSERT_TRUE(esperar([&] { return pesagem->exibicao().luzConfirma; }, 10000));
    EXPECT_EQ(pesagem->exibicao().pesoBruto, QStringLiteral("80,250"));
    // The net weight is 80.25 minus the 1.5 tare, which is 78.75, shown with a decimal comma.
    EXPECT_EQ(pesagem->exibicao().pesoLiquido, QStringLiteral("78,750"));
    EXPECT_TRUE(pesagem->exibicao().confirmaHabilitado);
    EXPECT_DOUBLE_EQ(pesagem->peso_bruto_estabilizado, 80.25);
    EXPECT_TRUE(ui.dialogs.texts().isEmpty());
}

TEST_F(DeviceTest, balanca_que_se_cala_retira_o_peso_oferecido)
{
    const QString link = pasta.filePath(QStringLiteral("balanca"));
    // The scale sends stable 50, then stays silent far longer than the 400 ms threshold.
    ScaleSimulator sim(kSimulador, {QStringLiteral("--pty"), link, QStringLiteral("stable 50 8; silence 4000")});
    ASSERT_TRUE(sim.start()) << sim.errors().toStdString();
    auto pesagem = novaPesagem();
    pesagem->parametroPeriferico = balancaSerial(link);
    pesagem->configurarObjetoBalanca();
    pesagem->abrirConexaoBalanca();
    pesagem->pesagemAtiva = true;
    ASSERT_TRUE(esperar([&] { return pesagem->exibicao().luzConfirma; }));
    ASSERT_TRUE(esperar([&] { return !pesagem->exibicao().luzConfirma; }, 3000));
    EXPECT_FALSE(pesagem->exibicao().confirmaHabilitado);
    // Losing communication clears the stabilized weight and the shown gross weight.
    EXPECT_DOUBLE_EQ(pesagem->peso_bruto_estabilizado, 0);
    EXPECT_EQ(pesagem->exibicao().avisoBalanca, QStringLiteral("Balança sem comunicação"));
    EXPECT_TRUE(pesagem->exibicao().pesoBruto.isEmpty());
}

TEST_F(DeviceTest, velocidades_fora_da_lista_mantem_a_da_porta_e_porta_ini_guarda_o_fechamento)
{
    SocatPtyPair par(pasta.path());
    ASSERT_TRUE(par.ready());
    Perifericos perifericos(session);
    QSerialPort porta;
    porta.setObjectName(QStringLiteral("ComPortBalanca"));
    struct Caso {
        int pedida;
        int resultado;
    };
    porta.setBaudRate(4800);
    // The same port is reopened each time, so a refused speed keeps the previous case's speed.
    // 28800 keeps the initial 4800, and 12345 and 0 keep 14400. Data bits and parity are applied
    // every time.
    for (const Caso& c : {Caso{28800, 4800}, Caso{19200, 19200}, Caso{14400, 14400}, Caso{12345, 14400}, Caso{0, 14400},
                          Caso{57600, 57600}}) {
        SCOPED_TRACE(c.pedida);
        TParametrizacaoPeriferico r = balancaSerial(par.a());
        r.BitsSegundos = c.pedida;
        r.BitsDados = 7;
        r.Paridade = TParidadePeriferico::ppPar;
        EXPECT_TRUE(perifericos.abrirPortaPeriferico(porta, r));
        EXPECT_EQ(porta.baudRate(), c.resultado);
        EXPECT_EQ(porta.dataBits(), QSerialPort::Data7);
        EXPECT_EQ(porta.parity(), QSerialPort::EvenParity);
    }
    perifericos.fecharPortaPeriferico(&porta);
    EXPECT_FALSE(porta.isOpen());

    // Without station parameters the port takes what PORT.INI kept, and is
    // not opened.
    QSerialPort outra;
    outra.setObjectName(QStringLiteral("ComPortBalanca"));
    TParametrizacaoPeriferico semParametros;
    // Both ports share the object name ComPortBalanca, and the second receives the speed, parity
    // and port name the first was closed with.
    EXPECT_FALSE(perifericos.abrirPortaPeriferico(outra, semParametros));
    EXPECT_FALSE(outra.isOpen());
    EXPECT_EQ(outra.baudRate(), 57600);
    EXPECT_EQ(outra.parity(), QSerialPort::EvenParity);
    EXPECT_EQ(Perifericos::nomePorta(outra), par.a());

    QObject desconhecido;
    // A plain QObject is not a serial port. The exact one-item list also shows that the earlier
    // opens raised no dialog.
    EXPECT_FALSE(perifericos.abrirPortaPeriferico(&desconhecido, balancaSerial(par.a())));
    EXPECT_EQ(ui.dialogs.texts(),
              QStringList{QStringLiteral("Dispositivo desconhecido.\rEntre em contato com o suporte técnico!")});
}

TEST_F(DeviceTest, porta_disponivel_so_quando_existe_e_ninguem_a_usa)
{
    SocatPtyPair par(pasta.path());
    ASSERT_TRUE(par.ready());
    Perifericos perifericos(session);
    EXPECT_TRUE(perifericos.portaDisponivel(par.a()));
    EXPECT_FALSE(perifericos.portaDisponivel(pasta.filePath(QStringLiteral("nada"))));
    QSerialPort ocupada;
    ocupada.setPortName(par.a());
    ASSERT_TRUE(ocupada.open(QIODevice::ReadWrite));
    // The path exists but is held open by another QSerialPort, so it counts as unavailable.
    EXPECT_FALSE(perifericos.portaDisponivel(par.a()));

    // Opening a busy port warns and leaves it closed.
    QSerialPort porta;
    EXPECT_FALSE(perifericos.abrirPortaPeriferico(porta, balancaSerial(par.a())));
    ASSERT_EQ(ui.dialogs.shown().size(), 1);
    EXPECT_EQ(
        ui.dialogs.shown().first().text,
        QStringLiteral("Porta de Comunicação parametrizada \"%1\" não existe ou está indisponível.").arg(par.a()));
    EXPECT_EQ(ui.dialogs.shown().first().caption, QStringLiteral(".:: Advertência ::."));
}

TEST_F(DeviceTest, amostra_da_porta_e_reconhecimento_do_quadro)
{
    const QString link = pasta.filePath(QStringLiteral("balanca"));
    ScaleSimulator sim(kSimulador, {QStringLiteral("--pty"), link, QStringLiteral("--rate"), QStringLiteral("20"),
                                    QStringLiteral("stable 12.5 100")});
    ASSERT_TRUE(sim.start()) << sim.errors().toStdString();
    Perifericos perifericos(session);
    QSerialPort porta;
    const TParametrizacaoPeriferico r = balancaSerial(link);
    // The port is opened by name and read until the predicate accepts the bytes or 1000 ms pass,
    // and it is left open afterwards.
    const QByteArray amostra = perifericos.lerAmostraPorta(
        porta, link, [&r](const QByteArray& a) { return Perifericos::contemQuadroBalanca(r, a); }, 1000);
    EXPECT_TRUE(Perifericos::contemQuadroBalanca(r, amostra)) << amostra.toStdString();
    EXPECT_TRUE(porta.isOpen());

    TParametrizacaoPeriferico toledo = r;
    toledo.TipoRotinaBalanca = QStringLiteral("F");
    toledo.Balanca = QStringLiteral("TOLEDO");
    // The same bytes do not make a frame under the F routine with TOLEDO.
    EXPECT_FALSE(Perifericos::contemQuadroBalanca(toledo, amostra));
    // A path with no device yields an empty sample.
    EXPECT_TRUE(perifericos.lerAmostraPorta(porta, pasta.filePath(QStringLiteral("nada"))).isEmpty());
}

// --- Network scale -----------------------------------------------------------

namespace {

// A network scale played by the test: frames in odd pieces, a connection
// that drops in the middle of a frame.
class BalancaRede : public QObject {
public:
    // Port 0 lets the system pick a free port, which tests read back through serverPort().
    BalancaRede() { servidor.listen(QHostAddress::LocalHost, 0); }
    QTcpSocket* cliente()
    {
        // The current socket is reused while connected. Otherwise the server waits up to 2 s for
        // the weighing code to connect again, as after abort().
        if (!atual || atual->state() != QAbstractSocket::ConnectedState) {
            if (!servidor.hasPendingConnections())
                servidor.waitForNewConnection(2000);
            atual = servidor.nextPendingConnection();
        }
        return atual;
    }
    void enviar(const QByteArray& bytes, int pedaco)
    {
        QTcpSocket* s = cliente();
        // ASSERT_NE in a void function returns only from enviar, not from the test.
        ASSERT_NE(s, nullptr);
        // Each piece is flushed and followed by 3 ms of event processing, so the reader receives
        // frames split at arbitrary points.
        for (qsizetype i = 0; i < bytes.size(); i += pedaco) {
            s->write(bytes.mid(i, pedaco));
            s->flush();
            girar(3);
        }
    }
    QTcpServer servidor;
    QTcpSocket* atual = nullptr;
};

QByteArray quadroRede(double kg, bool estavel = true)
{
    // qRound64 avoids truncation when scaling. For 64.5, 64500 is padded to "064500", then framed
    // by \x02, 'E' or 'M', and '\r'.
    return QByteArray("\x02") + (estavel ? 'E' : 'M') + QByteArray::number(qRound64(kg * 1000)).rightJustified(6, '0') +
           '\r';
}

} // namespace

TEST_F(DeviceTest, balanca_de_rede_pedacos_impares_e_queda_no_meio_do_quadro)
{
    BalancaRede balanca;
    auto pesagem = novaPesagem();
    TParametrizacaoPeriferico r = balancaSerial(QString());
    r.balancaComunicacao = QStringLiteral("I");
    r.balancaIP = QStringLiteral("127.0.0.1");
    r.balancaIpPorta = balanca.servidor.serverPort();
    // After the start character: stability at 1, weight at 2 (8 characters).
    r.TamanhoBuffer = 8;
    r.PosicoesInicioEstab = 1;
    r.PosicoesInicioPeso = 2;
    pesagem->parametroPeriferico = r;
    pesagem->configurarObjetoBalanca();
    pesagem->abrirConexaoBalanca();
    pesagem->pesagemAtiva = true;
    ASSERT_EQ(pesagem->ssClientBalanca().state(), QAbstractSocket::ConnectedState);

    QByteArray fluxo = "lixo";
    for (int i = 0; i < 4; ++i)
        fluxo += quadroRede(64.5);
    // The leading garbage and 5-byte pieces make pieces straddle frame boundaries.
    balanca.enviar(fluxo, 5);
    ASSERT_TRUE(esperar([&] { return pesagem->exibicao().luzConfirma; }));
    EXPECT_EQ(pesagem->exibicao().pesoBruto, QStringLiteral("64,500"));

    // The scale drops in the middle of a frame: the offer goes at once.
    balanca.enviar(QByteArray("\x02"
                              "E07"),
                   3);
    // abort() drops the connection at once, right after a partial frame.
    balanca.atual->abort();
    ASSERT_TRUE(esperar([&] { return !pesagem->exibicao().luzConfirma; }, 2000));
    EXPECT_EQ(pesagem->exibicao().avisoBalanca, QStringLiteral("Balança sem comunicação"));

    // Connected again: the rest of the cut frame does not complete it.
    pesagem->B_DesativaClick();
    // After these two calls the client is connected again, as the next assert checks.
    pesagem->B_DesativaClick();
    ASSERT_EQ(pesagem->ssClientBalanca().state(), QAbstractSocket::ConnectedState);
    // The leftover "0000\r" must not join the cut frame. The unstable 30 frame is shown without
    // the confirmation light.
    balanca.enviar(QByteArray("0000\r") + quadroRede(30, false), 7);
    ASSERT_TRUE(esperar([&] { return pesagem->exibicao().pesoBruto == QStringLiteral("30,000"); }));
    EXPECT_FALSE(pesagem->exibicao().luzConfirma);
    // A stable frame, even in 2-byte pieces, lights the confirmation.
    balanca.enviar(quadroRede(30), 2);
    ASSERT_TRUE(esperar([&] { return pesagem->exibicao().luzConfirma; }));
    EXPECT_DOUBLE_EQ(pesagem->peso_bruto_estabilizado, 30);
}

TEST_F(DeviceTest, balanca_de_rede_que_nao_responde_avisa)
{
    QTcpServer fechado;
    ASSERT_TRUE(fechado.listen(QHostAddress::LocalHost, 0));
    const quint16 portaLivre = fechado.serverPort();
    // Closing after reading the port leaves a local port where connecting is refused.
    fechado.close();
    auto pesagem = novaPesagem();
    TParametrizacaoPeriferico r = balancaSerial(QString());
    r.balancaComunicacao = QStringLiteral("I");
    r.balancaIP = QStringLiteral("127.0.0.1");
    r.balancaIpPorta = portaLivre;
    pesagem->parametroPeriferico = r;
    // The failed connection is reported with host:port in place of a port name.
    pesagem->abrirConexaoBalanca();
    ASSERT_FALSE(ui.dialogs.texts().isEmpty());
    EXPECT_EQ(ui.dialogs.texts().last(),
              QStringLiteral("Porta de Comunicação parametrizada \"127.0.0.1:%1\" não existe ou está indisponível.")
                  .arg(portaLivre));
}

TEST_F(DeviceTest, toledo_em_rede_pelo_simulador)
{
    // The simulator speaks the Toledo protocol on a free TCP port and starts sending only after a
    // client connects.
    ScaleSimulator sim(kSimulador, {QStringLiteral("--protocol"), QStringLiteral("toledo"), QStringLiteral("--tcp"),
                                    QStringLiteral("0"), QStringLiteral("--wait-client"), QStringLiteral("--chunk"),
                                    QStringLiteral("4"), QStringLiteral("moving 90 3; stable 90.5 40")});
    ASSERT_TRUE(sim.start()) << sim.errors().toStdString();
    auto pesagem = novaPesagem();
    ctx.pesagemAutomatica = true;
    TParametrizacaoPeriferico r = balancaSerial(QString());
    r.TipoRotinaBalanca = QStringLiteral("F");
    r.Balanca = QStringLiteral("TOLEDO");
    r.CaracterFim = 3;
    r.CaracterOsc = QStringLiteral("M");
    r.balancaComunicacao = QStringLiteral("I");
    r.balancaIP = QStringLiteral("127.0.0.1");
    r.balancaIpPorta = sim.port();
    pesagem->parametroPeriferico = r;
    pesagem->abrirConexaoBalanca();
    pesagem->pesagemAtiva = true;
    // After the first automatic confirmation, 800 ms more of stable frames must not cause a second
    // one.
    ASSERT_TRUE(esperar([&] { return confirmacoes > 0; }, 10000));
    girar(800);
    EXPECT_EQ(confirmacoes, 1);
    EXPECT_EQ(pesagem->exibicao().pesoBruto, QStringLiteral("90,500"));
}

// --- Serial barcode reader ---------------------------------------------------

TEST_F(DeviceTest, rajada_de_vinte_codigos_em_ordem_sem_leituras_aninhadas)
{
    SocatPtyPair par(pasta.path());
    ASSERT_TRUE(par.ready());
    LeitorSerial leitor(session);
    TParametrizacaoPeriferico estacao;
    estacao.PortaComunicacaoLeitor = par.a();
    estacao.BitsSegundosLeitor = 9600;
    estacao.BitsDadosLeitor = 8;
    estacao.BitsParadaLeitor = 1;
    estacao.ParidadeLeitor = paridadePeriferico(QStringLiteral("Nenhum"));
    estacao.EnviarFeedBackLeitorSerial = 1;
    ASSERT_TRUE(leitor.abrirConexaoLeitor(estacao));

    QStringList lidos;
    QStringList recusas;
    int aninhadas = 0;
    bool lendo = false;
    leitor.aoLerCodigo = [&](const QString& codigo) {
        if (lendo)
            ++aninhadas;
        lendo = true;
        lidos << codigo;
        // Every fourth code is refused with the message dialog: the event
        // loop runs for a while, as a modal dialog's would.
        if (lidos.size() % 4 == 0) {
            // The nested event loop lets the next codes, sent 100 ms apart, arrive mid-callback.
            // The nested-read counter checks that they wait instead of re-entering.
            QEventLoop dialogo;
            QTimer::singleShot(350, &dialogo, &QEventLoop::quit);
            dialogo.exec();
            leitor.bipar();
        }
        lendo = false;
    };
    leitor.aoRecusarCodigo = [&](const QString& mensagem) {
        recusas << mensagem;
        leitor.bipar();
    };

    QSerialPort scanner;
    scanner.setPortName(par.b());
    ASSERT_TRUE(scanner.open(QIODevice::ReadWrite));
    QStringList enviados;
    for (int i = 0; i < 20; ++i) {
        // Code 9 is 150 digits and is refused as too long. The others are "7891" followed by the
        // index padded to 8 digits.
        const QString codigo =
            i == 9 ? QString(150, QLatin1Char('9')) : QStringLiteral("7891%1").arg(i, 8, 10, QLatin1Char('0'));
        if (i != 9)
            enviados << codigo;
        scanner.write(codigo.toLatin1() + "\r\n");
        scanner.flush();
        girar(100); // 10 codes a second
    }
    // Waiting also for !lendo() ensures the last callback has finished before the lists are
    // compared.
    ASSERT_TRUE(esperar([&] { return lidos.size() == enviados.size() && !leitor.lendo(); }, 10000));
    EXPECT_EQ(lidos, enviados);
    EXPECT_EQ(aninhadas, 0);
    EXPECT_EQ(recusas, QStringList{LeitorSerial::mensagemCodigoLongo()});

    // Five BEL characters for each refusal, one at a time.
    const int esperadas = 5 * (int(enviados.size()) / 4 + 1);
    QByteArray bipes;
    esperar([&] {
        // The BEL bytes reach the scanner end of the pty pair.
        scanner.waitForReadyRead(10);
        bipes += scanner.readAll();
        return bipes.size() >= esperadas;
    });
    EXPECT_EQ(bipes, QByteArray(esperadas, '\x07'));
}

TEST_F(DeviceTest, leitor_sem_porta_pede_a_configuracao_e_descarta_nulos)
{
    LeitorSerial leitor(session);
    // Empty parameters name no port, so a single prompt asks for the configuration.
    EXPECT_FALSE(leitor.abrirConexaoLeitor(TParametrizacaoPeriferico{}));
    ASSERT_EQ(ui.dialogs.prompts().size(), 1);
    EXPECT_EQ(ui.dialogs.prompts().first().text,
              QStringLiteral("\r\nÉ necessário configurar a porta do Leitor no Parâmetros de Produção! "));

    QStringList lidos;
    leitor.aoLerCodigo = [&](const QString& c) { lidos << c; };
    leitor.setDescartarNulos(true);
    // With nulls discarded, "12\0 34" becomes "1234". With discarding off, the null stays in
    // "56\0".
    leitor.receberDados(QByteArray("12\0"
                                   "34\r\n",
                                   7));
    leitor.setDescartarNulos(false);
    leitor.receberDados(QByteArray("56\0"
                                   "\r\n",
                                   5));
    EXPECT_EQ(lidos, (QStringList{QStringLiteral("1234"), QString::fromLatin1("56\0", 3)}));
    // No port was opened, so there is nothing to beep through.
    EXPECT_FALSE(leitor.canBeep());
}
