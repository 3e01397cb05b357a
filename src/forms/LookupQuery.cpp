/*
 * Runs a lookup dialog's query without its widgets. prepare probes the caller's statement for its
 * columns and opens it wrapped with search and order markers. search and sortBy then rewrite that
 * text and reopen it through reopen, which carries check-column marks across by their
 * result-column value. openWithWordSearch and toggleSort serve dialogs that supply their own
 * statement instead. m_columns, m_shape and m_resultColumn are set by prepare or
 * openWithWordSearch and read by everything else; every opening goes through
 * Database::withSavepoint.
 */
#include "LookupQuery.h"

#include "Errors.h"
#include "Interaction.h"
#include "TypedText.h"

namespace {

// A search text with a character nobody types (a paste, say) is refused with
// its own message before any statement runs.
void refuseControlCharacters(seam::Dialogs& dialogs, const QString& typed)
{
    // The throw ends the calling action right after the warning, so no statement is built or
    // opened.
    if (!typedtext::hasControlCharacter(typed))
        return;
    seam::warn(dialogs, QStringLiteral("O texto da pesquisa contém caracteres de controle (não imprimíveis).\n"
                                       "Digite o texto novamente."));
    throw ActionAborted();
}

} // namespace

LookupQuery::LookupQuery(Database& db, seam::Dialogs& dialogs) : m_db(db), m_dialogs(dialogs), m_query(db)
{
    // Marks are edits that are never written: the lookup writes nothing.
    m_query.setCachedUpdates(true);
}

// Produces one Column per dataset field, in field order, with its kind taken from the field's
// metatype by lookup::kindOf.
lookup::Columns LookupQuery::columnsOf(const Dataset& dataset)
{
    lookup::Columns columns;
    for (int c = 0; c < dataset.columnCount(); ++c)
        columns.append({dataset.fieldName(c), lookup::kindOf(dataset.fieldType(c))});
    return columns;
}

void LookupQuery::sortDataset(Dataset& dataset, const QString& column)
{
    // sortByColumn replaces everything from the order marker on, or wraps the statement once when
    // it has no marker, so repeated sorts do not pile up ORDER BY clauses.
    dataset.setSql(lookup::sortByColumn(dataset.sql(), columnsOf(dataset), column));
    dataset.open();
}

void LookupQuery::openGuarded()
{
    m_db.withSavepoint([this] { m_query.open(); });
}

int LookupQuery::checkColumnIndex() const
{
    // This is -1 in the plain shape, which makes every marking operation a no-op there.
    return m_shape == lookup::Shape::WithCheckColumn ? m_query.fieldIndex(lookup::kCheckColumn) : -1;
}

int LookupQuery::resultColumnIndex() const
{
    return m_resultColumn.isEmpty() ? -1 : m_query.fieldIndex(m_resultColumn);
}

// Marks survive only through the value of the result column. For example, with keys 7 and 9 marked
// and a new statement showing 9 and 12, only 9 is marked again; 7 is lost with its row. Marks are
// gathered only when both a check column and a result column exist.
void LookupQuery::reopen(const QString& sql)
{
    QVariantList keep;
    if (m_query.isOpen() && checkColumnIndex() >= 0 && resultColumnIndex() >= 0) {
        for (int r = 0; r < m_query.rowCount(); ++r) {
            if (isMarked(r))
                keep << m_query.value(r, resultColumnIndex());
        }
    }
    m_query.setSql(sql);
    openGuarded();
    if (keep.isEmpty())
        return;
    const int check = checkColumnIndex();
    const int key = resultColumnIndex();
    for (int r = 0; r < m_query.rowCount(); ++r) {
        if (keep.contains(m_query.value(r, key))) {
            m_query.setCurrentRow(r);
            m_query.setValue(check, 1);
            m_query.post();
        }
    }
    // Re-marking moved the current row, so it goes back to the first row.
    m_query.first();
}

void LookupQuery::prepare(const QString& statement, const SqlParams& params, lookup::Shape shape,
                          const QString& resultColumn, const QString& orderField)
{
    // All state is cleared before anything runs, so a failing prepare leaves behind no columns or
    // result column from an earlier statement.
    m_query.close();
    m_columns.clear();
    m_resultColumn.clear();
    m_shape = shape;
    m_query.setParams(params);
    // The first opening is the LIMIT 0 probe, which reads the columns but no rows, already under
    // the caller's parameters.
    m_query.setSql(lookup::columnsProbe(statement));
    openGuarded();
    const lookup::Columns columns = columnsOf(m_query);
    // This throws when the result column is not in the statement, before any wrapped statement is
    // built.
    m_resultColumn = lookup::resolveColumn(columns, resultColumn).name;
    const QString sql = lookup::wrapStatement(statement, shape, columns, orderField);
    // The columns are stored only after wrapStatement has accepted them.
    m_columns = columns;
    m_query.setSql(sql);
    openGuarded();
}

