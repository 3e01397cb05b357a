/*
 * Closes the load of the list's current manifest. The click first checks the row's counts and asks
 * the database for an order still to ship. It then asks for the approval password and runs two
 * steps inside the list's reload wrapper, so the grid is reread whether they succeed or throw. The
 * first step locks the manifest in its own transaction, rereads the list and opens the closing
 * detail screen. The second step, in a separate transaction, refreshes each active order through
 * the suite routine and stamps the shipping log. It runs after the screen closes whether or not
 * the screen saved, but not when the first step threw.
 */
#include "FechamentoCarga.h"

#include "Database.h"
#include "Errors.h"
#include "ManifestList.h"
#include "RomaneioAcesso.h"
#include "Session.h"
#include "SuiteRoutines.h"

namespace {

// An item left to ship, of an order that still counts (a cancelled order
// ships nothing, as the list counts it).
const QString kPedidoPendenteSql =
    QStringLiteral("/*PRG #7842*/ "
                   "SELECT P.SEQUENCIAL_PEDIDO "
                   "  FROM ZARLO_VEN.PEDIDO P "
                   "  JOIN ZARLO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO "
                   " WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO::bigint "
                   "   AND P.SITUACAO IS DISTINCT FROM 'C' "
                   "   AND I.EXPEDIDO = 0 "
                   "   AND COALESCE(I.ROTULO, 'X') <> 'CANCELADO' "
                   " GROUP BY P.SEQUENCIAL_PEDIDO "
                   " ORDER BY P.SEQUENCIAL_PEDIDO "
                   " LIMIT 1");

// IS DISTINCT FROM keeps orders whose status is NULL, as the list's PEDIDOS count does; ordering
// by number makes the routine visit the orders in a fixed order.
const QString kPedidosRomaneioSql = QStringLiteral("/*PRG #7842*/ "
                                                   "SELECT P.SEQUENCIAL_PEDIDO "
                                                   "  FROM ZARLO_VEN.PEDIDO P "
                                                   " WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO::bigint "
                                                   "   AND P.SITUACAO IS DISTINCT FROM 'C' "
                                                   " ORDER BY P.SEQUENCIAL_PEDIDO");

// Every log row of the manifest gets the end stamp, not only the latest; LOCALTIMESTAMP(0) drops
// fractional seconds.
const QString kTerminoSql = QStringLiteral("/*PRG #7842*/ "
                                           "UPDATE ZARLO_VEN.ROMANEIO_LOG "
                                           "   SET DATA_TERMINO = LOCALTIMESTAMP(0), USUARIO_TERMINO = zarlo.usuario() "
                                           " WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO::bigint");

} // namespace

// The SQL is set once here; atualizarPedidosETermino only rebinds the manifest number and reopens
// the dataset.
FechamentoCarga::FechamentoCarga(ManifestList& list, ClosingScreens screens)
    : Q_PEDIDOS_ROMANEIO(list.session().db), m_list(list), m_session(list.session()), m_screens(std::move(screens))
{
    Q_PEDIDOS_ROMANEIO.setSql(kPedidosRomaneioSql);
}

void FechamentoCarga::b_fechamentoClick()
{
    // The counts come from the list's current row as last loaded, not from a fresh read.
    const Dataset& q = m_list.Q_Romaneio;
    // Zero means no current row, since current() yields a null variant and that converts to 0.
    const qint64 numero = m_list.currentManifest();
    if (numero == 0)
        return;
    // Only more shipped than orders is turned back here; fewer, e.g. 3 of 5, goes on to the
    // database check below, which names the first order still pending.
    if (q.value(QStringLiteral("expedidos")).toInt() > q.value(QStringLiteral("pedidos")).toInt())
        return;
    // The scalar is the lowest-numbered order that still has an unshipped, uncancelled item; NULL
    // means nothing is left to ship.
    const QVariant pendente =
        m_session.db.scalar(kPedidoPendenteSql, {{QStringLiteral("SEQUENCIAL_ROMANEIO"), numero}});
    if (!pendente.isNull()) {
        seam::warn(m_session.ui.dialogs, QStringLiteral("Atenção! Operação não permitida!\rA Expedição do pedido ") +
                                             pendente.toString() + QStringLiteral(" não foi encerrada!"));
        throw ActionAborted();
    }
    // The screens are optional callbacks; a missing one is an error rather than a skipped step.
    if (!m_screens.loginAprovacao)
        throw AppError(QStringLiteral("A confirmação da senha não está disponível."));
    const ClosingScreens::Senha senha = m_screens.loginAprovacao(m_session);
    // A failed or cancelled password check returns before anything is locked or written.
    if (!senha.provada)
        return;

    // The order matters: the billing refresh and the end stamp run only after the detail screen
    // has returned.
    m_list.reloadingAfter([&] {
        editarFechamento(numero, senha.usuario.trimmed());
        atualizarPedidosETermino(numero);
    });
}

void FechamentoCarga::editarFechamento(qint64 numero, const QString& usuario)
{
    if (!m_screens.romaneioDetalhe)
        throw AppError(QStringLiteral("A tela de fechamento do romaneio não está disponível."));
    Database& db = m_session.db;
    // The lock taken next belongs to this transaction and is held until it ends.
    TransactionGuard tx(db);
    // A non-empty seal returned with the lock means another station closed the manifest meanwhile.
    const QString lacre = romaneio::travar(m_session, numero);
    if (!lacre.isEmpty()) {
        seam::showError(m_session.ui.dialogs,
                        QStringLiteral("O Romaneio %1 já foi fechado (Lacre %2).").arg(numero).arg(lacre));
        throw ActionAborted();
    }
    // What the screen edits is what the manifest holds now, not what the
    // list read before another station changed it.
    m_list.reloadKeepingPosition();
    // After the reload the manifest may have left the list, e.g. because it now has a seal; the
    // current row is then another manifest, and the screen must not open on it.
    if (m_list.currentManifest() != numero) {
        seam::showError(m_session.ui.dialogs,
                        QStringLiteral("O Romaneio %1 não está mais disponível para o fechamento.").arg(numero));
        throw ActionAborted();
    }
    // A save on the screen commits on its own, so the transaction may already be over when the
    // screen returns.
    m_screens.romaneioDetalhe(m_list, usuario);
    // A save commits (and so frees the manifest); without one, what the screen
    // wrote as it went (health certificates) is kept.
    if (db.inTransaction())
        tx.commit();
}

void FechamentoCarga::atualizarPedidosETermino(qint64 numero)
{
    // This is a second transaction, separate from the closing one, so the refresh commits even
    // when the detail screen saved nothing.
    TransactionGuard tx(m_session.db);
    Q_PEDIDOS_ROMANEIO.close();
    Q_PEDIDOS_ROMANEIO.setParam(QStringLiteral("SEQUENCIAL_ROMANEIO"), numero);
    Q_PEDIDOS_ROMANEIO.open();
    // Each order goes through the suite routine by its number, read from column 0.
    for (int r = 0; r < Q_PEDIDOS_ROMANEIO.rowCount(); ++r)
        m_session.routines.atualizaPedidoSimilar(Q_PEDIDOS_ROMANEIO.value(r, 0).toLongLong());
    Q_PEDIDOS_ROMANEIO.close();
    // The stamp runs in the same transaction as the routine calls, so they commit together.
    m_session.db.exec(kTerminoSql, {{QStringLiteral("SEQUENCIAL_ROMANEIO"), numero}});
    tx.commit();
}
