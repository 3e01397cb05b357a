/*
 * Opens, closes and configures a station's peripheral connections, each either a QSerialPort or a
 * QTcpSocket. A serial port gets its settings from a TParametrizacaoPeriferico through
 * aplicarConfiguracaoSerial, or from the local PORT.INI when the station has no row. Closing an
 * open serial port writes its current settings back to that file, in a section named after the
 * port object. The configured name lives in a dynamic property beside the device path Qt opens.
 * detectarPortaBalanca samples candidate ports with lerAmostraPorta, tests each sample with
 * contemQuadroBalanca, and records a port that answers in the database.
 */
#include "Perifericos.h"

#include "DivisorPacotes.h"
#include "IniFile.h"
#include "Interaction.h"
#include "PortasSerial.h"
#include "Session.h"
#include "SuiteRoutines.h"
#include "TBalanca.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSerialPort>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <array>

namespace {

const QString kTituloAdvertencia = QStringLiteral(".:: Advertência ::.");
// Dynamic property that holds the port name as configured, kept apart from the device path given
// to setPortName.
const char* const kPropriedadeNome = "nomePorta";
// Durations in milliseconds: the wait to confirm a network connection, the pause before
// reconnecting, and the default sample window for detection.
constexpr int kEsperaConexaoIpMs = 600;
constexpr int kEsperaReconexaoIpMs = 250;
constexpr int kJanelaDeteccaoPadraoMs = 250;

QString secaoPorta(const QSerialPort& porta)
{
    // The port object's name is its INI section, so the reader ("ComPortLeitor") and an unnamed
    // scale port ("ComPort") keep separate entries in the same file.
    return porta.objectName().isEmpty() ? QStringLiteral("ComPort") : porta.objectName();
}

// Produces the same words that paridadePeriferico reads back. "ESPAÇO" matches none of that
// function's branches and so also reads back as space parity.
QString textoParidade(QSerialPort::Parity p)
{
    switch (p) {
    case QSerialPort::NoParity:
        return QStringLiteral("NENHUM");
    case QSerialPort::EvenParity:
        return QStringLiteral("PAR");
    case QSerialPort::OddParity:
        return QStringLiteral("ÍMPAR");
    case QSerialPort::MarkParity:
        return QStringLiteral("MARCA");
    case QSerialPort::SpaceParity:
        return QStringLiteral("ESPAÇO");
    }
    return QStringLiteral("NENHUM");
}

QString textoFluxo(QSerialPort::FlowControl f)
{
    switch (f) {
    case QSerialPort::HardwareControl:
        return QStringLiteral("HARDWARE");
    case QSerialPort::SoftwareControl:
        return QStringLiteral("SOFTWARE");
    case QSerialPort::NoFlowControl:
        break;
    }
    return QStringLiteral("NENHUM");
}

QString textoBitsParada(QSerialPort::StopBits b)
{
    switch (b) {
    case QSerialPort::OneStop:
        return QStringLiteral("1");
    case QSerialPort::OneAndHalfStop:
        return QStringLiteral("1.5");
    case QSerialPort::TwoStop:
        return QStringLiteral("2");
    }
    return QStringLiteral("1");
}

} // namespace

bool velocidadeBalancaValida(int bitsSegundos)
{
    // Fifteen accepted speeds, and a value must match one of them exactly.
    static constexpr std::array<int, 15> velocidades = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                                        19200, 38400, 56000, 57600, 115200, 128000, 256000};
    return std::find(velocidades.begin(), velocidades.end(), bitsSegundos) != velocidades.end();
}

