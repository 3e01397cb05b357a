/*
 * Builds the multi-select lookup. The constructor asks the base for a grid with a check column and
 * adds three marking buttons. Open() runs the search and then collects the marked rows' values
 * from the query.
 */
#include "TF_PesquisaMultiplaSelecao.h"

#include "ErrorGuard.h"

#include <QHBoxLayout>
#include <QPushButton>

TF_PesquisaMultiplaSelecao::TF_PesquisaMultiplaSelecao(Database& db, seam::Dialogs& dialogs, QWidget* parent)
    : FieldLookupDialog(
          db, dialogs, QStringLiteral("F_PesquisaMultiplaSelecao"),
          {lookup::operatorsOfGlobal5(), QStringLiteral("&Localizar"), lookup::Shape::WithCheckColumn, true, true},
          parent)
{
    // Each button gets an object name and is kept out of the default-button handling; it is placed
    // in the base's extra-button row.
    const auto add = [this](const QString& text, const QString& name, LookupQuery::Marking marking) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        extraButtons()->addWidget(b);
        // The mark runs inside errors::guard, so an exception thrown by the query stops there
        // instead of leaving the click slot.
        connect(b, &QPushButton::clicked, this,
                [this, marking] { errors::guard([this, marking] { query().mark(marking); }); });
    };
    add(QStringLiteral("Selecionar Todos"), QStringLiteral("B_SelecionarTodos"), LookupQuery::Marking::All);
    add(QStringLiteral("Desmarcar Todos"), QStringLiteral("B_DesmarcarTodos"), LookupQuery::Marking::None);
    add(QStringLiteral("Inverter Seleção"), QStringLiteral("B_InverterSelecao"), LookupQuery::Marking::Invert);
}

QVariantList TF_PesquisaMultiplaSelecao::Open(const QString& statement, const QString& resultColumn,
                                              const QString& orderField, int defaultOperator, int defaultField,
                                              const SqlParams& params)
{
    // Case is fixed to upper here, while the single-value lookups let the caller choose it.
    if (!run(statement, params, resultColumn, orderField, lookup::TextCase::Upper, defaultOperator, defaultField))
        return {};
    // markedValues() supplies the result, which the header describes as the marked rows in grid
    // order.
    return query().markedValues();
}
