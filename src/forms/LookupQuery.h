#pragma once

#include "Database.h"
#include "Dataset.h"
#include "LookupStatement.h"

#include <QVariant>

namespace seam {
class Dialogs;
}

// What a lookup dialog does with its query, without the dialog: it reads the
// caller's statement's columns, wraps it, runs searches and title sorts, and
// reads the chosen row or the marked rows. The caller's own parameter values
// stay bound across every reopening.
//
// Statements run on the session's connection; inside an open transaction each
// opening runs under a savepoint, so that a lookup that fails does not spoil
// the caller's transaction.
class LookupQuery {
public:
    LookupQuery(Database& db, seam::Dialogs& dialogs);

    Dataset& dataset() { return m_query; }
    const Dataset& dataset() const { return m_query; }
    // The statement's own columns (without the check column).
    const lookup::Columns& columns() const { return m_columns; }
    lookup::Shape shape() const { return m_shape; }

    // The columns of a dataset as the statement functions need them.
    static lookup::Columns columnsOf(const Dataset& dataset);
    // The grids' title sort on any open dataset: its statement takes the
    // order (and keeps it from then on) and is reopened.
    static void sortDataset(Dataset& dataset, const QString& column);

    // --- Field lookups ---
    // Reads the statement's columns, checks the result and order columns
    // against them, wraps the statement and opens it (current row: the first).
    void prepare(const QString& statement, const SqlParams& params, lookup::Shape shape, const QString& resultColumn,
                 const QString& orderField = {});
    // Runs a search; returns the number of rows found. When the search's
    // statement fails, the previous one is reopened before the error goes on.
    // A text with control characters is refused with a warning before any
    // statement, and the action ends (ActionAborted); so in the word search.
    int search(const lookup::Search& search);
    // The grids' title sort (ascending by the column).
    void sortBy(const QString& column);
    // Value of the result column in the current row; null without a row.
    QVariant resultValue() const;

    // --- TF_PesquisaGlobal: the caller writes the statement and parameters ---
    // Binds :wordsearch and opens the dataset's statement as it is.
    void openWithWordSearch(const QString& typed, lookup::WordMatch match);
    // The toggling title sort. When the sorted statement fails, tells the user
    // "Erro no filtro!", reopens the previous statement and returns false.
    bool toggleSort(const QString& column);

    // --- Multiple selection ---
    enum class Marking { All, None, Invert };
    void mark(Marking marking);
    bool isMarked(int row) const;
    // The result column of every marked row, in grid order; of the only row
    // when there is exactly one.
    QVariantList markedValues() const;

private:
    // Opens `sql` in place of the dataset's statement; the marks of the rows
    // it still shows stay.
    void reopen(const QString& sql);
    void openGuarded();
    int checkColumnIndex() const;
    int resultColumnIndex() const;

    Database& m_db;
    seam::Dialogs& m_dialogs;
    Dataset m_query;
    lookup::Columns m_columns;
    lookup::Shape m_shape = lookup::Shape::Plain;
    QString m_resultColumn; // real name
};
