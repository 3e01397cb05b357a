/*
 * Shows the accounting inconsistencies held by an InconsistenciaContabil object. The constructor
 * lays out a company and period header over a grid bound through DatasetModel to the logic's
 * Q_Inconsistencia. load() opens the logic and fills the header. Printing is delegated to the
 * logic. Grid rows grow to fit the wrapped description column whenever the columns are resized or
 * the data is reset.
 */
#include "TF_ProcessarContabilizacaoInconsistencia.h"

#include "DatasetModel.h"
#include "DateFormat.h"
#include "ErrorGuard.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <iterator>

namespace {

// A null value gives an empty cell instead of a formatted invalid date; otherwise only the date
// part is shown.
QString dateOnly(const QVariant& v)
{
    return v.isNull() ? QString() : datefmt::date(v.toDateTime());
}

} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(Session& session, QWidget* parent)
    : TF_Single_Form5(session, parent), m_logic(session)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    resize(960, 460);

    auto* header = new QFormLayout;
    header->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_empresa = new QLabel(this);
    m_empresa->setObjectName(QStringLiteral("L_EmpresaContabil"));
    m_periodo = new QLabel(this);
    m_periodo->setObjectName(QStringLiteral("L_PeriodoContabil"));
    header->addRow(QStringLiteral("Empresa:"), m_empresa);
    header->addRow(QStringLiteral("Período:"), m_periodo);
    body()->addLayout(header);

    // The model reads rows from the logic's dataset, so reopening the logic refreshes the grid
    // through the model.
    m_model = new DatasetModel(m_logic.Q_Inconsistencia, this);
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    // clang-format off
    m_model->setColumns({
        {QStringLiteral("codigo_empresa"), QStringLiteral("Empresa"), {}, Qt::AlignRight | Qt::AlignVCenter, false, false},
        {QStringLiteral("data"), QStringLiteral("Data"), dateOnly, left, false, false},
        {QStringLiteral("chave"), QStringLiteral("Chave"), {}, left, false, false},
        {QStringLiteral("especie"), QStringLiteral("Espécie"), {}, left, false, false},
        {QStringLiteral("documento"), QStringLiteral("Documento"), {}, left, false, false},
        {QStringLiteral("descricao"), QStringLiteral("Descrição"), {}, left, false, false},
    });
    // clang-format on

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // Read-only grid: no edit triggers.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setAlternatingRowColors(true);
    bindGridToDataset(*DBGrid1, *m_model);
    DBGrid1->verticalHeader()->hide();
    QHeaderView* columns = DBGrid1->horizontalHeader();
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columns->setStretchLastSection(true);
    // Five widths for six columns; the last column, the description, takes whatever width remains
    // through the stretched last section.
    const int widths[] = {70, 90, 130, 80, 110};
    for (int c = 0; c < int(std::size(widths)); ++c)
        columns->resizeSection(c, widths[c]);
    // The description is the reason: wrapped in full rather than cut at the
    // cell's edge, so the rows follow the width the description gets.
    DBGrid1->setWordWrap(true);
    // The lambda captures the grid pointer by value, so it does not depend on this once the
    // connections are made.
    const auto fitRows = [grid = DBGrid1] {
        grid->resizeRowsToContents();
        // A little air above and below the text.
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            grid->setRowHeight(r, grid->rowHeight(r) + 6);
    };
    // A column resize changes the description's width, and with it how many lines the text wraps
    // into.
    connect(columns, &QHeaderView::sectionResized, DBGrid1, fitRows);
    // After a reload, new rows need their heights measured.
    connect(m_model, &QAbstractItemModel::modelReset, DBGrid1, fitRows);
    body()->addWidget(DBGrid1, 1);

    // addButton comes from the base form and places the button in its button row.
    B_Imprime = addButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"));
    connect(B_Imprime, &QPushButton::clicked, this, &TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick);
}

// The header labels are filled after open(), because sEmpresaContabil and sPeriodoContabil are
// read from the logic afterwards.
void TF_ProcessarContabilizacaoInconsistencia::load()
{
    m_logic.open();
    m_empresa->setText(m_logic.sEmpresaContabil);
    m_periodo->setText(m_logic.sPeriodoContabil);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    // A failure while printing is caught by errors::guard instead of escaping the click handler.
    errors::guard([this] { m_logic.imprime(); });
}
