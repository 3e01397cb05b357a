/*
 * Reads barcode layouts and answers look-ups about a label's box, pallet or EAN, each function
 * through one parameterised query. BarcodeLayout::forLength turns the layout rows for a code
 * length into a map keyed by the upper-cased field name. cut and copy then slice a code by those
 * 1-based positions. The labellookup functions take only the first row of their query, returning
 * std::nullopt or an empty string when there is none.
 */
#include "LabelLookups.h"

#include "Database.h"

#include <QSqlQuery>

namespace {

// The key of a layout is the length of the code. Rows come ordered by layout id and then by
// position, so when several layouts share a key, the lowest layout's row for a field comes first.
// A null position or digit count reads as 0, which cut treats as an absent field.
const QString kLayout = QStringLiteral(
    "/*PRG #7843*/ SELECT upper(i.coluna_relacionada) AS coluna_relacionada,"
    "       COALESCE(i.posicao, 0) AS posicao, COALESCE(i.qtd_digitos, 0) AS qtd_digitos"
    "  FROM zarlo_pcp.parametro_codigo_barras p"
    "  JOIN zarlo_pcp.item_parametro_codigo_barras i ON i.id_parametro_codigo_barras = p.id_parametro_codigo_barras"
    " WHERE p.campo_chave = :campo_chave"
    " ORDER BY p.id_parametro_codigo_barras, i.posicao");

// A null expedido counts as not shipped. Among repeated box numbers, the newest label date wins,
// with labels that have no date last and the highest lot id breaking ties.
const QString kStockBox =
    QStringLiteral("/*PRG #7843*/ SELECT p.codigo_produto, l.peso, l.data_impressa, l.data_producao"
                   "  FROM zarlo_pcp.lote_entrada l"
                   "  JOIN zarlo_ven.produto p ON p.sequencial_produto = l.sequencial_produto"
                   "  JOIN zarlo_mat.almoxarifado a ON a.codigo_almoxarifado = l.codigo_almoxarifado"
                   " WHERE l.numero_caixa = :numero_caixa"
                   "   AND COALESCE(l.expedido, 0) = 0"
                   "   AND a.codigo_empresa = :codigo_empresa"
                   " ORDER BY l.data_etiqueta DESC NULLS LAST, l.id_lote_entrada DESC"
                   " LIMIT 1");

// Unlike kStockBox, this query filters neither shipped boxes nor the company, and it also returns
// the quantity.
const QString kAnyBox = QStringLiteral("/*PRG #7843*/ SELECT p.codigo_produto, l.peso, l.quantidade, l.data_producao"
                                       "  FROM zarlo_pcp.lote_entrada l"
                                       "  JOIN zarlo_ven.produto p ON p.sequencial_produto = l.sequencial_produto"
                                       " WHERE l.numero_caixa = :numero_caixa"
                                       " ORDER BY l.data_etiqueta DESC NULLS LAST, l.id_lote_entrada DESC"
                                       " LIMIT 1");

// The pattern is bound; the read digits are escaped so that a "%" or "_"
// on a label matches only itself.
const QString kProductByEan = QStringLiteral("/*PRG #7843*/ SELECT p.codigo_produto"
                                             "  FROM zarlo_ven.produto_ean e"
                                             "  JOIN zarlo_ven.produto p ON p.sequencial_produto = e.sequencial_produto"
                                             " WHERE e.codigo_ean LIKE :ean"
                                             " ORDER BY p.codigo_produto"
                                             " LIMIT 1");

// The window sum adds the weight of every box joined to the pallet before LIMIT 1 keeps a single
// row. A pallet with no boxes still yields a row, with weight 0 from the COALESCE and a null
// product when its tipo is 'N'.
const QString kPallet =
    QStringLiteral("/*PRG #7843*/ SELECT pa.id_pallet,"
                   "       CASE WHEN pa.tipo = 'N' THEN pr.codigo_produto ELSE 'Misto' END AS produto,"
                   "       COALESCE(sum(l.peso) OVER (), 0) AS peso"
                   "  FROM zarlo_pcp.pallet pa"
                   "  LEFT JOIN zarlo_pcp.lote_entrada l ON COALESCE(l.id_pallet, l.id_pallet_expedicao) = pa.id_pallet"
                   "  LEFT JOIN zarlo_ven.produto pr ON pr.sequencial_produto = l.sequencial_produto"
                   " WHERE pa.id_pallet = :id_pallet"
                   " LIMIT 1");

// Backslashes are doubled first, so the escapes added for "%" and "_" are not doubled again. For
// example, 12_3% becomes 12\_3\%.
QString likeEscaped(QString text)
{
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('%'), QLatin1String("\\%"));
    text.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return text;
}

} // namespace

