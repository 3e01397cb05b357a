/*
 * Answers the box and pallet look-ups behind the product bar of the shipping messages. Each
 * function runs one query with Database::exec and maps its first row into a struct, or returns
 * std::nullopt when there is none. stockBox reuses the label decoder's production-row query
 * instead of a query of its own.
 */
#include "LabelLookups.h"

#include "Database.h"
#include "LabelData.h"

#include <QSqlQuery>

namespace {

// Neither shipped boxes nor the company are filtered, and among repeated box numbers the newest
// label, then the highest lot id, wins.
const QString kAnyBox = QStringLiteral("/*PRG #7843*/ SELECT p.codigo_produto, l.peso, l.quantidade, l.data_producao"
                                       "  FROM zarlo_pcp.lote_entrada l"
                                       "  JOIN zarlo_ven.produto p ON p.sequencial_produto = l.sequencial_produto"
                                       " WHERE l.numero_caixa = :numero_caixa"
                                       " ORDER BY l.data_etiqueta DESC NULLS LAST, l.id_lote_entrada DESC"
                                       " LIMIT 1");

// The window sum totals the weight of all boxes on the pallet while LIMIT 1 keeps one row; a
// pallet with no boxes weighs 0 and, when its tipo is 'N', has an empty product.
const QString kPallet =
    QStringLiteral("/*PRG #7843*/ SELECT pa.id_pallet,"
                   "       CASE WHEN pa.tipo = 'N' THEN pr.codigo_produto ELSE 'Misto' END AS produto,"
                   "       COALESCE(sum(l.peso) OVER (), 0) AS peso"
                   "  FROM zarlo_pcp.pallet pa"
                   "  LEFT JOIN zarlo_pcp.lote_entrada l ON COALESCE(l.id_pallet, l.id_pallet_expedicao) = pa.id_pallet"
                   "  LEFT JOIN zarlo_ven.produto pr ON pr.sequencial_produto = l.sequencial_produto"
                   " WHERE pa.id_pallet = :id_pallet"
                   " LIMIT 1");

} // namespace

namespace labellookup {

// The parameters carry the upper-case names passed to labeldata::kLoteEntrada, and the columns are
// read by name rather than by index, since the select list of that query is not fixed here.
std::optional<StockBox> stockBox(Database& db, const QString& numeroCaixa, int codigoEmpresa)
{
    QSqlQuery q = db.exec(labeldata::kLoteEntrada, {{QStringLiteral("NUMERO_CAIXA"), numeroCaixa},
                                                    {QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa}});
    if (!q.next())
        return std::nullopt;
    const auto v = [&](const char* field) { return q.value(QString::fromLatin1(field)); };
    return StockBox{v("codigo_produto").toString(), v("peso").toDouble(), v("data_impressa").toDate(),
                    v("data_producao").toDate()};
}

std::optional<AnyBox> anyBox(Database& db, const QString& numeroCaixa)
{
    QSqlQuery q = db.exec(kAnyBox, {{QStringLiteral("numero_caixa"), numeroCaixa}});
    if (!q.next())
        return std::nullopt;
    return AnyBox{q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDate()};
}

// An id with no pallet gives std::nullopt, and the weight is the sum over every box joined to the
// pallet.
std::optional<Pallet> pallet(Database& db, qint64 idPallet)
{
    QSqlQuery q = db.exec(kPallet, {{QStringLiteral("id_pallet"), idPallet}});
    if (!q.next())
        return std::nullopt;
    return Pallet{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toDouble()};
}

} // namespace labellookup
