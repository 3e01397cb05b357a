/*
 * Edits the hook and pallet counts of one manifest over a PalletHookCounts that the caller has
 * prepared. The constructor seeds each spin box from the stored count and shows only the rows the
 * user may fill in. showEvent puts the cursor in the first visible field. On OK, any typed text is
 * committed and both values are handed to grava. openPalletsGanchos keeps the counts on its stack
 * for the whole modal run, so the form's reference to them stays valid.
 */
#include "TF_ExpedicaoNovoDetalheQtdePalletGancho.h"

#include "Session.h"

#include <QFormLayout>
#include <QLabel>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Builds a spin box for one count, starting at its stored value.
QSpinBox* countField(const QString& objectName, int value, QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(objectName);
    // Counts are never negative; a value already stored outside the range is
    // shown as it is, so that confirming without a change does not alter it.
    spin->setRange(std::min(0, value), std::max(99999, value));
    spin->setGroupSeparatorShown(true);
    spin->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    spin->setMinimumWidth(110);
    // The value is set after the range because QSpinBox's default range of 0 to 99 would clamp it;
    // a stored 150 gives the range 0 to 99999 and shows 150, and a stored -2 gives -2 to 99999.
    spin->setValue(value);
    return spin;
}

} // namespace

TF_ExpedicaoNovoDetalheQtdePalletGancho::TF_ExpedicaoNovoDetalheQtdePalletGancho(Session& session,
                                                                                 PalletHookCounts& counts,
                                                                                 QWidget* parent)
    : TFilter(session, parent), m_counts(counts)
{
    setObjectName(QStringLiteral("F_ExpedicaoNovoDetalheQtdePalletGancho"));
    setWindowTitle(QStringLiteral("Pallet's / Ganchos"));

    lblQtdeGanchos = new QLabel(QStringLiteral("Qtde. Ganchos:"), this);
    lblQtdeGanchos->setObjectName(QStringLiteral("lblQtdeGanchos"));
    edtQtdeGanchos = countField(QStringLiteral("edtQtdeGanchos"), counts.quantidadeGancho(), this);
    lblQtdePallet = new QLabel(QStringLiteral("Qtde. Pallet:"), this);
    lblQtdePallet->setObjectName(QStringLiteral("lblQtdePallet"));
    edtQtdePallet = countField(QStringLiteral("edtQtdePallet"), counts.quantidadePallet(), this);
    lblQtdeGanchos->setBuddy(edtQtdeGanchos);
    lblQtdePallet->setBuddy(edtQtdePallet);

    m_fields = new QFormLayout;
    m_fields->addRow(lblQtdeGanchos, edtQtdeGanchos);
    m_fields->addRow(lblQtdePallet, edtQtdePallet);
    // Row 0 holds hooks and row 1 holds pallets, in the order they were added above.
    m_fields->setRowVisible(0, counts.permiteGanchos());
    m_fields->setRowVisible(1, counts.permitePallets());
    body()->addLayout(m_fields);
    setMinimumWidth(280);

    // Enter in the last field shown confirms; in the first it moves on.
    pressOkOnEnter(counts.permitePallets() ? *edtQtdePallet : *edtQtdeGanchos);
}

void TF_ExpedicaoNovoDetalheQtdePalletGancho::showEvent(QShowEvent* event)
{
    TFilter::showEvent(event);
    QSpinBox* first = m_counts.permiteGanchos() ? edtQtdeGanchos : edtQtdePallet;
    first->setFocus();
    // Selecting the text lets the first digit typed replace the stored count.
    first->selectAll();
}

void TF_ExpedicaoNovoDetalheQtdePalletGancho::B_OKClick()
{
    // m_closeOnOk stays false while the counts are written and is set back only after
    // setModalResult; if grava throws, neither of those later lines runs.
    m_closeOnOk = false;
    // A value typed but not yet taken by the field counts too.
    edtQtdeGanchos->interpretText();
    // grava receives both values, including the hidden field's, which still holds the count it was
    // loaded with because it cannot be edited.
    edtQtdePallet->interpretText();
    m_counts.grava(edtQtdeGanchos->value(), edtQtdePallet->value());
    setModalResult(QDialog::Accepted);
    m_closeOnOk = true;
}

bool openPalletsGanchos(Session& session, qint64 sequencialRomaneio, QWidget* parent)
{
    PalletHookCounts counts(session, sequencialRomaneio);
    // prepara decides whether the window opens at all; when it returns false, nothing is shown
    // here.
    if (!counts.prepara())
        return false;
    TF_ExpedicaoNovoDetalheQtdePalletGancho form(session, counts, parent);
    return form.showModal() == QDialog::Accepted;
}
