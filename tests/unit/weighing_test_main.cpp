// main() of the weighing tests: timers, devices and sockets need an event
// loop, and none of these tests needs a database or a window.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStandardPaths>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Settings files the devices write (PORT.INI) go to a test folder, not
    // to the user's own configuration.
    QStandardPaths::setTestModeEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
