#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

// Named values bound to the ":NAME" placeholders of a statement. Names are
// written without the colon and matched without regard to case:
// {{"EMPRESA", 1}}. A placeholder without a value is an error.
using SqlParams = QList<std::pair<QString, QVariant>>;

// Settings for a connection the module opens by itself (only when no host
// connection was handed over).
struct ConnectionSettings {
    QString databaseName;
    QString host; // host name or socket folder
    int port = 5432;
    QString user;
    QString password;
    QString rolePassword; // password of the application role ZARLO_USER
    int defaultCompany = 1;
};

// What was known when the connection was lost. The server undoes whatever
// was not committed; whether work that was committing at that moment (a
// COMMIT, or a statement outside a transaction) is in the database can only
// be read back once the connection is open again.
struct ConnectionLoss {
    QDateTime when;
    bool inTransaction = false;  // a transaction was open: its uncommitted work is gone
    bool outcomeUnknown = false; // the statement that met the loss may have committed
    QString serverText;          // what the driver reported (technical details)
};

// The shared database object ("Data_Base"): the one connection every screen
// of the module works on. Normally it is attached to the host's own open
// connection, so that the module's statements run in the host's session and
// transaction. It also keeps the session parameter list (NAME=VALUE lines).
class Database : public QObject {
    Q_OBJECT
public:
    explicit Database(QObject* parent = nullptr);
    ~Database() override;

    // Attaches to the host's open connection, known by its connection name.
    void attach(const QString& hostConnectionName);
    // Detaches from the host's connection (or closes the own one).
    void detach();
    bool isAttached() const { return m_db.isValid() && m_db.isOpen(); }

    // --- A lost connection ---
    // The connection this object works on was lost and is not open again:
    // every statement is refused with ConnectionLostError until
    // ensureConnected() opens it again.
    bool connectionLost() const { return m_db.isValid() && !m_db.isOpen(); }
    enum class Probe {
        Status,   // what the connection already knows (no round trip)
        RoundTrip // one empty statement to the server, to find a loss nobody met yet
    };
    enum class Reconnection { NotNeeded, Reopened };
    // At a point where no work is under way (before a reading, on a button):
    // opens a lost connection again with the same server, database, login
    // and options, and sets the session up as it was (the application role,
    // the session settings: company, date style and the session's key, so
    // that its rows are its own again). The host's own connection is the one
    // reopened, so the host works on the new session too. A session left
    // behind on the server by a network drop is ended, so that its locks go
    // with it. Throws ConnectionLostError when the server cannot be reached.
    Reconnection ensureConnected(Probe probe = Probe::Status);
    // The loss met since the last call (or nothing); the reading that was
    // interrupted reads back what it wrote when outcomeUnknown is set.
    std::optional<ConnectionLoss> takeConnectionLoss();
    const std::optional<ConnectionLoss>& connectionLoss() const { return m_loss; }
    // Notes the session's settings and application role, to be set again on
    // a reopened connection. Done on attaching and after the suite's
    // connection step; call it after changing a session setting by hand.
    void rememberSession();
    // The user's text for a lost connection.
    static QString connectionLostMessage();

    // Opens a connection of the module's own and runs the connection step.
    void openOwn(const ConnectionSettings& settings);

    // Opens `db` (registered with its driver) with the settings' server and
    // login; throws DatabaseError with the server's reason when it cannot.
    static void openLogin(QSqlDatabase& db, const ConnectionSettings& settings);
    // The suite's connection step, the same for the host's session and the
    // module's own: enable the application role, set the session's NLS
    // settings and the company.
    void startSuiteSession(const QString& rolePassword, int company);

    // The session parameter list. It may only be replaced while detached.
    const QStringList& parameters() const { return m_parameters; }
    void setParameters(const QStringList& lines);
    // Value of NAME in the parameter list; null when the key is missing.
    QString parameter(const QString& name) const;

    // Runs one statement with its named parameters; throws DatabaseError.
    QSqlQuery exec(const QString& sql, const SqlParams& params = {}) const;
    // Runs a statement kept prepared for the session: the server parses and
    // plans it once and reuses the plan, and each run is one round trip
    // instead of three (prepare, execute, release). For the statements run
    // again and again (the screens' queries, the label reading). The result
    // is shared with the next run of the same text: read it before running
    // that statement again.
    std::shared_ptr<QSqlQuery> execPrepared(const QString& sql, const SqlParams& params = {});
    // First column of the first row; a null QVariant when there is no row.
    // The statement is kept prepared (execPrepared).
    QVariant scalar(const QString& sql, const SqlParams& params = {});

    bool inTransaction() const;
    void begin();
    void commit();
    void rollback();
    // A transaction that failed can only be rolled back; do so, so that the
    // session can run statements again (used before presenting an error).
    void rollbackFailedTransaction();
    // Commits what is pending, if anything is.
    void commitPending();
    // Runs `work`; inside an open transaction, a failure of it undoes only its
    // own statements (the transaction stays usable) before the error goes on.
    void withSavepoint(const std::function<void()>& work);

    // A second connection with the same server, database and login as this
    // one, for work that must survive a rollback of this session.
    QSqlDatabase cloneConnection(const QString& connectionName) const;

    QSqlDatabase connection() const { return m_db; }

    // The ":NAME" placeholders of a statement, in order of first appearance
    // (text in quotes, comments and "::type" casts are not placeholders).
    static QStringList placeholders(const QString& sql);
    // The statement without its comments (text in quotes kept as it is).
    static QString withoutComments(const QString& sql);

Q_SIGNALS:
    // Emitted before the connection goes away: datasets open on it close.
    void aboutToDetach();
    // Emitted after ensureConnected() opened a lost connection again: what
    // a screen shows may be read again.
    void reconnected();

private:
    void ensureOpen() const;
    [[noreturn]] void fail(const QSqlError& error, const QString& sql) const;
    // A failed statement that lost the connection: notes the loss and throws
    // ConnectionLostError. `wasInTransaction` is the transaction state before
    // the statement ran.
    void failIfLost(const QSqlError& error, const QString& sql, bool wasInTransaction) const;
    bool transactionOpen() const;
    void reopen();
    void restoreSession();
    // Binds the ":NAME" placeholders of `sql` from `params`.
    static void bind(QSqlQuery& q, const QStringList& holders, const SqlParams& params);
    struct Prepared {
        std::shared_ptr<QSqlQuery> query;
        QStringList placeholders;
        quint64 lastUse = 0;
    };
    Prepared& prepared(const QString& sql);
    void forgetPrepared();

    QSqlDatabase m_db;
    QHash<QString, Prepared> m_prepared; // by statement text
    quint64 m_uses = 0;
    QString m_ownConnectionName; // set while the module's own connection is open
    QStringList m_parameters;

    // The session as it was set up, for a reopened connection.
    struct RememberedSession {
        int backendPid = 0;
        QString seenAt; // when it was seen alive, in µs since 1970
        QString role;   // the application role enabled, when one is
        QList<std::pair<QString, QString>> settings;
    };
    RememberedSession m_remembered;
    mutable std::optional<ConnectionLoss> m_loss;
};

// The session's unit of work: starts a transaction unless one is already open,
// commits on commit(), and rolls the session's transaction back when it goes
// out of scope uncommitted (an error is on its way).
class TransactionGuard {
public:
    explicit TransactionGuard(Database& db);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    void commit();
    bool startedHere() const { return m_started; }

private:
    Database& m_db;
    bool m_started = false;
    bool m_done = false;
};
