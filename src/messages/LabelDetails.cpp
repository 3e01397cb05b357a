/*
 * Lists the boxes that stock rotation expects to leave before a refused label, using two Datasets
 * built on one shared FROM/WHERE fragment. qryEtiqueta groups the eligible boxes by the chosen
 * date. qryEtiquetaDetalhe lists the boxes of qryEtiqueta's current date and is reopened, through
 * the currentRowChanged connection, each time that row changes. open() first looks up the order
 * item for its campaign and criterion start, then sets the parameters of both queries and opens
 * the summary.
 */
#include "LabelDetails.h"

#include <QSqlQuery>

namespace {

// The boxes that could be shipped instead; :tipo_data chooses the date that
// rotation goes by. Campaign boxes are those the rotation check put into the
// IN-list under key 97.
const QString kDataEscolhida =
    QStringLiteral("CASE WHEN :tipo_data = 'P' THEN l.data_impressa ELSE l.data_validade END");

// A lot parameter passes when both flags are 0 (an ordinary lot), or when both are 1 or null (a
// leftover that may be shipped); a mixed pair excludes the box. The campaign test compares two
// booleans. An item whose campaign id is above 0 sees only boxes in list 97, and an item with
// campaign 0 sees only boxes outside that list. The expiry test keeps boxes valid from the start
// of today.
const QString kCaixasDisponiveis = QStringLiteral(
    "  FROM zarlo_pcp.lote_entrada l"
    "  JOIN zarlo_ven.produto p ON p.sequencial_produto = l.sequencial_produto"
    "  JOIN zarlo_mat.almoxarifado a ON a.codigo_almoxarifado = l.codigo_almoxarifado"
    "  LEFT JOIN zarlo_pcp.parametro_lote pl ON pl.id_parametro_lote = l.id_parametro_lote"
    " WHERE p.codigo_produto = :codigo_produto"
    "   AND a.codigo_empresa = :codigo_empresa"
    "   AND l.expedido = 0"
    "   AND l.cancelado = 0"
    "   AND l.id_item_pedido_lote IS NULL"
    "   AND l.data_validade >= date_trunc('day', LOCALTIMESTAMP(0))"
    "   AND ((pl.sobra_producao = 0 AND pl.permiti_expedir_sobra = 0)"
    "        OR (COALESCE(pl.sobra_producao, 1) = 1 AND COALESCE(pl.permiti_expedir_sobra, 1) = 1))"
    "   AND (l.id_item_lote_devolucao IS NULL OR :incluir_devolucao_peps = 1)"
    "   AND (EXISTS (SELECT 1 FROM zarlo.clausula_in c WHERE c.chave = 97 AND c.numero = l.id_lote_entrada))"
    "       = (:id_campanha_fifo > 0)"
    // The box's latest block operation decides (none: not blocked).
    "   AND NOT EXISTS (SELECT 1 FROM zarlo_pcp.hist_bloqueio_lote_entrada h"
    "                    WHERE h.id_lote_entrada = l.id_lote_entrada"
    "                      AND h.bloqueado = 1"
    "                      AND h.data_operacao = (SELECT max(h2.data_operacao)"
    "                                               FROM zarlo_pcp.hist_bloqueio_lote_entrada h2"
    "                                              WHERE h2.id_lote_entrada = l.id_lote_entrada))");

// %1: the date rotation goes by; %2: the boxes that count.
const QString kEtiqueta = QStringLiteral("/*PRG #7843*/ SELECT %1 AS data, count(*) AS etiquetas,"
                                         "       sum(l.peso) AS peso_total"
                                         "%2"
                                         "   AND %1 >= :data_criterio"
                                         "   AND %1 < :data_producao_vencimento"
                                         " GROUP BY 1"
                                         " ORDER BY 1")
                              .arg(kDataEscolhida, kCaixasDisponiveis);

// QString::arg with two arguments replaces %1 with the date expression and %2 with the shared
// fragment, whatever their order in the text. The date expression brings :tipo_data into this
// query too, which is why the detail also receives the common parameters.
const QString kEtiquetaDetalhe = QStringLiteral("/*PRG #7843*/ SELECT l.numero_caixa, l.peso"
                                                "%2"
                                                "   AND %1 = :data"
                                                " ORDER BY l.numero_caixa")
                                     .arg(kDataEscolhida, kCaixasDisponiveis);

// The order's first item (lowest sequence) for the product, with a null campaign read as 0.
const QString kItemPedido =
    QStringLiteral("/*PRG #7843*/ SELECT i.sequencial_item_pedido, COALESCE(i.id_campanha_fifo, 0) AS id_campanha_fifo"
                   "  FROM zarlo_ven.item_pedido i"
                   "  JOIN zarlo_ven.produto p ON p.sequencial_produto = i.sequencial_produto"
                   " WHERE i.sequencial_pedido = :sequencial_pedido"
                   "   AND p.codigo_produto = :codigo_produto"
                   " ORDER BY i.sequencial_item_pedido"
                   " LIMIT 1");

// Only the lowest criterion of the item counts, and only its data_inicial is used.
const QString kExisteCriterio = QStringLiteral("/*PRG #7843*/ SELECT id_criterio_expedicao, criterio, data_inicial"
                                               "  FROM zarlo_ven.criterio_expedicao"
                                               " WHERE sequencial_item_pedido = :sequencial_item_pedido"
                                               " ORDER BY id_criterio_expedicao"
                                               " LIMIT 1");

// Without a criterion every date counts.
const QDate kSemCriterio(1899, 1, 1);

} // namespace

