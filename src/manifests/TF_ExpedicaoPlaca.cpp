/*
 * Asks for a truck plate, checks it, and looks up the weighing for that plate and the caller's
 * manifest sequence. The outcome is left in id_pesagem, pesagem_ok and cancelou for the caller to
 * read after the dialog closes. A refused plate keeps the dialog open.
 */
#include "TF_ExpedicaoPlaca.h"

#include "Interaction.h"
#include "PlateWeighing.h"
#include "Session.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_ExpedicaoPlaca::TF_ExpedicaoPlaca(Session& session, QWidget* parent) : TFilter(session, parent)
{
    setObjectName(QStringLiteral("F_ExpedicaoPlaca"));
    setWindowTitle(QStringLiteral("Placa"));
    Label1 = new QLabel(QStringLiteral("Digite a Placa do Veículo:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    MaskEdit1 = new QLineEdit(this);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    // Letters forced to upper case; the space belongs to the plate's text.
    MaskEdit1->setInputMask(QStringLiteral(">AAA 9N99;_"));
    body()->addWidget(Label1);
    body()->addWidget(MaskEdit1);
    pressOkOnEnter(*MaskEdit1);
    MaskEdit1->setFocus();
}

void TF_ExpedicaoPlaca::B_OKClick()
{
    const QString placa = MaskEdit1->text().trimmed();
    if (const QString recusa = plateweighing::recusa(placa); !recusa.isEmpty()) {
        seam::warn(session().ui.dialogs, recusa);
        MaskEdit1->setFocus();
        return; // the dialog stays open for the plate to be typed again
    }
    // The outcome is reset on each accepted press, so an earlier lookup's values cannot linger.
    pesagem_ok = false;
    cancelou = false;
    id_pesagem = QVariant();
    // An empty plate that recusa lets through skips the lookup, leaving id_pesagem null and
    // pesagem_ok false.
    if (!placa.isEmpty())
        id_pesagem = plateweighing::find(session().db, placa, sequencial_romaneio);
    pesagem_ok = !id_pesagem.isNull();
    setModalResult(QDialog::Accepted);
}
