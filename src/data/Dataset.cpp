/*
 * Keeps a query's rows in memory and edits them through a single current row. load() runs the
 * statement through Database::execPrepared and copies every row into a Row that holds the values,
 * the values as read and an order key. edit(), insert(), append() and setValue() move the state
 * from Browse to Edit or Insert, and post() or cancel() move it back. post() either writes the row
 * at once or, in cached mode, leaves it for applyUpdates(). Every change to the row set is wrapped
 * in rowsAboutToBeReset()/rowsReset(), and currentRowChanged() is emitted after that.
 */
#include "Dataset.h"

#include "Errors.h"

#include <QSqlField>

#include <algorithm>

Dataset::Dataset(Database& db, QObject* parent) : QObject(parent), m_db(db)
{
    // Closing before the connection goes away means no dataset keeps rows or a current row that
    // were read on a connection that no longer exists.
    connect(&m_db, &Database::aboutToDetach, this, &Dataset::close);
}

Dataset::~Dataset() = default;

void Dataset::setSql(const QString& sql)
{
    // The fields and rows belong to the old statement, so they go. The parameters are kept.
    close();
    m_sql = sql;
}

void Dataset::setParam(const QString& name, const QVariant& value)
{
    // Names match without regard to case, so setting "empresa" after "EMPRESA" replaces the value
    // instead of adding a second entry.
    for (auto& p : m_params) {
        if (p.first.compare(name, Qt::CaseInsensitive) == 0) {
            p.second = value;
            return;
        }
    }
    m_params.append({name, value});
}

QVariant Dataset::param(const QString& name) const
{
    for (const auto& p : m_params) {
        if (p.first.compare(name, Qt::CaseInsensitive) == 0)
            return p.second;
    }
    // A name that was never set gives a null value. load() still binds it, so the statement
    // receives NULL for it.
    return QVariant();
}

void Dataset::setParams(const SqlParams& params)
{
    // Replaces the whole list; the dataset stays open until it is reopened.
    m_params = params;
}

void Dataset::open()
{
    load(0);
}

// Runs the statement and makes `wantedRow` current (the first row when it
// does not exist), announcing the current row once.
void Dataset::load(int wantedRow)
{
    close();
    // Only the statement's own placeholders are bound, so parameters kept for other statements are
    // not passed along.
    SqlParams bound;
    for (const QString& holder : Database::placeholders(m_sql))
        bound.append({holder, param(holder)});
    // The prepared result is shared with the next run of the same text, so every row is copied out
    // here before anything else can run it.
    const std::shared_ptr<QSqlQuery> found = m_db.execPrepared(m_sql, bound); // read whole at once
    QSqlQuery& q = *found;
    const QSqlRecord fields = q.record();
    const int columns = fields.count();
    std::vector<Row> rows;
    while (q.next()) {
        Row row;
        row.values.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.values.append(q.value(c));
        // original keeps the row as read. It feeds the :OLD_ placeholders and is what
        // cancelUpdates() puts back.
        row.original = row.values;
        // Read rows get orders 0, 1, 2 and so on. New rows get fractions between their neighbours.
        row.order = double(rows.size());
        rows.push_back(std::move(row));
    }
    // Nothing is announced until the fetch has succeeded. If execPrepared throws, the dataset
    // stays closed from the close() above.
    Q_EMIT rowsAboutToBeReset();
    m_fields = fields;
    m_rows = std::move(rows);
    m_open = true;
    // With 3 rows, wantedRow 5 or -1 selects row 0 and wantedRow 2 selects row 2. With no rows the
    // current row is -1.
    m_current = m_rows.empty() ? -1 : (wantedRow >= 0 && wantedRow < rowCount() ? wantedRow : 0);
    Q_EMIT rowsReset();
    setState(State::Browse);
    Q_EMIT opened();
    Q_EMIT currentRowChanged(m_current);
}

void Dataset::close()
{
    if (!m_open)
        return;
    Q_EMIT rowsAboutToBeReset();
    m_open = false;
    m_rows.clear();
    m_deleted.clear();
    m_current = -1;
    m_modified = false;
    Q_EMIT rowsReset();
    setState(State::Inactive);
    Q_EMIT closed();
}

void Dataset::refresh()
{
    // Unposted edits and pending cached changes are dropped by the reload. If the old index no
    // longer exists, the first row becomes current.
    load(m_current);
}

QStringList Dataset::fieldNames() const
{
    QStringList names;
    for (int c = 0; c < m_fields.count(); ++c)
        names << m_fields.fieldName(c);
    return names;
}

