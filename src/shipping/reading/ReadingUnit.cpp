#include "ReadingUnit.h"

#include "BoxReading.h"
#include "Database.h"

namespace {

const QString kLeitura = QStringLiteral("leitura");
const QString kUnidade = QStringLiteral("unidade_leitura");

void savepoint(Database& db, const QString& name)
{
    db.exec(QStringLiteral("SAVEPOINT ") + name);
}

void release(Database& db, const QString& name)
{
    db.exec(QStringLiteral("RELEASE SAVEPOINT ") + name);
}

// Back to the savepoint, which goes too; the transaction stays usable.
void backTo(Database& db, const QString& name)
{
    db.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
    release(db, name);
}

} // namespace

// --- One reading ---

ReadingTransaction::ReadingTransaction(Database& db, bool inUnit) : m_db(db), m_inUnit(inUnit)
{
    // A reading on its own starts from a clean session: what an earlier
    // action left pending is committed. Inside a unit the owner decides.
    if (m_inUnit)
        savepoint(m_db, kLeitura);
    else
        m_db.commitPending();
}

ReadingTransaction::~ReadingTransaction()
{
    rollback();
}

void ReadingTransaction::begin()
{
    // On its own, a reading writes in autocommit until it needs several
    // statements to stand or fall together; in a unit its savepoint is there.
    if (m_inUnit || m_began || m_done)
        return;
    m_db.begin();
    m_began = true;
}

void ReadingTransaction::commit()
{
    if (m_done)
        return;
    m_done = true;
    if (m_inUnit)
        release(m_db, kLeitura);
    else if (m_began)
        m_db.commit();
}

void ReadingTransaction::rollback() noexcept
{
    if (m_done)
        return;
    m_done = true;
    try {
        if (!m_db.isAttached())
            return;
        if (m_inUnit)
            backTo(m_db, kLeitura);
        else if (m_began)
            m_db.rollback();
        else
            m_db.rollbackFailedTransaction();
    } catch (...) {
        // The error that brought us here is the one worth reporting.
    }
}

// --- Units of readings ---

ReadingUnit::ReadingUnit(BoxReading& reading) : m_reading(reading)
{
    Database& db = m_reading.db();
    if (m_reading.m_unitDepth == 0) {
        db.commitPending();
        db.begin();
        m_owner = true;
    } else {
        savepoint(db, kUnidade);
    }
    ++m_reading.m_unitDepth;
}

ReadingUnit::~ReadingUnit()
{
    if (!m_done) {
        try {
            Database& db = m_reading.db();
            if (db.isAttached() && db.inTransaction()) {
                if (m_owner)
                    db.rollback();
                else
                    backTo(db, kUnidade);
            }
        } catch (...) {
            // The error that unwound us is the one worth reporting.
        }
    }
    end();
}

void ReadingUnit::commit()
{
    if (m_done)
        return;
    Database& db = m_reading.db();
    if (m_owner)
        db.commit();
    else
        release(db, kUnidade);
    m_done = true;
}

void ReadingUnit::end() noexcept
{
    --m_reading.m_unitDepth;
    if (!m_owner || !m_reading.m_paralisacaoPendente)
        return;
    // The stoppage the unit's readings closed stays closed, whatever became
    // of their labels.
    const BoxReading::StoppageClosing f = *m_reading.m_paralisacaoPendente;
    m_reading.m_paralisacaoPendente.reset();
    try {
        if (m_reading.db().isAttached())
            m_reading.fechaParalisacao(f);
    } catch (...) {
        // A stoppage left open is closed by the next label read.
    }
}
