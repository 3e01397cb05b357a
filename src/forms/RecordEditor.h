#pragma once

#include <QString>

#include <functional>
#include <optional>

class Dataset;
struct Session;

// What the record-detail forms do with their record: the session's edit
// restrictions, saving and deleting inside a unit of work, and whether
// leaving would lose changes. No widgets: the forms call it.
class RecordEditor {
public:
    explicit RecordEditor(Session& session) : m_session(session) {}

    void setMainTable(Dataset* table) { m_table = table; }
    Dataset* mainTable() const { return m_table; }

    // Reads NO_Insert, NO_Update and NO_Delete of the session.
    void readRestrictions();
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;

    // Called inside the unit of work, before it is committed: 0 after a
    // save, 1 after a deletion.
    std::function<void(int)> OnCommit;
    // Runs the commit of the unit of work (`commit`); a form may wrap it to
    // do something just before the commit and to answer its failure (send a
    // document to a peer, and tell the peer the opposite when the commit
    // fails). Empty: the commit runs as it is.
    std::function<void(const std::function<void()>& commit)> AroundCommit;
    // Called when the user's changes are dropped.
    std::function<void()> OnCancel;

    // Saves the record: posts it, writes the cached change, OnCommit(0),
    // commits. On error everything is rolled back, the record is editable
    // again with its changes kept, and the error goes on.
    //
    // When the caller has a transaction open already (to hold a lock on the
    // record while it is edited, say), that transaction is the unit of work:
    // a failure undoes only what the save did and leaves the caller's
    // transaction open, locks and all; a save that succeeds commits it.
    void grava();
    // Deletes the current record after "Deseja excluir registro?" (or with
    // the answer given). True when it was deleted.
    bool exclui(std::optional<bool> answer = std::nullopt);

    // Whether leaving now would lose changes.
    bool hasChanges() const;
    enum class CloseChoice { Save, Discard, Stay };
    // "Dados alterados. Deseja gravar o registro?"
    CloseChoice askClose(const QString& question) const;
    // Drops the changes (the edit, and the cached ones).
    void discard();

private:
    Dataset& table() const;
    // Runs `work` in the session's unit of work and commits; on error rolls
    // back, runs `afterRollback` and lets the error go on.
    void inUnitOfWork(const std::function<void()>& work, const std::function<void()>& afterRollback);

    Session& m_session;
    Dataset* m_table = nullptr;
};
