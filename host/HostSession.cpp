/*
 * Opens the host's database connection and sets up the suite session the module expects on it,
 * then loads the module library and resolves its entry points. openSession logs in first, then
 * attaches a Database to that same connection by its registered name to run the role, settings and
 * company calls and to write the session parameter rows. loadModule does not depend on it. Both
 * report failure as false with text in `error`, never by throwing.
 */
#include "HostSession.h"

#include "Database.h"
#include "Errors.h"

#include <QLibrary>
#include <QList>
#include <QSqlDatabase>

#include <utility>

namespace host {

bool openSession(QSqlDatabase& db, const HostOptions& o, QString& error)
{
    ConnectionSettings login;
    login.databaseName = o.database;
    login.host = o.host;
    login.port = o.port;
    login.user = o.user;
    login.password = o.password;
    try {
        Database::openLogin(db, login);
    } catch (const DatabaseError& e) {
        error = QStringLiteral("cannot connect: ") + e.message();
        return false;
    }
    try {
        // Attached rather than opened, so leaving this block only detaches: the destructor closes
        // just a connection the object opened itself, and the host's connection stays open for the
        // module.
        Database session;
        // attach finds the connection by name and requires it to be open, so `db` must have been
        // added under a name and opened just above.
        session.attach(db.connectionName());
        session.startSuiteSession(o.rolePassword, o.company);
        const QList<std::pair<QString, QString>> rows{
            {QStringLiteral("*BDE*LANGUAGE"), QString::number(o.language)},
            {QStringLiteral("*BDE*SERVER NAME"), o.database},
            {QStringLiteral("*BDE*USER NAME"), o.user.toUpper()},
            {QStringLiteral("*BDE*DEFAULT COMPANY"), QString::number(o.company)},
        };
        // Rows are numbered from 1 in n_value: LANGUAGE gets 1 and DEFAULT COMPANY gets 4, in the
        // list's order.
        int order = 0;
        for (const auto& [name, value] : rows) {
            session.exec(QStringLiteral("INSERT INTO zarlo.zarlo_session (name, c_value, n_value) VALUES (:n, :c, :o)"),
                         {{QStringLiteral("n"), name}, {QStringLiteral("c"), value}, {QStringLiteral("o"), ++order}});
        }
    } catch (const AppError& e) {
        error = e.message();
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
    // All three entry points must resolve. If any is missing this fails, and the library is left
    // loaded.
    if (!entry.DBSync || !entry.Ex_F_ExpedicaoNovo || !entry.LibExit) {
        error = QStringLiteral("the module does not export its entry points");
        return false;
    }
    return true;
}

} // namespace host
