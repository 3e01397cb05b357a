#pragma once

#include "DivisorPacotes.h"
#include "ParametrizacaoPeriferico.h"

#include <QByteArray>
#include <QObject>
#include <QQueue>
#include <QString>

#include <functional>

class QSerialPort;
struct Session;

// The serial barcode reader of a shipping station: each code arrives as
// "code\r\n" and is handed, without its line end, to `aoLerCodigo` (the
// label reading of the detail screen). A code is read to its end before the
// next one is handed over: codes that arrive while one is being read (a
// reading that shows a message runs the event loop again) wait in arrival
// order and are read after it. None is lost. A code longer than
// kTamanhoMaximoCodigo characters is refused with a message (and the reader's
// beep), and the reader goes on with the next one.
class LeitorSerial : public QObject {
    Q_OBJECT
public:
    static constexpr int kTamanhoMaximoCodigo = 128;

    explicit LeitorSerial(Session& session, QObject* parent = nullptr);
    ~LeitorSerial() override;

    // Opens the reader's port by the station's reader parameters when it is
    // closed: the port (none: the message that asks for it), the speed
    // (2400 to 38400; other values keep the port's), bits, parity and flow.
    // Device errors are swallowed; true when the port is open.
    bool abrirConexaoLeitor(const TParametrizacaoPeriferico& estacao);
    void fechar();
    bool conectado() const;
    QSerialPort& porta() { return *m_porta; }

    // Called with each code, in order, never while another is being read.
    std::function<void(const QString& codigo)> aoLerCodigo;
    // Called instead of the standard message for a code that was too long.
    std::function<void(const QString& mensagem)> aoRecusarCodigo;
    // The message for a code that was too long.
    static QString mensagemCodigoLongo();

    // Input as the port delivers it (also the way tests and the manual key
    // feed it).
    void receberDados(const QByteArray& dados);
    // Codes waiting for the one being read.
    int codigosPendentes() const { return int(m_fila.size()); }
    bool lendo() const { return m_lendo; }

    // Feedback: the station wants reader beeps and the port is open.
    void setEnviarFeedback(bool enviar) { m_feedback = enviar; }
    bool canBeep() const;
    void write(const QByteArray& bytes);
    // Five BEL characters, one at a time (the reader beeps once for each).
    void bipar();

    // Null characters are dropped while on (the item details dialog).
    void setDescartarNulos(bool descartar) { m_descartarNulos = descartar; }
    bool descartarNulos() const { return m_descartarNulos; }
    // Empties the port's buffers and any partial code.
    void limparBuffers();

private:
    void lerPorta();
    void esvaziarFila();

    struct Pendente {
        QString codigo;
        bool longoDemais = false;
    };

    Session& m_session;
    QSerialPort* m_porta;
    DivisorPacotes m_divisor;
    QQueue<Pendente> m_fila;
    bool m_lendo = false;
    bool m_feedback = false;
    bool m_descartarNulos = false;
};
