#pragma once

#include <QDate>
#include <QHash>
#include <QString>

#include <optional>

class Database;

// One field of a barcode layout: its first character, counted from 1 (0 when
// the layout has no such field), and its number of characters.
struct BarcodeField {
    int posicao = 0;
    int qtdDigitos = 0;
};

// A barcode layout: the fields of the layout whose key is the length of the
// codes it describes (zarlo_pcp.parametro_codigo_barras /
// item_parametro_codigo_barras). Field names are NUMERO_CAIXA,
// CODIGO_FABRICA, EAN13, PESO_LIQUIDO, NUMERO_DECIMAIS, DATA_PRODUCAO, ...
class BarcodeLayout {
public:
    static BarcodeLayout forLength(const Database& db, int length);

    bool exists() const { return !m_fields.isEmpty(); }
    // The field, or {0, 0} when the layout lacks it.
    BarcodeField field(const QString& name) const { return m_fields.value(name.toUpper()); }
    // The field's characters of the code (empty when absent).
    QString cut(const QString& code, const QString& name) const;

    // `count` characters of `text` from `position` (from 1; below 1 reads
    // as 1); empty when count is not positive, shorter at the end of text.
    static QString copy(const QString& text, int position, int count);

private:
    QHash<QString, BarcodeField> m_fields;
};

// The look-ups the shipping messages make about the label just read.
// Kept in one place so that the label decoder can take them over.
namespace labellookup {

// A box in stock: not shipped, in a warehouse of the company; the newest
// when the number was used more than once.
struct StockBox {
    QString codigoProduto;
    double peso = 0;
    QDate dataImpressa;
    QDate dataProducao;
};
std::optional<StockBox> stockBox(const Database& db, const QString& numeroCaixa, int codigoEmpresa);

// Any box with that number, shipped or not (what a foreign label's box
// number may still tell).
struct AnyBox {
    QString codigoProduto;
    double peso = 0;
    double quantidade = 0;
    QDate dataProducao;
};
std::optional<AnyBox> anyBox(const Database& db, const QString& numeroCaixa);

// The product whose stored EAN ends with the read digits, else the one whose
// EAN starts with them; empty when neither.
QString productByEan(const Database& db, const QString& ean);

// A pallet of boxes: its product ("Misto" for a pallet of several
// products) and the weight of its boxes.
struct Pallet {
    qint64 idPallet = 0;
    QString produto;
    double peso = 0;
};
std::optional<Pallet> pallet(const Database& db, qint64 idPallet);

} // namespace labellookup
