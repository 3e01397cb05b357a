/*
 * Runs the weighing of a shipping station: it reads the station's scales from the database, opens
 * the chosen scale's serial port or network socket through Perifericos, and turns the bytes
 * received into packets or frames for entregarMensagem. m_portaAtiva is the one serial port whose
 * input counts. m_conectando is set while a device is opened or probed, and during that time input
 * and device errors are ignored. The m_silencio timer and falhaDispositivo withdraw the weight on
 * offer and mark the scale as silent. Display state lives in m_exibicao and is announced by
 * publicar. entrarModoBalanca and cmbBalancaClick select and open a scale; entrarModoLeitor
 * releases it.
 */
#include "PesagemExpedicao.h"

#include "Database.h"
#include "Interaction.h"
#include "Perifericos.h"
#include "Session.h"
#include "SharedServices.h"

#include <QSerialPort>
#include <QSqlQuery>
#include <QTcpSocket>

#include <algorithm>

namespace {

// The station's scales; the port key of a network scale is its address.
const QString kQryBalancaSql = QStringLiteral(
    "/*PRG #7843*/ "
    "SELECT I.DESCRICAO_BALANCA, I.ID_BALANCA, I.ID_PARAMETRO_BALANCA_ITEM, I.PORTA, I.ID_PARAMETRO_BALANCA, "
    "       DENSE_RANK() OVER (ORDER BY I.CHAVE_PORTA) - 1 AS INDICE, I.PADRAO "
    "  FROM (SELECT PBI.*, "
    "               COALESCE(NULLIF(PBI.PORTA, ''), "
    "                        PBI.IP || CASE WHEN PBI.IP_PORTA IS NOT NULL THEN ':' || PBI.IP_PORTA ELSE '' END) "
    "                   AS CHAVE_PORTA "
    "          FROM ZARLO_PCP.PARAMETRO_BALANCA_ITEM PBI "
    "          JOIN ZARLO_PCP.PARAMETRO_BALANCA PB ON PB.ID_PARAMETRO_BALANCA = PBI.ID_PARAMETRO_BALANCA "
    "         WHERE PB.ESTACAO = :NOME_ESTACAO "
    "           AND PB.CODIGO_EMPRESA = :CODIGO_EMPRESA) I "
    " ORDER BY COALESCE(I.PADRAO, 1) DESC, I.ID_PARAMETRO_BALANCA_ITEM");

// One row per distinct port of the station's scales.
const QString kPortasBalancaSql = QStringLiteral(
    "/*PRG #7843*/ "
    "SELECT ROW_NUMBER() OVER (ORDER BY PBI.PORTA) - 1 AS INDICE, PBI.PORTA, "
    "       MIN(PBI.ID_PARAMETRO_BALANCA_ITEM) AS ID_PARAMETRO_BALANCA_ITEM, PB.TERMINAL_SEM_PORTA_SERIAL "
    "  FROM ZARLO_PCP.PARAMETRO_BALANCA_ITEM PBI "
    "  JOIN ZARLO_PCP.PARAMETRO_BALANCA PB ON PB.ID_PARAMETRO_BALANCA = PBI.ID_PARAMETRO_BALANCA "
    " WHERE PB.CODIGO_EMPRESA = :CODIGO_EMPRESA "
    "   AND PB.ESTACAO = :NOME_ESTACAO "
    " GROUP BY PBI.PORTA, PB.TERMINAL_SEM_PORTA_SERIAL "
    " ORDER BY PBI.PORTA");

// leitorEstacao reads only the first row this returns.
const QString kLeitorEstacaoSql = QStringLiteral("SELECT TIPO_LEITOR, ENVIAR_FEEDBACK_LEITOR_SERIAL "
                                                 "  FROM ZARLO_PCP.PARAMETRO_BALANCA "
                                                 " WHERE ESTACAO = :NOME_ESTACAO "
                                                 "   AND CODIGO_EMPRESA = :CODIGO_EMPRESA");

// Polling period of lerArquivoBalanca while a scale file is in use.
constexpr int kIntervaloArquivoMs = 500;
// How long the confirmed-weight indicator stays visible once its timer is started.
constexpr int kPesoConfirmadoMs = 5000;
// Default quiet time before a scale counts as silent, used when EXPEDICAO_SCALE_SILENCE_MS is
// unset or invalid.
constexpr int kSilencioPadraoMs = 3000;

// Only "I" selects the network socket; any other value, the empty one included, takes the serial
// path.
bool serial(const TParametrizacaoPeriferico& r)
{
    // A station without scale items has its serial scale on the station row.
    return r.balancaComunicacao != QLatin1String("I");
}

} // namespace

