/*
 * Keeps one SQL statement prepared on the session's connection and binds its named parameters on
 * each run. The constructor lists the statement's placeholders once and hooks the database's
 * aboutToDetach signal, which drops the prepared query and the remembered driver. exec() prepares
 * again whenever there is no query, the driver differs or the database is detached, then binds
 * every placeholder by case-insensitive name and runs it. Any driver failure becomes a
 * DatabaseError carrying the statement text.
 */
#include "PreparedStatement.h"

#include "Errors.h"

#include <QSqlDriver>
#include <QSqlError>

#include <algorithm>

namespace {

[[noreturn]] void fail(const QSqlError& error, const QString& sql)
{
    // The most specific text the error has: the server's own, else the driver's, else Qt's
    // combined text.
    QString raw = error.databaseText();
    if (raw.isEmpty())
        raw = error.driverText();
    if (raw.isEmpty())
        raw = error.text();
    throw DatabaseError(raw.trimmed(), error.nativeErrorCode(), sql);
}

} // namespace

PreparedStatement::PreparedStatement(Database& db, QString sql)
    : m_db(db), m_sql(std::move(sql)), m_placeholders(Database::placeholders(m_sql))
{
    m_detach = QObject::connect(&m_db, &Database::aboutToDetach, &m_db, [this] {
        m_query.reset();
        m_driver = nullptr;
    });
}

PreparedStatement::~PreparedStatement()
{
    QObject::disconnect(m_detach);
}

void PreparedStatement::prepare()
{
    m_query.reset();
    if (!m_db.isAttached())
        throw AppError(QStringLiteral("Sem conexão com o banco de dados."));
    const QSqlDatabase connection = m_db.connection();
    QSqlQuery q(connection);
    q.setForwardOnly(true);
    // Comments stay out of the driver's search for placeholders.
    if (!q.prepare(Database::withoutComments(m_sql)))
        fail(q.lastError(), m_sql);
    m_query.emplace(std::move(q));
    m_driver = connection.driver();
}

QSqlQuery& PreparedStatement::exec(const SqlParams& params)
{
    // A driver pointer other than the one the query was prepared on means the connection was
    // replaced, so the statement is prepared on the new one before binding.
    if (!m_query || m_driver != m_db.connection().driver() || !m_db.isAttached())
        prepare();
    QSqlQuery& q = *m_query;
    for (const QString& holder : m_placeholders) {
        const auto it = std::find_if(params.begin(), params.end(), [&](const auto& p) {
            return p.first.compare(holder, Qt::CaseInsensitive) == 0;
        });
        // A placeholder without a matching parameter stops the run before it executes; parameters
        // the statement does not name are ignored.
        if (it == params.end())
            throw AppError(QStringLiteral("Parâmetro :%1 não informado.").arg(holder));
        q.bindValue(QLatin1Char(':') + holder, it->second);
    }
    if (!q.exec())
        fail(q.lastError(), m_sql);
    return q;
}
