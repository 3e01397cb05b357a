#pragma once

#include "Database.h"
#include "Interaction.h"
#include "Session.h"
#include "SharedServices.h"
#include "SuiteRoutines.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// A session of the module as the host opens it, for the benchmarks: the
// connection "host" with the application role enabled and the suite's
// session settings, and an interaction without a screen that shows nothing
// and notes every message and shipping prompt (a benchmark must not meet
// any).
class BenchSession {
public:
    // Connects as `user` (password in EXPEDICAO_PASSWORD, role password in
    // EXPEDICAO_ROLE_PASSWORD) under `connectionName` (one per thread when
    // several stations run at once); throws AppError when it cannot.
    BenchSession(const QString& socketDir, int port, const QString& database, const QString& user,
                 const QString& connectionName = QStringLiteral("host"));
    ~BenchSession();
    BenchSession(const BenchSession&) = delete;
    BenchSession& operator=(const BenchSession&) = delete;

    Session& session() { return *m_session; }
    Database& db() { return m_db; }

    // Messages and prompts met since the last call.
    QStringList takeMessages();

private:
    struct Quiet;
    std::unique_ptr<Quiet> m_quiet;
    Database m_db;
    std::unique_ptr<SuiteRoutines> m_routines;
    std::unique_ptr<SharedServices> m_services;
    std::unique_ptr<seam::Interaction> m_ui;
    std::unique_ptr<Session> m_session;
    QString m_connection;
};

// Sorted copies of timings (ms) and their percentiles.
struct Timings {
    std::vector<double> ms;
    double percentile(double p) const; // p in 0..100, of the sorted values
    void sort();
};

// Runs one statement as the cluster's administrator (setting up and clearing
// a benchmark's own rows); throws AppError with the server's message.
void adminExec(const QString& socketDir, int port, const QString& database, const QString& sql);
