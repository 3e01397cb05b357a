#pragma once

#include <QDateTime>

#include <optional>

class BoxReading;
class Database;

// Where one reading writes.
//
// A reading on its own commits what an earlier action left pending when it
// starts, writes in autocommit while it only reads (and closes a stoppage),
// opens a transaction before the writes that stand or fall together
// (begin()), and commits them (commit()); a reading that ends otherwise takes
// its writes back.
//
// Inside a unit (ReadingUnit) the reading takes a savepoint of its own when
// it starts: commit() releases it and never commits, and a reading that ends
// otherwise (refused part-way, an error) goes back to it, so that none of its
// own rows stay while the unit's earlier readings do.
class ReadingTransaction {
public:
    ReadingTransaction(Database& db, bool inUnit);
    ~ReadingTransaction();
    ReadingTransaction(const ReadingTransaction&) = delete;
    ReadingTransaction& operator=(const ReadingTransaction&) = delete;

    void begin();
    void commit();
    // Takes back what the reading wrote; after an error of the session too.
    void rollback() noexcept;
    bool done() const { return m_done; }

private:
    Database& m_db;
    bool m_inUnit;
    bool m_began = false;
    bool m_done = false;
};

// Readings that stand or fall together (a hook rack, the labels of a
// multiple-label unit, a weighed unit): the unit commits what is pending and
// opens one transaction; the readings inside it never commit, each one's
// failure takes back only its own rows; commit() commits them all once, and
// a unit left without commit() rolls them all back. Units nest: a unit inside
// another takes a savepoint, its commit() keeps its readings in the outer
// unit and leaving it without commit() takes back only its own; only the
// outermost unit commits.
//
// The stoppage a reading closes (a label read ends the manifest's stoppage)
// does not stand or fall with the unit: the outermost unit writes it when it
// ends, committed or not.
class ReadingUnit {
public:
    explicit ReadingUnit(BoxReading& reading);
    ~ReadingUnit();
    ReadingUnit(const ReadingUnit&) = delete;
    ReadingUnit& operator=(const ReadingUnit&) = delete;

    void commit();

private:
    void end() noexcept;

    BoxReading& m_reading;
    bool m_owner = false;
    bool m_done = false;
};
