// The in-memory dataset and its grid model, against a small table of their own.

#include "Database.h"
#include "Dataset.h"
#include "DatasetModel.h"
#include "ErrorGuard.h"
#include "Errors.h"
#include "SharedServices.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTest>

#include <memory>
#include <utility>

namespace {

using State = RecordView::State;

// The parameter is written :MINIMO while the tests set "minimo", "Minimo" and "MINIMO", which
// exercises case-insensitive parameter names. The ORDER BY fixes the order in which rows are read.
const QString kSelect =
    QStringLiteral("SELECT id, valor, nome, data, foto, ativo FROM zarlo_teste.item WHERE id >= :MINIMO ORDER BY id");
// :OLD_ID is bound to the key as read and the other parameters to the current values. A row whose
// id was edited is therefore still found.
const QString kModify =
    QStringLiteral("UPDATE zarlo_teste.item SET id = :ID, valor = :VALOR, nome = :NOME, data = :DATA, foto = :FOTO,"
                   " ativo = :ATIVO WHERE id = :OLD_ID");
// ativo is NOT NULL. A new row that never set it would bind NULL, so COALESCE turns that into 0.
// The cast gives the untyped parameter a type.
const QString kInsert = QStringLiteral("INSERT INTO zarlo_teste.item (id, valor, nome, data, foto, ativo)"
                                       " VALUES (:ID, :VALOR, :NOME, :DATA, :FOTO, COALESCE(:ATIVO::smallint, 0))");
// Deletes by the key as read, so a row whose id was changed but not yet written is still found.
const QString kDelete = QStringLiteral("DELETE FROM zarlo_teste.item WHERE id = :OLD_ID");

// The committed rows of the table as "id:nome", in key order.
QString stored()
{
    // coalesce makes an empty table yield '' instead of NULL, so it compares equal to QString().
    return testdb::adminScalar(
               QStringLiteral(
                   "SELECT coalesce(string_agg(id || ':' || nome, ' ' ORDER BY id), '') FROM zarlo_teste.item"))
        .toString();
}

// The dataset's rows as "id:nome", in the dataset's order.
QString rowsOf(const Dataset& d)
{
    // Columns are looked up by name, so this also works for statements that list nome before id.
    QStringList out;
    const int id = d.fieldIndex(QStringLiteral("id"));
    const int nome = d.fieldIndex(QStringLiteral("nome"));
    for (int r = 0; r < d.rowCount(); ++r)
        out << d.value(r, id).toString() + QLatin1Char(':') + d.value(r, nome).toString();
    return out.join(QLatin1Char(' '));
}

// Sets only field and caption. Every other Column member keeps its default.
DatasetModel::Column column(const char* field, const char* caption)
{
    DatasetModel::Column c;
    c.field = QString::fromUtf8(field);
    c.caption = QString::fromUtf8(caption);
    return c;
}

// Names used in the signal log, e.g. "state:Edit". "?" covers a value outside the four listed
// states.
const char* stateName(State s)
{
    switch (s) {
    case State::Inactive:
        return "Inactive";
    case State::Browse:
        return "Browse";
    case State::Edit:
        return "Edit";
    case State::Insert:
        return "Insert";
    }
    return "?";
}

// What a dataset announced, in order.
class SignalLog {
public:
    // m_ctx is the context object of every connection. The connections therefore end when the log
    // is destroyed, even if the dataset outlives it. Events are recorded as text such as "row:2"
    // or "data:1".
    explicit SignalLog(Dataset& ds)
    {
        QObject::connect(&ds, &Dataset::opened, &m_ctx, [this] { m_events << QStringLiteral("opened"); });
        QObject::connect(&ds, &Dataset::closed, &m_ctx, [this] { m_events << QStringLiteral("closed"); });
        QObject::connect(&ds, &Dataset::rowsReset, &m_ctx, [this] { m_events << QStringLiteral("reset"); });
        QObject::connect(&ds, &Dataset::currentRowChanged, &m_ctx,
                         [this](int row) { m_events << QStringLiteral("row:%1").arg(row); });
        QObject::connect(&ds, &Dataset::dataChanged, &m_ctx,
                         [this](int row) { m_events << QStringLiteral("data:%1").arg(row); });
        QObject::connect(&ds, &Dataset::stateChanged, &m_ctx,
                         [this](State s) { m_events << QStringLiteral("state:") + QLatin1String(stateName(s)); });
    }
    // Returns the events so far and empties the log, so each check sees only what happened since
    // the previous take.
    QStringList take() { return std::exchange(m_events, {}); }
    // Only the current-row announcements.
    QStringList takeRows()
    {
        QStringList rows;
        for (const QString& e : take()) {
            if (e.startsWith(QLatin1String("row:")))
                rows << e;
        }
        return rows;
    }

private:
    QObject m_ctx;
    QStringList m_events;
};

class DatasetTest : public ::testing::Test {
protected:
    // GridTest derives from DatasetTest and is its own suite, so this runs twice. The static flag
    // keeps CREATE SCHEMA from failing the second time.
    static void SetUpTestSuite()
    {
        static bool done = false; // the grid tests share the table
        if (done)
            return;
        done = true;
        testdb::adminExec(QStringLiteral(
            "CREATE SCHEMA zarlo_teste;"
            "GRANT USAGE ON SCHEMA zarlo_teste TO zarlo_user;"
            "CREATE TABLE zarlo_teste.item (id integer PRIMARY KEY, valor numeric(12,2), nome text NOT NULL UNIQUE,"
            "  data date, foto bytea, ativo smallint NOT NULL DEFAULT 0);"
            "GRANT ALL ON zarlo_teste.item TO zarlo_user;"));
    }

    // Three known rows. Row 1 has every field set (bytea \x0102 is bytes 01 02). Row 2 has null
    // data and foto. Row 3 has a null valor.
    static void resetRows()
    {
        testdb::adminExec(QStringLiteral("TRUNCATE zarlo_teste.item;"
                                         "INSERT INTO zarlo_teste.item VALUES"
                                         "  (1, 10.50, 'alfa', '2026-03-01', '\\x0102', 0),"
                                         "  (2, 20, 'beta', NULL, NULL, 1),"
                                         "  (3, NULL, 'gama', '2026-03-03', NULL, 0);"));
    }

