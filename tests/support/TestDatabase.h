#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include "QtPrinters.h"

// The database of one test program: a copy of the suite's template made when
// the program starts and dropped when it ends, on the private cluster of the
// test run.
namespace testdb {

QString socketFolder();
int port();
// The login role the tests use (a plain member of the application role).
QString loginRole();
QString loginPassword();
QString rolePassword();

void createSuiteDatabase(const QString& programName);
void dropSuiteDatabase();
QString suiteDatabaseName();

// An open connection as the test login role with the application role
// enabled, as a host would hand it over. Registered under `connectionName`.
QSqlDatabase openHostConnection(const QString& connectionName);
void closeConnection(const QString& connectionName);

// Loads the demo plant (db/demo) into the suite database, for tests that
// work on a whole plant; fails the test when it does not load.
void loadDemoPlant();

// Runs administrative SQL (fixtures) on the suite database as the cluster's
// administrator; fails the test on error.
void adminExec(const QString& sql);
QVariant adminScalar(const QString& sql);

// An administrative change to the schema for one test (a revoked right, a
// renamed view), undone however the test ends.
class SchemaChange {
public:
    SchemaChange(const QString& apply, QString undo) : m_undo(std::move(undo)) { adminExec(apply); }
    ~SchemaChange() { adminExec(m_undo); }
    SchemaChange(const SchemaChange&) = delete;
    SchemaChange& operator=(const SchemaChange&) = delete;

private:
    QString m_undo;
};

} // namespace testdb
