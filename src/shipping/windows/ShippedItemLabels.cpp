/*
 * Lists the labels shipped against one order item with their totals, and converts the item's
 * remaining amount between weight and units. open reads the item's product caption and the label
 * rows. The totals are read from the first row. The remaining amount is in the unit kind given at
 * construction, and the average weight per unit converts it either way. Rows that came from a
 * product reception are colored apart.
 */
#include "ShippedItemLabels.h"

#include "Session.h"

namespace {

// The totals are window sums, the same on every row, so that the grid and
// the totals come from one reading. The label's own product is shown (a
// substitute may have been shipped); the item's when the label has none.
const QString kItensExpedidosSql = QStringLiteral(
    "/*PRG #7843*/\n"
    "SELECT IL.ID_ITEM_PEDIDO_LOTE, IL.ID_LOTE, IL.PESO, IL.NUMERO_CAIXA, IL.DATA_PRODUCAO,\n"
    "       IL.ID_ITEM_RECEPCAO_PRODUTO, IL.QUANTIDADE, PR.CODIGO_PRODUTO, PR.DESCRICAO AS DESCRICAO_PRODUTO,\n"
    "       SUM(COALESCE(IL.PESO, 0)) OVER () AS PESO_TOTAL,\n"
    "       SUM(COALESCE(IL.QUANTIDADE, 0)) OVER () AS QUANTIDADE_UNIDADE,\n"
    "       CASE WHEN SUM(COALESCE(IL.QUANTIDADE, 0)) OVER () = 0 THEN 0\n"
    "            ELSE SUM(COALESCE(IL.PESO, 0)) OVER () / SUM(COALESCE(IL.QUANTIDADE, 0)) OVER ()\n"
    "       END AS MEDIA_PESO_UNIDADE\n"
    "  FROM ZARLO_VEN.ITEM_PEDIDO_LOTE IL\n"
    "  JOIN ZARLO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = IL.SEQUENCIAL_ITEM_PEDIDO\n"
    "  LEFT JOIN ZARLO_VEN.PRODUTO PR\n"
    "         ON PR.SEQUENCIAL_PRODUTO = COALESCE(IL.SEQUENCIAL_PRODUTO, I.SEQUENCIAL_PRODUTO)\n"
    " WHERE IL.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO\n"
    " ORDER BY IL.ID_ITEM_PEDIDO_LOTE DESC");

// The caption shows the ordered product, while the rows may show a substitute; an item whose
// product is not found gives no row.
const QString kProdutoItemSql =
    QStringLiteral("/*PRG #7843*/ "
                   "SELECT PR.CODIGO_PRODUTO || ' - ' || PR.DESCRICAO "
                   "  FROM ZARLO_VEN.ITEM_PEDIDO I "
                   "  JOIN ZARLO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
                   " WHERE I.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO");

} // namespace

ShippedItemLabels::ShippedItemLabels(Session& session, qint64 sequencialItemPedido, double restante, ItemUnitKind kind)
    : Q_ItensExpedidos(session.db), m_session(session), m_item(sequencialItemPedido), m_restante(restante), m_kind(kind)
{
    Q_ItensExpedidos.setSql(kItensExpedidosSql);
}

void ShippedItemLabels::open()
{
    const SqlParams item{{QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), m_item}};
    m_produto = m_session.db.scalar(kProdutoItemSql, item).toString();
    Q_ItensExpedidos.setParams(item);
    Q_ItensExpedidos.open();
}

double ShippedItemLabels::total(const char* field) const
{
    // When the dataset is not open or has no labels, every total is 0. That makes the average 0
    // too, which sends restanteQuantidade to its fallback.
    if (!Q_ItensExpedidos.isOpen() || Q_ItensExpedidos.isEmpty())
        return 0;
    return Q_ItensExpedidos.value(0, Q_ItensExpedidos.fieldIndex(QString::fromLatin1(field))).toDouble();
}

double ShippedItemLabels::pesoTotal() const
{
    return total("PESO_TOTAL");
}

double ShippedItemLabels::quantidadeUnidade() const
{
    return total("QUANTIDADE_UNIDADE");
}

double ShippedItemLabels::mediaPesoUnidade() const
{
    return total("MEDIA_PESO_UNIDADE");
}

double ShippedItemLabels::restantePeso() const
{
    // Weight items already have the amount in weight. For a unit item, 10 remaining at an average
    // of 2.5 kg gives 25 kg; before open, or with no labels, it gives 0.
    if (m_kind == ItemUnitKind::Weight)
        return m_restante;
    return m_restante * mediaPesoUnidade();
}

double ShippedItemLabels::restanteQuantidade() const
{
    if (m_kind == ItemUnitKind::Unit)
        return m_restante;
    // Without an average there is nothing to convert with: the weight stands in.
    const double media = mediaPesoUnidade();
    // For example, 50 kg remaining at an average of 2.5 kg per unit gives 20 units.
    return media == 0 ? m_restante : m_restante / media;
}

bool ShippedItemLabels::fromReception(int row) const
{
    // A row outside the dataset counts as not from a reception.
    if (row < 0 || row >= Q_ItensExpedidos.rowCount())
        return false;
    return !Q_ItensExpedidos.value(row, Q_ItensExpedidos.fieldIndex(QStringLiteral("ID_ITEM_RECEPCAO_PRODUTO")))
                .isNull();
}

QColor ShippedItemLabels::rowColor(int row) const
{
    // Reception rows get receptionColor; all other rows get an invalid QColor.
    return fromReception(row) ? receptionColor() : QColor();
}
