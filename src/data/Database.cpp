#include "Database.h"

#include "Errors.h"
#include "SqlText.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QUuid>

#include <algorithm>

#include <libpq-fe.h>

Database::Database(QObject* parent) : QObject(parent) {}

Database::~Database()
{
    detach();
}

void Database::attach(const QString& hostConnectionName)
{
    if (!QSqlDatabase::contains(hostConnectionName))
        throw AppError(QStringLiteral("Conexão \"%1\" não encontrada.").arg(hostConnectionName));
    QSqlDatabase db = QSqlDatabase::database(hostConnectionName, false);
    if (!db.isOpen())
        throw AppError(QStringLiteral("A conexão \"%1\" não está aberta.").arg(hostConnectionName));
    forgetPrepared();
    m_db = db;
}

void Database::detach()
{
    if (m_db.isValid())
        Q_EMIT aboutToDetach();
    forgetPrepared();
    m_db = QSqlDatabase();
    if (!m_ownConnectionName.isEmpty()) {
        {
            QSqlDatabase own = QSqlDatabase::database(m_ownConnectionName, false);
            own.close();
        }
        QSqlDatabase::removeDatabase(m_ownConnectionName);
        m_ownConnectionName.clear();
    }
}

void Database::openLogin(QSqlDatabase& db, const ConnectionSettings& s)
{
    db.setDatabaseName(s.databaseName);
    db.setHostName(s.host);
    db.setPort(s.port);
    db.setUserName(s.user);
    db.setPassword(s.password);
    if (!db.open()) {
        const QSqlError e = db.lastError();
        throw DatabaseError(e.databaseText().isEmpty() ? e.text() : e.databaseText(), e.nativeErrorCode(), QString());
    }
}

void Database::startSuiteSession(const QString& rolePassword, int company)
{
    exec(QStringLiteral("SELECT zarlo.habilitar_papel('ZARLO_USER', :SENHA::text)"), {{"SENHA", rolePassword}});
    exec(QStringLiteral("SELECT zarlo.set_nls_parameters()"));
    exec(QStringLiteral("SELECT zarlo.pkg_zarlo__set_empresa(:empresa::integer)"), {{"empresa", company}});
}

void Database::openOwn(const ConnectionSettings& s)
{
    detach();
    const QString name = QStringLiteral("expedicao-own-") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        try {
            openLogin(db, s);
        } catch (const DatabaseError&) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw;
        }
        m_db = db;
    }
    m_ownConnectionName = name;
    startSuiteSession(s.rolePassword, s.defaultCompany);
}

void Database::setParameters(const QStringList& lines)
{
    if (isAttached())
        throw AppError(QStringLiteral("A lista de parâmetros só pode ser trocada com a conexão desligada."));
    m_parameters = lines;
}

QString Database::parameter(const QString& name) const
{
    const QString prefix = name + QLatin1Char('=');
    for (const QString& line : m_parameters) {
        if (line.startsWith(prefix, Qt::CaseInsensitive))
            return line.mid(prefix.size());
    }
    return QString();
}

void Database::ensureOpen() const
{
    if (!isAttached())
        throw AppError(QStringLiteral("Sem conexão com o banco de dados."));
}

void Database::fail(const QSqlError& error, const QString& sql) const
{
    QString raw = error.databaseText();
    if (raw.isEmpty())
        raw = error.driverText();
    if (raw.isEmpty())
        raw = error.text();
    throw DatabaseError(raw.trimmed(), error.nativeErrorCode(), sql);
}

QSqlQuery Database::exec(const QString& sql, const SqlParams& params) const
{
    ensureOpen();
    // Not forward-only: the driver would then fetch row by row and leave the
    // connection busy until the last row is read, so that the session could
    // not tell whether a transaction is open, and the next statement would
    // cut the rows of this one short. Results here are small and read whole.
    QSqlQuery q(m_db);
    if (params.isEmpty()) {
        if (!q.exec(sql))
            fail(q.lastError(), sql);
        return q;
    }
    // The driver looks for placeholders in comments too ("10:30" in a note
    // would be one), so they do not reach it.
    if (!q.prepare(withoutComments(sql)))
        fail(q.lastError(), sql);
    bind(q, placeholders(sql), params);
    if (!q.exec())
        fail(q.lastError(), sql);
    return q;
}

void Database::bind(QSqlQuery& q, const QStringList& holders, const SqlParams& params)
{
    for (const QString& holder : holders) {
        const auto it = std::find_if(params.begin(), params.end(),
                                     [&](const auto& p) { return p.first.compare(holder, Qt::CaseInsensitive) == 0; });
        if (it == params.end())
            throw AppError(QStringLiteral("Parâmetro :%1 não informado.").arg(holder));
        q.bindValue(QLatin1Char(':') + holder, it->second);
    }
}

namespace {
// Statements kept prepared per session; the least recently used goes first.
constexpr qsizetype kPreparedLimit = 200;
} // namespace

Database::Prepared& Database::prepared(const QString& sql)
{
    auto it = m_prepared.find(sql);
    if (it != m_prepared.end())
        return *it;
    if (m_prepared.size() >= kPreparedLimit) {
        auto oldest = m_prepared.begin();
        for (auto i = m_prepared.begin(); i != m_prepared.end(); ++i) {
            if (i->lastUse < oldest->lastUse)
                oldest = i;
        }
        m_prepared.erase(oldest);
    }
    Prepared p{std::make_shared<QSqlQuery>(m_db), placeholders(sql), 0};
    if (!p.query->prepare(withoutComments(sql)))
        fail(p.query->lastError(), sql);
    return *m_prepared.insert(sql, std::move(p));
}

