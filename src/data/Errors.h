#pragma once

#include <QString>
#include <stdexcept>

// An error raised on purpose with a message for the user ("Sequence x não
// existe!"). Reaches the error presenter like any other error.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// A statement failed on the server (or the connection did). `message()` holds
// the driver's raw text, which the error presenter hands to the database to
// translate; `sqlState()` the five-character SQLSTATE when the server gave one.
class DatabaseError : public AppError {
public:
    DatabaseError(const QString& rawText, const QString& sqlState, const QString& statement)
        : AppError(rawText), m_sqlState(sqlState), m_statement(statement)
    {}
    const QString& sqlState() const { return m_sqlState; }
    const QString& statement() const { return m_statement; }

private:
    QString m_sqlState;
    QString m_statement;
};

// The connection to the database went away (the server restarted or stopped,
// the network dropped, the session was ended on the server). `message()` is
// the clear text for the user; `serverText()` what the driver said, for the
// technical details only.
class ConnectionLostError : public DatabaseError {
public:
    ConnectionLostError(const QString& message, const QString& serverText, const QString& sqlState)
        : DatabaseError(message, sqlState, QString()), m_serverText(serverText)
    {}
    const QString& serverText() const { return m_serverText; }

private:
    QString m_serverText;
};

// Ends an action silently after the user has already been told why (the
// message box came first). Never shown by the error presenter.
class ActionAborted : public std::exception {
public:
    const char* what() const noexcept override { return "action aborted"; }
};
