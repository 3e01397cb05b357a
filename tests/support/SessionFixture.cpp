/*
 * Opens and closes the per-test host connection, and for session tests routes errors reaching the
 * module's handler into errorsSeen. Teardown undoes setup in reverse order.
 */
#include "SessionFixture.h"

#include "ErrorGuard.h"
#include "Errors.h"
#include "TestDatabase.h"

#include <set>
#include <string>

void HostDatabaseTest::SetUp()
{
    testdb::openHostConnection(kHostConnection);
    db.attach(kHostConnection);
}

void HostDatabaseTest::TearDown()
{
    db.detach();
    testdb::closeConnection(kHostConnection);
}

void HostDatabaseTest::once(const char* key, const std::function<void()>& load)
{
    static std::set<std::string> loaded;
    // The key is inserted before load runs, so a load that fails or throws is never retried.
    if (!loaded.insert(key).second)
        return;
    load();
}

void HostDatabaseTest::loadOnce(const char* key, const QString& sql)
{
    once(key, [&sql] { testdb::adminExec(sql); });
}

void SessionTest::SetUp()
{
    HostDatabaseTest::SetUp();
    errors::setHandler([this](const std::exception& e) {
        const auto* app = dynamic_cast<const AppError*>(&e);
        errorsSeen << (app ? app->message() : QString::fromUtf8(e.what()));
    });
}

void SessionTest::TearDown()
{
    // Cleared before the fixture goes away, so a late error cannot reach its errorsSeen.
    errors::setHandler({});
    HostDatabaseTest::TearDown();
}