int Dataset::fieldIndex(const QString& name) const
{
    for (int c = 0; c < m_fields.count(); ++c) {
        if (m_fields.fieldName(c).compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

QMetaType Dataset::fieldType(int column) const
{
    return m_fields.field(column).metaType();
}

int Dataset::columnOf(const QString& field) const
{
    const int c = fieldIndex(field);
    if (c < 0)
        throw AppError(QStringLiteral("Campo %1 não encontrado.").arg(field));
    return c;
}

void Dataset::requireOpen() const
{
    if (!m_open)
        throw AppError(QStringLiteral("A consulta não está aberta."));
}

void Dataset::requireBrowse(const char* action) const
{
    requireOpen();
    if (m_state != State::Browse)
        throw AppError(QStringLiteral("Registro em edição: não é possível %1.").arg(QString::fromUtf8(action)));
}

void Dataset::setState(State s)
{
    // stateChanged is only emitted on a real change of state.
    if (m_state == s)
        return;
    m_state = s;
    Q_EMIT stateChanged(s);
}

void Dataset::setCurrentRow(int row)
{
    requireOpen();
    // With 4 rows, 10 becomes 3 and -2 becomes 0.
    int target = m_rows.empty() ? -1 : std::clamp(row, 0, rowCount() - 1);
    if (target == m_current)
        return; // an edit on this row goes on
    if (m_state == State::Insert && !m_modified) {
        // A new row nobody filled in is not kept, as in the grids.
        if (target > m_current)
            --target;
        dropNewRow(target);
        Q_EMIT currentRowChanged(m_current);
        return;
    }
    if (m_state != State::Browse)
        post(); // moving away from an edited row keeps it, as the grids expect
    m_current = target;
    Q_EMIT currentRowChanged(m_current);
}

bool Dataset::next()
{
    if (m_current + 1 >= rowCount())
        return false;
    setCurrentRow(m_current + 1);
    return true;
}

bool Dataset::prior()
{
    if (m_current <= 0)
        return false;
    setCurrentRow(m_current - 1);
    return true;
}

bool Dataset::locate(const QString& field, const QVariant& value)
{
    requireOpen();
    const int c = columnOf(field);
    for (int r = 0; r < rowCount(); ++r) {
        // Values are compared directly or by their text, so 5 matches "5". The first matching row
        // wins.
        if (m_rows[r].values.at(c) == value || m_rows[r].values.at(c).toString() == value.toString()) {
            setCurrentRow(r);
            return true;
        }
    }
    return false;
}

QVariant Dataset::value(const QString& field) const
{
    return value(columnOf(field));
}

QVariant Dataset::value(int column) const
{
    if (m_current < 0 || column < 0 || column >= columnCount())
        return QVariant();
    return m_rows[m_current].values.at(column);
}

QVariant Dataset::value(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return QVariant();
    return m_rows[row].values.at(column);
}

QVariant Dataset::oldValue(const QString& field) const
{
    return oldValue(columnOf(field));
}

QVariant Dataset::oldValue(int column) const
{
    if (m_current < 0 || column < 0 || column >= columnCount())
        return QVariant();
    // The value before the current edit began.
    if (m_state == State::Edit)
        return m_editBackup.values.at(column);
    return m_rows[m_current].original.at(column);
}

void Dataset::edit()
{
    requireOpen();
    // Calling it while editing or inserting does nothing, so the backup taken at the start is
    // kept.
    if (m_state != State::Browse)
        return;
    if (m_current < 0)
        throw AppError(QStringLiteral("Não há registro para alterar."));
    // The whole row is copied, status included, so cancel() restores it exactly.
    m_editBackup = m_rows[m_current];
    m_modified = false;
    setState(State::Edit);
}

void Dataset::insert()
{
    requireBrowse("incluir");
    insertAt(m_current < 0 ? 0 : m_current + 1);
}

void Dataset::append()
{
    requireBrowse("incluir");
    insertAt(rowCount());
}

void Dataset::insertAt(int at)
{
    Row row;
    // A new row starts with one null value per column.
    row.values = QVariantList(columnCount());
    row.original = row.values;
    row.status = RowStatus::Inserted;
    // Examples: inserting at 2 between orders 1 and 2 gives 1.5. Appending after order 4 uses 4
    // and 6 and gives 5. Inserting into an empty dataset uses -1 and 1 and gives 0.
    const double before = at > 0 ? m_rows[at - 1].order : -1.0;
    const double after = at < rowCount() ? m_rows[at].order : before + 2.0;
    row.order = (before + after) / 2;
    Q_EMIT rowsAboutToBeReset();
    m_rowBeforeInsert = m_current;
    m_rows.insert(m_rows.begin() + at, std::move(row));
    m_current = at;
    m_modified = false;
    Q_EMIT rowsReset();
    setState(State::Insert);
    Q_EMIT currentRowChanged(m_current);
}

// Takes the current (new) row out and makes `newCurrent` (an index after
// the removal) current; the caller announces the current row.
void Dataset::dropNewRow(int newCurrent)
{
    Q_EMIT rowsAboutToBeReset();
    m_rows.erase(m_rows.begin() + m_current);
    // newCurrent is clamped into the remaining rows; when none are left the current row is -1.
    m_current = m_rows.empty() ? -1 : std::clamp(newCurrent, 0, rowCount() - 1);
    m_modified = false;
    Q_EMIT rowsReset();
    setState(State::Browse);
}

void Dataset::setValue(const QString& field, const QVariant& value)
{
    setValue(columnOf(field), value);
}

void Dataset::setValue(int column, const QVariant& value)
{
    requireOpen();
    if (column < 0 || column >= columnCount())
        throw AppError(QStringLiteral("Coluna %1 não existe.").arg(column));
    // Setting a value in Browse starts an edit, which throws when there is no current row.
    if (m_state == State::Browse)
        edit();
    m_rows[m_current].values[column] = value;
    m_modified = true;
    Q_EMIT dataChanged(m_current);
}

void Dataset::post()
{
    requireOpen();
    if (m_state == State::Browse)
        return;
    if (beforePost)
        beforePost(*this);
    Row& row = m_rows[m_current];
    // An edit that leaves the values as they were stays Unchanged and writes nothing. A new row
    // keeps its Inserted status.
    if (m_state == State::Edit && row.status == RowStatus::Unchanged && row.values != m_editBackup.values)
        row.status = RowStatus::Modified;
    // If writeRow throws, the state and the values stay as they are, so the user can correct the
    // row or cancel.
    if (!m_cached && row.status != RowStatus::Unchanged) {
        writeRow(row, row.status);
        row.original = row.values;
        row.status = RowStatus::Unchanged;
    }
    m_modified = false;
    setState(State::Browse);
    Q_EMIT dataChanged(m_current);
}

void Dataset::cancel()
{
    if (m_state == State::Edit) {
        m_rows[m_current] = m_editBackup;
        m_modified = false;
        setState(State::Browse);
        Q_EMIT dataChanged(m_current);
    } else if (m_state == State::Insert) {
        // The new row came after the row that was current, whose index stays.
        dropNewRow(m_rowBeforeInsert);
        Q_EMIT currentRowChanged(m_current);
    }
}

void Dataset::remove()
{
    requireOpen();
    // A new row that is removed was never written, so it is simply dropped.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    if (m_current < 0)
        throw AppError(QStringLiteral("Não há registro para excluir."));
    // A copy is needed because the row is erased below.
    Row row = m_rows[m_current];
    if (!m_cached)
        writeRow(row, RowStatus::Deleted);
    else if (row.status != RowStatus::Inserted)
        m_deleted.push_back(row);
    Q_EMIT rowsAboutToBeReset();
    m_rows.erase(m_rows.begin() + m_current);
    // Removing the last row makes the new last row current; removing the only row sets the current
    // row to -1.
    if (m_current >= rowCount())
        m_current = rowCount() - 1;
    Q_EMIT rowsReset();
    Q_EMIT currentRowChanged(m_current);
}

bool Dataset::hasPendingUpdates() const
{
    if (!m_deleted.empty())
        return true;
    for (const Row& r : m_rows) {
        if (r.status != RowStatus::Unchanged)
            return true;
    }
    return false;
}

SqlParams Dataset::updateParams(const QString& sql, const Row& row) const
{
    SqlParams out;
    for (const QString& holder : Database::placeholders(sql)) {
        // For ":OLD_CODIGO", mid(4) gives field CODIGO and the value as read is bound; ":CODIGO"
        // binds the edited value.
        const bool old = holder.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive);
        const int c = fieldIndex(old ? holder.mid(4) : holder);
        if (c >= 0)
            out.append({holder, old ? row.original.at(c) : row.values.at(c)});
        else
            out.append({holder, param(holder)}); // a parameter of the dataset itself
    }
    return out;
}

void Dataset::writeRow(const Row& row, RowStatus status)
{
    // Modified rows use the modify statement, Inserted rows the insert statement, and everything
    // else the delete statement.
    const QString& sql = status == RowStatus::Modified   ? m_modifySql
                         : status == RowStatus::Inserted ? m_insertSql
                                                         : m_deleteSql;
    if (sql.trimmed().isEmpty())
        throw AppError(QStringLiteral("Esta consulta não permite gravar alterações."));
    QSqlQuery q = m_db.exec(sql, updateParams(sql, row));
    // A change to a row that another workstation changed or removed since it
    // was read finds nothing to change: saying so beats losing the change.
    if (status != RowStatus::Inserted && q.numRowsAffected() == 0)
        throw AppError(QStringLiteral("Registro não encontrado ou alterado por outro usuário. "
                                      "Atualize a consulta e tente novamente."));
}

void Dataset::applyUpdates()
{
    requireOpen();
    if (m_state != State::Browse)
        post();
    if (!hasPendingUpdates())
        return;
    // Removals first, so that a key they free can be taken by the others.
    const auto writeAll = [this] {
        for (const Row& r : m_deleted)
            writeRow(r, RowStatus::Deleted);
        for (const Row& r : m_rows) {
            if (r.status != RowStatus::Unchanged)
                writeRow(r, r.status);
        }
    };
    // All or nothing: a retry after an error must not find half of it written
    // (a new row twice), nor the caller's transaction broken by the error.
    if (m_db.inTransaction()) {
        m_db.withSavepoint(writeAll);
    } else {
        TransactionGuard tx(m_db);
        writeAll();
        tx.commit();
    }
}

void Dataset::commitUpdates()
{
    // Meant to be called after the write has been committed. After it, the current values count as
    // the values as read.
    m_deleted.clear();
    for (Row& r : m_rows) {
        r.original = r.values;
        r.status = RowStatus::Unchanged;
    }
    renumber();
}

void Dataset::renumber()
{
    // Reassigning orders 0..n-1 drops the fractions of rows that were new and matches the orders
    // to the current positions for a later cancelUpdates().
    double order = 0;
    for (Row& r : m_rows)
        r.order = order++;
}

void Dataset::cancelUpdates()
{
    if (!m_open)
        return;
    if (m_state != State::Browse)
        cancel();
    std::vector<Row> kept;
    // Keeps the rows that existed when read, plus the removed rows waiting in m_deleted; new rows
    // are left out.
    kept.reserve(m_rows.size() + m_deleted.size());
    for (const Row& r : m_rows) {
        if (r.status != RowStatus::Inserted)
            kept.push_back(r);
    }
    kept.insert(kept.end(), m_deleted.begin(), m_deleted.end());
    for (Row& r : kept) {
        r.values = r.original;
        r.status = RowStatus::Unchanged;
    }
    // Removed rows go back to where they were read.
    std::stable_sort(kept.begin(), kept.end(), [](const Row& a, const Row& b) { return a.order < b.order; });
    // The current row stays current when it is still there.
    int current = m_current;
    if (m_current >= 0 && m_rows[m_current].status != RowStatus::Inserted) {
        const double order = m_rows[m_current].order;
        // Rows that existed when read each have a different order, so the order finds the same row
        // in the new list.
        const auto it = std::find_if(kept.begin(), kept.end(), [order](const Row& r) { return r.order == order; });
        current = int(it - kept.begin());
    }
    Q_EMIT rowsAboutToBeReset();
    m_rows = std::move(kept);
    m_deleted.clear();
    m_current = m_rows.empty() ? -1 : std::clamp(current, 0, rowCount() - 1);
    Q_EMIT rowsReset();
    Q_EMIT currentRowChanged(m_current);
}

void Dataset::setUpdateSql(const QString& modifySql, const QString& insertSql, const QString& deleteSql)
{
    m_modifySql = modifySql;
    m_insertSql = insertSql;
    m_deleteSql = deleteSql;
}

bool Dataset::isBlobField(int field) const
{
    // A column counts as a blob when its type is QByteArray.
    return fieldType(field).id() == QMetaType::QByteArray;
}

bool Dataset::isBlobModified(int field) const
{
    if (m_current < 0 || !isBlobField(field))
        return false;
    // During an edit the comparison is with the value before the edit began; otherwise it is with
    // the value as read.
    return value(field) != oldValue(field);
}
