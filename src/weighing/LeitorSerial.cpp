/*
 * Drives the station's serial barcode reader. Bytes from the port, or passed straight to
 * receberDados, go through a DivisorPacotes that cuts them at "\r\n". Each finished code joins a
 * queue, and esvaziarFila hands the codes to aoLerCodigo one at a time. The m_lendo flag is the
 * state that input and draining share: while a handler runs, new codes only queue.
 * abrirConexaoLeitor must succeed before port input arrives, and fechar and limparBuffers drop any
 * partial code the splitter still holds.
 */
#include "LeitorSerial.h"

#include "Interaction.h"
#include "Perifericos.h"
#include "Session.h"

#include <QSerialPort>

namespace {

// Speeds the reader accepts. Any other value is passed on as 0, which aplicarConfiguracaoSerial
// rejects, so the port keeps its current speed: 1200 from the table, for example, leaves the port
// as it was.
bool velocidadeLeitorValida(int v)
{
    return v == 2400 || v == 4800 || v == 9600 || v == 14400 || v == 19200 || v == 38400;
}

} // namespace

LeitorSerial::LeitorSerial(Session& session, QObject* parent)
    : QObject(parent), m_session(session), m_porta(new QSerialPort(this))
{
    m_porta->setObjectName(QStringLiteral("ComPortLeitor"));
    // A code ends at CR LF and arrives without it. A piece longer than kTamanhoMaximoCodigo comes
    // back flagged longoDemais instead of as a normal code.
    DivisorPacotes::Configuracao c;
    c.fim = QStringLiteral("\r\n");
    c.incluirMarcadores = false;
    c.tamanhoMaximo = kTamanhoMaximoCodigo;
    m_divisor.configurar(c);
    connect(m_porta, &QSerialPort::readyRead, this, &LeitorSerial::lerPorta);
    // Errors of the reader's port are not the operator's business: the
    // reading goes on with what arrives.
    connect(m_porta, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        // A resource error closes the port, so conectado() then reports false. Every other error
        // is ignored.
        if (e == QSerialPort::ResourceError)
            m_porta->close();
    });
}

LeitorSerial::~LeitorSerial() = default;

QString LeitorSerial::mensagemCodigoLongo()
{
    return QStringLiteral("Código de barras com mais de %1 caracteres: leitura recusada.").arg(kTamanhoMaximoCodigo);
}

bool LeitorSerial::conectado() const
{
    return m_porta->isOpen();
}

bool LeitorSerial::abrirConexaoLeitor(const TParametrizacaoPeriferico& estacao)
{
    // An already open port is kept as it is, and its settings are not reapplied.
    if (m_porta->isOpen())
        return true;
    if (estacao.PortaComunicacaoLeitor.trimmed().isEmpty()) {
        seam::ShippingPrompt aviso;
        aviso.text = QStringLiteral("\r\nÉ necessário configurar a porta do Leitor no Parâmetros de Produção! ");
        m_session.ui.dialogs.shippingPrompt(aviso);
        return false;
    }
    Perifericos perifericos(m_session);
    perifericos.definirNomePorta(*m_porta, estacao.PortaComunicacaoLeitor);
    aplicarConfiguracaoSerial(
        *m_porta, velocidadeLeitorValida(estacao.BitsSegundosLeitor) ? estacao.BitsSegundosLeitor : 0,
        estacao.BitsDadosLeitor, estacao.BitsParadaLeitor, estacao.ParidadeLeitor, estacao.ControleFluxoLeitor);
    // The feedback flag is taken from the station even when the open below fails.
    m_feedback = estacao.EnviarFeedBackLeitorSerial == 1;
    // A failed open returns false without any message. It clears the error so the same port object
    // can be tried again.
    if (!m_porta->open(QIODevice::ReadWrite)) {
        m_porta->clearError();
        return false;
    }
    // Drops whatever the reader sent before the open, including a partial code.
    limparBuffers();
    return true;
}

void LeitorSerial::fechar()
{
    if (m_porta->isOpen())
        m_porta->close();
    m_porta->clearError();
    m_divisor.limpar();
}

void LeitorSerial::limparBuffers()
{
    if (m_porta->isOpen())
        m_porta->clear(QSerialPort::AllDirections);
    m_divisor.limpar();
}

bool LeitorSerial::canBeep() const
{
    return m_feedback && m_porta->isOpen();
}

void LeitorSerial::write(const QByteArray& bytes)
{
    if (!m_porta->isOpen())
        return;
    m_porta->write(bytes);
    m_porta->flush();
}

void LeitorSerial::bipar()
{
    if (!canBeep())
        return;
    for (int i = 0; i < 5; ++i)
        write(QByteArray(1, '\x07'));
}

void LeitorSerial::lerPorta()
{
    receberDados(m_porta->readAll());
}

void LeitorSerial::receberDados(const QByteArray& dados)
{
    // Nulls are removed before the Latin-1 conversion, which turns each byte into one character,
    // so they never reach the splitter.
    QByteArray bytes = dados;
    if (m_descartarNulos)
        bytes.replace(QByteArray(1, '\0'), QByteArray());
    // The splitter keeps any trailing partial code for the next call, and only complete codes come
    // back.
    const QList<DivisorPacotes::Pacote> pacotes = m_divisor.adicionar(QString::fromLatin1(bytes));
    for (const DivisorPacotes::Pacote& p : pacotes)
        m_fila.enqueue({p.texto, p.longoDemais});
    esvaziarFila();
}

void LeitorSerial::esvaziarFila()
{
    // A reading that runs the event loop again brings new input here: it
    // waits in the queue for the reading on the stack to end.
    if (m_lendo)
        return;
    m_lendo = true;
    while (!m_fila.isEmpty()) {
        // Each code leaves the queue before its handler runs, so a nested drain never sees it
        // again.
        const Pendente p = m_fila.dequeue();
        // A refused code goes to aoRecusarCodigo when that is set. Otherwise the standard prompt
        // is shown and the reader beeps if feedback is on.
        if (p.longoDemais) {
            if (aoRecusarCodigo) {
                aoRecusarCodigo(mensagemCodigoLongo());
            } else {
                seam::ShippingPrompt aviso;
                aviso.text = mensagemCodigoLongo();
                aviso.fontSize = 20;
                m_session.ui.dialogs.shippingPrompt(aviso);
                bipar();
            }
            continue;
        }
        if (aoLerCodigo) {
            // The exception leaves this loop, so the flag is cleared here and the remaining codes
            // are drained on a later event-loop pass. The code that threw is already off the
            // queue.
            try {
                aoLerCodigo(p.codigo);
            } catch (...) {
                // The codes behind it are still read, after the error is shown.
                m_lendo = false;
                if (!m_fila.isEmpty())
                    QMetaObject::invokeMethod(this, &LeitorSerial::esvaziarFila, Qt::QueuedConnection);
                throw;
            }
        }
    }
    m_lendo = false;
}
