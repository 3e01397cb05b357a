/*
 * Counts a manifest's shipped labels per volume kind with one grouped statement. The manifest is
 * fixed at construction, open binds it and runs the statement, and total reads the overall count
 * from the first row.
 */
#include "ManifestVolumeCounts.h"

#include "Session.h"

namespace {

// A label counts under the product it shipped (a substitute may stand in
// for the ordered one); the item's product when the label names none.
const QString kExpedidosSql =
    QStringLiteral("/*PRG #7843*/\n"
                   "SELECT PR.ESPECIE_VOLUME, COUNT(*) AS QUANTIDADE,\n"
                   "       SUM(COUNT(*)) OVER () AS QUANTIDADE_TOTAL\n"
                   "  FROM ZARLO_VEN.PEDIDO P\n"
                   "  JOIN ZARLO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
                   "  JOIN ZARLO_VEN.ITEM_PEDIDO_LOTE IL ON IL.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO\n"
                   "  LEFT JOIN ZARLO_VEN.PRODUTO PR\n"
                   "         ON PR.SEQUENCIAL_PRODUTO = COALESCE(IL.SEQUENCIAL_PRODUTO, I.SEQUENCIAL_PRODUTO)\n"
                   " WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO\n"
                   " GROUP BY PR.ESPECIE_VOLUME\n"
                   " ORDER BY PR.ESPECIE_VOLUME");

} // namespace

ManifestVolumeCounts::ManifestVolumeCounts(Session& session, qint64 sequencialRomaneio)
    : Q_Expedidos(session.db), m_romaneio(sequencialRomaneio)
{
    Q_Expedidos.setSql(kExpedidosSql);
}

void ManifestVolumeCounts::open()
{
    Q_Expedidos.setParam(QStringLiteral("SEQUENCIAL_ROMANEIO"), m_romaneio);
    Q_Expedidos.open();
}

qint64 ManifestVolumeCounts::total() const
{
    // The overall count is a window sum repeated on every row, so row 0 carries it. For example, 3
    // boxes and 2 pieces give two rows, each with QUANTIDADE_TOTAL 5. A manifest with no labels
    // gives no rows, hence 0.
    if (!Q_Expedidos.isOpen() || Q_Expedidos.isEmpty())
        return 0;
    return Q_Expedidos.value(0, Q_Expedidos.fieldIndex(QStringLiteral("QUANTIDADE_TOTAL"))).toLongLong();
}