PesagemExpedicao::PesagemExpedicao(Session& session, int codigoEmpresa, std::function<ContextoPesagem()> contexto,
                                   QObject* parent)
    : QObject(parent), m_session(session), m_codigoEmpresa(codigoEmpresa), m_contexto(std::move(contexto)),
      m_socket(new QTcpSocket(this))
{
    m_socket->setObjectName(QStringLiteral("ssClientBalanca"));
    connect(m_socket, &QTcpSocket::readyRead, this, &PesagemExpedicao::dadosRede);
    // Device errors are not shown: the weight offered is withdrawn and the
    // display says the scale is silent.
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] { falhaDispositivo(); });
    connect(m_socket, &QTcpSocket::disconnected, this, [this] { falhaDispositivo(); });

    // A value that is not a number, or is negative, falls back to 3000 ms. For example, "abc"
    // gives 3000, while "0" turns silence detection off, because reiniciarSilencio only arms the
    // timer for values above 0.
    bool ok = false;
    const int silencio =
        m_session.ui.workstation.environmentVariable(QStringLiteral("EXPEDICAO_SCALE_SILENCE_MS")).toInt(&ok);
    m_silencioMs = ok && silencio >= 0 ? silencio : kSilencioPadraoMs;
    m_silencio.setSingleShot(true);
    connect(&m_silencio, &QTimer::timeout, this, &PesagemExpedicao::balancaEmSilencio);

    // The monotonic time base against which the due times in m_aguardando are compared.
    m_relogio.start();
    m_espera.setSingleShot(true);
    // Delivers queued readings whose due time has passed, in queue order; the first entry not yet
    // due stops delivery and re-arms the timer for its remaining time. For example, if that entry
    // is due at 1200 and it is now 1150, the timer waits 50 ms, with 0 as the floor.
    connect(&m_espera, &QTimer::timeout, this, [this] {
        const qint64 agora = m_relogio.elapsed();
        while (!m_aguardando.isEmpty() && m_aguardando.constFirst().first <= agora)
            receberLeituraBalanca(m_aguardando.takeFirst().second);
        if (!m_aguardando.isEmpty())
            m_espera.start(int(qMax<qint64>(m_aguardando.constFirst().first - agora, 0)));
    });

    m_tmrPesoConfirmado.setSingleShot(true);
    m_tmrPesoConfirmado.setInterval(kPesoConfirmadoMs);
    // The timer is started elsewhere; when it fires, the confirmed-weight indicator is hidden.
    connect(&m_tmrPesoConfirmado, &QTimer::timeout, this, [this] {
        m_exibicao.pesoConfirmadoVisivel = false;
        publicar();
    });

    m_temporizadorArquivo.setInterval(kIntervaloArquivoMs);
    connect(&m_temporizadorArquivo, &QTimer::timeout, this, &PesagemExpedicao::lerArquivoBalanca);
}

// Signals are cut before the devices close, so that the disconnect or error signals raised by
// closing cannot reach falhaDispositivo or dadosSerial on an object being destroyed.
PesagemExpedicao::~PesagemExpedicao()
{
    m_silencio.stop();
    m_socket->disconnect(this);
    for (QSerialPort* p : std::as_const(FListaDeBalanca))
        p->disconnect(this);
    fecharConexaoBalanca();
}

QString PesagemExpedicao::estacao() const
{
    // The upper-cased workstation name is the :NOME_ESTACAO value in every query of this class.
    return m_session.services.workstationName().toUpper();
}

void PesagemExpedicao::publicar()
{
    Q_EMIT exibicaoMudou();
}

// --- The station's scales -------------------------------------------------

