#pragma once

#include <QString>

// A database of its own for a fuzz target that reads the plant's tables:
// a copy of the suite's template on the test cluster (the one CTest starts,
// or the one tools/fuzz.sh starts), dropped when the program ends. The
// cluster is named by the test environment: EXPEDICAO_TEST_PGHOST (socket
// folder) and EXPEDICAO_TEST_PGPORT_FILE or EXPEDICAO_TEST_PGPORT.
namespace fuzzdb {

// Creates the database and opens a connection to it as the test login with
// the application role, registered under `connectionName`. Ends the program
// with a message when the cluster cannot be reached.
void openSuiteConnection(const QString& programName, const QString& connectionName);

} // namespace fuzzdb
