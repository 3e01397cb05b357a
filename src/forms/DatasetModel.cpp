/*
 * Shows a Dataset as a Qt table model in one of two modes: with an empty column list every dataset
 * field becomes a column under its field name, otherwise each Column picks a field by name and
 * brings its caption, formatter, alignment and check or edit behaviour. The dataset's reset and
 * per-row change signals become model resets and row-wide dataChanged signals. Edits and ticks
 * from a view are written to the dataset after making the edited row current. bindGridToDataset
 * then keeps a table view's current row and the dataset's current row following each other.
 */
#include "DatasetModel.h"

#include "Dataset.h"
#include "DateFormat.h"
#include "ErrorGuard.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

DatasetModel::DatasetModel(Dataset& dataset, QObject* parent) : QAbstractTableModel(parent), m_dataset(dataset)
{
    // m_resetting pairs the two signals: a second about-to-reset before the end is ignored, and a
    // reset that arrives without one still gets beginResetModel, so views always see a balanced
    // begin and end.
    connect(&m_dataset, &Dataset::rowsAboutToBeReset, this, &DatasetModel::beginReset);
    connect(&m_dataset, &Dataset::rowsReset, this, &DatasetModel::endReset);
    connect(&m_dataset, &Dataset::dataChanged, this, [this](int row) {
        // Out-of-range rows and a model without columns emit nothing; otherwise the whole row is
        // refreshed.
        if (row >= 0 && row < rowCount() && columnCount() > 0)
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

void DatasetModel::beginReset()
{
    if (m_resetting)
        return;
    m_resetting = true;
    beginResetModel();
}

void DatasetModel::endReset()
{
    if (!m_resetting)
        beginResetModel();
    m_resetting = false;
    endResetModel();
}

void DatasetModel::setColumns(const QList<Column>& columns)
{
    beginResetModel();
    m_columns = columns;
    // An empty list switches the model to showing every dataset field.
    m_allFields = columns.isEmpty();
    endResetModel();
}

QString DatasetModel::fieldAt(int column) const
{
    if (m_allFields)
        return column >= 0 && column < m_dataset.columnCount() ? m_dataset.fieldName(column) : QString();
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).field : QString();
}

int DatasetModel::datasetColumn(int column) const
{
    // In the all-fields mode the view column already is the dataset column; otherwise the field is
    // found by name, and a negative index is shown as an empty cell.
    return m_allFields ? column : m_dataset.fieldIndex(fieldAt(column));
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_dataset.rowCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_allFields ? m_dataset.columnCount() : int(m_columns.size());
}

QString DatasetModel::defaultText(const QVariant& value)
{
    if (value.isNull())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return datefmt::date(value.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A value at exactly midnight shows as a date alone; any other time shows date and time.
        return dt.time() == QTime(0, 0) ? datefmt::date(dt) : datefmt::dateTime(dt);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // Up to 15 significant digits, with the decimal point turned into a comma: 1234.5 shows as
        // "1234,5".
        return QString::number(value.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    default:
        return value.toString();
    }
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    const int c = datasetColumn(index.column());
    const QVariant v = c < 0 ? QVariant() : m_dataset.value(index.row(), c);
    const Column* col = m_allFields ? nullptr : &m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        // A check column shows only its box, never text.
        if (col && col->check)
            return QVariant();
        return col && col->format ? col->format(v) : defaultText(v);
    case Qt::EditRole:
        return v;
    case Qt::CheckStateRole:
        if (col && col->check)
            return v.toInt() == 1 ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::TextAlignmentRole:
        if (col)
            return QVariant::fromValue(col->alignment);
        // Without column definitions, Double, Int and LongLong values align right and everything
        // else aligns left.
        return v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Int ||
                       v.metaType().id() == QMetaType::LongLong
                   ? QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter))
                   : QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return QVariant();
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Row headers number the rows from 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= columnCount())
        return QVariant();
    return m_allFields ? m_dataset.fieldName(section) : m_columns.at(section).caption;
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // A check column is never also editable as text, because check is tested before editable.
    if (!m_allFields && index.column() < m_columns.size()) {
        const Column& col = m_columns.at(index.column());
        if (col.check)
            f |= Qt::ItemIsUserCheckable;
        else if (col.editable)
            f |= Qt::ItemIsEditable;
    }
    return f;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The all-fields mode is read-only.
    if (!index.isValid() || m_allFields || index.column() >= m_columns.size())
        return false;
    const Column& col = m_columns.at(index.column());
    QVariant stored;
    if (role == Qt::CheckStateRole && col.check)
        stored = value.toInt() == Qt::Checked ? 1 : 0;
    else if (role == Qt::EditRole && col.editable)
        stored = value;
    else
        return false;
    try {
        // The row is made current first because setValue takes only a field name and writes to the
        // current row; any error is reported through errors::handle and the edit is refused.
        m_dataset.setCurrentRow(index.row());
        m_dataset.setValue(col.field, stored);
        if (col.check)
            m_dataset.post(); // a tick is taken at once
    } catch (const std::exception& e) {
        errors::handle(e);
        return false;
    }
    return true;
}

