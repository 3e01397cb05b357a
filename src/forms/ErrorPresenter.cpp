#include "ErrorPresenter.h"

#include "Database.h"
#include "Errors.h"
#include "Session.h"
#include "SuiteRoutines.h"
#include "TF_ProcessarContabilizacaoInconsistencia.h"

#include <QStringList>

#include <functional>

ErrorPresenter::ErrorPresenter(Session& session) : m_session(session) {}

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

bool ErrorPresenter::isAccountingInconsistency(const QString& rawMessage)
{
    return rawMessage.contains(QLatin1String("CTB_ONLINE"), Qt::CaseSensitive);
}

void ErrorPresenter::translate(const std::exception& error)
{
    const auto* lost = dynamic_cast<const ConnectionLostError*>(&error);
    if (lost || m_session.db.connectionLost()) {
        presentLostConnection(lost ? lost->message() : Database::connectionLostMessage(),
                              lost ? lost->serverText() : rawMessage(error));
        return;
    }
    const QString raw = rawMessage(error);
    m_technical = raw;
    if (isAccountingInconsistency(raw))
        presentInconsistencies(raw);
    else
        showError(raw, raw);
}

void ErrorPresenter::showError(const QString& raw, const QString& technical)
{
    QString shown;
    try {
        // A failed transaction refuses every statement until it is rolled
        // back, and nothing in it can be committed any more.
        m_session.db.rollbackFailedTransaction();
        shown = m_session.routines.mensagemErro(raw);
    } catch (const std::exception&) {
        // Without the database the user still learns what happened: the
        // error as it came, or plainly that the connection went away.
        shown = m_session.db.connectionLost() ? Database::connectionLostMessage() : raw;
    }
    if (shown.trimmed().isEmpty())
        shown = raw;
    try {
        m_session.ui.dialogs.showErrorDetails(shown, technical);
    } catch (...) {
        // Nothing is left to tell the user with.
    }
}

// Nothing can be translated through a connection that is gone: the user
// reads the plain message (the server's own text stays in the technical
// details), and once the dialog is closed the connection is opened again,
// so that the next action works. When the server is still away, the next
// action says so again and tries again.
void ErrorPresenter::presentLostConnection(const QString& shown, const QString& serverText)
{
    m_technical = serverText.isEmpty() ? shown : serverText;
    try {
        m_session.ui.dialogs.showErrorDetails(shown, m_technical);
    } catch (...) {
    }
    try {
        m_session.db.ensureConnected();
    } catch (...) {
        // Still unreachable.
    }
}

// The posting was rolled back; what its triggers collected is in the
// session's pending list. Stored, listed when there is anything to list, and
// cleared in any case: a list left behind would greet the next failure on any
// workstation with rows that are not its own.
//
// The work runs in a transaction of its own. The clean-up empties the whole
// table, so the copied rows stay uncommitted until then: another
// workstation's clean-up can neither see nor delete them, and nothing is left
// in the table if the program dies with the list open.
//
// When something on the way fails, the clean-up still runs and the user gets
// the posting's own error in the error dialog, with what failed appended to
// the technical text.
void ErrorPresenter::presentInconsistencies(const QString& raw)
{
    Database& db = m_session.db;
    QStringList failures;
    const auto attempt = [&failures](const std::function<void()>& step) {
        try {
            step();
        } catch (const std::exception& e) {
            failures << rawMessage(e);
        } catch (...) {
            failures << QStringLiteral("erro desconhecido");
        }
    };

    bool ownTransaction = false;
    attempt([&] {
        db.rollbackFailedTransaction();
        ownTransaction = !db.inTransaction();
        if (ownTransaction)
            db.begin();
    });
    if (failures.isEmpty()) {
        // A statement that fails here undoes only its own part, so that the
        // clean-up can still run in the same transaction.
        attempt([&] {
            db.withSavepoint([&] {
                m_session.routines.gravaInconsistencia();
                showInconsistencyList();
            });
        });
    }
    attempt([&] {
        db.rollbackFailedTransaction();
        m_session.routines.zeraInconsistenciaELimpa();
        if (ownTransaction && db.inTransaction())
            db.commit();
    });
    if (failures.isEmpty())
        return;

    attempt([&] {
        if (ownTransaction && db.inTransaction())
            db.rollback();
    });
    showError(raw, (QStringList{raw} + failures).join(QStringLiteral("\n\n")));
}

void ErrorPresenter::showInconsistencyList()
{
    // Created for this one showing and released afterwards.
    TF_ProcessarContabilizacaoInconsistencia form(m_session);
    form.load();
    if (form.hasRows())
        form.showModal();
}
