#pragma once

#include "PrinterPorts.h"
#include "PrinterTransport.h"

#include <QString>

class LabelNotices;

// What happened to one label sent to a printer port.
struct EnvioEtiqueta {
    enum class Status {
        Enviada,    // the printer (or spooler) took the whole label
        NadaEnviar, // nothing to send: printing suppressed, no file, empty label
        Falhou,     // the operator was told why (or the error was raised)
    };
    Status status = Status::NadaEnviar;
    QString mensagem;          // the message shown or raised on failure
    printerio::Result detalhe; // what the system said
    bool enviada() const { return status == Status::Enviada; }
};

// Sends finished labels to a printer port: the label file of the record and
// field layouts (shown failures, the caller goes on) and the label text of
// the template layouts (failures raised). The label is complete before the
// first byte leaves; the transport checks the delivery to its end.
class LabelSender {
public:
    LabelSender(PrinterPorts ports, PrinterTransport& transport, LabelNotices& notices);

    const PrinterPorts& ports() const { return m_ports; }
    PrinterTransport& transport() const { return m_transport; }

    // enviarArquivoImpressora: the file's lines joined without separator,
    // then CR LF, in the Windows code page; "TSPRN" prints them as one line
    // of a text document. With `suprimir` (the screen's suppress-printing
    // flag), a missing file or an empty label nothing is sent and nothing is
    // said. Failures are shown on the message screen (font 18) unless the
    // caller says them itself (`mostrarFalha` false).
    EnvioEtiqueta enviarArquivoImpressora(const QString& file, const QString& port, bool suprimir = false,
                                          bool mostrarFalha = true);

    // enviarTextoImpressora: the text in UTF-8 followed by CR LF; a blank
    // text sends nothing; "GENERIC" (any case) goes to the spooler's Generic
    // queue. Failures are raised (AppError) with their message.
    EnvioEtiqueta enviarTextoImpressora(const QString& text, const QString& port);

    // enviarSpoolGenerico: one raw spooler job of the text in UTF-8 on the
    // first queue whose name holds `fragment` (the default queue when none
    // does). A job the spooler did not accept is raised.
    EnvioEtiqueta enviarSpoolGenerico(const QString& fragment, const QString& text);

    // What the operator is told of a failed delivery to `port`.
    static QString mensagemFalha(const printerio::Result& result, const QString& port);
    static QString mensagemPortaDesconhecida(const QString& port);

private:
    EnvioEtiqueta deliver(const QString& port, const QByteArray& bytes, const QString& text);

    PrinterPorts m_ports;
    PrinterTransport& m_transport;
    LabelNotices& m_notices;
};
