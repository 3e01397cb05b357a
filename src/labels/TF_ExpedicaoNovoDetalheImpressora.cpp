/*
 * Lets the user pick the label printer port for the shipping screens and stores it. The
 * constructor binds m_porta to the caller's string, so each edit in the editable combo box writes
 * the trimmed text straight into it while the dialog is open. Saving to the port file happens in
 * gravarPorta, which both done and openImpressora call after showModal; m_gravado lets only the
 * first of those calls write.
 */
#include "TF_ExpedicaoNovoDetalheImpressora.h"

#include "Interaction.h"
#include "PortasImpressora.h"
#include "Session.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QVBoxLayout>

TF_ExpedicaoNovoDetalheImpressora::TF_ExpedicaoNovoDetalheImpressora(Session& session, QString& porta,
                                                                     const QString& pastaLocal,
                                                                     const PrinterPorts& mapa, QWidget* parent)
    : TF_Single_Form(session, parent), m_porta(porta), m_pastaLocal(pastaLocal)
{
    setObjectName(QStringLiteral("F_ExpedicaoNovoDetalheImpressora"));
    setWindowTitle(QStringLiteral("Impressora"));
    GroupBox1 = new QGroupBox(QStringLiteral("Porta Impressora"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    // The choices come from the workstation's printer map; with NoInsert a typed port is still
    // used but is not added to the list.
    ComboBox1->addItems(portasimpressora::portasEtiqueta(mapa));
    ComboBox1->setMinimumWidth(260);
    ComboBox1->setCurrentText(porta);
    auto* box = new QVBoxLayout(GroupBox1);
    box->addWidget(ComboBox1);
    body()->addWidget(GroupBox1);
    // Connected last, after addItems and setCurrentText, so filling the combo box cannot overwrite
    // the caller's port before the user edits it.
    connect(ComboBox1, &QComboBox::currentTextChanged, this, [this](const QString& text) { m_porta = text.trimmed(); });
}

void TF_ExpedicaoNovoDetalheImpressora::gravarPorta()
{
    if (m_gravado)
        return;
    // Set before the write, so a failed save is shown once and is not tried again by the second
    // call.
    m_gravado = true;
    QString error;
    if (!portasimpressora::gravarPortaEtiqueta(m_pastaLocal, m_porta, &error))
        seam::showError(session().ui.dialogs, QStringLiteral("Não foi possível guardar a porta da impressora (") +
                                                  QDir(m_pastaLocal).filePath(portasimpressora::kArquivo) +
                                                  QStringLiteral("): ") + error);
}

void TF_ExpedicaoNovoDetalheImpressora::done(int result)
{
    gravarPorta();
    TF_Single_Form::done(result);
}

void openImpressora(Session& session, QString& porta, const QString& pastaLocal, QWidget* parent)
{
    TF_ExpedicaoNovoDetalheImpressora form(session, porta, pastaLocal,
                                           PrinterPorts::forWorkstation(session.ui.workstation), parent);
    form.showModal();
    form.gravarPorta();
}