void aplicarConfiguracaoSerial(QSerialPort& porta, int bitsSegundos, int bitsDados, double bitsParada,
                               TParidadePeriferico paridade, TControleFluxo fluxo)
{
    // Speed and data bits change only for valid values, and otherwise the port keeps what it had.
    // Passing speed 0 keeps the current speed, and data bits 9 keep the current width.
    if (velocidadeBalancaValida(bitsSegundos))
        porta.setBaudRate(bitsSegundos);
    if (bitsDados >= 5 && bitsDados <= 8)
        porta.setDataBits(QSerialPort::DataBits(bitsDados));
    // Stop bits are always set. Exactly 1 or 1.5 selects that setting, and any other value, 0
    // included, selects two.
    if (bitsParada == 1.0)
        porta.setStopBits(QSerialPort::OneStop);
    else if (bitsParada == 1.5)
        porta.setStopBits(QSerialPort::OneAndHalfStop);
    else
        porta.setStopBits(QSerialPort::TwoStop);
    // Parity and flow control are always set, with one case for each enum value.
    switch (paridade) {
    case TParidadePeriferico::ppNenhum:
        porta.setParity(QSerialPort::NoParity);
        break;
    case TParidadePeriferico::ppPar:
        porta.setParity(QSerialPort::EvenParity);
        break;
    case TParidadePeriferico::ppImpar:
        porta.setParity(QSerialPort::OddParity);
        break;
    case TParidadePeriferico::ppMarca:
        porta.setParity(QSerialPort::MarkParity);
        break;
    case TParidadePeriferico::ppEspaco:
        porta.setParity(QSerialPort::SpaceParity);
        break;
    }
    switch (fluxo) {
    case TControleFluxo::cfNenhum:
        porta.setFlowControl(QSerialPort::NoFlowControl);
        break;
    case TControleFluxo::cfHardware:
        porta.setFlowControl(QSerialPort::HardwareControl);
        break;
    case TControleFluxo::cfSoftware:
        porta.setFlowControl(QSerialPort::SoftwareControl);
        break;
    }
}

// Copies the record's framing and stability fields into a TBalanca parser. A protocoloBalancaPrix
// of 1 is passed as true to setUtilizaProtocoloPrt1.
void configurarObjetoBalanca(TBalanca& b, const TParametrizacaoPeriferico& r)
{
    b.setPosicaoCaracterEstabilizacao(r.PosicoesInicioEstab);
    b.setCaracterPesoEstavel(r.CaracterEstab);
    b.setPosicaoInicioPeso(r.PosicoesInicioPeso);
    b.setTamanhoPeso(r.TamanhoString);
    b.setCasasDecimaisPeso(r.NumeroDecimais);
    b.setUtilizaEstabilizacaoBalanca(r.UtilizaEstabilizacaoBalanca);
    b.setQuantidadeVerificacoesPeso(r.QuantidadeVerificacaoPeso);
    b.setUtilizaProtocoloPrt1(r.protocoloBalancaPrix == 1);
    b.setCaracterInicioString(r.CaracterInicio);
    b.setTamanhoBuffer(r.TamanhoBuffer);
}

Perifericos::Perifericos(Session& session) : m_session(session) {}

QString Perifericos::nomePorta(const QSerialPort& porta)
{
    // An object never named through definirNomePorta has no property, so its device path is
    // returned instead.
    const QVariant nome = porta.property(kPropriedadeNome);
    return nome.isValid() ? nome.toString() : porta.portName();
}

void Perifericos::definirNomePorta(QSerialPort& porta, const QString& nome) const
{
    // The trimmed configured name is kept for messages and the INI file. The port itself opens the
    // path that caminhoDispositivo derives from that name for this workstation.
    porta.setProperty(kPropriedadeNome, nome.trimmed());
    porta.setPortName(portas_serial::caminhoDispositivo(nome, m_session.ui.workstation));
}

QString Perifericos::pastaConfiguracaoLocal() const
{
    const QString temp = m_session.ui.workstation.tempFolder();
    QString pasta;
#ifdef Q_OS_WIN
    // On Windows the folder sits in the workstation's temp folder, or at the fixed C:/TEMP/ZARLO
    // when that folder is empty. Elsewhere it sits in the user's config location, with a temp
    // folder as the fallback.
    pasta = temp.isEmpty() ? QStringLiteral("C:/TEMP/ZARLO") : QDir(temp).filePath(QStringLiteral("TOLVANIC"));
#else
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!config.isEmpty())
        pasta = QDir(config).filePath(QStringLiteral("TOLVANIC"));
    else
        pasta = QDir(temp.isEmpty() ? QDir::tempPath() : temp).filePath(QStringLiteral("ZARLO"));
