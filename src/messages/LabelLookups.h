#pragma once

#include "BarcodeLayout.h"

#include <QDate>
#include <QString>

#include <optional>

class Database;

// The look-ups the shipping messages make about the label just read, for
// their bars. What the label decoder reads too (layouts, the production row,
// the EAN's product) lives in the data layer (BarcodeLayout, LabelData).
namespace labellookup {

// A box in stock: the production row the label decoder reads
// (labeldata::kLoteEntrada).
struct StockBox {
    QString codigoProduto;
    double peso = 0;
    QDate dataImpressa;
    QDate dataProducao;
};
std::optional<StockBox> stockBox(Database& db, const QString& numeroCaixa, int codigoEmpresa);

// Any box with that number, shipped or not (what a foreign label's box
// number may still tell).
struct AnyBox {
    QString codigoProduto;
    double peso = 0;
    double quantidade = 0;
    QDate dataProducao;
};
std::optional<AnyBox> anyBox(Database& db, const QString& numeroCaixa);

// A pallet of boxes: its product ("Misto" for a pallet of several
// products) and the weight of its boxes.
struct Pallet {
    qint64 idPallet = 0;
    QString produto;
    double peso = 0;
};
std::optional<Pallet> pallet(Database& db, qint64 idPallet);

} // namespace labellookup
