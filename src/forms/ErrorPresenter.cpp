#include "ErrorPresenter.h"

#include "Database.h"
#include "Errors.h"
#include "SuiteRoutines.h"

ErrorPresenter::ErrorPresenter(Database& db, SuiteRoutines& routines, seam::Dialogs& dialogs)
    : m_db(db), m_routines(routines), m_dialogs(dialogs)
{
}

QString ErrorPresenter::rawMessage(const std::exception& error)
{
    if (const auto* app = dynamic_cast<const AppError*>(&error))
        return app->message();
    return QString::fromLocal8Bit(error.what());
}

QString ErrorPresenter::clipboardText(const QString& shown, const QString& technical)
{
    return QStringList{QStringLiteral("****** Mensagem Exibida ******"), shown, QString(),
                       QStringLiteral("****** Mensagem Técnica ******"), technical}
        .join(QLatin1Char('\n'));
}

void ErrorPresenter::translate(const std::exception& error)
{
    const QString raw = rawMessage(error);
    m_technical = raw;
    QString shown;
    try {
        // A failed transaction refuses every statement until it is rolled
        // back, and nothing in it can be committed any more.
        m_db.rollbackFailedTransaction();
        shown = m_routines.mensagemErro(raw);
    } catch (const std::exception&) {
        // Without the database (connection lost, say) the user still learns
        // what happened: show the error as it came.
        shown = raw;
    }
    if (shown.trimmed().isEmpty())
        shown = raw;
    m_dialogs.showErrorDetails(shown, raw);
}
