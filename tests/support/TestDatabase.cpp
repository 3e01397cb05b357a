/*
 * Gives each test program a PostgreSQL database of its own, cloned from suite_template and named
 * after the program and its process id. It is reached over the socket folder and port given by
 * environment variables. Admin connections log in as postgres and are cached per database name.
 * Host connections log in as the test role and then call a function enabling the application role.
 * createSuiteDatabase must run first, since the other functions use the name it stores.
 */
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>

namespace testdb {
namespace {

// Empty until createSuiteDatabase and after dropSuiteDatabase.
QString g_database;
const char* const kAdminConnection = "testdb-admin";

QString env(const char* name, const char* fallback = "")
{
    const QByteArray v = qgetenv(name);
    return v.isEmpty() ? QString::fromUtf8(fallback) : QString::fromUtf8(v);
}

QSqlDatabase adminConnection(const QString& database)
{
    // One cached connection per database, such as "testdb-admin-postgres", so the maintenance and
    // suite connections coexist.
    const QString name = QString::fromLatin1(kAdminConnection) + QLatin1Char('-') + database;
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(socketFolder());
    db.setPort(port());
    db.setUserName(QStringLiteral("postgres"));
    db.setDatabaseName(database);
    // Throws rather than failing softly: no fixture can work without it.
    if (!db.open())
        throw std::runtime_error("cannot open the test cluster: " + db.lastError().text().toStdString());
    return db;
}

// Runs `sql` on `db`; a connection the server dropped (a test restarts it)
// is opened again once.
bool exec(QSqlQuery& q, QSqlDatabase db, const QString& sql)
{
    if (q.exec(sql))
        return true;
    // An open connection means the SQL itself failed, so there is no retry; a failed reopen also
    // returns false.
    if (db.isOpen() || !db.open())
        return false;
    // A fresh query on the reopened connection, since the old one belongs to the dropped session.
    q = QSqlQuery(db);
    return q.exec(sql);
}

void run(QSqlDatabase db, const QString& sql)
{
    QSqlQuery q(db);
    if (!exec(q, db, sql))
        throw std::runtime_error(sql.toStdString() + ": " + q.lastError().text().toStdString());
}

} // namespace

QString socketFolder()
{
    return env("EXPEDICAO_TEST_PGHOST");
}

int port()
{
    QFile f(env("EXPEDICAO_TEST_PGPORT_FILE"));
    if (f.open(QIODevice::ReadOnly))
        return QString::fromLatin1(f.readAll()).trimmed().toInt();
    // A readable port file wins over EXPEDICAO_TEST_PGPORT, which defaults to 54339; non-numeric
    // file contents give 0.
    return env("EXPEDICAO_TEST_PGPORT", "54339").toInt();
}

QString loginRole()
{
    return QStringLiteral("teste");
}

QString loginPassword()
{
    return env("EXPEDICAO_TEST_PASSWORD", "expedicao-teste");
}

QString rolePassword()
{
    return env("EXPEDICAO_ROLE_PASSWORD", "zarlo-role-demo");
}

void createSuiteDatabase(const QString& programName)
{
    // Program "DeviceTests" with pid 4242 gives t_devicetests_4242. The pid keeps concurrent runs
    // apart, and the drop first clears a leftover with the same name.
    g_database = QStringLiteral("t_%1_%2").arg(programName.toLower()).arg(QCoreApplication::applicationPid());
    QSqlDatabase admin = adminConnection(QStringLiteral("postgres"));
    run(admin, QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(g_database));
    run(admin, QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE suite_template").arg(g_database));
}

void dropSuiteDatabase()
{
    if (g_database.isEmpty())
        return;
    {
        const QString name = QString::fromLatin1(kAdminConnection) + QLatin1Char('-') + g_database;
        if (QSqlDatabase::contains(name)) {
            // This process's admin connection is closed and removed first; WITH (FORCE) then
            // disconnects any other sessions still on the database.
            QSqlDatabase::database(name).close();
        }
    }
    QSqlDatabase::removeDatabase(QString::fromLatin1(kAdminConnection) + QLatin1Char('-') + g_database);
    run(adminConnection(QStringLiteral("postgres")),
        QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(g_database));
    g_database.clear();
}

QString suiteDatabaseName()
{
    return g_database;
}

QSqlDatabase openHostConnection(const QString& connectionName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(socketFolder());
    db.setPort(port());
    db.setUserName(loginRole());
    db.setPassword(loginPassword());
    db.setDatabaseName(g_database);
    // The failure is recorded and the closed connection still returned, so the test goes on to
    // fail its own checks.
    if (!db.open()) {
        ADD_FAILURE() << "cannot connect as the test role: " << db.lastError().text().toStdString();
        return db;
    }
    QSqlQuery q(db);
    // The password is bound as a parameter rather than spliced in; the cast gives the server its
    // type.
    if (!q.prepare(QStringLiteral("SELECT zarlo.habilitar_papel('ZARLO_USER', :senha::text)")))
        ADD_FAILURE() << q.lastError().text().toStdString();
    q.bindValue(QStringLiteral(":senha"), rolePassword());
    if (!q.exec())
        ADD_FAILURE() << "cannot enable the application role: " << q.lastError().text().toStdString();
    return db;
}

void closeConnection(const QString& connectionName)
{
    {
        // false leaves the connection unopened. The inner scope drops this handle before
        // removeDatabase, which expects no handle to remain.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

void loadDemoPlant()
{
    // The demo's login roles belong to the whole cluster: two test programs
    // (or the host's shell test) loading it at once would update the same
    // roles concurrently. They take turns on one lock file.
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // flock holds the lock file while bash runs db.sh load-demo with the socket folder, port and
    // suite database.
    p.start(QStringLiteral("flock"), {socketFolder() + QStringLiteral("/demo-load.lock"), QStringLiteral("bash"),
                                      QStringLiteral(EXPEDICAO_SOURCE_DIR "/tools/db.sh"), QStringLiteral("load-demo"),
                                      socketFolder(), QString::number(port()), g_database});
    // Allows three minutes; the merged output goes into the failure message.
    if (!p.waitForFinished(180000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        ADD_FAILURE() << "the demo plant did not load: " << p.readAll().toStdString();
}

void adminExec(const QString& sql)
{
    // Runs as postgres on the suite database, not as the test role.
    QSqlDatabase db = adminConnection(g_database);
    QSqlQuery q(db);
    if (!exec(q, db, sql))
        ADD_FAILURE() << "fixture SQL failed: " << q.lastError().text().toStdString() << "\n" << sql.toStdString();
}

QVariant adminScalar(const QString& sql)
{
    QSqlDatabase db = adminConnection(g_database);
    QSqlQuery q(db);
    if (!exec(q, db, sql)) {
        ADD_FAILURE() << "fixture SQL failed: " << q.lastError().text().toStdString() << "\n" << sql.toStdString();
        return {};
    }
    // The first column of the first row; no rows or a failed query give a null QVariant.
    return q.next() ? q.value(0) : QVariant();
}

} // namespace testdb
