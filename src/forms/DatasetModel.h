#pragma once

#include <QAbstractTableModel>
#include <QPointer>

#include <functional>

class Dataset;
class QTableView;

// A dataset as a grid sees it: one row per dataset row, the columns chosen
// (with their captions and display formats), and optionally a check column
// and editable columns that write into the dataset.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;   // dataset field
        QString caption; // header text
        // Display text of a value; empty: the value as text (dates dd/mm/yyyy).
        std::function<QString(const QVariant&)> format;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        bool editable = false;
        bool check = false; // shown as a check box (values 0/1)
    };

    explicit DatasetModel(Dataset& dataset, QObject* parent = nullptr);

    // Without columns, every field of the dataset is shown under its name.
    void setColumns(const QList<Column>& columns);
    const QList<Column>& columns() const { return m_columns; }
    // The dataset field of a grid column ("" when out of range).
    QString fieldAt(int column) const;
    Dataset& dataset() const { return m_dataset; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Moves the dataset to the row and sets the value (a tick is posted at
    // once). Views call it inside their event handling, so an error of the
    // dataset goes to the error handler and the result is false.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Text of a value as grids show it by default.
    static QString defaultText(const QVariant& value);

private:
    int datasetColumn(int column) const;
    void beginReset();
    void endReset();

    Dataset& m_dataset;
    QList<Column> m_columns;
    bool m_allFields = true;
    bool m_resetting = false;
};

// Keeps a grid's current row and the dataset's current row together. When
// the dataset refuses to move (its edited row cannot be posted), the error
// goes to the error handler and the grid goes back to the dataset's row.
// `shown`, when given, is what the grid shows instead of `model`: a model
// over it row for row (colours, fonts).
void bindGridToDataset(QTableView& grid, DatasetModel& model, QAbstractItemModel* shown = nullptr);
