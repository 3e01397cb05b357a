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
    m_loss.reset();
    rememberSession();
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
    rememberSession();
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
    if (connectionLost()) {
        if (!m_loss)
            m_loss = ConnectionLoss{QDateTime::currentDateTime(), false, false, QString()};
        throw ConnectionLostError(connectionLostMessage(), m_loss->serverText, QString());
    }
    if (!isAttached())
        throw AppError(QStringLiteral("Sem conexão com o banco de dados."));
}

QString Database::connectionLostMessage()
{
    return QStringLiteral("A conexão com o banco de dados foi perdida.\n"
                          "O servidor pode ter sido reiniciado, a rede interrompida ou a sessão encerrada.\n"
                          "O que não estava confirmado foi desfeito pelo banco de dados. "
                          "A conexão será refeita ao continuar.");
}

namespace {

PGconn* libpqConnection(const QSqlDatabase& db);

// Statements that end a transaction by committing it.
bool commits(const QString& sql)
{
    const QString s = Database::withoutComments(sql).trimmed();
    return s.startsWith(QLatin1String("COMMIT"), Qt::CaseInsensitive) ||
           s.startsWith(QLatin1String("END"), Qt::CaseInsensitive);
}

// Statements that write nothing by themselves, outside a transaction too.
bool controlsTransaction(const QString& sql)
{
    const QString s = Database::withoutComments(sql).trimmed();
    for (const char* word : {"BEGIN", "ROLLBACK", "SAVEPOINT", "RELEASE"}) {
        if (s.startsWith(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

void Database::failIfLost(const QSqlError& error, const QString& sql, bool wasInTransaction) const
{
    if (!m_db.isValid())
        return;
    // A failure the server did not answer (no SQLSTATE) may leave the
    // connection looking open: a broken socket is not always noticed as a
    // closed one. An empty statement tells; a connection that cannot run it
    // is closed, and counts as lost.
    if (m_db.isOpen() && error.nativeErrorCode().isEmpty()) {
        PGconn* conn = libpqConnection(m_db);
        PGresult* r = PQexec(conn, "");
        const bool answers = PQresultStatus(r) == PGRES_EMPTY_QUERY;
        PQclear(r);
        if (!answers) {
            QSqlDatabase handle = m_db;
            handle.close();
        }
    }
    if (m_db.isOpen())
        return;
    QString raw = error.databaseText();
    if (raw.isEmpty())
        raw = error.driverText();
    raw = raw.trimmed();
    const bool unknown = commits(sql) || (!wasInTransaction && !controlsTransaction(sql));
    if (m_loss) {
        m_loss->inTransaction = m_loss->inTransaction || wasInTransaction;
        m_loss->outcomeUnknown = m_loss->outcomeUnknown || unknown;
        if (m_loss->serverText.isEmpty())
            m_loss->serverText = raw;
    } else {
        m_loss = ConnectionLoss{QDateTime::currentDateTime(), wasInTransaction, unknown, raw};
    }
    throw ConnectionLostError(connectionLostMessage(), raw, error.nativeErrorCode());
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
    const bool wasInTransaction = transactionOpen();
    const auto failed = [&](const QSqlError& error) {
        failIfLost(error, sql, wasInTransaction);
        fail(error, sql);
    };
    // Not forward-only: the driver would then fetch row by row and leave the
    // connection busy until the last row is read, so that the session could
    // not tell whether a transaction is open, and the next statement would
    // cut the rows of this one short. Results here are small and read whole.
    QSqlQuery q(m_db);
    if (params.isEmpty()) {
        if (!q.exec(sql))
            failed(q.lastError());
        return q;
    }
    // The driver looks for placeholders in comments too ("10:30" in a note
    // would be one), so they do not reach it.
    if (!q.prepare(withoutComments(sql)))
        failed(q.lastError());
    bind(q, placeholders(sql), params);
    if (!q.exec())
        failed(q.lastError());
    return q;
}

void Database::bind(QSqlQuery& q, const QStringList& holders, const SqlParams& params)
{
    for (const QString& holder : holders) {
        const auto it = std::find_if(params.begin(), params.end(),
                                     [&](const auto& p) { return p.first.compare(holder, Qt::CaseInsensitive) == 0; });
        if (it == params.end())
            throw AppError(QStringLiteral("Parâmetro :%1 não informado.").arg(holder));
        // The driver writes the values into the text of the statement it
        // sends, where a NUL would end the text halfway.
        if (it->second.metaType().id() == QMetaType::QString && it->second.toString().contains(QChar(0)))
            throw AppError(QStringLiteral("O texto informado contém um caractere nulo (código 0) e não pode ser "
                                          "enviado ao banco de dados."));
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
    if (!p.query->prepare(withoutComments(sql))) {
        failIfLost(p.query->lastError(), sql, transactionOpen());
        fail(p.query->lastError(), sql);
    }
    return *m_prepared.insert(sql, std::move(p));
}

void Database::forgetPrepared()
{
    m_prepared.clear();
}

std::shared_ptr<QSqlQuery> Database::execPrepared(const QString& sql, const SqlParams& params)
{
    ensureOpen();
    const bool wasInTransaction = transactionOpen();
    for (int attempt = 0;; ++attempt) {
        Prepared& p = prepared(sql);
        p.lastUse = ++m_uses;
        const std::shared_ptr<QSqlQuery> q = p.query;
        bind(*q, p.placeholders, params);
        if (q->exec())
            return q;
        const QSqlError error = q->lastError();
        failIfLost(error, sql, wasInTransaction);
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

PGconn* libpqConnection(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    // The driver hands out libpq's connection (PGconn is struct pg_conn).
    if (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0)
        throw AppError(QStringLiteral("Driver de banco de dados não suportado."));
    return *static_cast<PGconn* const*>(handle.data());
}

PGTransactionStatusType transactionStatus(const QSqlDatabase& db)
{
    return PQtransactionStatus(libpqConnection(db));
}

} // namespace

bool Database::transactionOpen() const
{
    if (!isAttached())
        return false;
    const PGTransactionStatusType st = transactionStatus(m_db);
    return st == PQTRANS_INTRANS || st == PQTRANS_INERROR || st == PQTRANS_ACTIVE;
}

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

void Database::rememberSession()
{
    // A failed transaction refuses every statement; what it set is undone
    // with it anyway.
    if (!isAttached() || transactionStatus(m_db) == PQTRANS_INERROR)
        return;
    RememberedSession r;
    try {
        QSqlQuery q = exec(QStringLiteral("SELECT pg_backend_pid(),"
                                          "       (extract(epoch FROM clock_timestamp()) * 1000000)::bigint::text,"
                                          "       CASE WHEN current_user <> session_user THEN current_user::text END"));
        if (q.next()) {
            r.backendPid = q.value(0).toInt();
            r.seenAt = q.value(1).toString();
            r.role = q.value(2).toString();
        }
        // The server lists the settings a session changed, but not the
        // suite's own (custom settings): those are asked for by name.
        QSqlQuery settings = exec(
            QStringLiteral("SELECT name, setting FROM pg_settings WHERE source = 'session' AND name <> 'role'"
                           " UNION ALL "
                           "SELECT s.name, current_setting(s.name, true)"
                           "  FROM unnest(ARRAY['zarlo.sessao', 'zarlo.empresa', 'zarlo.no_insert', 'zarlo.no_update',"
                           "                    'zarlo.no_delete', 'zarlo.recepcao_triangular']) AS s(name)"
                           " WHERE current_setting(s.name, true) IS NOT NULL"));
        while (settings.next())
            r.settings.append({settings.value(0).toString(), settings.value(1).toString()});
    } catch (const AppError&) {
        return; // what was noted before stays
    }
    m_remembered = r;
}

void Database::restoreSession()
{
    const RememberedSession was = m_remembered;
    // After a network drop the server may still keep the old session, with
    // the locks of its unfinished transaction, until it notices. Ended here
    // while the login (not the application role) is the current user, so
    // that its start can be seen: a session with the same number that
    // started after it was last seen alive is someone else's.
    if (was.backendPid != 0) {
        try {
            exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                                " WHERE pid = :pid::integer"
                                "   AND (extract(epoch FROM backend_start) * 1000000)::bigint <= :visto::bigint"
                                "   AND pid <> pg_backend_pid()"),
                 {{QStringLiteral("pid"), was.backendPid}, {QStringLiteral("visto"), was.seenAt}});
        } catch (const ConnectionLostError&) {
            throw;
        } catch (const AppError&) {
            // Not ours to end (another login): the server ends it in time.
        }
    }
    for (const auto& [name, value] : was.settings) {
        exec(QStringLiteral("SELECT set_config(:nome::text, :valor::text, false)"),
             {{QStringLiteral("nome"), name}, {QStringLiteral("valor"), value}});
    }
    if (!was.role.isEmpty())
        exec(QStringLiteral("SELECT set_config('role', :papel::text, false)"), {{QStringLiteral("papel"), was.role}});
    rememberSession();
}

void Database::reopen()
{
    // The statements kept prepared belong to the session that is gone.
    forgetPrepared();
    m_db.close();
    // The same server, login and options; the wait for an unreachable server
    // is bounded so that the screen does not hang for minutes.
    const QString options = m_db.connectOptions();
    if (!options.contains(QLatin1String("connect_timeout")))
        m_db.setConnectOptions(options + (options.isEmpty() ? QString() : QStringLiteral(";")) +
                               QStringLiteral("connect_timeout=10"));
    const bool opened = m_db.open();
    m_db.setConnectOptions(options);
    if (!opened) {
        const QSqlError e = m_db.lastError();
        throw ConnectionLostError(QStringLiteral("Não foi possível refazer a conexão com o banco de dados.\n"
                                                 "Verifique a rede e o servidor e tente novamente."),
                                  (e.databaseText().isEmpty() ? e.driverText() : e.databaseText()).trimmed(),
                                  e.nativeErrorCode());
    }
    restoreSession();
}

Database::Reconnection Database::ensureConnected(Probe probe)
{
    if (!m_db.isValid())
        throw AppError(QStringLiteral("Sem conexão com o banco de dados."));
    if (m_db.isOpen() && probe == Probe::RoundTrip) {
        PGconn* conn = libpqConnection(m_db);
        const bool wasInTransaction = transactionOpen();
        PGresult* r = PQexec(conn, "");
        const bool answers = PQresultStatus(r) == PGRES_EMPTY_QUERY;
        PQclear(r);
        if (!answers) {
            if (!m_loss)
                m_loss = ConnectionLoss{QDateTime::currentDateTime(), wasInTransaction, false,
                                        QString::fromUtf8(PQerrorMessage(conn)).trimmed()};
            m_db.close();
        }
    }
    if (m_db.isOpen())
        return Reconnection::NotNeeded;
    if (!m_loss)
        m_loss = ConnectionLoss{QDateTime::currentDateTime(), false, false, QString()};
    reopen();
    Q_EMIT reconnected();
    return Reconnection::Reopened;
}

std::optional<ConnectionLoss> Database::takeConnectionLoss()
{
    std::optional<ConnectionLoss> loss;
    std::swap(loss, m_loss);
    return loss;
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
