#pragma once

#include "Database.h"
#include "ScriptedInteraction.h"
#include "Session.h"
#include "SharedServices.h"
#include "SuiteRoutines.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <functional>

// A test on the connection a host hands over: opened and attached as "host"
// before each test, detached and closed after it. Fixtures that need more
// override SetUp/TearDown and call these.
class HostDatabaseTest : public ::testing::Test {
protected:
    static inline const QString kHostConnection = QStringLiteral("host");

    void SetUp() override;
    void TearDown() override;

    // Runs `load` the first time a fixture of this program asks for `key`
    // (fixtures derived from one another share their data that way). A load
    // that fails is not tried again.
    static void once(const char* key, const std::function<void()>& load);
    // The same for administrative fixture SQL.
    static void loadOnce(const char* key, const QString& sql);

    Database db;
};

// The module's session over the scripted seam, as screens and logic objects
// receive it. Errors that reach the module's handler (those escaping a
// screen's guard) are recorded in errorsSeen instead of being shown.
class SessionTest : public HostDatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    ScriptedInteraction ui;
    SuiteRoutines routines{db};
    SharedServices services{db, routines, ui.seam};
    Session session{db, routines, services, ui.seam};
    QStringList errorsSeen;
};