    // Each test starts from the three rows, a freshly attached connection and minimo 0, so the
    // dataset reads every row.
    void SetUp() override
    {
        resetRows();
        testdb::openHostConnection(QStringLiteral("host"));
        db.attach(QStringLiteral("host"));
        ds.setSql(kSelect);
        ds.setParam(QStringLiteral("minimo"), 0);
        ds.setUpdateSql(kModify, kInsert, kDelete);
    }

    // Clears any error handler a test installed and rolls back a transaction left open. Detaching
    // comes before the named connection is closed.
    void TearDown() override
    {
        errors::setHandler({});
        if (db.isAttached() && db.inTransaction())
            db.rollback();
        db.detach();
        testdb::closeConnection(QStringLiteral("host"));
    }

    // A beforePost hook that refuses a name that is empty or only spaces, by throwing AppError.
    static void refuseEmptyName(Dataset& d)
    {
        if (d.value(QStringLiteral("nome")).toString().trimmed().isEmpty())
            throw AppError(QStringLiteral("Informe o nome."));
    }

    // db is declared before ds, so it is constructed before the dataset that takes it and
    // destroyed after it.
    Database db;
    Dataset ds{db};
};

TEST_F(DatasetTest, OpensWithItsParametersAndMovesBetweenRows)
{
    // Parameter names ignore case, and a value stays for reopenings and new statements.
    ds.setParam(QStringLiteral("Minimo"), 2);
    EXPECT_EQ(ds.params().size(), 1);
    EXPECT_EQ(ds.param(QStringLiteral("MINIMO")).toInt(), 2);
    SignalLog log(ds);
    ds.open();
    EXPECT_EQ(rowsOf(ds), QStringLiteral("2:beta 3:gama"));
    // The opening is announced as a reset followed by a single move to row 0. Views that react to
    // the row therefore see the new rows first.
    const QStringList opening = log.take();
    EXPECT_EQ(opening.filter(QStringLiteral("row:")), QStringList{QStringLiteral("row:0")});
    EXPECT_LT(opening.indexOf(QStringLiteral("reset")), opening.indexOf(QStringLiteral("row:0")));
    EXPECT_TRUE(opening.contains(QStringLiteral("opened")));

    ds.close();
    EXPECT_EQ(ds.state(), State::Inactive);
    EXPECT_EQ(ds.currentRow(), -1);
    ds.open();
    EXPECT_EQ(rowsOf(ds), QStringLiteral("2:beta 3:gama"));
    // Changing the statement closes the dataset. The minimo value (2) carries over: id < 2 leaves
    // only 1:alfa, in the new column order nome, id.
    ds.setSql(QStringLiteral("SELECT nome, id FROM zarlo_teste.item WHERE id < :minimo ORDER BY id DESC"));
    EXPECT_FALSE(ds.isOpen());
    ds.open();
    EXPECT_EQ(rowsOf(ds), QStringLiteral("1:alfa"));
    EXPECT_EQ(ds.fieldNames(), (QStringList{QStringLiteral("nome"), QStringLiteral("id")}));

    // A statement the server refuses leaves the dataset closed.
    ds.setSql(QStringLiteral("SELECT nada FROM zarlo_teste.item"));
    EXPECT_THROW(ds.open(), DatabaseError);
    EXPECT_FALSE(ds.isOpen());
    // Once a failed open has left the dataset closed, both moving and editing throw AppError.
    EXPECT_THROW(ds.setCurrentRow(0), AppError);
    EXPECT_THROW(ds.edit(), AppError);

    ds.setSql(kSelect);
    ds.setParam(QStringLiteral("MINIMO"), 1);
    ds.open();
    EXPECT_EQ(ds.params().size(), 1);
    ASSERT_EQ(rowsOf(ds), QStringLiteral("1:alfa 2:beta 3:gama"));

    // Fields by name (any case) and position, with the types and values as read.
    EXPECT_EQ(ds.fieldNames(), (QStringList{QStringLiteral("id"), QStringLiteral("valor"), QStringLiteral("nome"),
                                            QStringLiteral("data"), QStringLiteral("foto"), QStringLiteral("ativo")}));
    EXPECT_EQ(ds.fieldIndex(QStringLiteral("NOME")), 2);
    EXPECT_EQ(ds.fieldIndex(QStringLiteral("Foto")), 4);
    EXPECT_EQ(ds.fieldIndex(QStringLiteral("preco")), -1);
    EXPECT_THROW(ds.value(QStringLiteral("preco")), AppError);
    // numeric comes back as Double, text as QString, date as QDate and bytea as QByteArray.
    EXPECT_EQ(ds.fieldType(1).id(), QMetaType::Double);
    EXPECT_EQ(ds.fieldType(2).id(), QMetaType::QString);
    EXPECT_EQ(ds.fieldType(3).id(), QMetaType::QDate);
    EXPECT_EQ(ds.fieldType(4).id(), QMetaType::QByteArray);
    EXPECT_DOUBLE_EQ(ds.value(QStringLiteral("VALOR")).toDouble(), 10.5);
    EXPECT_EQ(ds.value(QStringLiteral("data")).toDate(), QDate(2026, 3, 1));
    EXPECT_EQ(ds.value(QStringLiteral("foto")).toByteArray(), QByteArray("\x01\x02", 2));
    // value(row, column) reads any row without moving. Row 1 column 3 (beta's date) and row 2
    // column 1 (gama's valor) are NULL. Row 3 does not exist and also reads as null instead of
    // throwing.
    EXPECT_TRUE(ds.value(1, 3).isNull());
    EXPECT_TRUE(ds.value(2, 1).isNull());
    EXPECT_TRUE(ds.value(3, 0).isNull()); // past the last row
    EXPECT_FALSE(ds.isNull(QStringLiteral("ativo")));

    // Moving announces each new row once; staying on the row announces nothing.
    log.take();
    // From row 0, two nexts reach row 2 and the third returns false. last and setCurrentRow(2)
    // stay on row 2, and 99 is clamped to row 2, so only row:1 and row:2 are logged.
    EXPECT_TRUE(ds.next());
    EXPECT_TRUE(ds.next());
    EXPECT_FALSE(ds.next());
    ds.last();
    ds.setCurrentRow(2);
    ds.setCurrentRow(99);
    EXPECT_EQ(ds.currentRow(), 2);
    EXPECT_EQ(log.take(), (QStringList{QStringLiteral("row:1"), QStringLiteral("row:2")}));
    // first moves to row 0, which is logged. prior at row 0 returns false, and -5 is clamped to
    // row 0 without a new announcement.
    ds.first();
    EXPECT_FALSE(ds.prior());
    ds.setCurrentRow(-5);
    EXPECT_EQ(ds.currentRow(), 0);
    EXPECT_EQ(log.take(), QStringList{QStringLiteral("row:0")});

    // Locate compares as the value or as its text; a miss stays put.
    EXPECT_TRUE(ds.locate(QStringLiteral("NOME"), QStringLiteral("gama")));
    EXPECT_EQ(ds.currentRow(), 2);
    EXPECT_TRUE(ds.locate(QStringLiteral("id"), QStringLiteral("2")));
    EXPECT_EQ(ds.currentRow(), 1);
    EXPECT_FALSE(ds.locate(QStringLiteral("nome"), QStringLiteral("omega")));
    EXPECT_EQ(ds.currentRow(), 1);
    // An unknown field throws instead of returning false. The log afterwards holds only the two
    // real moves.
    EXPECT_THROW(ds.locate(QStringLiteral("preco"), 1), AppError);
    EXPECT_EQ(log.take(), (QStringList{QStringLiteral("row:2"), QStringLiteral("row:1")}));

    // Refresh reads the rows again and stays at the same position, announcing it once.
    testdb::adminExec(QStringLiteral("UPDATE zarlo_teste.item SET nome = 'beta2' WHERE id = 2;"
                                     "INSERT INTO zarlo_teste.item (id, nome) VALUES (4, 'delta')"));
    ds.refresh();
    EXPECT_EQ(rowsOf(ds), QStringLiteral("1:alfa 2:beta2 3:gama 4:delta"));
    EXPECT_EQ(ds.currentRow(), 1);
    EXPECT_EQ(ds.value(QStringLiteral("nome")).toString(), QStringLiteral("beta2"));
    EXPECT_EQ(log.takeRows(), QStringList{QStringLiteral("row:1")});
    // When that position is gone, the first row is current.
    ds.last();
    testdb::adminExec(QStringLiteral("DELETE FROM zarlo_teste.item WHERE id >= 3"));
    log.take();
    ds.refresh();
    EXPECT_EQ(ds.currentRow(), 0);
    EXPECT_EQ(log.takeRows(), QStringList{QStringLiteral("row:0")});
}

TEST_F(DatasetTest, WithoutCachedUpdatesEachPostAndRemoveWritesAtOnce)
{
    ds.open();
    EXPECT_EQ(ds.state(), State::Browse);
    EXPECT_FALSE(ds.cachedUpdates());

    // Cancel puts the values back.
    ds.edit();
    EXPECT_EQ(ds.state(), State::Edit);
    ds.setValue(QStringLiteral("nome"), QStringLiteral("alfa!"));
    ds.cancel();
    EXPECT_EQ(ds.state(), State::Browse);
    EXPECT_EQ(ds.value(QStringLiteral("nome")).toString(), QStringLiteral("alfa"));

    // A value set while browsing starts the edit; post finds the row by the key as read.
    ds.setValue(QStringLiteral("ID"), 11);
    ds.setValue(QStringLiteral("nome"), QStringLiteral("onze"));
    EXPECT_EQ(ds.state(), State::Edit);
    EXPECT_EQ(ds.oldValue(QStringLiteral("id")).toInt(), 1);
    EXPECT_EQ(stored(), QStringLiteral("1:alfa 2:beta 3:gama"));
    ds.post();
    EXPECT_EQ(ds.state(), State::Browse);
    // stored() sorts by id, so 11 comes last, while the dataset keeps the edited row at position
    // 0.
    EXPECT_EQ(stored(), QStringLiteral("2:beta 3:gama 11:onze"));
    EXPECT_FALSE(ds.hasPendingUpdates());
    // What was written is the row's new "as read": the next change finds it by the new key.
    ds.setValue(QStringLiteral("valor"), 99.5);
    ds.post();
    EXPECT_EQ(testdb::adminScalar(QStringLiteral("SELECT valor FROM zarlo_teste.item WHERE id = 11")).toDouble(), 99.5);

    // Insert puts an empty row after the current one; cancelling it goes back to where we were.
    ds.setCurrentRow(1);
    ds.insert();
    EXPECT_EQ(ds.state(), State::Insert);
    EXPECT_EQ(ds.currentRow(), 2);
    EXPECT_EQ(ds.rowCount(), 4);
    for (int c = 0; c < ds.columnCount(); ++c)
        EXPECT_TRUE(ds.value(c).isNull()) << c;
    // While a row is being inserted, a second insert throws.
    EXPECT_THROW(ds.insert(), AppError); // one new row at a time
    ds.cancel();
    EXPECT_EQ(ds.state(), State::Browse);
    EXPECT_EQ(rowsOf(ds), QStringLiteral("11:onze 2:beta 3:gama"));
    EXPECT_EQ(ds.currentRow(), 1);
    EXPECT_EQ(ds.value(QStringLiteral("id")).toInt(), 2);

    // Append adds at the end; every kind of value is written.
    ds.append();
    EXPECT_EQ(ds.currentRow(), 3);
    ds.setValue(QStringLiteral("id"), 4);
    ds.setValue(QStringLiteral("nome"), QStringLiteral("delta"));
    ds.setValue(QStringLiteral("valor"), 4.25);
    ds.setValue(QStringLiteral("data"), QDate(2026, 4, 1));
    // These bytes include a zero, 0xff, a quote and a backslash. The hex check 00ff275c shows they
    // were bound as bytes, not spliced into text.
    ds.setValue(QStringLiteral("foto"), QByteArray("\x00\xff'\\", 4));
    ds.setValue(QStringLiteral("ativo"), 1);
    ds.post();
    EXPECT_EQ(
        testdb::adminScalar(QStringLiteral("SELECT valor || ' ' || data || ' ' || encode(foto, 'hex') || ' ' || ativo"
                                           " FROM zarlo_teste.item WHERE id = 4"))
            .toString(),
        QStringLiteral("4.25 2026-04-01 00ff275c 1"));

    // A post refused by beforePost or by the server leaves the row being edited, unwritten.
    ds.beforePost = refuseEmptyName;
    ds.setValue(QStringLiteral("nome"), QVariant());
    EXPECT_THROW(ds.post(), AppError);
    EXPECT_EQ(ds.state(), State::Edit);
    ds.setValue(QStringLiteral("nome"), QStringLiteral("beta"));
    EXPECT_THROW(ds.post(), DatabaseError);
    EXPECT_EQ(ds.state(), State::Edit);
    EXPECT_EQ(stored(), QStringLiteral("2:beta 3:gama 4:delta 11:onze"));
    ds.setValue(QStringLiteral("nome"), QStringLiteral("quatro"));
    ds.post();
    EXPECT_EQ(stored(), QStringLiteral("2:beta 3:gama 4:quatro 11:onze"));

    // Remove writes at once; the next row becomes current, or the new last one.
    ds.setCurrentRow(1);
    ds.remove();
    EXPECT_EQ(stored(), QStringLiteral("3:gama 4:quatro 11:onze"));
    EXPECT_EQ(rowsOf(ds), QStringLiteral("11:onze 3:gama 4:quatro"));
    EXPECT_EQ(ds.currentRow(), 1);
    ds.last();
    ds.remove();
    EXPECT_EQ(ds.currentRow(), 1);
    EXPECT_EQ(ds.value(QStringLiteral("id")).toInt(), 3);
    // Removing while inserting only drops the new row; while editing drops the edit first.
    ds.insert();
    ds.remove();
    EXPECT_EQ(rowsOf(ds), QStringLiteral("11:onze 3:gama"));
    EXPECT_EQ(ds.currentRow(), 1);
    ds.setValue(QStringLiteral("nome"), QStringLiteral("nao grava"));
    ds.remove();
    EXPECT_EQ(stored(), QStringLiteral("11:onze"));
    // Without a delete statement nothing is removed.
    ds.setUpdateSql(kModify, kInsert, QString());
    EXPECT_THROW(ds.remove(), AppError);
    EXPECT_EQ(rowsOf(ds), QStringLiteral("11:onze"));
    ds.setUpdateSql(kModify, kInsert, kDelete);
    // Removing the only row leaves currentRow -1. On an empty dataset both remove and edit throw.
    ds.remove();
    EXPECT_EQ(ds.currentRow(), -1);
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_THROW(ds.remove(), AppError);
    EXPECT_THROW(ds.edit(), AppError);
    EXPECT_EQ(stored(), QString());
}

TEST_F(DatasetTest, CachedUpdatesAreWrittenOnlyByApplyUpdates)
{
    ds.setCachedUpdates(true);
    ds.open();

    // A key change is written against the key as read.
    ds.setValue(QStringLiteral("id"), 10);
    ds.setValue(QStringLiteral("nome"), QStringLiteral("dez"));
    ds.post();
    EXPECT_EQ(ds.oldValue(QStringLiteral("id")).toInt(), 1);
    // The dataset now reads 10, 2, 3. next goes to beta, which is removed; then id 5 is appended.
    // Editing that new row again keeps it a pending insert, so one INSERT carries valor 5.5.
    ds.next();
    ds.remove();
    ds.append();
    ds.setValue(QStringLiteral("id"), 5);
    ds.setValue(QStringLiteral("nome"), QStringLiteral("cinco"));
    ds.post();
    ds.setValue(QStringLiteral("valor"), 5.5); // a new row edited again is still a new row
    ds.post();
    // An edit that changes nothing is no change.
    ds.setCurrentRow(1);
    ds.edit();
    ds.post();
    EXPECT_TRUE(ds.hasPendingUpdates());
    EXPECT_EQ(stored(), QStringLiteral("1:alfa 2:beta 3:gama"));

    // Writes the UPDATE, DELETE and INSERT. The changes stay pending until commitUpdates, so a
    // failed caller transaction could still retry them.
    ds.applyUpdates();
    EXPECT_EQ(stored(), QStringLiteral("3:gama 5:cinco 10:dez"));
    EXPECT_EQ(testdb::adminScalar(QStringLiteral("SELECT valor FROM zarlo_teste.item WHERE id = 5")).toDouble(), 5.5);
    EXPECT_TRUE(ds.hasPendingUpdates()); // until they are committed
    ds.commitUpdates();
    EXPECT_FALSE(ds.hasPendingUpdates());

    // After the commit, the written values are the ones as read; applyUpdates posts an open edit.
    ds.first();
    ds.setValue(QStringLiteral("id"), 100);
    ds.post();
    ds.applyUpdates();
    ds.commitUpdates();
    ds.setValue(QStringLiteral("nome"), QStringLiteral("cem"));
    ds.applyUpdates();
    EXPECT_EQ(ds.state(), State::Browse);
    ds.commitUpdates();
    EXPECT_EQ(stored(), QStringLiteral("3:gama 5:cinco 100:cem"));
    // The dataset keeps its positions instead of re-sorting, so the edited row stays first.
    EXPECT_EQ(rowsOf(ds), QStringLiteral("100:cem 3:gama 5:cinco"));
}

TEST_F(DatasetTest, FailedApplyUpdatesLeavesThePendingChangesForARetry)
{
    // The same failure is checked both without a transaction and inside one the caller opened,
    // since apply must leave the caller's transaction as it found it.
    for (const bool insideTransaction : {false, true}) {
        SCOPED_TRACE(insideTransaction ? "inside a transaction" : "without a transaction");
        resetRows();
        ds.setCachedUpdates(true);
        ds.open();
        if (insideTransaction)
            db.begin();
        ds.last();
        ds.remove();
        ds.append();
        ds.setValue(QStringLiteral("id"), 4);
        ds.setValue(QStringLiteral("nome"), QStringLiteral("delta"));
        ds.post();
        ds.append();
        ds.setValue(QStringLiteral("id"), 5);
        // Duplicates the existing 'alfa', which breaks the UNIQUE constraint when the pending
        // updates are written.
        ds.setValue(QStringLiteral("nome"), QStringLiteral("alfa")); // taken
        ds.post();

        // The delete of id 3 and the insert of id 4 come before the failing insert. The stored
        // rows prove none of the three writes remained.
        EXPECT_THROW(ds.applyUpdates(), DatabaseError);
        EXPECT_TRUE(ds.hasPendingUpdates());
        EXPECT_EQ(stored(), QStringLiteral("1:alfa 2:beta 3:gama"));
        // The session is still usable and holds none of the failed writes.
        EXPECT_EQ(
            db.scalar(QStringLiteral("SELECT string_agg(id::text, ',' ORDER BY id) FROM zarlo_teste.item")).toString(),
            QStringLiteral("1,2,3"));
        EXPECT_EQ(db.inTransaction(), insideTransaction);

        // The current row is the second appended one (id 5). Renaming it removes the clash, and
        // the retry writes all three pending changes.
        ds.setValue(QStringLiteral("nome"), QStringLiteral("epsilon"));
        ds.post();
        ds.applyUpdates();
        if (insideTransaction)
            db.commit();
        ds.commitUpdates();
        EXPECT_FALSE(ds.hasPendingUpdates());
        EXPECT_EQ(stored(), QStringLiteral("1:alfa 2:beta 4:delta 5:epsilon"));
    }
}

TEST_F(DatasetTest, CancelUpdatesPutsBackTheRowsAsRead)
{
    ds.setCachedUpdates(true);
    ds.open();
    // Queued changes: row 1 renamed, beta removed, a row 7 inserted after gama, the renamed row
    // removed, and gama left in an open edit.
    ds.setValue(QStringLiteral("nome"), QStringLiteral("um"));
    ds.post();
    ds.next();
    ds.remove(); // 2
    ds.insert(); // after 3
    ds.setValue(QStringLiteral("id"), 7);
    ds.setValue(QStringLiteral("nome"), QStringLiteral("sete"));
    ds.post();
    ds.first();
    ds.remove();                             // 1, already changed
    ds.setValue(QStringLiteral("valor"), 1); // 3, being edited
    ASSERT_EQ(rowsOf(ds), QStringLiteral("3:gama 7:sete"));

    SignalLog log(ds);
    // cancelUpdates drops the queue and the open edit and reloads the rows as read. This is
    // announced as a reset.
    ds.cancelUpdates();
    EXPECT_EQ(rowsOf(ds), QStringLiteral("1:alfa 2:beta 3:gama"));
    EXPECT_EQ(ds.state(), State::Browse);
    EXPECT_FALSE(ds.hasPendingUpdates());
    EXPECT_TRUE(ds.value(2, ds.fieldIndex(QStringLiteral("valor"))).isNull());
    // The row that was current stays current.
    EXPECT_EQ(ds.value(QStringLiteral("id")).toInt(), 3);
    EXPECT_TRUE(log.take().contains(QStringLiteral("reset")));
    EXPECT_EQ(stored(), QStringLiteral("1:alfa 2:beta 3:gama"));

    // Nothing of the cancelled work is written by a later apply.
    ds.applyUpdates();
    EXPECT_EQ(stored(), QStringLiteral("1:alfa 2:beta 3:gama"));
}

TEST_F(DatasetTest, MovingToAnotherRowPostsTheEditAndDropsAnUntouchedNewRow)
{
    ds.open();
    int posts = 0;
    // Counts posts so the test can see when moving posted the edit and when it did not.
    ds.beforePost = [&posts](Dataset&) { ++posts; };

    // Staying on the row keeps the edit going; leaving it posts it.
    ds.setValue(QStringLiteral("nome"), QStringLiteral("alfa2"));
    // Moving to the row already current, by index or by first(), does not post.
    ds.setCurrentRow(0);
    ds.first();
    EXPECT_EQ(ds.state(), State::Edit);
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(stored(), QStringLiteral("1:alfa 2:beta 3:gama"));
    EXPECT_TRUE(ds.next());
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(ds.state(), State::Browse);
    EXPECT_EQ(stored(), QStringLiteral("1:alfa2 2:beta 3:gama"));

    // A new row nobody filled in goes away when the user moves on, in either direction.
    ds.insert();
    SignalLog log(ds);
    EXPECT_NO_THROW(ds.prior());
    EXPECT_EQ(rowsOf(ds), QStringLiteral("1:alfa2 2:beta 3:gama"));
    EXPECT_EQ(ds.value(QStringLiteral("id")).toInt(), 2);
    EXPECT_EQ(ds.state(), State::Browse);
    EXPECT_EQ(log.takeRows(), QStringList{QStringLiteral("row:1")});
    // next from a blank new row also drops it. Position 2 then holds gama (id 3), and the post
    // count is still 1.
    ds.insert();
    EXPECT_NO_THROW(ds.next());
    EXPECT_EQ(rowsOf(ds), QStringLiteral("1:alfa2 2:beta 3:gama"));
    EXPECT_EQ(ds.value(QStringLiteral("id")).toInt(), 3);
    EXPECT_EQ(posts, 1);

    // A new row with a value is kept.
    ds.insert();
    ds.setValue(QStringLiteral("id"), 4);
    ds.setValue(QStringLiteral("nome"), QStringLiteral("delta"));
    // Leaving a new row that has values posts it as an insert.
    ds.first();
    EXPECT_EQ(stored(), QStringLiteral("1:alfa2 2:beta 3:gama 4:delta"));

    // A refused post keeps the user on the edited row.
    ds.beforePost = refuseEmptyName;
    ds.setValue(QStringLiteral("nome"), QString());
    // The move is aborted when the hook throws. The user stays on row 0 in Edit.
    EXPECT_THROW(ds.next(), AppError);
    EXPECT_EQ(ds.currentRow(), 0);
    EXPECT_EQ(ds.state(), State::Edit);
    ds.cancel();

    // In cached mode the dropped row leaves nothing pending.
    ds.setCachedUpdates(true);
    // In cached mode the blank row dropped by last leaves four rows and no pending update.
    ds.insert();
    ds.last();
    EXPECT_EQ(ds.rowCount(), 4);
    EXPECT_FALSE(ds.hasPendingUpdates());
}

TEST_F(DatasetTest, RecordModifiedTestSeesTheDatasetsStateAndBlobs)
{
    // Each check asks the shared service about the dataset's current record.
    const auto modified = [this] { return SharedServices::isRecordModified(&ds); };
    EXPECT_FALSE(modified()); // closed
    ds.setParam(QStringLiteral("minimo"), 1000);
    ds.open();
    EXPECT_FALSE(modified()); // no rows
    ds.setParam(QStringLiteral("minimo"), 0);
    ds.setCachedUpdates(true);
    ds.open();
    EXPECT_FALSE(modified());

    // Editing: a field counts when its text differs from the value before the edit.
    ds.edit();
    EXPECT_FALSE(modified());
    // The text "10.5" matches the double 10.5 read from the row, and nome is unchanged, so neither
    // counts. Only the differing date does.
    ds.setValue(QStringLiteral("valor"), QStringLiteral("10.5"));
    ds.setValue(QStringLiteral("nome"), QStringLiteral("alfa"));
    EXPECT_FALSE(modified());
    ds.setValue(QStringLiteral("data"), QDate(2026, 3, 2));
    EXPECT_TRUE(modified());
    ds.cancel();
    EXPECT_FALSE(modified());

    // The picture counts when its bytes change.
    ds.setValue(QStringLiteral("foto"), QByteArray("\x01\x02", 2));
    EXPECT_FALSE(modified());
    ds.setValue(QStringLiteral("foto"), QByteArray("\x01\x03", 2));
    EXPECT_TRUE(modified());
    // Posted but not yet written, only the picture still counts while browsing.
    ds.setValue(QStringLiteral("nome"), QStringLiteral("alfa!"));
    // After the post the state is Browse, yet the changed picture still counts on this record. On
    // beta, where only the name was posted, nothing counts.
    ds.post();
    EXPECT_TRUE(modified());
    ds.next();
    ds.setValue(QStringLiteral("nome"), QStringLiteral("beta!"));
    ds.post();
    EXPECT_FALSE(modified());
    ds.applyUpdates();
    ds.commitUpdates();
    ds.first();
    EXPECT_FALSE(modified());

    // Inserting: any field with a value.
    ds.insert();
    EXPECT_FALSE(modified());
    ds.setValue(QStringLiteral("ativo"), 0);
    EXPECT_TRUE(modified());
    ds.cancel();
    // The picture posted earlier and written by applyUpdates is still stored after the cancel of
    // the new row.
    EXPECT_EQ(
        testdb::adminScalar(QStringLiteral("SELECT encode(foto, 'hex') FROM zarlo_teste.item WHERE id = 1")).toString(),
        QStringLiteral("0103"));
}

// Detaching the connection closes the dataset, emits closed and empties the model. Reopening while
// detached throws until the connection is attached again.
TEST_F(DatasetTest, ClosesWhenTheConnectionIsDetached)
{
    ds.open();
    DatasetModel model(ds);
    ASSERT_EQ(model.rowCount(), 3);
    SignalLog log(ds);
    db.detach();
    EXPECT_FALSE(ds.isOpen());
    EXPECT_EQ(ds.state(), State::Inactive);
    EXPECT_TRUE(log.take().contains(QStringLiteral("closed")));
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_THROW(ds.open(), AppError);

    db.attach(QStringLiteral("host"));
    ds.open();
    EXPECT_EQ(model.rowCount(), 3);
}

TEST_F(DatasetTest, ModelFollowsTheDatasetThroughEveryChange)
{
    DatasetModel model(ds);
    // Fatal mode makes the tester abort on any model rule broken by the changes below.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 0);

    // A reset is announced while the model still shows what it showed before.
    QStringList resets;
    int rowsBefore = -1;
    int columnsBefore = -1;
    // Captures the size while the model still shows the old rows, so each reset is logged as
    // "rowsxcolumns->rowsxcolumns".
    QObject::connect(&model, &QAbstractItemModel::modelAboutToBeReset, &model, [&] {
        rowsBefore = model.rowCount();
        columnsBefore = model.columnCount();
    });
    QObject::connect(&model, &QAbstractItemModel::modelReset, &model, [&] {
        resets << QStringLiteral("%1x%2->%3x%4")
                      .arg(rowsBefore)
                      .arg(columnsBefore)
                      .arg(model.rowCount())
                      .arg(model.columnCount());
    });
    QList<int> changedRows;
    // Every data change must cover one whole row, from column 0 to the last column.
    QObject::connect(&model, &QAbstractItemModel::dataChanged, &model,
                     [&](const QModelIndex& from, const QModelIndex& to) {
                         EXPECT_EQ(from.row(), to.row());
                         EXPECT_EQ(from.column(), 0);
                         EXPECT_EQ(to.column(), model.columnCount() - 1);
                         changedRows << from.row();
                     });

    ds.setCachedUpdates(true);
    ds.open();
    EXPECT_EQ(resets.last(), QStringLiteral("0x0->3x6"));
    // The display text uses a decimal comma and day/month/year dates, and a null date shows as
    // empty. The edit role gives the raw double.
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("10,5"));
    EXPECT_EQ(model.data(model.index(0, 3)).toString(), QStringLiteral("01/03/2026"));
    EXPECT_EQ(model.data(model.index(1, 3)).toString(), QString());
    EXPECT_EQ(model.data(model.index(0, 1), Qt::EditRole).toDouble(), 10.5);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("nome"));
    // The vertical header is 1-based: row index 2 shows 3.
    EXPECT_EQ(model.headerData(2, Qt::Vertical).toInt(), 3);

    // Inserting after row 1 resets the model to 4 rows. The setValue on the new row at index 2
    // arrives as a dataChanged for that row.
    ds.next();
    ds.insert();
    EXPECT_EQ(resets.last(), QStringLiteral("3x6->4x6"));
    ds.setValue(QStringLiteral("nome"), QStringLiteral("novo"));
    EXPECT_EQ(model.data(model.index(2, 2)).toString(), QStringLiteral("novo"));
    EXPECT_EQ(changedRows.last(), 2);
    ds.cancel();
    EXPECT_EQ(resets.last(), QStringLiteral("4x6->3x6"));
    ds.setValue(QStringLiteral("nome"), QStringLiteral("beta!"));
    ds.post();
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), QStringLiteral("beta!"));
    // In cached mode, remove and cancelUpdates only change the dataset's rows, and each still
    // resets the model.
    ds.remove();
    EXPECT_EQ(resets.last(), QStringLiteral("3x6->2x6"));
    ds.cancelUpdates();
    EXPECT_EQ(resets.last(), QStringLiteral("2x6->3x6"));
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), QStringLiteral("beta"));
    // Closing keeps the six columns (0x6). The next statement then brings one column named by its
    // alias.
    ds.close();
    EXPECT_EQ(resets.last(), QStringLiteral("3x6->0x6"));

    // A statement with other columns.
    ds.setSql(QStringLiteral("SELECT nome AS \"Nome\" FROM zarlo_teste.item WHERE id >= :minimo ORDER BY id"));
    ds.open();
    EXPECT_EQ(resets.last(), QStringLiteral("0x6->3x1"));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    // Refresh passes through an empty model: the reset starts from 0x1, not 3x1.
    ds.refresh();
    EXPECT_EQ(resets.last(), QStringLiteral("0x1->3x1"));
}

