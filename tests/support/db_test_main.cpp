// main() of the database and widget test programs.
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>

#include <cstdio>

// Setup runs before the tests and teardown after them; setup failure stops the program with code
// 1, teardown failure is only printed so the tests' result stands.
int main(int argc, char** argv)
{
    // Keeps a platform already chosen in the environment, otherwise offscreen, so widget tests
    // need no display.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    try {
        // The suite database is named after the program file's base name.
        testdb::createSuiteDatabase(QFileInfo(QString::fromLocal8Bit(argv[0])).baseName());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    const int rc = RUN_ALL_TESTS();
    try {
        testdb::dropSuiteDatabase();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return rc;
}
