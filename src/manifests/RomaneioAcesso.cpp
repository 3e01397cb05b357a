/*
 * Reads an employee's permission flags and locks a manifest row before it is changed. A flag
 * becomes a column name only after matching the fixed list. travar takes the lock without waiting,
 * turns a busy row into a message and ActionAborted, and returns the trimmed seal number. The lock
 * lasts until the transaction that took it ends.
 */
#include "RomaneioAcesso.h"

#include "Database.h"
#include "Errors.h"
#include "Session.h"
#include "SqlIdentifier.h"

#include <QSqlQuery>
#include <QStringList>

namespace romaneio {
namespace {

// The flags the manifest actions read; nothing else is put into a statement.
const QStringList kFlags{
    QStringLiteral("permite_encerrar_romaneio_exp"),
    QStringLiteral("permite_estorno_fech_expedicao"),
    QStringLiteral("alterar_nota_saida"),
    QStringLiteral("permite_liberar_carga_exp"),
    QStringLiteral("permite_inf_qtde_ganchos_roman"),
    QStringLiteral("permite_inf_qtde_pallet_roman"),
};

// With NOWAIT, a row locked elsewhere fails immediately with 55P03 instead of blocking. COALESCE
// turns a missing seal into an empty string.
const QString kTravaSql = QStringLiteral("SELECT COALESCE(NUMERO_LACRE, '') AS NUMERO_LACRE "
                                         "  FROM ZARLO_VEN.ROMANEIO "
                                         " WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO::bigint "
                                         "   FOR UPDATE NOWAIT");

// SQLSTATE of a row lock that could not be taken at once.
const QString kLockNotAvailable = QStringLiteral("55P03");

} // namespace

QVariant flagFuncionario(Session& session, const QString& flag, const QString& usuario)
{
    // The flag is compared in lower case, so "PERMITE_LIBERAR_CARGA_EXP" passes; any name outside
    // the list throws AppError before any SQL is built.
    if (!kFlags.contains(flag.toLower()))
        throw AppError(QStringLiteral("Permissão desconhecida: %1.").arg(flag));
    // Usernames match trimmed and case-insensitively. The value is returned as the database gives
    // it.
    return session.db.scalar(QStringLiteral("SELECT F.%1 FROM ZARLO_RH.FUNCIONARIO F "
                                            " WHERE UPPER(TRIM(F.USERNAME)) = UPPER(TRIM(:USERNAME::text))")
                                 .arg(sqlident::quoted(flag)),
                             {{QStringLiteral("USERNAME"), usuario}});
}

QString travar(Session& session, qint64 sequencialRomaneio)
{
    QSqlQuery q;
    try {
        q = session.db.exec(kTravaSql, {{QStringLiteral("SEQUENCIAL_ROMANEIO"), sequencialRomaneio}});
    } catch (const DatabaseError& e) {
        // Database errors other than a busy lock are rethrown unchanged.
        if (e.sqlState() != kLockNotAvailable)
            throw;
        seam::showError(session.ui.dialogs,
                        QStringLiteral("O Romaneio %1 está sendo alterado em outra estação (fechamento de carga em "
                                       "andamento). Aguarde o término e tente novamente.")
                            .arg(sequencialRomaneio));
        throw ActionAborted();
    }
    // No row means the manifest number does not exist.
    if (!q.next()) {
        seam::showError(session.ui.dialogs, QStringLiteral("Romaneio %1 não cadastrado.").arg(sequencialRomaneio));
        throw ActionAborted();
    }
    return q.value(0).toString().trimmed();
}

} // namespace romaneio