#endif
    // The folder is created on every call, and a failed mkpath is not reported. The path comes
    // back cleaned with one trailing slash.
    QDir().mkpath(pasta);
    return QDir::cleanPath(pasta) + QLatin1Char('/');
}

bool Perifericos::gravarConfiguracaoPorta(const QSerialPort& porta, const QString& pasta, const QString& arquivo)
{
    // An empty folder means the local configuration folder. Any other folder is made absolute and
    // given a trailing slash before the file name is added.
    const QString caminho =
        (pasta.isEmpty() ? pastaConfiguracaoLocal() : QDir(pasta).absolutePath() + QLatin1Char('/')) + arquivo;
    IniFile ini = IniFile::read(caminho);
    const QString secao = secaoPorta(porta);
    // Only this port's section is changed; the file's other sections and lines stay.
    ini.setValue(secao, QStringLiteral("Port"), nomePorta(porta));
    ini.setValue(secao, QStringLiteral("BaudRate"), QString::number(porta.baudRate()));
    ini.setValue(secao, QStringLiteral("DataBits"), QString::number(int(porta.dataBits())));
    ini.setValue(secao, QStringLiteral("StopBits"), textoBitsParada(porta.stopBits()));
    ini.setValue(secao, QStringLiteral("Parity"), textoParidade(porta.parity()));
    ini.setValue(secao, QStringLiteral("FlowControl"), textoFluxo(porta.flowControl()));
    return ini.write(caminho);
}

bool Perifericos::carregarConfiguracaoPorta(QSerialPort& porta, const QString& pasta, const QString& arquivo)
{
    const QString caminho =
        (pasta.isEmpty() ? pastaConfiguracaoLocal() : QDir(pasta).absolutePath() + QLatin1Char('/')) + arquivo;
    bool lido = false;
    const IniFile ini = IniFile::read(caminho, &lido);
    // Returns false when the file cannot be read, or when the port's section has neither Port nor
    // BaudRate; the port is then left untouched.
    if (!lido)
        return false;
    const QString secao = secaoPorta(porta);
    if (!ini.contains(secao, QStringLiteral("Port")) && !ini.contains(secao, QStringLiteral("BaudRate")))
        return false;
    if (ini.contains(secao, QStringLiteral("Port")))
        definirNomePorta(porta, ini.value(secao, QStringLiteral("Port")));
    // Each missing key defaults to the port's current setting, so a section with only Port keeps
    // the speed, bits, parity and flow.
    const int baud = ini.value(secao, QStringLiteral("BaudRate"), QString::number(porta.baudRate())).toInt();
    const int dados = ini.value(secao, QStringLiteral("DataBits"), QString::number(int(porta.dataBits()))).toInt();
    const double parada = ini.value(secao, QStringLiteral("StopBits"), textoBitsParada(porta.stopBits())).toDouble();
    const TParidadePeriferico paridade =
        paridadePeriferico(ini.value(secao, QStringLiteral("Parity"), textoParidade(porta.parity())));
    const TControleFluxo fluxo =
        controleFluxoPeriferico(ini.value(secao, QStringLiteral("FlowControl"), textoFluxo(porta.flowControl())));
    // Any speed the file gives; the station's list only limits the tables.
    if (baud > 0)
        porta.setBaudRate(baud);
    // Speed 0 makes aplicarConfiguracaoSerial skip the speed, since it was already set just above.
    aplicarConfiguracaoSerial(porta, 0, dados, parada, paridade, fluxo);
    return true;
}

void Perifericos::avisoPortaIndisponivel(const QString& porta) const
{
    seam::warn(m_session.ui.dialogs,
               QStringLiteral("Porta de Comunicação parametrizada \"%1\" não existe ou está indisponível.").arg(porta),
               kTituloAdvertencia);
}

