/*
 * Records the statements a PostgreSQL connection sends, using libpq's protocol trace written to an
 * anonymous temporary file. The constructor attaches the trace to the connection's native handle
 * and the destructor detaches it. statements() rereads everything traced so far. The object must
 * not outlive the Database connection whose handle it holds.
 */
#include "StatementTrace.h"

#include "Database.h"
#include "Errors.h"

#include <QSqlDriver>

#include <libpq-fe.h>

StatementTrace::StatementTrace(Database& db)
{
    const QVariant handle = db.connection().driver()->handle();
    // Only the QPSQL driver's handle type is accepted; any other driver is refused before the cast
    // below.
    if (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0)
        throw AppError(QStringLiteral("Driver de banco de dados não suportado."));
    // The QVariant stores the PGconn pointer itself, so its data is read as a pointer to that
    // pointer.
    m_conn = *static_cast<PGconn* const*>(handle.data());
    m_file = std::tmpfile();
    if (!m_file)
        throw AppError(QStringLiteral("Não foi possível criar o arquivo de rastreio."));
    // Timestamps are suppressed so each line is just direction, length, message type and contents,
    // separated by tabs.
    PQtrace(m_conn, m_file);
    PQsetTraceFlags(m_conn, PQTRACE_SUPPRESS_TIMESTAMPS);
}

StatementTrace::~StatementTrace()
{
    // Detached before the file closes, so libpq never writes to a closed stream.
    PQuntrace(m_conn);
    std::fclose(m_file);
}

QStringList StatementTrace::statements()
{
    std::fflush(m_file);
    std::rewind(m_file);
    QStringList out;
    char line[8192];
    // Keeps frontend ("F") Query messages only. Statements starting with PREPARE or DEALLOCATE are
    // dropped, and each kept statement is collapsed to single spaces and cut to 140 characters.
    while (std::fgets(line, sizeof line, m_file)) {
        const QStringList parts = QString::fromUtf8(line).split(QLatin1Char('\t'));
        if (parts.size() < 4 || parts.at(0) != QLatin1String("F"))
            continue;
        const QString text = parts.mid(3).join(QLatin1Char(' ')).trimmed();
        if (parts.at(2) == QLatin1String("Query") && !text.startsWith(QLatin1String("\"PREPARE ")) &&
            !text.startsWith(QLatin1String("\"DEALLOCATE ")))
            out << text.simplified().left(140);
    }
    // Returns the position to the end so that later tracing appends instead of overwriting what
    // was read.
    std::fseek(m_file, 0, SEEK_END);
    return out;
}
