/*
 * Dialog that picks the port the graphics packages are sent to, writing it under m_pasta only when
 * OK succeeds. The combo box is filled from the printer map and starts at the port already saved
 * there; a typed value is also allowed.
 */
#include "TF_PortaImpressao.h"

#include "Interaction.h"
#include "PortasImpressora.h"
#include "Session.h"

#include <QComboBox>
#include <QGroupBox>
#include <QVBoxLayout>

TF_PortaImpressao::TF_PortaImpressao(Session& session, const QString& pasta, const PrinterPorts& mapa, QWidget* parent)
    : TFilter(session, parent), m_pasta(pasta)
{
    setObjectName(QStringLiteral("F_PortaImpressao"));
    setWindowTitle(QStringLiteral("Porta Impressão"));
    GroupBox1 = new QGroupBox(QStringLiteral("Porta"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->addItems(portasimpressora::portasGrf(mapa));
    ComboBox1->setMinimumWidth(260);
    ComboBox1->setCurrentText(portasimpressora::portaGrf(pasta));
    auto* box = new QVBoxLayout(GroupBox1);
    box->addWidget(ComboBox1);
    body()->addWidget(GroupBox1);
    // Enter in the combo box triggers OK, so the same checks run.
    pressOkOnEnter(*ComboBox1);
}

void TF_PortaImpressao::B_OKClick()
{
    const QString porta = ComboBox1->currentText().trimmed();
    // A blank or all-space entry clears m_closeOnOk, keeping the dialog open, and nothing is
    // written.
    if (porta.isEmpty()) {
        seam::showError(session().ui.dialogs, QStringLiteral("A porta de impressão não foi selecionada!"));
        m_closeOnOk = false;
        return;
    }
    QString error;
    if (!portasimpressora::gravarPortaGrf(m_pasta, porta, &error)) {
        seam::showError(session().ui.dialogs,
                        QStringLiteral("Não foi possível guardar a porta de impressão: ") + error);
        // A failed write also keeps the dialog open with the entered port, so the user can try
        // again.
        m_closeOnOk = false;
        return;
    }
    setModalResult(QDialog::Accepted);
}
