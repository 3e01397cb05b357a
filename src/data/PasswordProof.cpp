#include "PasswordProof.h"

#include "Database.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QUuid>

#include <libpq-fe.h>

namespace passwordproof {
namespace {

// A server that lets a role in without a password (trust or peer rules)
// proves nothing about what was typed.
bool passwordWasChecked(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return false;
    auto* conn = *static_cast<PGconn* const*>(handle.data());
    return conn && PQconnectionUsedPassword(conn) == 1;
}

const QString kWhoAmI = QStringLiteral("SELECT upper(session_user::text), r.oid::bigint "
                                       "  FROM pg_catalog.pg_roles r WHERE r.rolname = session_user");

const QString kPermissao = QStringLiteral(
    "SELECT CASE WHEN :ENCERRA_ITEM::integer = 1 THEN F.ENCERRAR_ITEM_EXPEDICAO ELSE F.LIBERAR_EXPEDICAO END "
    "  FROM ZARLO_RH.FUNCIONARIO F "
    " WHERE upper(trim(F.USERNAME)) = upper(trim(:USERNAME::text))");

} // namespace

Result prove(Database& shared, const QString& user, const QString& password)
{
    Result result;
    const QString role = user.trimmed().toLower();
    // An empty password would let the client library fall back on stored
    // credentials of the workstation's account.
    if (role.isEmpty() || password.isEmpty() || !shared.isAttached())
        return result;

    const QString name = QStringLiteral("expedicao-login-") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase login = shared.cloneConnection(name);
        login.setUserName(role);
        login.setPassword(password);
        // The reason a login failed stays with the driver: it is a wrong
        // password to the user whatever the server said.
        if (login.open() && passwordWasChecked(login)) {
            QSqlQuery q(login);
            if (q.exec(kWhoAmI) && q.next()) {
                result.proved = true;
                result.user = q.value(0).toString();
                result.userId = q.value(1).toLongLong();
            }
        }
        login.close();
        login.setPassword(QString());
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

bool supervisorPermission(Database& shared, const QString& user, bool encerraItem)
{
    if (user.trimmed().isEmpty())
        return false;
    const QVariant flag = shared.scalar(
        kPermissao, {{QStringLiteral("ENCERRA_ITEM"), encerraItem ? 1 : 0}, {QStringLiteral("USERNAME"), user}});
    return !flag.isNull() && flag.toInt() == 1;
}

} // namespace passwordproof
