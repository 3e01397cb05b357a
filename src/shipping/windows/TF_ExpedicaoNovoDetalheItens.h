#pragma once

#include "ShippedItemLabels.h"
#include "TF_GridWindow.h"

class QLabel;

// "Detalhes Itens Expedidos": the labels shipped on one order item, newest
// first (those that came from a product reception in blue), the shipped
// totals with the average weight per unit, and what is left to ship.
class TF_ExpedicaoNovoDetalheItens : public TF_GridWindow<ShippedItemLabels> {
    Q_OBJECT
public:
    // `restante` and `kind` are the item's remaining amount and unit kind as
    // the items grid shows them.
    TF_ExpedicaoNovoDetalheItens(Session& session, qint64 sequencialItemPedido, double restante, ItemUnitKind kind,
                                 QWidget* parent = nullptr);

    QLabel* lblProduto = nullptr;
    QLabel* lblPesoTotal = nullptr;
    QLabel* lblQuantidadeUnidade = nullptr;
    QLabel* lblMediaPesoUnidade = nullptr;
    QLabel* lblRestantePeso = nullptr;
    QLabel* lblRestanteQuantidade = nullptr;

private:
    void build();
    void showTotals();
};