int LookupQuery::search(const lookup::Search& search)
{
    refuseControlCharacters(m_dialogs, search.text);
    // applySearch works on the region between the markers of the current statement, replacing any
    // earlier search condition.
    const lookup::SearchStatement next = lookup::applySearch(m_query.sql(), m_columns, search);
    const QString previousSql = m_query.sql();
    const QVariant previousValue = m_query.param(lookup::kSearchParam);
    m_query.setParam(lookup::kSearchParam, next.value);
    // On failure the previous statement and search value are restored and reopened, and the
    // original error is rethrown; a second failure during that reopening is swallowed.
    try {
        reopen(next.sql);
    } catch (...) {
        m_query.setSql(previousSql);
        m_query.setParam(lookup::kSearchParam, previousValue);
        try {
            openGuarded();
        } catch (...) {
            // The first error is the one to report.
        }
        throw;
    }
    return m_query.rowCount();
}

void LookupQuery::sortBy(const QString& column)
{
    // In the check-column shape the ORDER BY names the column through the selection alias, which
    // is what the wrapped outer select reads from.
    const QString qualifier = m_shape == lookup::Shape::WithCheckColumn ? lookup::kSelectionAlias : QString();
    reopen(lookup::sortByColumn(m_query.sql(), m_columns, column, qualifier));
}

QVariant LookupQuery::resultValue() const
{
    const int c = resultColumnIndex();
    return c < 0 || m_query.currentRow() < 0 ? QVariant() : m_query.value(c);
}

void LookupQuery::openWithWordSearch(const QString& typed, lookup::WordMatch match)
{
    refuseControlCharacters(m_dialogs, typed);
    // The dataset's own statement is opened unchanged, with no markers and no check column; with
    // the result column cleared, resultValue is null and markedValues is empty afterwards.
    m_shape = lookup::Shape::Plain;
    m_resultColumn.clear();
    m_query.setParam(lookup::kWordSearchParam, lookup::wordSearchPattern(typed, match));
    openGuarded();
    // The columns are read from the opened dataset, so that toggleSort can resolve against them.
    m_columns = columnsOf(m_query);
}

bool LookupQuery::toggleSort(const QString& column)
{
    const QString previous = m_query.sql();
    const QString sorted = lookup::toggleSort(previous, m_columns, column);
    m_query.setSql(sorted);
    try {
        openGuarded();
        return true;
    } catch (const AppError&) {
        seam::showError(m_dialogs, QStringLiteral("Erro no filtro!"));
        m_query.setSql(previous);
        openGuarded();
        return false;
    }
}

bool LookupQuery::isMarked(int row) const
{
    const int check = checkColumnIndex();
    return check >= 0 && m_query.value(row, check).toInt() == 1;
}

void LookupQuery::mark(Marking marking)
{
    const int check = checkColumnIndex();
    if (check < 0 || m_query.rowCount() == 0)
        return;
    const int current = m_query.currentRow();
    for (int r = 0; r < m_query.rowCount(); ++r) {
        // For Invert, `on` is always the opposite of the row's mark, so every row flips: marks
        // 1,0,1 become 0,1,0. All and None skip rows already in the wanted state.
        const bool on = marking == Marking::All ? true : marking == Marking::None ? false : !isMarked(r);
        if (on == isMarked(r))
            continue;
        m_query.setCurrentRow(r);
        m_query.setValue(check, on ? 1 : 0);
        m_query.post();
    }
    // Setting marks moved the current row, so the row that was current before is restored.
    m_query.setCurrentRow(current);
}

QVariantList LookupQuery::markedValues() const
{
    QVariantList values;
    const int key = resultColumnIndex();
    if (key < 0)
        return values;
    // With exactly one row, its value is returned whether or not the row is marked.
    if (m_query.rowCount() == 1)
        return {m_query.value(0, key)};
    for (int r = 0; r < m_query.rowCount(); ++r) {
        if (isMarked(r))
            values << m_query.value(r, key);
    }
    return values;
}