bool Perifericos::portaDisponivel(const QString& nome) const
{
    if (nome.trimmed().isEmpty())
        return false;
    // Opening it is the only sure test: the device must exist and no other
    // program (nor another port object of this one) may hold it.
    QSerialPort teste;
    teste.setPortName(portas_serial::caminhoDispositivo(nome, m_session.ui.workstation));
    if (!teste.open(QIODevice::ReadWrite))
        return false;
    // Closed again at once so that the real port object can open the device.
    teste.close();
    return true;
}

bool Perifericos::abrirPortaPeriferico(QSerialPort& porta, const TParametrizacaoPeriferico& r)
{
    // Called for its side effect: the folder exists before PORT.INI is read or written.
    pastaConfiguracaoLocal();
    // Closing first saves the port's current settings to PORT.INI when it was open. It also frees
    // the device, so portaDisponivel's test open is not refused by this same object.
    fecharPortaPeriferico(&porta);
    if (r.Parametrizado) {
        definirNomePorta(porta, r.PortaComunicacao);
        aplicarConfiguracaoSerial(porta, r.BitsSegundos, r.BitsDados, r.BitsParada, r.Paridade, r.ControleFluxo);
    } else {
        // Without a station row, the settings last saved in PORT.INI are used.
        carregarConfiguracaoPorta(porta, QString(), QStringLiteral("PORT.INI"));
    }
    // An empty port name in the record returns false before any test open.
    if (r.PortaComunicacao.isEmpty())
        return false;
    // A port that is missing or held elsewhere gets the warning, and the method returns false.
    if (!portaDisponivel(r.PortaComunicacao)) {
        avisoPortaIndisponivel(r.PortaComunicacao);
        return false;
    }
    if (!porta.open(QIODevice::ReadWrite))
        return false;
    // Bytes the driver queued before the open are dropped.
    porta.clear(QSerialPort::AllDirections);
    return true;
}

bool Perifericos::abrirPortaPeriferico(QTcpSocket& socket, const TParametrizacaoPeriferico& r)
{
    // Any state other than unconnected, connecting included, counts as open and earns the
    // reconnect pause.
    const bool estavaAberto = socket.state() != QAbstractSocket::UnconnectedState;
    fecharPortaPeriferico(&socket);
    // A scale that serves one client at a time needs a moment to notice
    // that the previous connection went away.
    if (estavaAberto)
        QThread::msleep(kEsperaReconexaoIpMs);
    // Host and port are stored on the socket so that confirmarConexaoIP can name them in its
    // warning.
    socket.setProperty("hostBalanca", r.balancaIP);
    socket.setProperty("portaBalanca", r.balancaIpPorta);
    socket.connectToHost(r.balancaIP, quint16(r.balancaIpPorta));
    // connectToHost does not wait, so a socket already back in the unconnected state here failed
    // at once, and its error text joins the message. A true result only means the connection is
    // under way; confirmarConexaoIP waits for it to finish.
    if (socket.state() == QAbstractSocket::UnconnectedState) {
        seam::warn(m_session.ui.dialogs,
                   QStringLiteral("Não foi possível abrir a porta de comunicação \"%1:%2\r%3")
                       .arg(r.balancaIP)
                       .arg(r.balancaIpPorta)
                       .arg(socket.errorString()),
                   kTituloAdvertencia);
        return false;
    }
    return true;
}

bool Perifericos::abrirPortaPeriferico(QObject* dispositivo, const TParametrizacaoPeriferico& r)
{
    // Dispatches on the object's real type. Anything that is neither a serial port nor a TCP
    // socket gets the support message.
    if (auto* porta = qobject_cast<QSerialPort*>(dispositivo))
        return abrirPortaPeriferico(*porta, r);
    if (auto* socket = qobject_cast<QTcpSocket*>(dispositivo))
        return abrirPortaPeriferico(*socket, r);
    seam::warn(m_session.ui.dialogs,
               QStringLiteral("Dispositivo desconhecido.\rEntre em contato com o suporte técnico!"),
               kTituloAdvertencia);
    return false;
}

