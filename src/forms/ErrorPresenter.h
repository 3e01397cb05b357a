#pragma once

#include <QString>

#include <exception>

#include "Interaction.h"

class Database;
class SuiteRoutines;

// What the error presenter does with one error that escaped a handler: the
// raw text is kept as the technical text, the database turns it into the text
// the user reads, and the presenter's dialog shows both.
class ErrorPresenter {
public:
    ErrorPresenter(Database& db, SuiteRoutines& routines, seam::Dialogs& dialogs);

    void translate(const std::exception& error);

    // The raw text of an error: the driver's text for database errors.
    static QString rawMessage(const std::exception& error);
    // What "Copiar informações técnicas" puts on the clipboard.
    static QString clipboardText(const QString& shown, const QString& technical);

    const QString& sMensagemTecnica() const { return m_technical; }

private:
    Database& m_db;
    SuiteRoutines& m_routines;
    seam::Dialogs& m_dialogs;
    QString m_technical;
};
