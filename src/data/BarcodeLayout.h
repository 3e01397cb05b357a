#pragma once

#include <QDate>
#include <QHash>
#include <QString>

class Database;

// One field of a barcode layout: its first character, counted from 1 (0 when
// the layout has no such field), and its number of characters.
struct BarcodeField {
    int posicao = 0;
    int qtdDigitos = 0;
    bool operator==(const BarcodeField&) const = default;
};

// A barcode layout: the fields of the layout whose key is the length of the
// codes it describes (zarlo_pcp.parametro_codigo_barras /
// item_parametro_codigo_barras). Field names are NUMERO_CAIXA,
// CODIGO_FABRICA, QUANTIDADE, EAN13, PESO_LIQUIDO, NUMERO_DECIMAIS,
// DATA_PRODUCAO, ...
class BarcodeLayout {
public:
    // Refuses (AppError, naming the field) a layout whose position or number
    // of characters lies beyond 9999 either way: a damaged row.
    static BarcodeLayout forLength(Database& db, int length);

    int length() const { return m_length; }
    // The plant described codes of this length (the layout has a field).
    bool exists() const { return !m_fields.isEmpty(); }
    // The field, or {0, 0} when the layout lacks it. An empty name reads the
    // layout's first row, as a look-up of every row is read.
    BarcodeField field(const QString& name) const;
    // The field's characters of the code (empty when absent).
    QString cut(const QString& code, const QString& name) const;

    // `count` characters of `text` from `position` (from 1; below 1 reads
    // as 1); empty when count is not positive, shorter at the end of text.
    static QString copy(const QString& text, int position, int count);
    // A field's characters as a whole number (spaces around it ignored);
    // `fallback` when they are not one (empty, a sign, a letter).
    static int integer(const QString& text, int fallback);
    // The date printed as YYMMDD from `posicao`: each pair a number, 1 when it
    // is not one; two-digit years are 20YY. Invalid when the day does not
    // exist (30 February, month 13).
    static QDate dateAt(const QString& code, int posicao);

private:
    int m_length = 0;
    QHash<QString, BarcodeField> m_fields;
    BarcodeField m_first;
};