void Perifericos::fecharPortaPeriferico(QObject* dispositivo)
{
    // For a serial port, the settings are saved before the buffers are cleared and the port is
    // closed. The error is cleared even when the port was already closed.
    if (auto* porta = qobject_cast<QSerialPort*>(dispositivo)) {
        if (porta->isOpen()) {
            gravarConfiguracaoPorta(*porta, QString(), QStringLiteral("PORT.INI"));
            porta->clear(QSerialPort::AllDirections);
            porta->close();
        }
        porta->clearError();
        return;
    }
    if (auto* socket = qobject_cast<QTcpSocket*>(dispositivo)) {
        // abort drops the connection at once, without waiting to flush pending writes.
        if (socket->state() != QAbstractSocket::UnconnectedState)
            socket->abort();
    }
}

bool Perifericos::confirmarConexaoIP(QTcpSocket& socket)
{
    // Waits up to kEsperaConexaoIpMs, and only when the socket is not yet connected.
    if (socket.state() != QAbstractSocket::ConnectedState)
        socket.waitForConnected(kEsperaConexaoIpMs);
    if (socket.state() == QAbstractSocket::ConnectedState)
        return true;
    const QVariant host = socket.property("hostBalanca");
    const QVariant porta = socket.property("portaBalanca");
    // The warning names the stored host and port. It falls back to the socket's peer name and port
    // when those properties were never set.
    avisoPortaIndisponivel(QStringLiteral("%1:%2")
                               .arg(host.isValid() ? host.toString() : socket.peerName())
                               .arg(porta.isValid() ? porta.toInt() : int(socket.peerPort())));
    return false;
}

QByteArray Perifericos::lerAmostraPorta(QSerialPort& porta, const QString& nome,
                                        const std::function<bool(const QByteArray&)>& quadroCompleto, int janelaMs)
{
    // The port is reopened under the candidate name, so its previous connection is closed first. A
    // port that cannot be opened gives an empty sample.
    porta.close();
    porta.clearError();
    definirNomePorta(porta, nome);
    if (!porta.open(QIODevice::ReadWrite)) {
        porta.clearError();
        return {};
    }
    QByteArray recebido;
    QElapsedTimer relogio;
    relogio.start();
    // The time limit is never shorter than kLeiturasAmostra waits of kEsperaAmostraMs each.
    const int limite = qMax(janelaMs, kLeiturasAmostra * kEsperaAmostraMs);
    for (int leitura = 1;; ++leitura) {
        // Each round waits up to kEsperaAmostraMs and reads up to 1024 bytes, appending them to
        // the sample.
        porta.waitForReadyRead(kEsperaAmostraMs);
        recebido += porta.read(1024);
        const QSerialPort::SerialPortError erro = porta.error();
        // A timeout is normal between frames. Any other error discards the whole sample.
        if (erro != QSerialPort::NoError && erro != QSerialPort::TimeoutError)
            return {};
        porta.clearError();
        // Without a completion test, the first data ends the sample, and so do kLeiturasAmostra
        // empty rounds.
        if (!quadroCompleto) {
            if (!recebido.isEmpty() || leitura >= kLeiturasAmostra)
                break;
        } else if ((!recebido.isEmpty() && quadroCompleto(recebido)) || relogio.elapsed() >= limite) {
            break;
        }
    }
    // The port stays open on the sampled name when this returns.
    return recebido;
}

