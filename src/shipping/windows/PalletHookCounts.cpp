/*
 * Lets a user edit a manifest's hook and pallet counts within their own permissions. prepara reads
 * the user's two flags and the manifest's current counts. grava then updates only the columns
 * those flags allow, inside a transaction, and copies the written values back into the members.
 * prepara has to run first, because both flags start false and grava writes nothing without them.
 */
#include "PalletHookCounts.h"

#include "Database.h"
#include "Errors.h"
#include "Session.h"

#include <QStringList>

const QString PalletHookCounts::kSemPermissao =
    QStringLiteral("Usuário não tem permissão para executar essa operação!");
const QString PalletHookCounts::kCaptionAdvertencia = QStringLiteral(".:: Advertência ::.");

namespace {

// The employee is the session's database user; names are kept with stray
// blanks and in any case in the register.
const QString kPermissaoSql =
    QStringLiteral("/*PRG #7843*/ "
                   "SELECT COALESCE(F.PERMITE_INF_QTDE_GANCHOS_ROMAN, 0), COALESCE(F.PERMITE_INF_QTDE_PALLET_ROMAN, 0) "
                   "  FROM ZARLO_RH.FUNCIONARIO F "
                   " WHERE upper(trim(F.USERNAME)) = zarlo.usuario()");

const QString kQuantidadesSql =
    QStringLiteral("/*PRG #7843*/ "
                   "SELECT COALESCE(R.QUANTIDADE_GANCHO, 0), COALESCE(R.QUANTIDADE_PALLET, 0) "
                   "  FROM ZARLO_VEN.ROMANEIO R "
                   " WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");

// The statement names only the counts the user may write, so that a count
// someone else changed meanwhile is not overwritten with what this window
// read. Its pieces are fixed texts.
const QString kGravaSql =
    QStringLiteral("/*PRG #7843*/ UPDATE ZARLO_VEN.ROMANEIO SET %1 WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");
const QString kSetGancho = QStringLiteral("QUANTIDADE_GANCHO = :QUANTIDADE_GANCHO");
const QString kSetPallet = QStringLiteral("QUANTIDADE_PALLET = :QUANTIDADE_PALLET");

} // namespace

PalletHookCounts::PalletHookCounts(Session& session, qint64 sequencialRomaneio)
    : m_session(session), m_romaneio(sequencialRomaneio)
{}

bool PalletHookCounts::prepara()
{
    // Both flags are reset before reading, so a user with no row in the register ends with both
    // false and gets the warning.
    m_permiteGanchos = m_permitePallets = false;
    QSqlQuery flags = m_session.db.exec(kPermissaoSql);
    if (flags.next()) {
        // Only a flag equal to 1 grants the right; COALESCE turns a missing flag into 0.
        m_permiteGanchos = flags.value(0).toInt() == 1;
        m_permitePallets = flags.value(1).toInt() == 1;
    }
    if (!m_permiteGanchos && !m_permitePallets) {
        seam::warn(m_session.ui.dialogs, kSemPermissao, kCaptionAdvertencia);
        return false;
    }
    QSqlQuery counts = m_session.db.exec(kQuantidadesSql, {{QStringLiteral("SEQUENCIAL_ROMANEIO"), m_romaneio}});
    // With no manifest row the counts keep their previous values (0 on the first call), and
    // prepara still returns true.
    if (counts.next()) {
        m_ganchos = counts.value(0).toInt();
        m_pallets = counts.value(1).toInt();
    }
    return true;
}

void PalletHookCounts::grava(int quantidadeGancho, int quantidadePallet)
{
    QStringList sets;
    // The manifest key is always bound. Each permitted count adds its SET piece and its parameter
    // together, so the text and the parameters stay matched. For example, hooks alone give "SET
    // QUANTIDADE_GANCHO = :QUANTIDADE_GANCHO".
    SqlParams params{{QStringLiteral("SEQUENCIAL_ROMANEIO"), m_romaneio}};
    if (m_permiteGanchos) {
        sets << kSetGancho;
        params.append({QStringLiteral("QUANTIDADE_GANCHO"), quantidadeGancho});
    }
    if (m_permitePallets) {
        sets << kSetPallet;
        params.append({QStringLiteral("QUANTIDADE_PALLET"), quantidadePallet});
    }
    // No permitted count, for example when prepara was not run or refused, means no statement is
    // run at all.
    if (sets.isEmpty())
        return;
    TransactionGuard transaction(m_session.db);
    const QSqlQuery q = m_session.db.exec(kGravaSql.arg(sets.join(QStringLiteral(", "))), params);
    // No row touched means the manifest was not found; the throw comes before the commit and
    // leaves the members unchanged.
    if (q.numRowsAffected() == 0)
        throw AppError(QStringLiteral("Romaneio %1 não encontrado!").arg(m_romaneio));
    transaction.commit();
    // The members follow the database only after the commit, and only for the counts that were
    // written.
    if (m_permiteGanchos)
        m_ganchos = quantidadeGancho;
    if (m_permitePallets)
        m_pallets = quantidadePallet;
}