const QString LabelDetails::kRodape =
    QStringLiteral("*Não estão sendo consideradas etiquetas com Data Validade vencida");

// Each change of the summary's current row reruns openDetalhe, so the detail always follows the
// selected date.
LabelDetails::LabelDetails(Database& db) : qryEtiqueta(db), qryEtiquetaDetalhe(db)
{
    qryEtiqueta.setSql(kEtiqueta);
    qryEtiquetaDetalhe.setSql(kEtiquetaDetalhe);
    QObject::connect(&qryEtiqueta, &Dataset::currentRowChanged, &qryEtiquetaDetalhe, [this] { openDetalhe(); });
}

// The item and campaign are reset first, so a product with no item on the order gives 0 for both.
// The criterion lookup is then skipped, and the 1899 default leaves every date above the lower
// bound. A criterion whose data_inicial is null keeps that default as well.
void LabelDetails::open(const LabelDetailsRequest& request)
{
    Database& db = qryEtiqueta.database();
    sequencialItemPedido = 0;
    idCampanhaFifo = 0;
    QSqlQuery item = db.exec(kItemPedido, {{QStringLiteral("sequencial_pedido"), request.sequencialPedido},
                                           {QStringLiteral("codigo_produto"), request.codigoProduto}});
    if (item.next()) {
        sequencialItemPedido = item.value(0).toLongLong();
        idCampanhaFifo = item.value(1).toLongLong();
    }
    dataCriterio = kSemCriterio;
    if (sequencialItemPedido != 0) {
        QSqlQuery criterio =
            db.exec(kExisteCriterio, {{QStringLiteral("sequencial_item_pedido"), sequencialItemPedido}});
        if (criterio.next() && !criterio.value(2).isNull())
            dataCriterio = criterio.value(2).toDate();
    }
    // habilitaPeps 1 selects production dates ("P"); any other value, such as 0 or 2, selects
    // validity dates ("V").
    tipoData = request.habilitaPeps == 1 ? QStringLiteral("P") : QStringLiteral("V");

    const SqlParams common = {
        {QStringLiteral("codigo_produto"), request.codigoProduto},
        {QStringLiteral("codigo_empresa"), request.codigoEmpresa},
        {QStringLiteral("tipo_data"), tipoData},
        {QStringLiteral("incluir_devolucao_peps"), request.incluirDevolucaoPeps},
        {QStringLiteral("id_campanha_fifo"), idCampanhaFifo},
    };
    // The detail is closed before its parameters change, so it never shows the previous request's
    // boxes. Its :data comes only from the summary's current row. The summary counts dates with
    // dataCriterio <= date < dataBase. For example, with a refused label dated the 10th, boxes of
    // the 8th and 9th are listed and boxes of the 10th are not.
    qryEtiquetaDetalhe.close();
    qryEtiquetaDetalhe.setParams(common);
    qryEtiqueta.setParams(common);
    qryEtiqueta.setParam(QStringLiteral("data_criterio"), dataCriterio);
    qryEtiqueta.setParam(QStringLiteral("data_producao_vencimento"), request.dataBase);
    qryEtiqueta.open(); // its first row opens the detail
}

// A closed or empty summary leaves no date to show, so the detail is closed rather than left on
// stale rows.
void LabelDetails::openDetalhe()
{
    if (!qryEtiqueta.isOpen() || qryEtiqueta.currentRow() < 0) {
        qryEtiquetaDetalhe.close();
        return;
    }
    qryEtiquetaDetalhe.setParam(QStringLiteral("data"), qryEtiqueta.value(QStringLiteral("data")));
    qryEtiquetaDetalhe.open();
}
