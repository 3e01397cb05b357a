/*
 * Builds a register screen: a table view over the main dataset through a DatasetModel, with Novo,
 * Altera and Exclui buttons whose handlers do nothing until a screen overrides them. Each button,
 * a double click on a row and a click on a column title run inside errors::guard. On every show,
 * the session's restrictions are read again to set the buttons, and the dataset is opened if it is
 * closed.
 */
#include "TF_EntryGrid2.h"

#include "Dataset.h"
#include "DatasetModel.h"
#include "ErrorGuard.h"
#include "LookupQuery.h"
#include "WaitCursor.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TF_EntryGrid2::TF_EntryGrid2(Session& session, Dataset& mainTable, QWidget* parent)
    : TF_Global_Form(session, parent), MainTable(mainTable), m_editor(session)
{
    m_editor.setMainTable(&mainTable);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The grid never edits in place; all changes go through the buttons.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    m_model = new DatasetModel(mainTable, this);
    bindGridToDataset(*DBGrid1, *m_model);
    body()->addWidget(DBGrid1);

    B_Novo = addButton(QStringLiteral("B_Novo"), trBase("&Novo"));
    B_Altera = addButton(QStringLiteral("B_Altera"), trBase("&Altera"));
    B_Exclui = addButton(QStringLiteral("B_Exclui"), trBase("&Exclui"));
    connect(B_Novo, &QPushButton::clicked, this, [this] { errors::guard([this] { B_NovoClick(); }); });
    connect(B_Altera, &QPushButton::clicked, this, [this] { errors::guard([this] { B_AlteraClick(); }); });
    connect(B_Exclui, &QPushButton::clicked, this, [this] { errors::guard([this] { B_ExcluiClick(); }); });
    // A double click runs the Altera handler even when the button reads "&Visualiza".
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { errors::guard([this] { B_AlteraClick(); }); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { errors::guard([this, column] { sortByTitle(column); }); });
}

void TF_EntryGrid2::showEvent(QShowEvent* event)
{
    TF_Global_Form::showEvent(event);
    errors::guard([this] {
        // The restrictions are read again on every show, so a change to them takes effect the next
        // time the screen is shown.
        m_editor.readRestrictions();
        B_Novo->setEnabled(!m_editor.NO_Insert);
        B_Exclui->setEnabled(!m_editor.NO_Delete);
        B_Altera->setText(m_editor.NO_Update ? trBase("&Visualiza") : trBase("&Altera"));
        if (!MainTable.isOpen())
            MainTable.open();
    });
}

void TF_EntryGrid2::sortByTitle(int column)
{
    const QString field = m_model->fieldAt(column);
    // A column with no field name ignores the click.
    if (field.isEmpty())
        return;
    const WaitCursor wait;
    // The new order stays with the dataset: it is the register's order from now on.
    LookupQuery::sortDataset(MainTable, field);
}
