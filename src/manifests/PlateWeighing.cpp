/*
 * Finds the truck weighing that a manifest may use for a typed plate, and screens the typed plate.
 * find runs one query and returns the first row's id; recusa rejects plates containing control
 * characters.
 */
#include "PlateWeighing.h"

#include "Database.h"
#include "TypedText.h"

#include <QSqlQuery>

namespace plateweighing {
namespace {

// The time window and the plate match are evaluated against the server's clock. The second EXISTS
// lets a weighing already tied to this manifest be found again. The sort puts the oldest first;
// for the same instant, ids 41 then 40.
const QString kPesagemSql =
    QStringLiteral("/*PRG #7842*/ "
                   "SELECT P.* "
                   "  FROM ZARLO_PEC.PESAGEM P "
                   " WHERE COALESCE(P.PESO_BRUTO, 0) = 0 "
                   "   AND COALESCE(P.CANCELADO, 0) = 0 "
                   "   AND P.DATA_CRIACAO BETWEEN LOCALTIMESTAMP(0) - INTERVAL '3 days' AND LOCALTIMESTAMP(0) "
                   "   AND P.PLACA LIKE :PLACA::text "
                   "   AND COALESCE(P.TARA, 0) > 0 "
                   "   AND (NOT EXISTS (SELECT 1 FROM ZARLO_VEN.ROMANEIO R WHERE R.ID_PESAGEM = P.ID_PESAGEM) "
                   "        OR EXISTS (SELECT 1 FROM ZARLO_VEN.ROMANEIO R "
                   "                    WHERE R.ID_PESAGEM = P.ID_PESAGEM "
                   "                      AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO::bigint)) "
                   " ORDER BY P.DATA_CRIACAO, P.ID_PESAGEM DESC");

} // namespace

QVariant find(Database& db, const QString& placa, qint64 sequencialRomaneio)
{
    QSqlQuery q = db.exec(
        kPesagemSql, {{QStringLiteral("PLACA"), placa}, {QStringLiteral("SEQUENCIAL_ROMANEIO"), sequencialRomaneio}});
    if (!q.next())
        return QVariant();
    // A null QVariant means no row matched.
    return q.value(QStringLiteral("id_pesagem"));
}

QString recusa(const QString& placa)
{
    // The reason text is returned, not shown; an empty string means the plate may be looked up.
    if (typedtext::hasControlCharacter(placa))
        return QStringLiteral("A placa informada contém caracteres de controle (não imprimíveis).\n"
                              "Digite a placa novamente.");
    return QString();
}

} // namespace plateweighing
