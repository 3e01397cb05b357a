/*
 * Builds the search panel of a column lookup on top of LookupDialog: field and operator combos,
 * two mutually exclusive case boxes, and the inherited text box and search button, all placed in
 * the panel grid. `run` prepares the query, shows its columns, refills the field combo from them
 * and applies the defaults before showing the dialog; `runSearch` reads the panel back into a
 * lookup::Search and runs it on the query; `titleClicked` re-sorts. Column names and operators
 * travel as item data, so the captions are for display only.
 */
#include "FieldLookupDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

FieldLookupDialog::FieldLookupDialog(Database& db, seam::Dialogs& dialogs, const QString& objectName, Variant variant,
                                     QWidget* parent)
    : LookupDialog(db, dialogs, objectName, variant.searchCaption, parent), m_variant(std::move(variant))
{
    m_field = new QComboBox(panel());
    m_field->setObjectName(QStringLiteral("CB_Campo"));
    m_field->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_field->setMinimumContentsLength(14);
    m_operator = new QComboBox(panel());
    m_operator->setObjectName(QStringLiteral("CB_Operador"));
    // The operator is kept as int item data so runSearch can cast it back; the order of
    // `operators` fixes the 1-based positions that `defaultOperator` refers to.
    for (const lookup::Operator op : m_variant.operators)
        m_operator->addItem(lookup::operatorCaption(op), int(op));
    m_upper = new QCheckBox(QStringLiteral("&Maiúsculas"), panel());
    m_upper->setObjectName(QStringLiteral("CK_Maiusculas"));
    m_lower = new QCheckBox(QStringLiteral("Mi&núsculas"), panel());
    m_lower->setObjectName(QStringLiteral("CK_Minusculas"));
    // One of the two, or neither (the text as typed).
    connect(m_upper, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_lower->setChecked(false);
    });
    connect(m_lower, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_upper->setChecked(false);
    });

    // setBuddy lets the label's & mnemonic move the focus to its control.
    const auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, panel());
        l->setBuddy(buddy);
        return l;
    };
    // Row 0 holds the labels, row 1 the controls with the search button in column 3, row 2 the
    // case boxes across columns 2 to 3; the stretch on column 2 gives any extra width to the text
    // box.
    QGridLayout* grid = panelLayout();
    grid->addWidget(label(QStringLiteral("C&ampo"), m_field), 0, 0);
    grid->addWidget(label(QStringLiteral("Ope&rador"), m_operator), 0, 1);
    grid->addWidget(label(QStringLiteral("&Texto"), searchText()), 0, 2);
    grid->addWidget(m_field, 1, 0);
    grid->addWidget(m_operator, 1, 1);
    grid->addWidget(searchText(), 1, 2);
    grid->addWidget(searchButton(), 1, 3);
    auto* cases = new QHBoxLayout;
    cases->addWidget(m_upper);
    cases->addWidget(m_lower);
    cases->addStretch();
    grid->addLayout(cases, 2, 2, 1, 2);
    grid->setColumnStretch(2, 1);
}

lookup::TextCase FieldLookupDialog::textCase() const
{
    if (m_upper->isChecked())
        return lookup::TextCase::Upper;
    if (m_lower->isChecked())
        return lookup::TextCase::Lower;
    return lookup::TextCase::AsTyped;
}

void FieldLookupDialog::setTextCase(lookup::TextCase textCase)
{
    m_upper->setChecked(textCase == lookup::TextCase::Upper);
    m_lower->setChecked(textCase == lookup::TextCase::Lower);
}

bool FieldLookupDialog::run(const QString& statement, const SqlParams& params, const QString& resultColumn,
                            const QString& orderField, lookup::TextCase textCase, int defaultOperator, int defaultField)
{
    {
        BusyCursor busy;
        query().prepare(statement, params, m_variant.shape, resultColumn, orderField);
    }
    const bool check = m_variant.shape == lookup::Shape::WithCheckColumn;
    showColumns(query().columns(), check, m_variant.hideRowId);
    // The order field is matched against the query's columns, so the indicator is placed under
    // that column's own name.
    if (!orderField.trimmed().isEmpty())
        showSortIndicator(lookup::resolveColumn(query().columns(), orderField.trimmed()).name, Qt::AscendingOrder);

    // Rebuilt on every run, because each call can bring a different statement with different
    // columns.
    m_field->clear();
    for (const lookup::Column& c : query().columns()) {
        if (!(m_variant.hideRowId && lookup::isRowIdColumn(c.name)))
            m_field->addItem(columnCaption(c.name), c.name);
    }
    // For example, defaultField 3 with 5 items selects index 2, while 0 or 6 selects index 0.
    m_field->setCurrentIndex(defaultField >= 1 && defaultField <= m_field->count() ? defaultField - 1 : 0);
    m_operator->setCurrentIndex(defaultOperator >= 1 && defaultOperator <= m_operator->count() ? defaultOperator - 1
                                                                                               : 0);
    setTextCase(textCase);
    // Cleared so text left over from an earlier use of the dialog is not searched again.
    searchText()->clear();
    return showThroughSeam();
}

void FieldLookupDialog::runSearch()
{
    lookup::Search search;
    // The column name comes from the item data, not from the caption shown to the user.
    search.column = m_field->currentData().toString();
    search.op = lookup::Operator(m_operator->currentData().toInt());
    search.textCase = textCase();
    search.text = searchText()->text();
    int found = 0;
    {
        BusyCursor busy;
        found = query().search(search);
    }
    fitColumns();
    // With `chooseSingleResult`, a search that finds exactly one row closes the dialog with that
    // row chosen, without the user picking it.
    if (found == 1 && m_variant.chooseSingleResult) {
        accept();
        return;
    }
    // When nothing is found, the focus stays in the panel so the search can be changed.
    if (found > 0)
        grid()->setFocus();
}

void FieldLookupDialog::titleClicked(const QString& column)
{
    // In the check-column shape, a click on the check column does not sort.
    if (column == lookup::kCheckColumn && m_variant.shape == lookup::Shape::WithCheckColumn)
        return;
    query().sortBy(column);
    // The indicator always shows ascending order, whatever order sortBy applied.
    showSortIndicator(column, Qt::AscendingOrder);
}
