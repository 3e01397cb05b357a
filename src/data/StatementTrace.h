#pragma once

#include <QStringList>

#include <cstdio>

class Database;
struct pg_conn;

// Counts the statements a connection sends to the server, from the client
// library's trace of the protocol, for measuring what a piece of work costs.
// The driver sends a statement with parameters as "PREPARE", runs it as
// "EXECUTE" (once, or again for a statement kept prepared) and drops it as
// "DEALLOCATE": each EXECUTE counts, as does each statement sent without
// parameters; PREPARE and DEALLOCATE do not.
class StatementTrace {
public:
    explicit StatementTrace(Database& db);
    ~StatementTrace();
    StatementTrace(const StatementTrace&) = delete;
    StatementTrace& operator=(const StatementTrace&) = delete;

    // The statements sent since the trace started, simplified and cut to
    // 140 characters each.
    QStringList statements();

private:
    std::FILE* m_file = nullptr;
    pg_conn* m_conn = nullptr;
};
