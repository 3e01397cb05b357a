/*
 * Turns finished labels into printer deliveries. The file path reads the label file and shows its
 * failures on the message screen; the text path raises them as AppError. Both go through deliver,
 * which resolves the port name through the printer map before handing the bytes to the transport.
 * mensagemFalha turns the failing stage of a transport result into the operator's message, and
 * enviarSpoolGenerico skips the map by building a generic-spooler target itself.
 */
#include "LabelSender.h"

#include "AnsiText.h"
#include "Errors.h"
#include "LabelFile.h"
#include "LabelNotices.h"

namespace {

const QString kTitulo = QStringLiteral("Etiqueta");
// Font size of failure messages on the shipping message screen.
constexpr int kFonteFalha = 18;

} // namespace

LabelSender::LabelSender(PrinterPorts ports, PrinterTransport& transport, LabelNotices& notices)
    : m_ports(std::move(ports)), m_transport(transport), m_notices(notices)
{}

QString LabelSender::mensagemPortaDesconhecida(const QString& port)
{
    return QStringLiteral("Problemas ao abrir conexão com a porta ") + port + QStringLiteral(" da impressora !");
}

QString LabelSender::mensagemFalha(const printerio::Result& result, const QString& port)
{
    using Stage = printerio::Result::Stage;
    switch (result.stage) {
    case Stage::Open:
        return QStringLiteral("Problemas ao abrir a porta ") + port + QStringLiteral(" da impressora !");
    case Stage::Write:
        return QStringLiteral("Problemas ao enviar dados para a impressora !");
    case Stage::Close:
        return QStringLiteral("Problemas ao fechar a conexão com a impressora !");
    case Stage::Done:
        break;
    }
    return {};
}

EnvioEtiqueta LabelSender::deliver(const QString& port, const QByteArray& bytes, const QString& text)
{
    EnvioEtiqueta out;
    const auto target = m_ports.resolve(port);
    // A port missing from the map is reported as an Open-stage failure without touching the
    // transport, so callers get the same shape as a failed open.
    if (!target) {
        out.status = EnvioEtiqueta::Status::Falhou;
        out.mensagem = mensagemPortaDesconhecida(port);
        out.detalhe = {printerio::Result::Stage::Open, false, QStringLiteral("porta fora do mapa de impressoras")};
        return out;
    }
    // The transport gets the raw bytes, their readable text and the label title.
    out.detalhe = m_transport.deliver(*target, bytes, text, kTitulo);
    if (out.detalhe.ok()) {
        out.status = EnvioEtiqueta::Status::Enviada;
    } else {
        out.status = EnvioEtiqueta::Status::Falhou;
        out.mensagem = mensagemFalha(out.detalhe, port);
    }
    return out;
}

EnvioEtiqueta LabelSender::enviarArquivoImpressora(const QString& file, const QString& port, bool suprimir,
                                                   bool mostrarFalha)
{
    // With printing suppressed, the default result (NadaEnviar) comes back without the file being
    // read.
    if (suprimir)
        return {};
    using Status = labelfile::Joined::Status;
    const labelfile::Joined joined = labelfile::joinedLines(file);
    EnvioEtiqueta out;
    switch (joined.status) {
    case Status::Missing:
        // A missing file means nothing to send, not a failure.
        return {};
    case Status::OpenFailed:
        out.mensagem = QStringLiteral("Problemas ao acessar o arquivo de impressão \"") + file + QStringLiteral("\"!");
        break;
    case Status::ReadFailed:
        out.mensagem = QStringLiteral("Problemas ao ler o arquivo de impressão \"") + file + QStringLiteral("\"!");
        break;
    case Status::Ok:
        // A file holding only line ends joins to nothing and counts as an empty label.
        if (joined.bytes.isEmpty())
            return {};
        // The joined bytes go out as read, still in the code page, plus one CR LF; the readable
        // text is decoded from those same bytes.
        out = deliver(port, joined.bytes + "\r\n", ansi::decode(joined.bytes));
        break;
    }
    // Open and read failures arrive here still marked NadaEnviar, so they are set to Falhou;
    // failed deliveries already carry Falhou and their message.
    if (!out.enviada()) {
        out.status = EnvioEtiqueta::Status::Falhou;
        if (mostrarFalha)
            m_notices.mensagem(out.mensagem, kFonteFalha);
    }
    return out;
}

EnvioEtiqueta LabelSender::enviarTextoImpressora(const QString& text, const QString& port)
{
    // A text that is only whitespace returns NadaEnviar before the port is even resolved.
    if (text.trimmed().isEmpty())
        return {};
    if (PrinterPorts::isGeneric(port))
        return enviarSpoolGenerico(QStringLiteral("Generic"), text);
    // Unlike the file path, the text goes as UTF-8, and a failure is raised instead of shown.
    EnvioEtiqueta out = deliver(port, text.toUtf8() + "\r\n", text);
    if (!out.enviada())
        throw AppError(out.mensagem);
    return out;
}

EnvioEtiqueta LabelSender::enviarSpoolGenerico(const QString& fragment, const QString& text)
{
    EnvioEtiqueta out;
    // A target that has no map entry: only its kind and the queue-name fragment are filled in.
    const PrinterTarget generic{PrinterTarget::Kind::GenericSpooler, {}, {}, 0, fragment};
    out.detalhe = m_transport.deliver(generic, text.toUtf8(), text, kTitulo);
    if (!out.detalhe.ok()) {
        out.status = EnvioEtiqueta::Status::Falhou;
        // The message names the generic port, since this target has no port of its own.
        out.mensagem = mensagemFalha(out.detalhe, PrinterPorts::kGeneric);
        throw AppError(out.mensagem);
    }
    out.status = EnvioEtiqueta::Status::Enviada;
    return out;
}
