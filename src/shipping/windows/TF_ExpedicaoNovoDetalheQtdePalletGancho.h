#pragma once

#include "PalletHookCounts.h"
#include "TFilter.h"

class QFormLayout;
class QLabel;
class QSpinBox;

// The hooks and pallets of a manifest, each field only for a user allowed to
// fill it in. "&OK" writes the fields shown and closes; a failed write is
// reported and the window stays open with what was typed. "&Cancela" writes
// nothing.
class TF_ExpedicaoNovoDetalheQtdePalletGancho : public TFilter {
    Q_OBJECT
public:
    // `counts` was prepared (PalletHookCounts::prepara returned true).
    TF_ExpedicaoNovoDetalheQtdePalletGancho(Session& session, PalletHookCounts& counts, QWidget* parent = nullptr);

    QLabel* lblQtdeGanchos = nullptr;
    QSpinBox* edtQtdeGanchos = nullptr;
    QLabel* lblQtdePallet = nullptr;
    QSpinBox* edtQtdePallet = nullptr;

protected:
    void B_OKClick() override;
    void showEvent(QShowEvent* event) override;

private:
    PalletHookCounts& m_counts;
    QFormLayout* m_fields = nullptr;
};

// "Pallet's / Ganchos" of the shipping detail: when the user may fill in
// either count, shows the window for the manifest; otherwise warns and shows
// nothing. True when the counts were written.
bool openPalletsGanchos(Session& session, qint64 sequencialRomaneio, QWidget* parent = nullptr);
