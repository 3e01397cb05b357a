#include "CriteriosExpedicao.h"

#include "Database.h"
#include "DateFormat.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The item's criteria as they stand for one box, in one row (none when the
// item has no criterion of these kinds):
//   tipo        the kind of the item's first criterion (its messages when
//               the box falls in none)
//   criterio    the kind of the row the box falls in (null: none), the row
//               with the earliest range when several do
//   quantidade  the boxes that row allows (null counts as none)
//   expedido    what the item has shipped within that row: one per label,
//               or the label's pieces when its product counts pieces (a
//               capote's parts after the first are the same capote), as the
//               item's own shipped quantity is counted. Counted per row, so
//               that each row of an item with several keeps its own room.
// A range without one of its dates is open on that side. A label's
// production date is the one it was shipped with; its validity and lot are
// its box's.
// Binds :SEQUENCIAL_ITEM_PEDIDO, :DATA_PRODUCAO, :DATA_VALIDADE and
// :NUMERO_LOTE (the box's; null without one).
const QString kCriterio = QStringLiteral(
    "/*PRG #7843*/\n"
    "WITH C AS (\n"
    "    SELECT CE.ID_CRITERIO_EXPEDICAO, CE.CRITERIO, CE.QUANTIDADE, CE.NUMERO_LOTE,\n"
    "           COALESCE(CE.DATA_INICIAL, '-infinity'::date) AS INICIO,\n"
    "           COALESCE(CE.DATA_FINAL, 'infinity'::date) AS FIM\n"
    "      FROM ZARLO_VEN.CRITERIO_EXPEDICAO CE\n"
    "     WHERE CE.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO::bigint\n"
    "       AND CE.CRITERIO IN ('P', 'V', 'L'))\n"
    "SELECT K.CRITERIO AS TIPO, M.CRITERIO, COALESCE(M.QUANTIDADE, 0) AS QUANTIDADE, COALESCE(E.EXPEDIDO, 0) AS "
    "EXPEDIDO\n"
    "  FROM (SELECT CRITERIO FROM C ORDER BY ID_CRITERIO_EXPEDICAO LIMIT 1) K\n"
    "  LEFT JOIN LATERAL (\n"
    "       SELECT C.* FROM C\n"
    "        WHERE (C.CRITERIO = 'P' AND :DATA_PRODUCAO::date BETWEEN C.INICIO AND C.FIM)\n"
    "           OR (C.CRITERIO = 'V' AND :DATA_VALIDADE::date BETWEEN C.INICIO AND C.FIM)\n"
    "           OR (C.CRITERIO = 'L' AND C.NUMERO_LOTE = :NUMERO_LOTE::integer)\n"
    "        ORDER BY C.INICIO, C.ID_CRITERIO_EXPEDICAO\n"
    "        LIMIT 1) M ON TRUE\n"
    "  LEFT JOIN LATERAL (\n"
    "       SELECT SUM(CASE WHEN IPL.ID_ITEM_PEDIDO_LOTE_CAPOTE IS NOT NULL THEN 0\n"
    "                       WHEN COALESCE(PL.APURACAO_QUANTIDADE_EXPEDIDA, PI.APURACAO_QUANTIDADE_EXPEDIDA, 0) <> 0\n"
    "                       THEN COALESCE(IPL.QUANTIDADE, 1) ELSE 1 END) AS EXPEDIDO\n"
    "         FROM ZARLO_VEN.ITEM_PEDIDO_LOTE IPL\n"
    "         JOIN ZARLO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO\n"
    "         LEFT JOIN ZARLO_VEN.PRODUTO PI ON PI.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
    "         LEFT JOIN ZARLO_VEN.PRODUTO PL ON PL.SEQUENCIAL_PRODUTO = IPL.SEQUENCIAL_PRODUTO\n"
    "         LEFT JOIN LATERAL (\n"
    "              SELECT LE.NUMERO_LOTE,\n"
    "                     COALESCE(LE.DATA_VALIDADE,\n"
    "                              COALESCE(LE.DATA_IMPRESSA, LE.DATA_PRODUCAO)::date + COALESCE(PB.DIAS_VALIDADE, "
    "0))\n"
    "                         AS VALIDADE\n"
    "                FROM ZARLO_PCP.LOTE_ENTRADA LE\n"
    "                LEFT JOIN ZARLO_VEN.PRODUTO PB ON PB.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO\n"
    "               WHERE LE.ID_ITEM_PEDIDO_LOTE = IPL.ID_ITEM_PEDIDO_LOTE\n"
    "               ORDER BY LE.ID_LOTE_ENTRADA DESC\n"
    "               LIMIT 1) B ON TRUE\n"
    "        WHERE IPL.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO::bigint\n"
    "          AND CASE M.CRITERIO\n"
    "                  WHEN 'P' THEN IPL.DATA_PRODUCAO BETWEEN M.INICIO AND M.FIM\n"
    "                  WHEN 'V' THEN B.VALIDADE BETWEEN M.INICIO AND M.FIM\n"
    "                  WHEN 'L' THEN B.NUMERO_LOTE = M.NUMERO_LOTE\n"
    "                  ELSE FALSE END) E ON TRUE");

