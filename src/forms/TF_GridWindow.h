#pragma once

#include "DatasetModel.h"
#include "RowStyleProxy.h"
#include "TF_Global_Form.h"

#include <QList>
#include <QSize>

#include <utility>

class Dataset;
class QTableView;

// The skeleton of a small read-only window over one dataset: a grid named
// DBGrid1 (rows not editable, no row numbers, no word wrap) showing the
// chosen columns, with whatever the window puts above and below it.
class TF_GridWindowBase : public TF_Single_Form {
    Q_OBJECT
public:
    QTableView* DBGrid1 = nullptr;

protected:
    using TF_Single_Form::TF_Single_Form;

    // Builds DBGrid1 over `dataset` and adds it to the body, where it takes
    // the room left. With `rowColour`, rows are drawn in the colour it gives.
    DatasetModel& addGrid(Dataset& dataset, QList<DatasetModel::Column> columns, const QSize& minimum,
                          RowStyleProxy::RowColour rowColour = {});
};

// A small grid window and the logic object it shows, built from the session
// and the window's own arguments.
template <class Logic> class TF_GridWindow : public TF_GridWindowBase {
public:
    Logic& logic() { return m_logic; }

protected:
    template <class... Args>
    explicit TF_GridWindow(Session& session, QWidget* parent, Args&&... args)
        : TF_GridWindowBase(session, parent), m_logic(session, std::forward<Args>(args)...)
    {}

    Logic m_logic;
};