void bindGridToDataset(QTableView& grid, DatasetModel& model, QAbstractItemModel* shown)
{
    // A separate shown model, such as a proxy, may be given; follow reads its row numbers as the
    // dataset's own.
    QAbstractItemModel* view = shown ? shown : &model;
    QItemSelectionModel* previous = grid.selectionModel();
    grid.setModel(view);
    // setModel gives the grid a new selection model, and the one it replaces is deleted later.
    if (previous && previous != grid.selectionModel())
        previous->deleteLater();
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setSelectionMode(QAbstractItemView::SingleSelection);
    // Row height is the font's line height plus 6 pixels.
    grid.verticalHeader()->setDefaultSectionSize(grid.fontMetrics().height() + 6);
    // Any of the four may go first when their form is destroyed.
    const QPointer<QTableView> g(&grid);
    const QPointer<QAbstractItemModel> v(view);
    const QPointer<Dataset> d(&model.dataset());
    // Puts the grid on the dataset's current row, that row alone selected.
    const auto follow = [g, v, d] {
        // Does nothing once any of the three is gone or the grid shows another model.
        if (!g || !v || !d || g->model() != v.data())
            return;
        const int row = d->currentRow();
        if (row < 0 || row >= v->rowCount())
            return;
        const QModelIndex current = g->currentIndex();
        // Already on the row, with that row the only one selected: there is nothing to do, and the
        // grid's own signal is not raised again.
        if (current.isValid() && current.row() == row && g->selectionModel()->selectedRows().size() == 1 &&
            g->selectionModel()->isRowSelected(row))
            return;
        // The grid's current column is kept; with no current index, the first column is used.
        g->setCurrentIndex(v->index(row, current.isValid() ? current.column() : 0));
    };
    QObject::connect(d, &Dataset::currentRowChanged, &grid, follow);
    // A model reset clears the grid's selection, so the grid is put back on the dataset's row.
    QObject::connect(view, &QAbstractItemModel::modelReset, &grid, follow);
    QObject::connect(grid.selectionModel(), &QItemSelectionModel::currentRowChanged, &grid,
                     [g, d, follow](const QModelIndex& current) {
                         if (!d || !current.isValid() || current.row() == d->currentRow())
                             return;
                         // Inside the view's event handling: errors are reported here.
                         errors::guard([&] { d->setCurrentRow(current.row()); });
                         // The move may have been refused, or a new row under the click dropped:
                         // once the view is done with the event, it shows the dataset's row.
                         if (g)
                             QMetaObject::invokeMethod(g, follow, Qt::QueuedConnection);
                     });
    // Places the grid on the dataset's current row right away.
    follow();
}
