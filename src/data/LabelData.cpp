/*
 * Holds the SQL behind the label lookups and runs all but kLoteEntrada on the given Database. It
 * binds named parameters through exec or scalar and copies each result row into a plain struct or
 * value. kLoteEntrada is exposed as text only, for callers to bind :NUMERO_CAIXA and
 * :CODIGO_EMPRESA and run themselves.
 */
#include "LabelData.h"

#include "Database.h"
#include "SqlText.h"

#include <QSqlQuery>

namespace labeldata {

// Only the warehouse join is inner, and the company filter runs through it, so a box in no known
// warehouse is never found. The other joins are left joins, so a missing product, lot parameter or
// order leaves NULL columns instead of losing the box. NULLS LAST and the id tie-break make LIMIT
// 1 keep the newest labelled row.
const QString kLoteEntrada = QStringLiteral(
    "/*PRG #7843*/\n"
    "SELECT l.id_lote_entrada, l.numero_caixa, l.sequencial_produto,\n"
    "       l.data_producao, l.data_impressa, l.data_validade, l.data_etiqueta,\n"
    "       l.peso, l.peso_expedido, l.tara_total, l.quantidade,\n"
    "       l.codigo_almoxarifado, l.id_endereco_almoxarifado, l.id_pallet, l.id_gancheira,\n"
    "       l.cancelado, l.bloqueado, l.liberado, l.id_item_lote_devolucao, l.id_item_recepcao_produto,\n"
    "       l.codigo_sif, l.numero_lote, l.id_tabela_pcp, l.id_parametro_lote,\n"
    "       COALESCE(l.id_ordem_venda, itp.id_ordem_venda, tp.id_ordem_venda) AS id_ordem_venda,\n"
    "       pl.sobra_producao, pl.permiti_expedir_sobra,\n"
    "       p.codigo_produto, p.descricao, p.dias_validade, p.sexo, p.tipo_classificacao,\n"
    "       p.codigo_material, p.sequencial_linha, p.permite_tendal,\n"
    "       p.apuracao_quantidade_expedida, p.multiplas_etq_expedicao,\n"
    "       COALESCE(p.emitir_etiqueta, 1) AS emitir_etiqueta,\n"
    "       CASE WHEN p.movimentacao_producao = 'A' AND p.forma_movimentacao = 'S' THEN 1 ELSE 0 END\n"
    "           AS produto_sem_etiqueta,\n"
    "       CASE WHEN p.tipo_classificacao = 'CCO' THEN 'T' ELSE tp.origem END AS origem_op,\n"
    "       COALESCE(l.origem, 'X') AS origem_etiqueta,\n"
    "       CASE WHEN irp.sequencial_produto_origem IS NOT NULL THEN 1 ELSE 0 END AS produto_composto\n"
    "  FROM zarlo_pcp.lote_entrada l\n"
    "  JOIN zarlo_mat.almoxarifado a ON a.codigo_almoxarifado = l.codigo_almoxarifado\n"
    "  LEFT JOIN zarlo_ven.produto p ON p.sequencial_produto = l.sequencial_produto\n"
    "  LEFT JOIN zarlo_pcp.parametro_lote pl ON pl.id_parametro_lote = l.id_parametro_lote\n"
    "  LEFT JOIN zarlo_pcp.tabela_pcp tp ON tp.id_tabela_pcp = l.id_tabela_pcp\n"
    "  LEFT JOIN zarlo_pcp.item_tabela_pcp itp ON itp.id_item_tabela_pcp = l.id_item_tabela_pcp\n"
    "  LEFT JOIN zarlo_ven.item_recepcao_produto irp ON irp.id_item_recepcao_produto = l.id_item_recepcao_produto\n"
    " WHERE l.numero_caixa = :NUMERO_CAIXA::text\n"
    "   AND COALESCE(l.expedido, 0) = 0\n"
    "   AND a.codigo_empresa = :CODIGO_EMPRESA::integer\n"
    " ORDER BY l.data_etiqueta DESC NULLS LAST, l.id_lote_entrada DESC\n"
    " LIMIT 1");

namespace {

// The company comes from the session through the server function, not from a bound value; COALESCE
// reads a NULL setting as 0.
const QString kImprimeEmpresa =
    QStringLiteral("/*PRG #7843*/ SELECT COALESCE(imprime_empresa, 0) FROM zarlo_pcp.parametro_numero_etiqueta"
                   " WHERE codigo_empresa = zarlo.pkg_zarlo__get_empresa()");

// The pattern is bound; the read digits are escaped so that a "%" or "_"
// on a label matches only itself.
const QString kProductByEan =
    QStringLiteral("/*PRG #7843*/ SELECT p.sequencial_produto, p.codigo_produto, p.descricao,"
                   "       COALESCE(p.dias_validade, 0), p.sexo, COALESCE(p.quarto_traseiro, 0)"
                   "  FROM zarlo_ven.produto_ean e"
                   "  JOIN zarlo_ven.produto p ON p.sequencial_produto = e.sequencial_produto"
                   " WHERE e.codigo_ean LIKE :ean::text"
                   " ORDER BY p.codigo_produto"
                   " LIMIT 1");

// Gives either one row holding 1 or no row at all.
const QString kPalletExists =
    QStringLiteral("/*PRG #7843*/ SELECT 1 FROM zarlo_pcp.pallet WHERE id_pallet = :id_pallet::bigint");

// A box matches on id_pallet, or on id_pallet_expedicao only when id_pallet is NULL. The last
// column repeats the no-label rule of kLoteEntrada's produto_sem_etiqueta.
const QString kPalletBoxes =
    QStringLiteral("/*PRG #7843*/ SELECT l.id_lote_entrada, l.sequencial_produto, l.numero_caixa, p.codigo_produto,"
                   "       COALESCE(l.peso, 0), COALESCE(l.bloqueado, 0),"
                   "       CASE WHEN p.movimentacao_producao = 'A' AND p.forma_movimentacao = 'S' THEN 1 ELSE 0 END"
                   "  FROM zarlo_pcp.lote_entrada l"
                   "  LEFT JOIN zarlo_ven.produto p ON p.sequencial_produto = l.sequencial_produto"
                   " WHERE COALESCE(l.id_pallet, l.id_pallet_expedicao) = :id_pallet::bigint"
                   " ORDER BY l.id_lote_entrada");

} // namespace

int imprimeEmpresa(Database& db)
{
    return db.scalar(kImprimeEmpresa).toInt();
}

std::optional<EanProduct> productByEan(Database& db, const QString& ean)
{
    const QString escaped = sqltext::escapeLike(ean);
    // The suffix pattern is tried first, and the prefix pattern only when it finds nothing: read
    // digits 789123 try "%789123", then "789123%". Within a pattern, the lowest codigo_produto
    // wins.
    for (const QString& pattern : {QLatin1Char('%') + escaped, escaped + QLatin1Char('%')}) {
        QSqlQuery q = db.exec(kProductByEan, {{QStringLiteral("ean"), pattern}});
        if (q.next())
            return EanProduct{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                              q.value(3).toInt(),      q.value(4).toString(), q.value(5).toInt()};
    }
    return std::nullopt;
}

bool palletExists(Database& db, qint64 idPallet)
{
    // Any non-null value means the row was found.
    return !db.scalar(kPalletExists, {{QStringLiteral("id_pallet"), idPallet}}).isNull();
}

QList<PalletBox> palletBoxes(Database& db, qint64 idPallet)
{
    QList<PalletBox> boxes;
    QSqlQuery q = db.exec(kPalletBoxes, {{QStringLiteral("id_pallet"), idPallet}});
    // Rows arrive in id_lote_entrada order, and their columns are copied in PalletBox field order.
    // COALESCE in the statement keeps peso and bloqueado from being NULL.
    while (q.next())
        boxes.append({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString(), q.value(3).toString(),
                      q.value(4).toDouble(), q.value(5).toInt(), q.value(6).toInt()});
    return boxes;
}

} // namespace labeldata