// The query upper-cases the field names, which is why field() upper-cases the name it is given.
// When a name repeats, only its first row, from the lowest layout, is kept. An unknown length
// yields an empty layout, for which exists() is false.
BarcodeLayout BarcodeLayout::forLength(const Database& db, int length)
{
    BarcodeLayout layout;
    QSqlQuery q = db.exec(kLayout, {{QStringLiteral("campo_chave"), length}});
    while (q.next()) {
        const QString name = q.value(0).toString();
        // Read like the layout query's current row: the first row of a field wins.
        if (!layout.m_fields.contains(name))
            layout.m_fields.insert(name, {q.value(1).toInt(), q.value(2).toInt()});
    }
    return layout;
}

// The position counts from 1. For example, with "ABCDEFG": (3, 2) gives "CD", (0, 2) reads from
// the start and gives "AB", (9, 2) starts past the end and gives "", and (6, 5) gives "FG" because
// mid stops at the end.
QString BarcodeLayout::copy(const QString& text, int position, int count)
{
    if (count <= 0)
        return QString();
    const int from = position < 1 ? 0 : position - 1;
    if (from >= text.size())
        return QString();
    return text.mid(from, count);
}

// A position of 0 marks the field as absent, and the result is then empty whatever the digit
// count.
QString BarcodeLayout::cut(const QString& code, const QString& name) const
{
    const BarcodeField f = field(name);
    if (f.posicao == 0)
        return QString();
    return copy(code, f.posicao, f.qtdDigitos);
}

namespace labellookup {

// Null dates in the row become invalid QDates.
std::optional<StockBox> stockBox(const Database& db, const QString& numeroCaixa, int codigoEmpresa)
{
    QSqlQuery q = db.exec(
        kStockBox, {{QStringLiteral("numero_caixa"), numeroCaixa}, {QStringLiteral("codigo_empresa"), codigoEmpresa}});
    if (!q.next())
        return std::nullopt;
    return StockBox{q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDate(), q.value(3).toDate()};
}

std::optional<AnyBox> anyBox(const Database& db, const QString& numeroCaixa)
{
    QSqlQuery q = db.exec(kAnyBox, {{QStringLiteral("numero_caixa"), numeroCaixa}});
    if (!q.next())
        return std::nullopt;
    return AnyBox{q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDate()};
}

// Two searches are made in order: the EAN ending with the digits ("%digits"), then the EAN
// starting with them ("digits%"). Each search returns the lowest product code among its matches.
QString productByEan(const Database& db, const QString& ean)
{
    const QString escaped = likeEscaped(ean);
    for (const QString& pattern : {QLatin1Char('%') + escaped, escaped + QLatin1Char('%')}) {
        const QVariant found = db.scalar(kProductByEan, {{QStringLiteral("ean"), pattern}});
        if (!found.isNull())
            return found.toString();
    }
    return QString();
}

// The weight is the sum over all the pallet's boxes (see kPallet); a pallet id that does not exist
// gives std::nullopt.
std::optional<Pallet> pallet(const Database& db, qint64 idPallet)
{
    QSqlQuery q = db.exec(kPallet, {{QStringLiteral("id_pallet"), idPallet}});
    if (!q.next())
        return std::nullopt;
    return Pallet{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toDouble()};
}

} // namespace labellookup
