#pragma once

#include "Database.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <optional>

class QSqlDriver;

// A statement kept prepared on the session's connection from one use to the
// next. The box reading runs the same few statements for every label: kept
// prepared, the server plans each once for the session (its plan cache)
// instead of once per label, and a label costs one round trip per statement
// instead of three (prepare, execute, release). Prepared again when the
// connection changes (the host connected again).
class PreparedStatement {
public:
    PreparedStatement(Database& db, QString sql);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    // Runs the statement with its ":NAME" parameters (matched without regard
    // to case, as Database::exec does); throws DatabaseError. The query stays
    // valid until the next exec().
    QSqlQuery& exec(const SqlParams& params);

private:
    void prepare();

    Database& m_db;
    QString m_sql;
    QStringList m_placeholders;
    std::optional<QSqlQuery> m_query;
    const QSqlDriver* m_driver = nullptr;
    QMetaObject::Connection m_detach;  // the connection going away releases the statement
};
