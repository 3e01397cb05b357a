#pragma once

#include "ConsultaClienteSefazLogic.h"
#include "TF_Global_Form.h"

class QLabel;
class QProgressBar;
class QTextEdit;

// "Consulta Cliente Sefaz": runs the taxpayer status check of a manifest's
// clients while it is on the screen and shows the results table; the user
// closes it after reading. The start of shipping creates it, calls
// gerenciaConsultaClienteSefaz() and reads the outcome.
class TF_ExpedicaoNovoConsultaClienteSefaz : public TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_ExpedicaoNovoConsultaClienteSefaz(Session& session, QWidget* parent = nullptr);
    ~TF_ExpedicaoNovoConsultaClienteSefaz() override;

    // Checks the manifest: when an order of it needs the check, shows the
    // dialog, which runs it; otherwise nothing is shown and nobody is
    // blocked. A check that failed (the error was already shown) ends the
    // caller's action (ActionAborted), so that no manifest starts unchecked.
    void gerenciaConsultaClienteSefaz(qint64 romaneio);
    // Runs the check of romaneioConsulta.
    void executaConsultaSefaz();
    // Lets an authorised user release a manifest with orders not consulted.
    bool validarPedidosSemConsulta();

    qint64 romaneioConsulta() const { return m_romaneioConsulta; }
    bool bloqueado() const { return m_logic.bloqueado(); }
    QString sMsg() const { return m_logic.sMsg(); }
    int qtdeNaoConsultado() const { return m_logic.qtdeNaoConsultado(); }
    ConsultaClienteSefazLogic& logic() { return m_logic; }

    QLabel* lblConsultandoRomaneio = nullptr;
    QProgressBar* barraProgressoConsulta = nullptr;
    QTextEdit* redtResultado = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void FormActivate();
    void LimpaTela();
    void AdicionaLinha(const QString& texto, ConsultaClienteSefazLogic::Cor cor);

    ConsultaClienteSefazLogic m_logic;
    qint64 m_romaneioConsulta = 0;
    // Set when the dialog is shown, cleared when the check starts: the check
    // runs once per showing, however often the window is activated again
    // (switching windows while reading the table must not check again).
    bool m_consultaPendente = false;
    bool m_consultando = false;
};
