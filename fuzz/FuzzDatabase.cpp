/*
 * Gives a fuzz target a database of its own on the test cluster. An admin connection to the
 * postgres database, made as postgres, creates a copy of suite_template named after the program
 * and the process id. It registers that copy to be dropped at exit. Then it opens the caller's
 * named connection as the test login and enables the application role. Any failed step prints the
 * error and exits with code 2.
 */
#include "FuzzDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>
#include <cstdlib>

namespace fuzzdb {
namespace {

// Stays empty until openSuiteConnection names the database, and dropDatabase does nothing while it
// is empty.
QString g_database;
const QString kAdmin = QStringLiteral("fuzz-admin");

QString env(const char* name, const char* fallback)
{
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? QString::fromUtf8(fallback) : v;
}

// A readable port file wins over EXPEDICAO_TEST_PGPORT, and its trimmed text "54339\n" gives
// 54339. If the file is missing or unreadable, the variable is used, then 54339.
int port()
{
    QFile f(qEnvironmentVariable("EXPEDICAO_TEST_PGPORT_FILE"));
    if (f.open(QIODevice::ReadOnly))
        return QString::fromLatin1(f.readAll()).trimmed().toInt();
    return env("EXPEDICAO_TEST_PGPORT", "54339").toInt();
}

[[noreturn]] void die(const QString& what, const QSqlError& e)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(what), qPrintable(e.text()));
    std::exit(2);
}

// Uses the admin connection without opening it, so it only works after openSuiteConnection has
// opened it.
void adminRun(const QString& sql)
{
    QSqlQuery q(QSqlDatabase::database(kAdmin, false));
    if (!q.exec(sql))
        die(sql, q.lastError());
}

void dropDatabase()
{
    if (g_database.isEmpty())
        return;
    QSqlQuery q(QSqlDatabase::database(kAdmin, false));
    // WITH (FORCE) ends sessions still connected to the copy, such as the suite connection that is
    // open at exit. The result is not checked.
    q.exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(g_database));
}

} // namespace

void openSuiteConnection(const QString& programName, const QString& connectionName)
{
    const QString socket = qEnvironmentVariable("EXPEDICAO_TEST_PGHOST");
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), kAdmin);
        admin.setHostName(socket);
        admin.setPort(port());
        admin.setUserName(QStringLiteral("postgres"));
        admin.setDatabaseName(QStringLiteral("postgres"));
        if (!admin.open())
            die(QStringLiteral("cannot reach the test cluster (EXPEDICAO_TEST_PGHOST)"), admin.lastError());
    }
    // "t_" like the test programs' copies: a cluster start drops those left behind.
    g_database = QStringLiteral("t_%1_%2").arg(programName.toLower()).arg(QCoreApplication::applicationPid());
    // Dropping first clears a copy left under the same name by an earlier process with the same
    // id, which would make CREATE DATABASE fail.
    adminRun(QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(g_database));
    adminRun(QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE suite_template").arg(g_database));
    // Registered only once the database exists. It also runs when die() ends the program through
    // std::exit.
    std::atexit(dropDatabase);

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(socket);
    db.setPort(port());
    db.setUserName(QStringLiteral("teste"));
    db.setPassword(env("EXPEDICAO_TEST_PASSWORD", "expedicao-teste"));
    db.setDatabaseName(g_database);
    if (!db.open())
        die(QStringLiteral("cannot connect as the test login"), db.lastError());
    QSqlQuery q(db);
    // The role password is bound as a parameter rather than placed in the SQL text.
    q.prepare(QStringLiteral("SELECT zarlo.habilitar_papel('ZARLO_USER', :senha::text)"));
    q.bindValue(QStringLiteral(":senha"), env("EXPEDICAO_ROLE_PASSWORD", "zarlo-role-demo"));
    if (!q.exec())
        die(QStringLiteral("cannot enable the application role"), q.lastError());
}

} // namespace fuzzdb
