/*
 * Saves and deletes the form's main Dataset inside one unit of work on the session's database: a
 * transaction of its own, or a savepoint when the caller already has one open. grava and exclui
 * pass their steps to inUnitOfWork, which commits either directly or through AroundCommit; on any
 * exception it rolls back, runs a restore step and rethrows. The dataset's cached updates are
 * committed only after inUnitOfWork returns normally. hasChanges, askClose and discard serve a
 * form that is being left.
 */
#include "RecordEditor.h"

#include "Database.h"
#include "Dataset.h"
#include "Errors.h"
#include "Session.h"
#include "SharedServices.h"
#include "SuiteRoutines.h"

#include <QCoreApplication>

Dataset& RecordEditor::table() const
{
    // Any save, deletion or question that needs the table requires setMainTable first; without it
    // this throws AppError.
    if (!m_table)
        throw AppError(QStringLiteral("Formulário sem tabela principal."));
    return *m_table;
}

void RecordEditor::readRestrictions()
{
    const SuiteRoutines::Restricoes r = m_session.routines.restricoesEdicao();
    NO_Insert = r.noInsert;
    NO_Update = r.noUpdate;
    NO_Delete = r.noDelete;
}

void RecordEditor::inUnitOfWork(const std::function<void()>& work, const std::function<void()>& afterRollback)
{
    Database& db = m_session.db;
    // An open transaction means the caller's locks must survive a failure, so only a savepoint is
    // set.
    const bool callersTransaction = db.inTransaction();
    if (callersTransaction)
        db.exec(QStringLiteral("SAVEPOINT expedicao_grava"));
    else
        db.begin();
    bool commitTried = false;
    // commitTried tells a failure of the commit itself apart from a failure before it, which
    // decides how to undo.
    const auto commit = [&] {
        commitTried = true;
        db.commit();
    };
    try {
        work();
        // With AroundCommit set, the commit happens only if the wrapper calls `commit`.
        if (AroundCommit)
            AroundCommit(commit);
        else
            commit();
    } catch (...) {
        try {
            // A commit that fails ends the transaction; before it, only the
            // save's own statements go when the transaction is the caller's.
            if (callersTransaction && !commitTried) {
                db.exec(QStringLiteral("ROLLBACK TO SAVEPOINT expedicao_grava"));
                db.exec(QStringLiteral("RELEASE SAVEPOINT expedicao_grava"));
            } else if (db.inTransaction()) {
                db.rollback();
            }
        } catch (...) {
            // The error that brought us here is the one to report.
        }
        // Runs even when the rollback itself threw, because that second error is swallowed above.
        afterRollback();
        throw;
    }
}

void RecordEditor::grava()
{
    Dataset& t = table();
    inUnitOfWork(
        [&] {
            t.post();
            if (t.cachedUpdates())
                t.applyUpdates();
            if (OnCommit)
                OnCommit(0);
        },
        [&] {
            // The changes stay pending, so that saving again after a
            // correction writes them (an insert is still an insert).
            if (t.isOpen() && t.state() == Dataset::State::Browse && t.currentRow() >= 0)
                t.edit();
        });
    // An exception skips this line, so after a failure the cached changes stay pending for another
    // try.
    if (t.cachedUpdates())
        t.commitUpdates();
}

bool RecordEditor::exclui(std::optional<bool> answer)
{
    Dataset& t = table();
    if (!answer) {
        const seam::Button b =
            seam::ask(m_session.ui.dialogs, QCoreApplication::translate("BaseForm", "Deseja excluir registro?"),
                      seam::Button::Yes | seam::Button::No, seam::Button::Yes);
        // Only a Yes answer counts as consent to delete.
        answer = b == seam::Button::Yes;
    }
    if (!*answer)
        return false;
    inUnitOfWork(
        [&] {
            t.remove();
            if (t.cachedUpdates())
                t.applyUpdates();
            if (OnCommit)
                OnCommit(1);
        },
        [&] {
            // A failed deletion drops the cached removal, so the record is no longer pending
            // deletion.
            if (t.cachedUpdates())
                t.cancelUpdates();
        });
    if (t.cachedUpdates())
        t.commitUpdates();
    return true;
}

bool RecordEditor::hasChanges() const
{
    if (!m_table || !m_table->isOpen() || !m_table->cachedUpdates())
        return false;
    return m_table->hasPendingUpdates() || SharedServices::isRecordModified(m_table);
}

RecordEditor::CloseChoice RecordEditor::askClose(const QString& question) const
{
    switch (seam::ask(m_session.ui.dialogs, question, seam::Button::Yes | seam::Button::No | seam::Button::Cancel,
                      seam::Button::Yes)) {
    case seam::Button::Yes:
        return CloseChoice::Save;
    case seam::Button::No:
        return CloseChoice::Discard;
    // Cancel, or any other answer, keeps the form open.
    default:
        return CloseChoice::Stay;
    }
}

void RecordEditor::discard()
{
    if (!m_table || !m_table->isOpen())
        return;
    // The record's edit is dropped first, then the cached changes, and OnCancel runs last.
    m_table->cancel();
    if (m_table->cachedUpdates())
        m_table->cancelUpdates();
    if (OnCancel)
        OnCancel();
}
