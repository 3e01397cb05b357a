/*
 * Shows the label details for one request in two read-only grids side by side, over a bold footer.
 * The left grid has a date, a label count and a total weight per row; the right grid has each
 * label's box number and weight. The constructor binds each grid, through a DatasetModel, to one
 * query of the details object. FormShow opens those queries with the stored request, so the grids
 * fill only when the window is shown. openLabelDetailsWindow creates the window, shows it modally
 * and destroys it.
 */
#include "TF_MensagemExpedicaoNovoDetalheEtiqueta.h"

#include "DatasetModel.h"
#include "ErrorGuard.h"
#include "PictureFormat.h"
#include "Session.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace {

QString weight(const QVariant& v)
{
    // Null weights show as an empty cell rather than as zero; other values use the ",0.000"
    // picture.
    return v.isNull() ? QString() : picture::format(QStringLiteral(",0.000"), v.toDouble());
}

QTableView* makeGrid(const QString& name, QWidget* parent)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

} // namespace

TF_MensagemExpedicaoNovoDetalheEtiqueta::TF_MensagemExpedicaoNovoDetalheEtiqueta(Session& session,
                                                                                 const LabelDetailsRequest& request,
                                                                                 QWidget* parent)
    : TF_DetailGrid5(session, parent), m_details(session.db), m_request(request)
{
    setObjectName(QStringLiteral("F_MensagemExpedicaoNovoDetalheEtiqueta"));
    setWindowTitle(QStringLiteral("Detalhes das Etiquetas"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // Nothing to create or save here.
    B_Grava->hide();
    B_Novo->hide();

    const auto right = Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter);
    const auto centre = Qt::Alignment(Qt::AlignCenter);
    DBGridEtiqueta = makeGrid(QStringLiteral("DBGridEtiqueta"), this);
    m_etiquetaModel = new DatasetModel(m_details.qryEtiqueta, this);
    // The date column's title follows the request: habilitaPeps equal to 1 names it the production
    // date, and any other value names it the expiry date.
    m_etiquetaModel->setColumns({
        {QStringLiteral("data"),
         request.habilitaPeps == 1 ? QStringLiteral("Data Produção") : QStringLiteral("Data Validade"),
         {},
         centre,
         false,
         false},
        {QStringLiteral("etiquetas"), QStringLiteral("Qtde Etiqueta"), {}, right, false, false},
        {QStringLiteral("peso_total"), QStringLiteral("Peso Total"), weight, right, false, false},
    });
    bindGridToDataset(*DBGridEtiqueta, *m_etiquetaModel);

    DBGridEtiquetaDetalhe = makeGrid(QStringLiteral("DBGridEtiquetaDetalhe"), this);
    m_detalheModel = new DatasetModel(m_details.qryEtiquetaDetalhe, this);
    m_detalheModel->setColumns({
        {QStringLiteral("numero_caixa"), QStringLiteral("Etiqueta"), {}, {}, false, false},
        {QStringLiteral("peso"), QStringLiteral("Peso"), weight, right, false, false},
    });
    bindGridToDataset(*DBGridEtiquetaDetalhe, *m_detalheModel);

    auto* grids = new QHBoxLayout;
    // The summary grid gets three parts of the width to the detail grid's two.
    grids->addWidget(DBGridEtiqueta, 3);
    grids->addWidget(DBGridEtiquetaDetalhe, 2);
    body()->addLayout(grids, 1);
    lblRodape = new QLabel(LabelDetails::kRodape, this);
    lblRodape->setObjectName(QStringLiteral("lblRodape"));
    QFont f = lblRodape->font();
    f.setBold(true);
    lblRodape->setFont(f);
    body()->addWidget(lblRodape);
    resize(720, 420);
}

void TF_MensagemExpedicaoNovoDetalheEtiqueta::FormShow()
{
    TF_DetailGrid5::FormShow();
    // The base class's show handling runs first, then the queries open with the request given at
    // construction, inside errors::guard.
    errors::guard([this] { m_details.open(m_request); });
    DBGridEtiqueta->setFocus(Qt::OtherFocusReason);
}

void openLabelDetailsWindow(Session& session, const LabelDetailsRequest& request)
{
    // The unique_ptr destroys the form when this function returns, after showModal has returned.
    const auto form = std::make_unique<TF_MensagemExpedicaoNovoDetalheEtiqueta>(session, request);
    form->showModal();
}