TEST_F(DatasetTest, ModelColumnsShowCaptionsAndFormatsAndTicksAreWritten)
{
    ds.open();
    DatasetModel model(ds);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    DatasetModel::Column ativo = column("ativo", "Ativo");
    ativo.alignment = Qt::AlignCenter;
    ativo.check = true;
    DatasetModel::Column nome = column("NOME", "Nome");
    nome.editable = true;
    DatasetModel::Column valor = column("valor", "Valor");
    valor.format = [](const QVariant& v) {
        return v.isNull() ? QStringLiteral("-") : QString::number(v.toDouble(), 'f', 2);
    };
    valor.alignment = right;
    const DatasetModel::Column data = column("data", "Data");
    // Columns are shown in the given order. Each one maps to a field by name, "NOME" included.
    model.setColumns({ativo, nome, valor, data});
    ASSERT_EQ(model.columnCount(), 4);

    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    // fieldAt returns the name as configured. A column past the end gives an empty string.
    EXPECT_EQ(model.fieldAt(1), QStringLiteral("NOME"));
    EXPECT_EQ(model.fieldAt(9), QString());
    // The format function applies to display text: 10.5 shows as "10.50" and null as "-". The
    // alignment set on the column is returned for every cell of it.
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("10.50"));
    EXPECT_EQ(model.data(model.index(2, 2)).toString(), QStringLiteral("-"));
    EXPECT_EQ(model.data(model.index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>(), right);
    EXPECT_EQ(model.data(model.index(0, 3)).toString(), QStringLiteral("01/03/2026"));
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("beta"));
    // A check column gives its state through CheckStateRole (beta's ativo 1 is Checked) and no
    // display value.
    EXPECT_EQ(model.data(model.index(1, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(model.data(model.index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_FALSE(model.data(model.index(0, 0)).isValid());
    EXPECT_TRUE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsUserCheckable));
    EXPECT_FALSE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(model.flags(model.index(0, 2)).testFlag(Qt::ItemIsEditable));

    // Only editable columns take values, and only check columns take ticks.
    EXPECT_FALSE(model.setData(model.index(0, 2), 1.0));
    EXPECT_FALSE(model.setData(model.index(0, 1), int(Qt::Checked), Qt::CheckStateRole));
    EXPECT_EQ(ds.state(), State::Browse);

    // A tick is written at once as 1 or 0.
    EXPECT_TRUE(model.setData(model.index(2, 0), int(Qt::Checked), Qt::CheckStateRole));
    EXPECT_EQ(ds.currentRow(), 2);
    EXPECT_EQ(ds.state(), State::Browse);
    EXPECT_EQ(ds.value(QStringLiteral("ativo")).toInt(), 1);
    EXPECT_EQ(testdb::adminScalar(QStringLiteral("SELECT ativo FROM zarlo_teste.item WHERE id = 3")).toInt(), 1);
    // A tick given as a Qt::CheckState value is taken the same way as an int.
    EXPECT_TRUE(model.setData(model.index(1, 0), QVariant::fromValue(Qt::Unchecked), Qt::CheckStateRole));
    EXPECT_EQ(testdb::adminScalar(QStringLiteral("SELECT ativo FROM zarlo_teste.item WHERE id = 2")).toInt(), 0);

    // Typing in a cell edits that row; two cells of one row are one edit, posted when the row is left.
    int posts = 0;
    ds.beforePost = [&posts](Dataset&) { ++posts; };
    // Typing in a cell makes its row current and starts an edit. A second cell of the same row
    // continues it; the post happens on leaving the row.
    EXPECT_TRUE(model.setData(model.index(0, 1), QStringLiteral("Alfa")));
    EXPECT_EQ(ds.currentRow(), 0);
    EXPECT_EQ(ds.state(), State::Edit);
    EXPECT_TRUE(model.setData(model.index(0, 1), QStringLiteral("Alfa Um")));
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(ds.state(), State::Edit);
    EXPECT_EQ(stored(), QStringLiteral("1:alfa 2:beta 3:gama"));
    ds.next();
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(stored(), QStringLiteral("1:Alfa Um 2:beta 3:gama"));

    // A tick the dataset refuses is reported, not thrown through the view.
    QStringList reported;
    // Errors raised while the model handles setData go to this handler instead of propagating to
    // the caller.
    errors::setHandler([&](const std::exception& e) { reported << QString::fromUtf8(e.what()); });
    ds.beforePost = [](Dataset&) { throw AppError(QStringLiteral("Não pode marcar.")); };
    // The refused tick returns false, is reported once, and leaves the stored value at 1.
    EXPECT_NO_THROW(EXPECT_FALSE(model.setData(model.index(2, 0), int(Qt::Unchecked), Qt::CheckStateRole)));
    EXPECT_EQ(reported, QStringList{QStringLiteral("Não pode marcar.")});
    EXPECT_EQ(testdb::adminScalar(QStringLiteral("SELECT ativo FROM zarlo_teste.item WHERE id = 3")).toInt(), 1);
}

class GridTest : public DatasetTest {
protected:
    // The dataset is opened before the model and view are built. The view is bound and waits to be
    // exposed so the clicks below land on real cells.
    void SetUp() override
    {
        DatasetTest::SetUp();
        ds.open();
        model = std::make_unique<DatasetModel>(ds);
        DatasetModel::Column ativo = column("ativo", "Ativo");
        ativo.check = true;
        model->setColumns({ativo, column("nome", "Nome"), column("valor", "Valor")});
        view = std::make_unique<QTableView>();
        view->resize(400, 300);
        bindGridToDataset(*view, *model);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    void TearDown() override
    {
        // The view goes before the model, and both before the base TearDown detaches the database.
        view.reset();
        model.reset();
        DatasetTest::TearDown();
    }

    void click(int row)
    {
        // Clicks the middle of column 1 of the given row, then processes the events it caused.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(model->index(row, 1)).center());
        QCoreApplication::processEvents();
    }

    int gridRow() const { return view->currentIndex().row(); }

    QList<int> selectedRows() const
    {
        QList<int> rows;
        for (const QModelIndex& i : view->selectionModel()->selectedRows())
            rows << i.row();
        return rows;
    }

    std::unique_ptr<DatasetModel> model;
    std::unique_ptr<QTableView> view;
};

TEST_F(GridTest, GridAndDatasetKeepTheSameCurrentRow)
{
    EXPECT_EQ(gridRow(), 0);
    ds.setCurrentRow(2);
    EXPECT_EQ(gridRow(), 2);
    // Setting the grid's current index moves the dataset too, not only the other way round.
    view->setCurrentIndex(model->index(1, 1));
    EXPECT_EQ(ds.currentRow(), 1);
    click(0);
    EXPECT_EQ(ds.currentRow(), 0);
    EXPECT_EQ(gridRow(), 0);
    EXPECT_EQ(selectedRows(), QList<int>{0});

    // Inserting after row 0 puts the grid on the new row 1. cancel returns it to row 0, and
    // refresh keeps it on the last row.
    ds.insert();
    EXPECT_EQ(model->rowCount(), 4);
    EXPECT_EQ(gridRow(), 1);
    ds.cancel();
    EXPECT_EQ(gridRow(), 0);
    ds.last();
    ds.refresh();
    EXPECT_EQ(gridRow(), 2);

    // The check box answers the space bar and the tick is written.
    view->setCurrentIndex(model->index(2, 0));
    // Space toggles the check column of the current cell. gama's ativo goes from 0 to 1 in the
    // dataset and in the table.
    QTest::keyClick(view.get(), Qt::Key_Space);
    EXPECT_EQ(ds.value(2, ds.fieldIndex(QStringLiteral("ativo"))).toInt(), 1);
    EXPECT_EQ(testdb::adminScalar(QStringLiteral("SELECT ativo FROM zarlo_teste.item WHERE id = 3")).toInt(), 1);

    // A blank new row goes away when another row is clicked; both land on the clicked record.
    ds.first();
    ds.insert();
    ASSERT_EQ(gridRow(), 1);
    // The click removes the blank row at 1, so beta moves from grid row 2 to row 1. Grid and
    // dataset must both end on beta.
    click(2); // "beta", shown below the new row
    EXPECT_EQ(ds.rowCount(), 3);
    EXPECT_EQ(ds.value(QStringLiteral("nome")).toString(), QStringLiteral("beta"));
    EXPECT_EQ(gridRow(), ds.currentRow());
    EXPECT_EQ(selectedRows(), QList<int>{ds.currentRow()});

    // A post the dataset refuses is reported, and the grid goes back to the edited row.
    QStringList reported;
    errors::setHandler([&](const std::exception& e) { reported << QString::fromUtf8(e.what()); });
    ds.beforePost = refuseEmptyName;
    // beta is current. Clearing its name makes the post refused when row 0 is clicked; the grid
    // then returns to row 1.
    ds.setValue(QStringLiteral("nome"), QString());
    EXPECT_NO_THROW(click(0));
    EXPECT_EQ(reported, QStringList{QStringLiteral("Informe o nome.")});
    EXPECT_EQ(ds.currentRow(), 1);
    EXPECT_EQ(ds.state(), State::Edit);
    EXPECT_EQ(gridRow(), 1);
    EXPECT_EQ(selectedRows(), QList<int>{1});
    ds.cancel();

    ds.remove();
    EXPECT_EQ(gridRow(), ds.currentRow());
    ds.close();
    EXPECT_FALSE(view->currentIndex().isValid());
    ds.open();
    EXPECT_EQ(gridRow(), 0);
}

// Each pass destroys only one of the pair, then drives the dataset through every change that
// notifies the model or view. The survivor must not be reached through the destroyed one.
TEST_F(GridTest, DestroyingTheModelOrTheViewFirstIsSafe)
{
    for (const bool modelFirst : {true, false}) {
        SCOPED_TRACE(modelFirst ? "model first" : "view first");
        // The second pass finds model null after the first pass's resets, so a new pair is built.
        if (!model) {
            ds.open();
            model = std::make_unique<DatasetModel>(ds);
            view = std::make_unique<QTableView>();
            bindGridToDataset(*view, *model);
            view->show();
        }
        if (modelFirst)
            model.reset();
        else
            view.reset();
        ds.next();
        ds.insert();
        ds.cancel();
        ds.refresh();
        ds.close();
        ds.open();
        QCoreApplication::processEvents();
        EXPECT_EQ(ds.currentRow(), 0);
        view.reset();
        model.reset();
    }
}

} // namespace

namespace {

TEST_F(DatasetTest, AChangeToARowAnotherUserRemovedIsRefusedAndKept)
{
    // Cached mode, so the rename of row 1 is queued rather than written.
    ds.setCachedUpdates(true);
    ds.open();
    ds.setValue(QStringLiteral("nome"), QStringLiteral("alfa2"));
    ds.post();
    // Meanwhile another workstation removed the row.
    testdb::adminExec(QStringLiteral("DELETE FROM zarlo_teste.item WHERE id = 1"));
    // The update matches no row, and that must raise AppError rather than pass as written.
    try {
        ds.applyUpdates();
        ADD_FAILURE() << "the lost change was taken as written";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Registro não encontrado ou alterado por outro usuário.")));
    }
    // The change stays queued for a retry, and no transaction is left open after the refusal.
    EXPECT_TRUE(ds.hasPendingUpdates());
    EXPECT_FALSE(db.inTransaction());

    // A delete of a row already gone elsewhere is refused too. The earlier rename is still queued,
    // so the test checks only the exception type.
    ds.last();
    ds.remove();
    testdb::adminExec(QStringLiteral("DELETE FROM zarlo_teste.item WHERE id = 3"));
    EXPECT_THROW(ds.applyUpdates(), AppError);
}

} // namespace