void PesagemExpedicao::abrirListaBalancas()
{
    // Default items come first (a null PADRAO counts as default), then by item id. INDICE numbers
    // the distinct port keys from 0, so scales that share a port or address share an index.
    m_qryBalanca.clear();
    QSqlQuery q = m_session.db.exec(kQryBalancaSql, {{"NOME_ESTACAO", estacao()}, {"CODIGO_EMPRESA", m_codigoEmpresa}});
    while (q.next()) {
        ItemBalanca i;
        i.descricao = q.value(0).toString();
        i.idBalanca = q.value(1);
        i.idParametroBalancaItem = q.value(2).toLongLong();
        i.porta = q.value(3).toString();
        i.idParametroBalanca = q.value(4).toLongLong();
        i.indice = q.value(5).toInt();
        i.padrao = q.value(6).toInt();
        m_qryBalanca.append(i);
    }
    // The selector is disabled only when the station has exactly one scale; with none it stays
    // enabled.
    m_exibicao.listaBalancasHabilitada = m_qryBalanca.size() != 1;
    publicar();
}

// Returns the port object whose name matches the trimmed name without regard to case. Otherwise it
// creates one, owned by this object and kept in FListaDeBalanca, so it never returns null.
QSerialPort* PesagemExpedicao::portaDaLista(const QString& nome)
{
    for (QSerialPort* p : std::as_const(FListaDeBalanca)) {
        if (Perifericos::nomePorta(*p).compare(nome.trimmed(), Qt::CaseInsensitive) == 0)
            return p;
    }
    auto* porta = new QSerialPort(this);
    porta->setObjectName(QStringLiteral("ComPortBalanca"));
    Perifericos(m_session).definirNomePorta(*porta, nome);
    connect(porta, &QSerialPort::readyRead, this, [this, porta] { dadosSerial(porta); });
    connect(porta, &QSerialPort::errorOccurred, this, [this, porta](QSerialPort::SerialPortError e) {
        // Errors are ignored on inactive ports, during probing, and for NoError and TimeoutError.
        // A ResourceError (the device is gone) closes the port before the failure is handled.
        if (porta != m_portaAtiva || m_conectando || e == QSerialPort::NoError || e == QSerialPort::TimeoutError)
            return;
        if (e == QSerialPort::ResourceError)
            porta->close();
        falhaDispositivo();
    });
    FListaDeBalanca.append(porta);
    return porta;
}

// Runs once per object. The flag is set before the queries, so a load that found nothing is not
// retried.
void PesagemExpedicao::carregarListaBalancas()
{
    if (m_listaCarregada)
        return;
    m_listaCarregada = true;
    struct Linha {
        QString porta;
        qint64 item = 0;
    };
    QList<Linha> linhas;
    {
        QSqlQuery q =
            m_session.db.exec(kPortasBalancaSql, {{"CODIGO_EMPRESA", m_codigoEmpresa}, {"NOME_ESTACAO", estacao()}});
        while (q.next())
            linhas.append({q.value(1).toString().toUpper(), q.value(2).toLongLong()});
    }
    for (const Linha& l : linhas) {
        // A network scale has no serial port of its own.
        if (!l.porta.trimmed().isEmpty())
            portaDaLista(l.porta);
        // Each row overwrites parametroPeriferico, so the parameters of the item on the last port
        // (by PORTA order) are the ones kept.
        parametroPeriferico = carregarParametrosPeriferico(m_session.db, m_codigoEmpresa, estacao(), l.item);
    }
    if (!linhas.isEmpty())
        return;
    // With no scale items, the station row (item 0) supplies the parameters; an unparametrized
    // station gets the warning and keeps its previous parameters.
    const TParametrizacaoPeriferico estacaoSo =
        carregarParametrosPeriferico(m_session.db, m_codigoEmpresa, estacao(), 0);
    if (!estacaoSo.Parametrizado) {
        seam::warn(m_session.ui.dialogs, QStringLiteral("ATENÇÃO! Estação de Trabalho %1 não parametrizada. Verifique "
                                                        "nos Parâmetros de Produção.")
                                             .arg(estacao()));
        return;
    }
    parametroPeriferico = estacaoSo;
}

