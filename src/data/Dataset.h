#pragma once

#include "Database.h"
#include "RecordView.h"

#include <QObject>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

// A query's rows held in memory with a current row, the way the screens work
// with them: open, scroll, edit or insert a row, post it, and (in cached
// mode) write the posted changes later with the dataset's update statements.
//
// Parameters are the ":NAME" placeholders of the statement; setParam() keeps
// a value until it is changed, across reopenings and statement changes.
// Update statements name the new values as ":FIELD" and the values the row
// had when it was read as ":OLD_FIELD" (field names are case-insensitive).
class Dataset : public QObject, public RecordView {
    Q_OBJECT
public:
    explicit Dataset(Database& db, QObject* parent = nullptr);
    ~Dataset() override;

    Database& database() const { return m_db; }

    // The statement ("SQL text"). Changing it closes the dataset.
    void setSql(const QString& sql);
    const QString& sql() const { return m_sql; }

    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;
    const SqlParams& params() const { return m_params; }
    void setParams(const SqlParams& params);

    // Runs the statement and fetches every row; the current row is the first.
    void open();
    void close();
    // Reopens with the same statement and parameters, keeping the current
    // row's position where it still exists.
    void refresh();
    bool isOpen() const { return m_open; }

    // Columns (names as the statement gives them, e.g. lower case for plain
    // names) and their positions; fieldIndex() is case-insensitive, -1 when absent.
    int columnCount() const { return int(m_fields.count()); }
    QString fieldName(int column) const { return m_fields.fieldName(column); }
    QStringList fieldNames() const;
    int fieldIndex(const QString& name) const;
    QMetaType fieldType(int column) const;

    // Rows and the current row (-1 when there is none).
    int rowCount() const { return int(m_rows.size()); }
    int currentRow() const { return m_current; }
    // Moving to another row posts the row being edited; a new row nobody
    // filled in is dropped instead (`row` counts it). Staying on the row
    // changes nothing.
    void setCurrentRow(int row);
    void first() { setCurrentRow(0); }
    void last() { setCurrentRow(rowCount() - 1); }
    bool next();  // false at the last row
    bool prior(); // false at the first row
    bool locate(const QString& field, const QVariant& value);

    // Values of the current row (in edit/insert: the edited values).
    QVariant value(const QString& field) const;
    QVariant value(int column) const;
    QVariant value(int row, int column) const;
    QVariant oldValue(const QString& field) const;
    bool isNull(const QString& field) const { return value(field).isNull(); }

    // Editing the current row.
    State state() const override { return m_state; }
    void edit();
    void insert(); // a new row after the current one; becomes current
    void append(); // a new row at the end
    void setValue(const QString& field, const QVariant& value);
    void setValue(int column, const QVariant& value);
    void post();   // edit/insert -> browse; without cached updates the row is written at once
    void cancel(); // drops the edit, or the new row (back to the row current before it)
    void remove(); // deletes the current row (cached, or at once)
    // Runs before post() takes the row; throw to refuse it.
    std::function<void(Dataset&)> beforePost;

    // Cached updates: posted changes are kept until applyUpdates().
    void setCachedUpdates(bool on) { m_cached = on; }
    bool cachedUpdates() const { return m_cached; }
    bool hasPendingUpdates() const;
    // Writes every pending change with the update statements (removals
    // first), all or nothing: inside the session's transaction under a
    // savepoint, otherwise in a transaction of its own that it commits. On
    // error nothing of it stays written, the pending changes stay as they
    // were and the error goes on, so that a retry writes them all again.
    void applyUpdates();
    // Forgets the pending changes after they were written (and committed).
    void commitUpdates();
    // Puts back the rows as they were read, in their order; new rows go.
    void cancelUpdates();

    // The update statements ("Upd_" objects). An empty one refuses that kind
    // of change.
    void setUpdateSql(const QString& modifySql, const QString& insertSql, const QString& deleteSql);

    // RecordView
    bool isEmpty() const override { return m_rows.empty(); }
    int fieldCount() const override { return columnCount(); }
    bool isBlobField(int field) const override;
    bool isBlobModified(int field) const override;
    QVariant newValue(int field) const override { return value(field); }
    QVariant oldValue(int field) const override;

Q_SIGNALS:
    void opened();
    void closed();
    void currentRowChanged(int row); // after scrolling ("AfterScroll")
    void dataChanged(int row);       // a value of a row changed
    // Rows are about to be reloaded, inserted or removed (or the columns to
    // change); rowsReset() follows once they were, before any other signal.
    void rowsAboutToBeReset();
    void rowsReset(); // rows were reloaded, inserted or removed
    void stateChanged(RecordView::State state);

private:
    enum class RowStatus { Unchanged, Modified, Inserted, Deleted };
    struct Row {
        QVariantList values;
        QVariantList original;
        RowStatus status = RowStatus::Unchanged;
        double order = 0; // place among the rows as read; new rows get one between their neighbours
    };

    void requireOpen() const;
    void requireBrowse(const char* action) const;
    void setState(State s);
    void load(int wantedRow);
    void insertAt(int at);
    void dropNewRow(int newCurrent);
    void renumber();
    void writeRow(const Row& row, RowStatus status);
    SqlParams updateParams(const QString& sql, const Row& row) const;
    int columnOf(const QString& field) const;

    Database& m_db;
    QString m_sql;
    SqlParams m_params;
    QSqlRecord m_fields;
    std::vector<Row> m_rows;
    std::vector<Row> m_deleted; // removed in cached mode, still to be written
    int m_current = -1;
    bool m_open = false;
    State m_state = State::Inactive;
    Row m_editBackup;           // the row before edit()/insert()
    int m_rowBeforeInsert = -1; // where cancelling a new row goes back to
    bool m_modified = false;    // a value was set since edit()/insert()
    bool m_cached = false;
    QString m_modifySql, m_insertSql, m_deleteSql;
};
