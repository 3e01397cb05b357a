#pragma once

#include <QString>
#include <QStringList>

// What the host is told on its command line and in its environment.
struct HostOptions {
    QString database;
    QString host; // host name or socket folder
    int port = 5432;
    QString user;
    QString password;     // from the environment; asked for when missing
    QString rolePassword; // password of the application role
    int language = 1;
    int company = 1;
    bool modeless = false;
    QString screenshot; // PNG to write, then quit
    int screenshotDelayMs = 1500;
    QString library; // path of libexpedicao

    // Parses the arguments (after the program name); returns an error text,
    // empty when all is well.
    QString parse(const QStringList& arguments);
    static QString usage();
};
