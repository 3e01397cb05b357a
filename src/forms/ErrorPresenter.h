#pragma once

#include <QString>

#include <exception>

struct Session;

// What the error presenter does with one error that escaped a handler: the
// raw text is kept as the technical text, the database turns it into the text
// the user reads, and the presenter's dialog shows both.
//
// A lost connection is not translated (there is no database to ask): the
// user reads a plain message, and the connection is opened again afterwards.
//
// A failed accounting posting ("CTB_ONLINE" in the error's text) is not shown
// as an error: the inconsistencies the posting's triggers collected are what
// the user needs, so they are stored, listed and then cleared.
class ErrorPresenter {
public:
    explicit ErrorPresenter(Session& session);

    // Never raises.
    void translate(const std::exception& error);

    // The raw text of an error: the driver's text for database errors.
    static QString rawMessage(const std::exception& error);
    // What "Copiar informações técnicas" puts on the clipboard.
    static QString clipboardText(const QString& shown, const QString& technical);
    // The mark of a failed accounting posting in an error's text.
    static bool isAccountingInconsistency(const QString& rawMessage);

    const QString& sMensagemTecnica() const { return m_technical; }

private:
    void showError(const QString& raw, const QString& technical);
    void presentLostConnection(const QString& shown, const QString& serverText);
    void presentInconsistencies(const QString& raw);
    void showInconsistencyList();

    Session& m_session;
    QString m_technical;
};