Refusal foraDosCriterios(const QString& oQue)
{
    return {QStringLiteral("Produto com ") + oQue + QStringLiteral(" fora da especificação dos critérios do pedido!"),
            15, true, std::nullopt};
}

} // namespace

std::optional<Refusal> CriteriosExpedicao::verifica(const BoxReadingState& estado)
{
    if (!estado.item.temCriterio || !estado.item.found())
        return std::nullopt;

    const auto found = m_db.execPrepared(kCriterio, {{"SEQUENCIAL_ITEM_PEDIDO", estado.item.sequencialItemPedido()},
                                                     {"DATA_PRODUCAO", estado.dataProducao},
                                                     {"DATA_VALIDADE", estado.dataValidade},
                                                     {"NUMERO_LOTE", estado.dados["numero_lote"]}});
    QSqlQuery& q = *found;
    if (!q.next())
        return std::nullopt; // only criteria of other kinds
    const ReadingRow c(q.record());

    if (!c.isNull("criterio")) {
        // The box falls in a row: that row must still have room for it.
        if (c.toDouble("expedido") + 1 <= c.toDouble("quantidade"))
            return std::nullopt;
        const QString criterio = c.toString("criterio");
        QString texto;
        if (criterio == QLatin1String("P"))
            texto = QStringLiteral("Caixas excedidas na Data de Produção ") + datefmt::date(estado.dataProducao);
        else if (criterio == QLatin1String("V"))
            texto = QStringLiteral("Caixas excedidas na Data de Validade ") + datefmt::date(estado.dataValidade);
        else
            texto = QStringLiteral("Caixas excedidas no Número de Lote ") + estado.dados.toString("numero_lote");
        return Refusal{texto + QStringLiteral("!"), 20, false, std::nullopt};
    }

    const QString tipo = c.toString("tipo");
    if (tipo == QLatin1String("L"))
        return foraDosCriterios(QStringLiteral("Número de Lote"));
    if (tipo == QLatin1String("V"))
        return foraDosCriterios(QStringLiteral("Data de Validade"));
    if (estado.dataProducao != estado.hoje)
        return foraDosCriterios(QStringLiteral("Data de Produção"));
    // Today's production outside the rows: the item's permission decides, as
    // for items without criteria; a third party's product typed in the manual
    // screen may always be loaded.
    if (estado.item.row.toInt("permite_carregar_producao_dia") == 0 && !estado.contexto().ultimoProdutoManualTerceiro)
        return Refusal{QStringLiteral("Data de Produção da caixa fora do \"Critério de Expedição\" e não está "
                                      "permitido carregar produtos produzidos hoje !"),
                       26, true, std::nullopt};
    return std::nullopt;
}