bool Perifericos::contemQuadroBalanca(const TParametrizacaoPeriferico& r, const QByteArray& amostra)
{
    // The frame markers come from the character codes in the record, and a code of 0 leaves that
    // marker unset.
    DivisorPacotes::Configuracao c;
    if (r.CaracterInicio > 0)
        c.inicio = QString(QChar(char16_t(r.CaracterInicio)));
    if (r.CaracterFim > 0)
        c.fim = QString(QChar(char16_t(r.CaracterFim)));
    c.tamanhoMaximo = 0;
    DivisorPacotes divisor(c);
    // Latin-1 keeps one character per byte, so the pending count below is also a byte count for
    // amostra.right.
    QList<DivisorPacotes::Pacote> pacotes = divisor.adicionar(QString::fromLatin1(amostra));
    // Without an end marker the last frame ends where the sample ends.
    if (!c.inicio.isEmpty() && c.fim.isEmpty() && divisor.pendente() > 0)
        pacotes.append({QString::fromLatin1(amostra.right(divisor.pendente())), false});
    // The generic routine parses frames with a TBalanca set up from the record. Models with the
    // fixed routine ("F") use their own readers, and an unknown model under "F" never matches.
    TBalanca balanca;
    configurarObjetoBalanca(balanca, r);
    for (const DivisorPacotes::Pacote& p : pacotes) {
        if (r.TipoRotinaBalanca == QLatin1String("F")) {
            if (r.Balanca == QLatin1String("LIDER") && lerQuadroLider(p.texto, r).valida())
                return true;
            if (r.Balanca == QLatin1String("TOLEDO") && lerQuadroToledo(p.texto, r).valida())
                return true;
            if (r.Balanca == QLatin1String("DIGITRON") && lerQuadroDigitron(p.texto, r).valida())
                return true;
        } else if (balanca.processarString(p.texto)) {
            return true;
        }
    }
    return false;
}

void Perifericos::gravarPortaSerialBalanca(const TParametrizacaoPeriferico& r, const QString& nomePorta)
{
    // The found port is saved against the scale item's id through the suite routines.
    m_session.routines.setarPortaSerialBalanca(r.id_parametro_balanca_item.toLongLong(), nomePorta);
}

void Perifericos::detectarPortaBalanca(TParametrizacaoPeriferico& r, QSerialPort& porta)
{
    if (r.detectar_porta_serial != 1)
        return;
    bool ok = false;
    // EXPEDICAO_SCALE_SAMPLE_MS sets the sample window. A missing, non-numeric or non-positive
    // value uses kJanelaDeteccaoPadraoMs instead.
    const int janela =
        m_session.ui.workstation.environmentVariable(QStringLiteral("EXPEDICAO_SCALE_SAMPLE_MS")).toInt(&ok);
    const int janelaMs = ok && janela > 0 ? janela : kJanelaDeteccaoPadraoMs;
    const auto temQuadro = [&r](const QByteArray& a) { return contemQuadroBalanca(r, a); };

    const QString original = nomePorta(porta);
    // The current port is sampled first, so a scale still on it costs one sample and nothing is
    // written.
    if (!original.isEmpty() && temQuadro(lerAmostraPorta(porta, original, temQuadro, janelaMs)))
        return;
    const QString dispositivoOriginal = portas_serial::caminhoDispositivo(original, m_session.ui.workstation);
    QString achada;
    for (const QString& nome : portas_serial::nomesDeteccao()) {
        // Candidates that resolve to the same device as the original are skipped, since that
        // device was already sampled.
        if (!original.isEmpty() &&
            portas_serial::caminhoDispositivo(nome, m_session.ui.workstation) == dispositivoOriginal)
            continue;
        // The first candidate with a valid frame wins, and lerAmostraPorta leaves the port open on
        // it.
        if (temQuadro(lerAmostraPorta(porta, nome, temQuadro, janelaMs))) {
            achada = nome;
            break;
        }
    }
    if (achada.isEmpty()) {
        // Back on the scale's own port, for when it is switched on later.
        porta.close();
        porta.clearError();
        definirNomePorta(porta, original);
        // The port is reopened only when there was an original name. The warning is shown whether
        // or not that open works.
        if (!original.isEmpty() && porta.open(QIODevice::ReadWrite))
            porta.clear(QSerialPort::AllDirections);
        porta.clearError();
        seam::warn(m_session.ui.dialogs,
                   QStringLiteral("Atenção! Balança não localizada! Verifique se a Balança está ligada e conectada "
                                  "na Estação de Trabalho!!"));
        return;
    }
    // The new port is saved only when the found name differs from the record's, ignoring case. The
    // record is updated so the caller opens the found port.
    if (achada.compare(r.PortaComunicacao, Qt::CaseInsensitive) != 0) {
        gravarPortaSerialBalanca(r, achada);
        r.PortaComunicacao = achada;
    }
}
