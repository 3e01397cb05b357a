/*
 * Shows the labels shipped on one order item with its product, the shipped totals and what
 * remains, all taken from a ShippedItemLabels. The constructor builds the widgets, opens the
 * logic, then writes the product and the totals. The totals are read after open because they are
 * computed from the rows it loads. The grid colours each row through the logic's rowColor, and the
 * legend takes receptionColor so that it matches the rows from a product reception.
 */
#include "TF_ExpedicaoNovoDetalheItens.h"

#include "DetailWindowParts.h"
#include "PictureColumn.h"
#include "Session.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The weight column and the weight totals share this picture, so the grid and the totals show
// weights the same way; kQuantidade does the same for quantities.
const QString kPeso = QStringLiteral(",0.000");
const QString kQuantidade = QStringLiteral(",0.##");

} // namespace

TF_ExpedicaoNovoDetalheItens::TF_ExpedicaoNovoDetalheItens(Session& session, qint64 sequencialItemPedido,
                                                           double restante, ItemUnitKind kind, QWidget* parent)
    : TF_GridWindow(session, parent, sequencialItemPedido, restante, kind)
{
    setObjectName(QStringLiteral("F_ExpedicaoNovoDetalheItens"));
    setWindowTitle(QStringLiteral("Detalhes Itens Expedidos"));
    build();
    resize(900, 560);
    m_logic.open();
    lblProduto->setText(m_logic.produto());
    fitColumns(*DBGrid1, 2);
    // Called last, because before open there are no labels and every total would read 0.
    showTotals();
}

void TF_ExpedicaoNovoDetalheItens::build()
{
    lblProduto = new QLabel(this);
    lblProduto->setObjectName(QStringLiteral("lblProduto"));
    QFont bold = lblProduto->font();
    bold.setBold(true);
    lblProduto->setFont(bold);
    body()->addWidget(lblProduto);

    const auto left = Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
    const auto right = Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter);
    const auto center = Qt::Alignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // The rows in the logic's colours.
    addGrid(m_logic.Q_ItensExpedidos,
            {
                {QStringLiteral("numero_caixa"), QStringLiteral("Etiqueta"), {}, left, false, false},
                {QStringLiteral("codigo_produto"), QStringLiteral("Produto"), {}, left, false, false},
                {QStringLiteral("descricao_produto"), QStringLiteral("Descrição"), {}, left, false, false},
                {QStringLiteral("peso"), QStringLiteral("Peso"), pictureColumn(kPeso), right, false, false},
                {QStringLiteral("quantidade"), QStringLiteral("Qtde"), pictureColumn(kQuantidade), right, false, false},
                {QStringLiteral("data_producao"), QStringLiteral("Data Produção"), {}, center, false, false},
                {QStringLiteral("id_lote"), QStringLiteral("Lote"), {}, left, false, false},
                {QStringLiteral("id_item_recepcao_produto"), QStringLiteral("Recepção"), {}, right, false, false},
                {QStringLiteral("id_item_pedido_lote"), QStringLiteral("Registro"), {}, right, false, false},
            },
            QSize(720, 280), [this](int row) { return m_logic.rowColor(row); });

    auto* expedido = new QGroupBox(QStringLiteral("Expedido"), this);
    auto* expedidoLayout = new QFormLayout(expedido);
    lblPesoTotal = valueLabel(QStringLiteral("lblPesoTotal"), expedido);
    lblQuantidadeUnidade = valueLabel(QStringLiteral("lblQuantidadeUnidade"), expedido);
    lblMediaPesoUnidade = valueLabel(QStringLiteral("lblMediaPesoUnidade"), expedido);
    expedidoLayout->addRow(QStringLiteral("Peso Total:"), lblPesoTotal);
    expedidoLayout->addRow(QStringLiteral("Qtde Total:"), lblQuantidadeUnidade);
    expedidoLayout->addRow(QStringLiteral("Média Peso/Unidade:"), lblMediaPesoUnidade);

    auto* restante = new QGroupBox(QStringLiteral("Restante"), this);
    auto* restanteLayout = new QFormLayout(restante);
    lblRestantePeso = valueLabel(QStringLiteral("lblRestantePeso"), restante);
    lblRestanteQuantidade = valueLabel(QStringLiteral("lblRestanteQuantidade"), restante);
    restanteLayout->addRow(QStringLiteral("Peso:"), lblRestantePeso);
    restanteLayout->addRow(QStringLiteral("Qtde:"), lblRestanteQuantidade);

    auto* totals = new QHBoxLayout;
    totals->addWidget(expedido);
    // The remaining box is aligned to the top so it keeps its two-row height beside the three-row
    // shipped box, and the stretch after it keeps both boxes at the left.
    totals->addWidget(restante, 0, Qt::AlignTop);
    totals->addStretch();
    body()->addLayout(totals);

    // The legend of the blue rows sits beside "&Sair".
    auto* legenda = new QLabel(QStringLiteral("Recebido de Recepção de Produto"), this);
    legenda->setObjectName(QStringLiteral("lblLegenda"));
    QPalette p = legenda->palette();
    // The legend uses the same receptionColor that names the reception rows' colour, so the legend
    // and the blue rows stay alike as long as both use it.
    p.setColor(QPalette::WindowText, ShippedItemLabels::receptionColor());
    legenda->setPalette(p);
    // Index 0 puts the legend before the bar's existing buttons.
    buttonBar()->insertWidget(0, legenda);
}

// Each value is already computed by the logic and is only formatted here, with the same pictures
// as the grid columns; for labels weighing 50 kg in all over 20 units, the average is 50 / 20 =
// 2.5 kg per unit.
void TF_ExpedicaoNovoDetalheItens::showTotals()
{
    lblPesoTotal->setText(picture::format(kPeso, m_logic.pesoTotal()));
    lblQuantidadeUnidade->setText(picture::format(kQuantidade, m_logic.quantidadeUnidade()));
    lblMediaPesoUnidade->setText(picture::format(kPeso, m_logic.mediaPesoUnidade()));
    lblRestantePeso->setText(picture::format(kPeso, m_logic.restantePeso()));
    lblRestanteQuantidade->setText(picture::format(kQuantidade, m_logic.restanteQuantidade()));
}
