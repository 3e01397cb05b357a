/*
 * Builds the grid for small read-only windows. addGrid creates DBGrid1 over a new DatasetModel
 * with the given columns, adds a RowStyleProxy for row colours when a colour function is given,
 * and gives the grid the body's spare room.
 */
#include "TF_GridWindow.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

DatasetModel& TF_GridWindowBase::addGrid(Dataset& dataset, QList<DatasetModel::Column> columns, const QSize& minimum,
                                         RowStyleProxy::RowColour rowColour)
{
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setWordWrap(false);
    DBGrid1->verticalHeader()->hide();
    auto* model = new DatasetModel(dataset, this);
    model->setColumns(std::move(columns));
    // Colours go on top of the dataset's grid model; the grid only shows them.
    auto* coloured = rowColour ? new RowStyleProxy(*model, std::move(rowColour), {}, this) : nullptr;
    bindGridToDataset(*DBGrid1, *model, coloured);
    DBGrid1->setMinimumSize(minimum);
    body()->addWidget(DBGrid1, 1);
    return *model;
}
