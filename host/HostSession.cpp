#include "HostSession.h"

#include <QLibrary>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <utility>

namespace host {
namespace {

bool run(QSqlDatabase& db, const QString& sql, QString& error, const QList<std::pair<QString, QVariant>>& params = {})
{
    QSqlQuery q(db);
    if (!q.prepare(sql)) {
        error = q.lastError().text();
        return false;
    }
    for (const auto& [name, value] : params)
        q.bindValue(QLatin1Char(':') + name, value);
    if (!q.exec()) {
        error = q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText();
        return false;
    }
    return true;
}

} // namespace

bool openSession(QSqlDatabase& db, const HostOptions& o, QString& error)
{
    db.setDatabaseName(o.database);
    db.setHostName(o.host);
    db.setPort(o.port);
    db.setUserName(o.user);
    db.setPassword(o.password);
    if (!db.open()) {
        error = QStringLiteral("cannot connect: ") + db.lastError().text();
        return false;
    }
    if (!run(db, QStringLiteral("SELECT zarlo.habilitar_papel('ZARLO_USER', :senha::text)"), error,
             {{QStringLiteral("senha"), o.rolePassword}}) ||
        !run(db, QStringLiteral("SELECT zarlo.set_nls_parameters()"), error) ||
        !run(db, QStringLiteral("SELECT zarlo.pkg_zarlo__set_empresa(:empresa::integer)"), error,
             {{QStringLiteral("empresa"), o.company}}))
        return false;
    const QList<std::pair<QString, QString>> rows{
        {QStringLiteral("*BDE*LANGUAGE"), QString::number(o.language)},
        {QStringLiteral("*BDE*SERVER NAME"), o.database},
        {QStringLiteral("*BDE*USER NAME"), o.user.toUpper()},
        {QStringLiteral("*BDE*DEFAULT COMPANY"), QString::number(o.company)},
    };
    int order = 0;
    for (const auto& [name, value] : rows) {
        if (!run(db, QStringLiteral("INSERT INTO zarlo.zarlo_session (name, c_value, n_value) VALUES (:n, :c, :o)"),
                 error, {{QStringLiteral("n"), name}, {QStringLiteral("c"), value}, {QStringLiteral("o"), ++order}}))
            return false;
    }
    return true;
}

bool loadModule(QLibrary& library, ModuleEntryPoints& entry, QString& error)
{
    if (!library.load()) {
        error = library.errorString();
        return false;
    }
    entry.DBSync = reinterpret_cast<decltype(entry.DBSync)>(library.resolve("DBSync"));
    entry.Ex_F_ExpedicaoNovo =
        reinterpret_cast<decltype(entry.Ex_F_ExpedicaoNovo)>(library.resolve("Ex_F_ExpedicaoNovo"));
    entry.LibExit = reinterpret_cast<decltype(entry.LibExit)>(library.resolve("LibExit"));
    if (!entry.DBSync || !entry.Ex_F_ExpedicaoNovo || !entry.LibExit) {
        error = QStringLiteral("the module does not export its entry points");
        return false;
    }
    return true;
}

} // namespace host
