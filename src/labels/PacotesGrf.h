#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct Session;
class PrinterTransport;
class PrinterPorts;

// The printer's stored graphics (GRF packages) that label layouts recall:
// choosing packages (those of the layouts in work come pre-selected), their
// files, and sending the files to a printer port with a log row per file
// sent. Selections and statuses live in memory only.
namespace grf {

// A package of the register, and whether it is chosen.
struct Pacote {
    qint64 id = 0;
    QString descricao;
    bool selecionado = false;
};

// A layout whose packages are offered (the IN-list key 99 of the caller).
struct LayoutUtilizado {
    qint64 id = 0;
    QString descricao;
};

// A file of a chosen package.
struct Arquivo {
    qint64 id = 0;
    QString nome;
    QString pacote;
    bool selecionado = true;
    QString status;
};

// The package dialog's side: the packages and the layouts in work.
class Pacotes {
public:
    explicit Pacotes(Session& session) : m_session(session) {}

    // Reads every package and the layouts of IN-list key 99, and selects the
    // packages those layouts need.
    void abrir();
    QList<Pacote>& pacotes() { return m_pacotes; }
    const QList<LayoutUtilizado>& layouts() const { return m_layouts; }

    void selecionarTodos();
    void desmarcarTodos();
    void inverterSelecao();

    // "&Arquivos": the files of the chosen packages for the port kept in
    // `pastaPorta`/PORT.INI. Shows "A porta de impressão não foi
    // selecionada!" without a port and the warning about packages without
    // files; false then.
    bool arquivos(const QString& pastaPorta, QString* porta, QList<Arquivo>* arquivos);
    // "&Sair": the caller's layouts are let go.
    void sair();

private:
    Session& m_session;
    QList<Pacote> m_pacotes;
    QList<LayoutUtilizado> m_layouts;
};

// The file dialog's side: sends the chosen files.
struct ResultadoEnvio {
    bool enviado = false; // something was tried
    int falhas = 0;
    QStringList log; // the dialog's log lines
};
// Sends every selected file to `porta`, in order: "TSPRN" and "PRN" print
// on the text device, any other name goes through the printer map ("GENERIC"
// is not a port here). A file sent is deselected, its status set and its
// sending logged (zarlo_pcp.arquivos_grf_impressao, committed); a failure is
// logged and counted and the next file goes on. Ends with the summary message.
ResultadoEnvio enviar(Session& session, PrinterTransport& transport, const PrinterPorts& mapa, const QString& porta,
                      QList<Arquivo>& arquivos);

} // namespace grf
