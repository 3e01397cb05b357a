/*
 * Opens a database session without a screen for the benchmarks, runs administrator statements on
 * short-lived connections, and computes percentiles of timings. BenchSession opens a named Qt
 * connection, attaches the module's Database to it and enables the application role. It then
 * builds routines, shared services and the session over a recording interaction. The destructor
 * tears these down in reverse before closing the connection.
 */
#include "BenchSession.h"

#include "Errors.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>
#include <cmath>

// One object serves all five interaction interfaces. It answers each dialog with its default
// button, 0, false or an empty string, and shows nothing. It appends message texts, error
// summaries, prompts and placeholders for windows and previews to seen.
struct BenchSession::Quiet : seam::Dialogs, seam::Clock, seam::Workstation, seam::Sounds, seam::Printing {
    QStringList seen;

    seam::Button message(const seam::Message& m) override
    {
        seen << m.text;
        return m.defaultButton;
    }
    int showModal(QDialog&) override
    {
        seen << QStringLiteral("(a window)");
        return 0;
    }
    void showErrorDetails(const QString& shown, const QString&) override { seen << shown; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    int shippingPrompt(const seam::ShippingPrompt& p) override
    {
        seen << (p.text.isEmpty() ? QStringLiteral("(a question)") : p.text);
        return 0;
    }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    QString environmentVariable(const QString&) const override { return {}; }
    QString computerName() const override { return QStringLiteral("BENCH"); }
    QString tempFolder() const override { return QStringLiteral("/tmp"); }
    void play(const QString&) override {}
    void beep() override {}
    bool print(QTextDocument&, const QString&) override { return false; }
    bool printPages(const seam::PagedDocument&) override { return false; }
    void previewPages(const seam::PagedDocument&) override { seen << QStringLiteral("(a preview)"); }
};

BenchSession::BenchSession(const QString& socketDir, int port, const QString& database, const QString& user,
                           const QString& connectionName)
    : m_quiet(std::make_unique<Quiet>()), m_connection(connectionName)
{
    {
        // The handle lives in an inner scope so no copy of it outlives open(); the module's
        // Database then reaches the connection by name.
        QSqlDatabase host = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connection);
        host.setHostName(socketDir);
        host.setPort(port);
        host.setDatabaseName(database);
        host.setUserName(user);
        host.setPassword(qEnvironmentVariable("EXPEDICAO_PASSWORD"));
        if (!host.open())
            throw AppError(QStringLiteral("cannot connect: %1").arg(host.lastError().text()));
    }
    m_db.attach(m_connection);
    m_db.exec(QStringLiteral("SELECT zarlo.habilitar_papel('ZARLO_USER', :s::text)"),
              {{"s", qEnvironmentVariable("EXPEDICAO_ROLE_PASSWORD")}});
    m_routines = std::make_unique<SuiteRoutines>(m_db);
    m_routines->setNlsParameters(); // the session settings the suite's host makes
    m_ui = std::make_unique<seam::Interaction>(seam::Interaction{*m_quiet, *m_quiet, *m_quiet, *m_quiet, *m_quiet});
    m_services = std::make_unique<SharedServices>(m_db, *m_routines, *m_ui);
    m_session = std::make_unique<Session>(Session{m_db, *m_routines, *m_services, *m_ui});
}

BenchSession::~BenchSession()
{
    // The session, services and routines are built over the Database, so they go before it
    // detaches; the handle is again scoped so removeDatabase finds no copy still in use.
    m_session.reset();
    m_services.reset();
    m_routines.reset();
    m_db.detach();
    {
        QSqlDatabase host = QSqlDatabase::database(m_connection, false);
        host.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

QStringList BenchSession::takeMessages()
{
    return std::exchange(m_quiet->seen, {});
}

void Timings::sort()
{
    std::sort(ms.begin(), ms.end());
}

double Timings::percentile(double p) const
{
    if (ms.empty())
        return 0;
    // Nearest rank on sorted values, so sort() must come first: with 20 values, p 95 gives index
    // ceil(19) - 1 = 18 and p 50 gives 9; p 0 gives 0, and min keeps p above 100 on the last
    // value.
    const auto i = std::size_t(std::ceil(p / 100.0 * double(ms.size()))) - (p > 0 ? 1 : 0);
    return ms[std::min(i, ms.size() - 1)];
}

void adminExec(const QString& socketDir, int port, const QString& database, const QString& sql)
{
    // A fresh name per call keeps administrator connections apart; the error is kept and thrown
    // only after removeDatabase, so the connection is removed on failure too.
    const QString name = QStringLiteral("bench-admin-") + QUuid::createUuid().toString(QUuid::Id128);
    QString error;
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        admin.setHostName(socketDir);
        admin.setPort(port);
        admin.setDatabaseName(database);
        admin.setUserName(qEnvironmentVariable("EXPEDICAO_ADMIN_USER", QStringLiteral("postgres")));
        if (!admin.open()) {
            error = admin.lastError().text();
        } else {
            QSqlQuery q(admin);
            if (!q.exec(sql))
                error = q.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!error.isEmpty())
        throw AppError(QStringLiteral("administrator's statement failed: %1").arg(error));
}
