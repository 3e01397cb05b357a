/*
 * Builds a word-search dialog on LookupDialog: a text field, a search button and three radio
 * buttons choosing whether the word is contained in, starts or ends the value. Open clears earlier
 * results, shows the panel only when WordSearch is set, runs the query and shows the dialog
 * through the seam. If a row is chosen, Open copies every column of it into Results and returns
 * the value at the 1-based ResultField. A title click toggles the query's sort and reads the
 * direction back from the SQL text.
 */
#include "TF_PesquisaGlobal.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <optional>

namespace {

// Which way the statement is ordered by `column` after a title click.
std::optional<Qt::SortOrder> orderOf(const QString& statement, const QString& column)
{
    const QString quoted = lookup::quoteName(column);
    if (statement.endsWith(quoted + QStringLiteral(" ASC /* ORDER ASC */")))
        return Qt::AscendingOrder;
    if (statement.endsWith(quoted + QStringLiteral(" DESC /* ORDER DESC */")))
        return Qt::DescendingOrder;
    return std::nullopt;
}

} // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(Database& db, seam::Dialogs& dialogs, QWidget* parent)
    : LookupDialog(db, dialogs, QStringLiteral("F_PesquisaGlobal"), QStringLiteral("&Pesquisar"), parent)
{
    m_containing = new QRadioButton(QStringLiteral("Conteúdo"), panel());
    m_containing->setObjectName(QStringLiteral("RB_Conteudo"));
    m_startingWith = new QRadioButton(QStringLiteral("Iniciado por"), panel());
    m_startingWith->setObjectName(QStringLiteral("RB_IniciadoPor"));
    m_endingWith = new QRadioButton(QStringLiteral("Finalizado por"), panel());
    m_endingWith->setObjectName(QStringLiteral("RB_FinalizadoPor"));
    // Containing is the default match, and wordMatch falls back to it when neither of the others
    // is checked.
    m_containing->setChecked(true);

    auto* text = new QLabel(QStringLiteral("&Texto"), panel());
    text->setBuddy(searchText());
    QGridLayout* grid = panelLayout();
    grid->addWidget(text, 0, 0);
    grid->addWidget(searchText(), 1, 0);
    grid->addWidget(searchButton(), 1, 1);
    auto* matches = new QHBoxLayout;
    matches->addWidget(m_containing);
    matches->addWidget(m_startingWith);
    matches->addWidget(m_endingWith);
    matches->addStretch();
    grid->addLayout(matches, 2, 0, 1, 2);
    grid->setColumnStretch(0, 1);
}

lookup::WordMatch TF_PesquisaGlobal::wordMatch() const
{
    if (m_startingWith->isChecked())
        return lookup::WordMatch::StartingWith;
    if (m_endingWith->isChecked())
        return lookup::WordMatch::EndingWith;
    return lookup::WordMatch::Containing;
}

void TF_PesquisaGlobal::openQuery()
{
    BusyCursor busy;
    query().openWithWordSearch(searchText()->text(), wordMatch());
}

QVariant TF_PesquisaGlobal::Open()
{
    Results.clear();
    searchText()->clear();
    panel()->setVisible(WordSearch);
    openQuery();
    showColumns(query().columns(), false, false);
    const bool chosen = showThroughSeam();
    const Dataset& ds = query().dataset();
    // A cancelled dialog or no current row returns an invalid QVariant and leaves Results empty.
    if (!chosen || ds.currentRow() < 0)
        return QVariant();
    for (int c = 0; c < ds.columnCount(); ++c)
        Results << ds.value(c);
    // ResultField counts from 1: with 3 columns, a ResultField of 2 returns the second value,
    // while 0 or 4 returns an invalid QVariant even though Results is filled.
    return ResultField >= 1 && ResultField <= Results.size() ? Results.at(ResultField - 1) : QVariant();
}

void TF_PesquisaGlobal::runSearch()
{
    openQuery();
    fitColumns();
    // The focus moves to the grid only when rows were found; otherwise it stays in the text so the
    // user can type again.
    if (query().dataset().rowCount() > 0)
        grid()->setFocus();
}

void TF_PesquisaGlobal::titleClicked(const QString& column)
{
    if (query().toggleSort(column)) {
        const std::optional<Qt::SortOrder> order = orderOf(query().dataset().sql(), column);
        // With no order found, the indicator gets an empty column name, and the ascending order is
        // only a placeholder.
        showSortIndicator(order ? column : QString(), order.value_or(Qt::AscendingOrder));
    }
    // Columns are refitted after every title click, whether or not the sort changed.
    fitColumns();
}