PesagemExpedicao::LeitorEstacao PesagemExpedicao::leitorEstacao()
{
    LeitorEstacao l;
    QSqlQuery q =
        m_session.db.exec(kLeitorEstacaoSql, {{"NOME_ESTACAO", estacao()}, {"CODIGO_EMPRESA", m_codigoEmpresa}});
    if (q.next()) {
        l.tipo = q.value(0).toString().trimmed();
        // Feedback is on only when the column holds exactly 1. With no row, the reader type and
        // feedback keep their defaults.
        l.feedback = q.value(1).toInt() == 1;
    }
    return l;
}

// Drops partial frames, queued readings and the pending reading, so that nothing received from the
// previous scale reaches the next one.
void PesagemExpedicao::reiniciarInterpretador()
{
    objBalanca.reiniciar();
    m_divisorSerial.limpar();
    m_divisorRede.limpar();
    m_aguardando.clear();
    m_espera.stop();
    m_pendente.reset();
    reiniciarLeituras();
}

void PesagemExpedicao::cmbBalancaClick(qint64 idParametroBalancaItem)
{
    // The scale that was in use lets go of its device.
    fecharConexaoBalanca();
    m_itemAtual = idParametroBalancaItem;
    parametroPeriferico =
        carregarParametrosPeriferico(m_session.db, m_codigoEmpresa, estacao(), idParametroBalancaItem);
    reiniciarInterpretador();
    retirarOferta();
    // A scale is only opened when it is parametrized and the terminal has a serial port. Weighing
    // is marked active either way.
    if (parametroPeriferico.Parametrizado && parametroPeriferico.TerminalSemPortaSerial == 0) {
        if (parametroPeriferico.TipoRotinaBalanca == QLatin1String("G"))
            configurarObjetoBalanca();
        abrirConexaoBalanca();
    }
    pesagemAtiva = true;
    publicar();
    Q_EMIT focarCampoProduto();
}

void PesagemExpedicao::configurarObjetoBalanca()
{
    ::configurarObjetoBalanca(objBalanca, parametroPeriferico);
    // The packet markers and maximum size depend on the parameters just copied.
    configurarDivisores();
}

void PesagemExpedicao::configurarDivisores()
{
    const TParametrizacaoPeriferico& r = parametroPeriferico;
    DivisorPacotes::Configuracao c;
    // Character codes of 0 or less mean no start or end marker. The markers stay in the packet
    // text because incluirMarcadores is set.
    if (r.CaracterInicio > 0)
        c.inicio = QString(QChar(char16_t(r.CaracterInicio)));
    if (r.CaracterFim > 0)
        c.fim = QString(QChar(char16_t(r.CaracterFim)));
    c.incluirMarcadores = true;
    // The longest packet follows the frame: a few frame lengths, never less
    // than a standard frame.
    const int quadro = std::max({r.TamanhoBuffer, r.PosicoesInicioPeso + r.TamanhoString, r.PosicoesInicioEstab,
                                 TBalanca::kTamanhoQuadroPadrao});
    // For example, if TamanhoBuffer 20 is the largest of the four, packets longer than 80
    // characters are marked too long, and dadosSerial and dadosRede drop them.
    c.tamanhoMaximo = 4 * quadro;
    m_divisorSerial.configurar(c);
    m_divisorRede.configurar(c);
}

void PesagemExpedicao::abrirConexaoBalanca()
{
    TParametrizacaoPeriferico& r = parametroPeriferico;
    Perifericos perifericos(m_session);
    configurarDivisores();
    // Stays set until the device is open and probed, so the probe's bytes and any errors it causes
    // are not taken as readings or failures.
    m_conectando = true;
    if (serial(r)) {
        perifericos.fecharPortaPeriferico(m_socket);
        QSerialPort* porta = portaDaLista(r.PortaComunicacao);
        if (m_portaAtiva && m_portaAtiva != porta)
            perifericos.fecharPortaPeriferico(m_portaAtiva);
        m_portaAtiva = porta;
        perifericos.abrirPortaPeriferico(*porta, r);
        // A record without an item id takes the selected item, so detectarPortaBalanca can store a
        // detected port in that item's row.
        if (r.id_parametro_balanca_item.toLongLong() == 0 && m_itemAtual != 0)
            r.id_parametro_balanca_item = m_itemAtual;
        perifericos.detectarPortaBalanca(r, *porta);
    } else if (m_socket->state() == QAbstractSocket::UnconnectedState) {
        if (m_portaAtiva)
            perifericos.fecharPortaPeriferico(m_portaAtiva);
        m_portaAtiva = nullptr;
        perifericos.abrirPortaPeriferico(*m_socket, r);
        perifericos.confirmarConexaoIP(*m_socket);
    }
    m_conectando = false;
    reiniciarSilencio();
}