void Database::forgetPrepared()
{
    m_prepared.clear();
}

std::shared_ptr<QSqlQuery> Database::execPrepared(const QString& sql, const SqlParams& params)
{
    ensureOpen();
    for (int attempt = 0;; ++attempt) {
        Prepared& p = prepared(sql);
        p.lastUse = ++m_uses;
        const std::shared_ptr<QSqlQuery> q = p.query;
        bind(*q, p.placeholders, params);
        if (q->exec())
            return q;
        const QSqlError error = q->lastError();
        // The kept statement is gone or stale: a table changed under it
        // ("cached plan must not change result type"), the session dropped
        // it, or the connection was opened again. It is prepared again; run
        // once more when no transaction was aborted by the failure.
        const QString code = error.nativeErrorCode();
        const bool stale = code == QLatin1String("0A000") || code == QLatin1String("26000") ||
                           (code.isEmpty() && error.type() != QSqlError::ConnectionError);
        if (stale)
            m_prepared.remove(sql);
        if (stale && attempt == 0 && !inTransaction())
            continue;
        fail(error, sql);
    }
}

QString Database::withoutComments(const QString& sql)
{
    if (!sql.contains(QLatin1String("--")) && !sql.contains(QLatin1String("/*")))
        return sql;
    QString out;
    out.reserve(sql.size());
    for (qsizetype i = 0; i < sql.size();) {
        if (const qsizetype q = sqltext::quotedEnd(sql, i); q >= 0) {
            out += QStringView(sql).mid(i, q - i);
            i = q;
        } else if (const qsizetype c = sqltext::commentEnd(sql, i); c >= 0) {
            out += QLatin1Char(' ');
            i = c;
        } else {
            out += sql.at(i++);
        }
    }
    return out;
}

QStringList Database::placeholders(const QString& sql)
{
    QStringList names;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        if (const qsizetype q = sqltext::quotedEnd(sql, i); q >= 0) {
            i = q;
        } else if (const qsizetype c = sqltext::commentEnd(sql, i); c >= 0) {
            i = c;
        } else if (sql.at(i) == QLatin1Char(':')) {
            if (i + 1 < n && sql.at(i + 1) == QLatin1Char(':')) {
                i += 2; // a cast
                while (i < n && sqltext::isNameChar(sql.at(i)))
                    ++i;
                continue;
            }
            qsizetype j = i + 1;
            while (j < n && sqltext::isNameChar(sql.at(j)))
                ++j;
            if (j > i + 1) {
                const QString name = sql.mid(i + 1, j - i - 1);
                if (!names.contains(name))
                    names << name;
            }
            i = j;
        } else {
            ++i;
        }
    }
    return names;
}

QVariant Database::scalar(const QString& sql, const SqlParams& params)
{
    const std::shared_ptr<QSqlQuery> q = execPrepared(sql, params);
    if (q->next())
        return q->value(0);
    return QVariant();
}

namespace {

PGTransactionStatusType transactionStatus(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    // The driver hands out libpq's connection (PGconn is struct pg_conn).
    if (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0)
        throw AppError(QStringLiteral("Driver de banco de dados não suportado."));
    auto* conn = *static_cast<PGconn* const*>(handle.data());
    return PQtransactionStatus(conn);
}

} // namespace

bool Database::inTransaction() const
{
    ensureOpen();
    const PGTransactionStatusType st = transactionStatus(m_db);
    return st == PQTRANS_INTRANS || st == PQTRANS_INERROR || st == PQTRANS_ACTIVE;
}

void Database::rollbackFailedTransaction()
{
    if (isAttached() && transactionStatus(m_db) == PQTRANS_INERROR)
        rollback();
}

void Database::begin()
{
    exec(QStringLiteral("BEGIN"));
}

void Database::commit()
{
    exec(QStringLiteral("COMMIT"));
}

void Database::rollback()
{
    exec(QStringLiteral("ROLLBACK"));
}

void Database::commitPending()
{
    if (inTransaction())
        commit();
}

void Database::withSavepoint(const std::function<void()>& work)
{
    if (!inTransaction()) {
        work();
        return;
    }
    exec(QStringLiteral("SAVEPOINT expedicao_sp"));
    try {
        work();
    } catch (...) {
        exec(QStringLiteral("ROLLBACK TO SAVEPOINT expedicao_sp"));
        exec(QStringLiteral("RELEASE SAVEPOINT expedicao_sp"));
        throw;
    }
    exec(QStringLiteral("RELEASE SAVEPOINT expedicao_sp"));
}

QSqlDatabase Database::cloneConnection(const QString& connectionName) const
{
    ensureOpen();
    return QSqlDatabase::cloneDatabase(m_db, connectionName);
}

TransactionGuard::TransactionGuard(Database& db) : m_db(db)
{
    if (!m_db.inTransaction()) {
        m_db.begin();
        m_started = true;
    }
}

TransactionGuard::~TransactionGuard()
{
    if (m_done)
        return;
    try {
        if (m_db.isAttached() && m_db.inTransaction())
            m_db.rollback();
    } catch (...) {
        // The error that unwound us is the one worth reporting.
    }
}

void TransactionGuard::commit()
{
    m_db.commit();
    m_done = true;
}