void PesagemExpedicao::fecharConexaoBalanca()
{
    Perifericos perifericos(m_session);
    // Stopped first, so a device closed on purpose is not later reported as silent. The port
    // objects stay in FListaDeBalanca for reuse.
    m_silencio.stop();
    if (m_portaAtiva)
        perifericos.fecharPortaPeriferico(m_portaAtiva);
    m_portaAtiva = nullptr;
    perifericos.fecharPortaPeriferico(m_socket);
}

void PesagemExpedicao::entrarModoBalanca()
{
    // With a scale file, no device is opened; only the on control is offered.
    if (!m_arquivoBalanca.isEmpty()) {
        m_exibicao.ligaVisivel = true;
        m_exibicao.ligaHabilitado = true;
    } else {
        m_exibicao.ligaVisivel = false;
        carregarListaBalancas();
        abrirListaBalancas();
        // The first item in the list order (a default scale when there is one) is selected. An
        // empty list gives 0, which means the station row.
        m_itemAtual = m_qryBalanca.isEmpty() ? 0 : m_qryBalanca.constFirst().idParametroBalancaItem;
        parametroPeriferico = carregarParametrosPeriferico(m_session.db, m_codigoEmpresa, estacao(), m_itemAtual);
        reiniciarInterpretador();
        if (parametroPeriferico.Parametrizado && parametroPeriferico.TerminalSemPortaSerial == 0) {
            // This path configures the interpreter for any routine that is not fixed, whereas
            // cmbBalancaClick does so only for routine "G".
            if (!rotinaFixa())
                configurarObjetoBalanca();
            abrirConexaoBalanca();
        }
        pesagemAtiva = true;
    }
    Nova_Pesagem = true;
    retirarOferta();
    publicar();
}

void PesagemExpedicao::entrarModoLeitor()
{
    pesagemAtiva = false;
    Desliga();
    m_exibicao.ligaHabilitado = false;
    fecharConexaoBalanca();
    retirarOferta();
    publicar();
}

// --- Devices ---------------------------------------------------------------

void PesagemExpedicao::dadosSerial(QSerialPort* porta)
{
    // While the port is probed its input belongs to the probe.
    if (m_conectando)
        return;
    const QByteArray dados = porta->readAll();
    // Input from other ports is drained and thrown away, so their buffers do not grow.
    if (porta != m_portaAtiva)
        return;
    // Latin-1 maps each byte to one character, so packet lengths equal byte counts.
    const QList<DivisorPacotes::Pacote> pacotes = m_divisorSerial.adicionar(QString::fromLatin1(dados));
    for (const DivisorPacotes::Pacote& p : pacotes) {
        if (!p.longoDemais)
            entregarMensagem(p.texto);
    }
}

void PesagemExpedicao::dadosRede()
{
    const QString dados = QString::fromLatin1(m_socket->readAll());
    // The time of the last reading is stamped for every chunk, including chunks that complete no
    // frame.
    objBalanca.setUltimaLeituraBalanca(m_session.ui.clock.now());
    if (rotinaFixa() || usaRotinaLivre(m_contexto())) {
        // The model routines read whole packets, as a serial port gives them.
        const QList<DivisorPacotes::Pacote> pacotes = m_divisorRede.adicionar(dados);
        for (const DivisorPacotes::Pacote& p : pacotes) {
            if (!p.longoDemais)
                entregarMensagem(p.texto);
        }
        return;
    }
    // Every whole frame the data completes, in order.
    for (QString quadro = objBalanca.geraStringLeitura(dados); !quadro.isEmpty();
         quadro = objBalanca.geraStringLeitura(QStringView()))
        entregarMensagem(quadro);
}

void PesagemExpedicao::falhaDispositivo()
{
    // Errors raised while opening or probing are expected and are not reported as failures.
    if (m_conectando)
        return;
    // A frame cut by the failure must not be completed by what comes after.
    objBalanca.reiniciar();
    m_divisorSerial.limpar();
    m_divisorRede.limpar();
    balancaEmSilencio();
}

void PesagemExpedicao::reiniciarSilencio()
{
    // The timer is armed only when detection is on and a device is in use: an active serial port,
    // or a socket that is not unconnected.
    if (m_silencioMs > 0 && (m_portaAtiva || m_socket->state() != QAbstractSocket::UnconnectedState))
        m_silencio.start(m_silencioMs);
}

void PesagemExpedicao::balancaEmSilencio()
{
    // falhaDispositivo can reach this even with detection off (m_silencioMs 0), hence the 1 ms
    // minimum for the retry.
    if (m_ocupado) {
        // Not in the middle of a confirmation: once it ends.
        m_silencio.start(qMax(m_silencioMs, 1));
        return;
    }
    retirarOferta();
    reiniciarLeituras();
    m_exibicao.pesoBruto.clear();
    m_exibicao.pesoLiquido.clear();
    m_exibicao.ultimaEtiquetaHabilitada = false;
    m_exibicao.avisoBalanca = QStringLiteral("Balança sem comunicação");
    publicar();
}

// --- Weighing on and off -------------------------------------------------

void PesagemExpedicao::B_DesativaClick()
{
    // While weighing comes from a file, the on/off toggle does nothing.
    if (!m_arquivoBalanca.isEmpty())
        return;
    ExibicaoPesagem& e = m_exibicao;
    // The caption holds the state: only "Desativar - F6" turns weighing off, and any other caption
    // turns it on.
    if (e.legendaDesativar == QLatin1String("Desativar - F6")) {
        pesagemAtiva = false;
        retirarOferta();
        m_silencio.stop();
        e.legendaDesativar = QStringLiteral("Ativar - F6");
        e.pesagemLigada = false;
        e.pesagemDesativada = QStringLiteral("Pesagem Desativada");
        e.legendaBruto.clear();
        e.legendaTara.clear();
        e.legendaLiquido.clear();
        e.pesoBruto.clear();
        e.tara.clear();
        e.pesoLiquido.clear();
        e.avisoBalanca.clear();
        publicar();
        return;
    }
    const TParametrizacaoPeriferico& r = parametroPeriferico;
    Perifericos perifericos(m_session);
    m_conectando = true;
    if (r.Parametrizado && serial(r) && r.TerminalSemPortaSerial == 0) {
        if (!m_portaAtiva)
            m_portaAtiva = portaDaLista(r.PortaComunicacao);
        // m_portaAtiva is never null here, because portaDaLista always returns a port. A port
        // already open is left as it is.
        if (!m_portaAtiva->isOpen())
            perifericos.abrirPortaPeriferico(*m_portaAtiva, r);
    } else if (r.Parametrizado && !serial(r) && m_socket->state() == QAbstractSocket::UnconnectedState) {
        perifericos.abrirPortaPeriferico(*m_socket, r);
        perifericos.confirmarConexaoIP(*m_socket);
    }
    m_conectando = false;
    e.legendaDesativar = QStringLiteral("Desativar - F6");
    e.pesagemLigada = true;
    pesagemAtiva = true;
    e.pesagemDesativada.clear();
    e.legendaBruto = QStringLiteral("Peso Bruto");
    e.legendaTara = QStringLiteral("Tara");
    e.legendaLiquido = QStringLiteral("Líquido");
    // The display restarts at zero values until the next reading arrives, and the silence timer
    // runs from this point.
    e.pesoBruto = QStringLiteral("0.0");
    e.tara = QStringLiteral("0.000");
    e.pesoLiquido = QStringLiteral("0.0");
    reiniciarSilencio();
    publicar();
    Q_EMIT pesagemReativada();
}
