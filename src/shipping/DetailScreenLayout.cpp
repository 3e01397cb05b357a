// The widgets of the shipping detail screen and where they stand. The dock
// reads this screen from a distance: the label field, the counter and the
// feedback panels are large.

#include "TF_ExpedicaoNovoDetalhe.h"

#include "DetailControls.h"

#include "DatasetModel.h"
#include "PictureColumn.h"
#include "RowStyleProxy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Sets the object name and hands back the same pointer with its own type, so a widget can be
// created, named and stored in one expression.
template <typename W> W* named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

// A plain, unnamed label for fixed text, unlike the value labels, which get an object name.
QLabel* caption(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}

// A named, bold label for a value filled in later; it is right-aligned unless asked otherwise, so
// figures stacked in a column line up on their last digit.
QLabel* value(const QString& name, QWidget* parent, Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter)
{
    auto* l = named(new QLabel(parent), name);
    l->setAlignment(align);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Takes the font by value and returns the changed copy, which the caller applies with setFont; a
// factor of 1.3 turns a 10-point font into 13 points.
QFont scaled(QFont f, double factor, bool bold = true)
{
    f.setPointSizeF(f.pointSizeF() * factor);
    f.setBold(bold);
    return f;
}

// Every grid is read-only, shows no row numbers and sizes each column to its contents; callers may
// still switch single columns to stretch afterwards.
QTableView* grid(const QString& name, QWidget* parent)
{
    auto* g = named(new QTableView(parent), name);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setWordWrap(false);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setHighlightSections(false);
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return g;
}

} // namespace

// Top strip: the three identifying values at 1.3 times size, then the reversal banner and the
// order totals, which the stretch pushes to the right.
QWidget* TF_ExpedicaoNovoDetalhe::buildHeader()
{
    auto* w = named(new QWidget(this), ctl::Panel1);
    auto* h = new QHBoxLayout(w);
    // Zero margins keep this strip in line with the panels stacked below it in the body layout.
    h->setContentsMargins(0, 0, 0, 0);
    LabelRomaneio = value(ctl::LabelRomaneio, w, Qt::AlignLeft | Qt::AlignVCenter);
    LabelRegiao = value(ctl::LabelRegiao, w, Qt::AlignLeft | Qt::AlignVCenter);
    LabelPlaca = value(ctl::LabelPlaca, w, Qt::AlignLeft | Qt::AlignVCenter);
    for (QLabel* l : {LabelRomaneio, LabelRegiao, LabelPlaca})
        l->setFont(scaled(l->font(), 1.3));
    h->addWidget(caption(QStringLiteral("Romaneio:"), w));
    h->addWidget(LabelRomaneio);
    h->addSpacing(16);
    h->addWidget(caption(QStringLiteral("Região:"), w));
    h->addWidget(LabelRegiao);
    h->addSpacing(16);
    h->addWidget(caption(QStringLiteral("Placa:"), w));
    h->addWidget(LabelPlaca);
    // The stretch takes all spare width, so the banner and the order totals stay together at the
    // right edge.
    h->addStretch();
    // Created visible; nothing in this method hides it.
    pnlEstorno = named(new QLabel(QStringLiteral("Modo Estorno"), w), ctl::pnlEstorno);
    pnlEstorno->setAlignment(Qt::AlignCenter);
    pnlEstorno->setStyleSheet(QStringLiteral("background: #c00000; color: white; padding: 4px 16px;"));
    pnlEstorno->setFont(scaled(pnlEstorno->font(), 1.6));
    h->addWidget(pnlEstorno);
    h->addWidget(caption(QStringLiteral("Pedido (Und/Peso):"), w));
    // These two keep the default right alignment for the unit and weight figures.
    LabelTotalPedidoUnd = value(ctl::LabelTotalPedidoUnd, w);
    LabelTotalPedidoPeso = value(ctl::LabelTotalPedidoPeso, w);
    h->addWidget(LabelTotalPedidoUnd);
    h->addWidget(LabelTotalPedidoPeso);
    return w;
}

// Reading area: the mode choice, the large barcode field beside the carcass field, the badge for a
// shipped label, and a row of option checkboxes below them.
QWidget* TF_ExpedicaoNovoDetalhe::buildReading()
{
    auto* w = named(new QWidget(this), ctl::Panel3);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);

    gbModo = named(new QGroupBox(QStringLiteral("Modo"), w), ctl::gbModo);
    // Both radio buttons have gbModo as parent, so Qt makes them exclusive, and Leitor starts
    // checked, so exactly one mode is set from the start.
    rbEmbarqueLeitor = named(new QRadioButton(QStringLiteral("Leitor"), gbModo), ctl::rbEmbarqueLeitor);
    rbEmbarqueBalanca = named(new QRadioButton(QStringLiteral("Balança"), gbModo), ctl::rbEmbarqueBalanca);
    rbEmbarqueLeitor->setChecked(true);
    auto* modo = new QHBoxLayout(gbModo);
    modo->addWidget(rbEmbarqueLeitor);
    modo->addWidget(rbEmbarqueBalanca);

    LabelCodBarra = named(new QLabel(QStringLiteral("Código de Barra"), w), ctl::LabelCodBarra);
    EditCodBarra = named(new QLineEdit(w), ctl::EditCodBarra);
    // At 1.8 times size and at least 420 pixels wide, the field stays readable from a distance.
    EditCodBarra->setFont(scaled(EditCodBarra->font(), 1.8));
    EditCodBarra->setMinimumWidth(420);
    Edit_Carcaca = named(new QLineEdit(w), ctl::Edit_Carcaca);
    Edit_Carcaca->setFont(scaled(Edit_Carcaca->font(), 1.3));

    cbLeituraDePallets = named(new QCheckBox(QStringLiteral("Leitura de Pallets"), w), ctl::cbLeituraDePallets);
    cbImprimeEtiquetaCliente =
        named(new QCheckBox(QStringLiteral("Imprimir Etiqueta Cliente"), w), ctl::cbImprimeEtiquetaCliente);
    cbImprimeEtqAut = named(new QCheckBox(QStringLiteral("Imprimir Etiqueta"), w), ctl::cbImprimeEtqAut);
    cbPesaAutomatico = named(new QCheckBox(QStringLiteral("Pesagem Automática"), w), ctl::cbPesaAutomatico);

    // The two traceability checkboxes share their own container, so the options row handles them
    // as one widget that can be shown or hidden together.
    panel_rastreabilidade = named(new QWidget(w), ctl::panel_rastreabilidade);
    CheckBox_LerEtiqueta = named(new QCheckBox(QStringLiteral("Leitura de Etiqueta <F4>"), panel_rastreabilidade),
                                 ctl::CheckBox_LerEtiqueta);
    CheckBox_Manual = named(new QCheckBox(QStringLiteral("Manual <F10>"), panel_rastreabilidade), ctl::CheckBox_Manual);
    auto* rast = new QHBoxLayout(panel_rastreabilidade);
    rast->setContentsMargins(0, 0, 0, 0);
    rast->addWidget(CheckBox_LerEtiqueta);
    rast->addWidget(CheckBox_Manual);

    // Captions go on row 0 and fields on row 1, which keeps each caption directly above its field.
    auto* codigo = new QGridLayout;
    codigo->addWidget(LabelCodBarra, 0, 0);
    codigo->addWidget(EditCodBarra, 1, 0);
    codigo->addWidget(caption(QStringLiteral("Carcaça"), w), 0, 1);
    codigo->addWidget(Edit_Carcaca, 1, 1);
    auto* opcoes = new QHBoxLayout;
    // The casts give the braced list one element type; without them QCheckBox* and QWidget* would
    // not deduce a single std::initializer_list type.
    for (QWidget* c : {static_cast<QWidget*>(cbLeituraDePallets), static_cast<QWidget*>(cbImprimeEtqAut),
                       static_cast<QWidget*>(cbPesaAutomatico), static_cast<QWidget*>(cbImprimeEtiquetaCliente),
                       panel_rastreabilidade})
        opcoes->addWidget(c);
    opcoes->addStretch();

    pnlEtiquetaExpedida = named(new QLabel(QStringLiteral("Etiqueta Expedida"), w), ctl::pnlEtiquetaExpedida);
    pnlEtiquetaExpedida->setAlignment(Qt::AlignCenter);
    pnlEtiquetaExpedida->setStyleSheet(QStringLiteral("background: #008000; color: white; padding: 6px 24px;"));
    pnlEtiquetaExpedida->setFont(scaled(pnlEtiquetaExpedida->font(), 2.0));
    // Starts hidden, and a hidden widget takes no room in the top row until it is shown.
    pnlEtiquetaExpedida->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(gbModo);
    // Stretch factor 1 gives the code fields all the spare width of the row, so the mode box and
    // the badge keep their natural sizes.
    top->addLayout(codigo, 1);
    top->addWidget(pnlEtiquetaExpedida);
    v->addLayout(top);
    v->addLayout(opcoes);
    return w;
}

// Weighing grid: lot and product on row 0; tare, pieces and factor on row 1; the three weights and
// two buttons on row 2; a status line and key hints on row 3; scale and line controls in columns
// 10 and 11.
QWidget* TF_ExpedicaoNovoDetalhe::buildWeighing()
{
    // Stored in the member before the lambdas run, because both lambdas reach Panel2 through this
    // to parent their widgets.
    Panel2 = named(new QWidget(this), ctl::Panel2);
    auto* g = new QGridLayout(Panel2);
    g->setContentsMargins(0, 0, 0, 0);
    // Numeric entry fields are right-aligned and capped at 120 pixels, so the grid stays compact.
    const auto field = [this](const QString& name) {
        auto* e = named(new QLineEdit(Panel2), name);
        e->setMaximumWidth(120);
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    // Qt's default tab order follows creation order, so creating lot, product, tare, pieces and
    // then factor walks the fields row by row as laid out below, not in the order of their
    // numbers.
    NumEdit1 = field(ctl::NumEdit1);
    NumEdit3 = field(ctl::NumEdit3);
    NumEdit2 = field(ctl::NumEdit2);
    NumEdit4 = field(ctl::NumEdit4);
    nedtFatorPesagem = field(ctl::nedtFatorPesagem);
    auto* lote = named(new QPushButton(QStringLiteral("..."), Panel2), ctl::SpeedButtonLote);
    auto* produto = named(new QPushButton(QStringLiteral("..."), Panel2), ctl::SpeedButtonProduto);
    // Fixed at 28 pixels and without focus, so Tab moves between the numeric fields and skips
    // these buttons.
    for (QPushButton* b : {lote, produto}) {
        b->setFixedWidth(28);
        b->setFocusPolicy(Qt::NoFocus);
    }
    chktarafixa = named(new QCheckBox(QStringLiteral("Fixar"), Panel2), ctl::chktarafixa);
    Label18 = named(new QLabel(Panel2), ctl::Label18);
    Label18->setFont(scaled(Label18->font(), 1.2));
    const auto label = [this](const QString& name, const QString& text) {
        return named(new QLabel(text, Panel2), name);
    };
    g->addWidget(label(ctl::LabelLote, QStringLiteral("Lote")), 0, 0);
    g->addWidget(NumEdit1, 0, 1);
    g->addWidget(lote, 0, 2);
    g->addWidget(label(ctl::LabelProduto, QStringLiteral("Produto")), 0, 3);
    g->addWidget(NumEdit3, 0, 4);
    g->addWidget(produto, 0, 5);
    // Spans columns 6 to 9 of row 0, the space beside the product picker.
    g->addWidget(Label18, 0, 6, 1, 4);
    g->addWidget(label(ctl::LabelTara, QStringLiteral("Tara")), 1, 0);
    g->addWidget(NumEdit2, 1, 1);
    g->addWidget(chktarafixa, 1, 2);
    g->addWidget(label(ctl::LabelPecas, QStringLiteral("Peças")), 1, 3);
    g->addWidget(NumEdit4, 1, 4);
    g->addWidget(label(ctl::LabelFator, QStringLiteral("Fator")), 1, 5);
    g->addWidget(nedtFatorPesagem, 1, 6);
    LabelPesoBruto = value(ctl::LabelPesoBruto, Panel2);
    LabelPesoTara = value(ctl::LabelPesoTara, Panel2);
    LabelPesoLiquido = value(ctl::LabelPesoLiquido, Panel2);
    for (QLabel* l : {LabelPesoBruto, LabelPesoTara, LabelPesoLiquido})
        l->setFont(scaled(l->font(), 1.6));
    // Each weight spans two columns: gross in 0–1, tare in 2–3 and net in 4–5, which leaves 6 and
    // 7 for the buttons on the same row.
    g->addWidget(LabelPesoBruto, 2, 0, 1, 2);
    g->addWidget(LabelPesoTara, 2, 2, 1, 2);
    g->addWidget(LabelPesoLiquido, 2, 4, 1, 2);
    B_Confirma = named(new QPushButton(QStringLiteral("&Confirma"), Panel2), ctl::B_Confirma);
    B_Desativa = named(new QPushButton(QStringLiteral("&Desativa"), Panel2), ctl::B_Desativa);
    // Without focus, a mouse click leaves the cursor in the field that had it; the & gives each
    // button an Alt mnemonic.
    for (QPushButton* b : {B_Confirma, B_Desativa})
        b->setFocusPolicy(Qt::NoFocus);
    g->addWidget(B_Confirma, 2, 6);
    g->addWidget(B_Desativa, 2, 7);
    DateEditAbate = named(new QDateEdit(Panel2), ctl::DateEditAbate);
    DateEditAbate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // Disabled, so the date is shown but cannot be edited here.
    DateEditAbate->setEnabled(false);
    cmbBalanca = named(new QComboBox(Panel2), ctl::cmbBalanca);
    b_Liga = named(new QCheckBox(QStringLiteral("Liga"), Panel2), ctl::b_Liga);
    DBLookupLinhaProducao = named(new QComboBox(Panel2), ctl::DBLookupLinhaProducao);
    // Columns 10 and 11 lie to the right of the stretching column 9, so these controls stay at the
    // panel's right edge.
    g->addWidget(DateEditAbate, 0, 10);
    g->addWidget(cmbBalanca, 1, 10);
    g->addWidget(b_Liga, 1, 11);
    g->addWidget(DBLookupLinhaProducao, 2, 10, 1, 2);
    LabelPesoConfirmado = named(new QLabel(QStringLiteral("Peso Confirmado!"), Panel2), ctl::LabelPesoConfirmado);
    LabelPesoConfirmado->setStyleSheet(QStringLiteral("color: #008000;"));
    LabelPesoConfirmado->setFont(scaled(LabelPesoConfirmado->font(), 1.5));
    g->addWidget(LabelPesoConfirmado, 3, 0, 1, 4);
    g->addWidget(label(ctl::LabelTeclas, QStringLiteral("F5 Confirma   F6 Desativa   F8 Peças   F9 Tara")), 3, 4, 1, 6);
    // Column 9 takes all extra width, which separates the entry block from the controls in columns
    // 10 and 11.
    g->setColumnStretch(9, 1);
    return Panel2;
}

// Three read-only grids in a vertical splitter: orders, items, then the composition group. Each
// grid is bound to a DatasetModel through a RowStyleProxy that colours its rows.
QWidget* TF_ExpedicaoNovoDetalhe::buildGrids()
{
    auto* split = new QSplitter(Qt::Vertical, this);
    // Splitter sections follow the order of creation: DBGrid2 is section 0, DBGrid1 section 1 and
    // GB_Composicao section 2, which the stretch factors below rely on.
    DBGrid2 = grid(ctl::DBGrid2, split);
    DBGrid1 = grid(ctl::DBGrid1, split);
    GB_Composicao = named(new QGroupBox(QStringLiteral("Composição"), split), ctl::GB_Composicao);
    DBGrid3 = grid(ctl::DBGrid3, GB_Composicao);
    auto* c = new QVBoxLayout(GB_Composicao);
    c->setContentsMargins(4, 4, 4, 4);
    c->addWidget(DBGrid3);

    // Alignment for numeric columns; an empty {} in a column entry leaves that column's default
    // alignment.
    const auto right = Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter);
    // Each model reads one dataset of m_detail. A column entry gives the field name, the header,
    // an optional picture, the alignment and two flags.
    m_pedidos = new DatasetModel(m_detail.Q_Pedidos, this);
    m_pedidos->setColumns({
        {QStringLiteral("ordem_carregamento"), QStringLiteral("Ordem"), {}, right, false, false},
        {QStringLiteral("numero_pedido"), QStringLiteral("Número Pedido"), {}, {}, false, false},
        {QStringLiteral("codigo_cliente"), QStringLiteral("Código"), {}, right, false, false},
        {QStringLiteral("cliente"), QStringLiteral("Cliente"), {}, {}, false, false},
        {QStringLiteral("representante"), QStringLiteral("Representante"), {}, {}, false, false},
    });
    m_itens = new DatasetModel(m_detail.Q_Itens, this);
    // One picture is shared by every weight column; the count columns use their own.
    const auto weight = pictureColumn(QStringLiteral(",0.000"));
    m_itens->setColumns({
        {QStringLiteral("codigo_produto"), QStringLiteral("Produto"), {}, right, false, false},
        {QStringLiteral("descricao"), QStringLiteral("Descrição"), {}, {}, false, false},
        {QStringLiteral("tipo_unidade"), QStringLiteral("Tipo"), {}, {}, false, false},
        {QStringLiteral("pesado"), QStringLiteral("Expedido"), weight, right, false, false},
        {QStringLiteral("quantidade_pedido"), QStringLiteral("Pedido"), weight, right, false, false},
        {QStringLiteral("restante"), QStringLiteral("Restante"), weight, right, false, false},
        {QStringLiteral("quantidade_total"), QStringLiteral("Qtde Total"), pictureColumn(QStringLiteral(",0")), right,
         false, false},
        {QStringLiteral("peso_total"), QStringLiteral("Peso Total"), weight, right, false, false},
    });
    m_composicao = new DatasetModel(m_detail.Q_Composicao, this);
    m_composicao->setColumns({
        {QStringLiteral("codigo_produto"), QStringLiteral("Produto"), {}, right, false, false},
        {QStringLiteral("descricao"), QStringLiteral("Descrição"), {}, {}, false, false},
        {QStringLiteral("quantidade_pedido"), QStringLiteral("Pedido"), weight, right, false, false},
        {QStringLiteral("quantidade_expedido"), QStringLiteral("Expedido"), weight, right, false, false},
        {QStringLiteral("quantidade_restante"), QStringLiteral("Restante"), weight, right, false, false},
        {QStringLiteral("quantidade_expedido"), QStringLiteral("Qtde Total"), pictureColumn(QStringLiteral(",0")),
         right, false, false},
        {QStringLiteral("total_peso"), QStringLiteral("Peso Total"), weight, right, false, false},
    });
    // Same value as the background of the legend's Compostos entry, so the two must change
    // together.
    const QColor info(0xff, 0xff, 0xe1); // the pale background of composed items
    // Pairs each grid with its proxy. The first function supplies a colour per row from m_detail.
    // The second is given only for items: it returns info for composed rows and an invalid QColor
    // for all others.
    const std::pair<QTableView*, QAbstractItemModel*> grids[] = {
        {DBGrid2, new RowStyleProxy(
                      *m_pedidos, [this](int r) { return m_detail.orderColour(r); }, {}, this)},
        {DBGrid1, new RowStyleProxy(
                      *m_itens, [this](int r) { return m_detail.itemColour(r); },
                      [this, info](int r) { return m_detail.itemIsComposition(r) ? info : QColor(); }, this)},
        {DBGrid3, new RowStyleProxy(
                      *m_composicao, [this](int r) { return m_detail.compositionColour(r); }, {}, this)},
    };
    // Same order as grids, so index i pairs each view with its own model and proxy.
    DatasetModel* models[] = {m_pedidos, m_itens, m_composicao};
    for (int i = 0; i < 3; ++i) {
        QTableView* g = grids[i].first;
        bindGridToDataset(*g, *models[i], grids[i].second);
        // Column 1 stretches in every grid to take the spare width, for example the items'
        // description.
        g->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    }
    // In the orders grid, column 3 (the client) stretches instead, and column 1 goes back to
    // fitting its contents; this must come after the loop, or the loop would undo it.
    DBGrid2->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    DBGrid2->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // Sections can't be dragged shut, and the top two grids keep at least five rows: with 30-pixel
    // rows that is 150 pixels each.
    split->setChildrenCollapsible(false);
    for (QTableView* g : {DBGrid2, DBGrid1})
        g->setMinimumHeight(g->verticalHeader()->defaultSectionSize() * 5);
    // Spare height is shared 3:4:3, so the items grid grows most: out of 100 extra pixels it gets
    // 40 and each of the others 30.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 4);
    split->setStretchFactor(2, 3);
    return split;
}

// Bottom strip, left to right: order figures, shipment totals, vehicle capacity, read-label
// counter, colour legend and two button panels, followed by a stretch that keeps them all to the
// left.
QWidget* TF_ExpedicaoNovoDetalhe::buildTotals()
{
    auto* w = named(new QWidget(this), ctl::PanelTotais);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);

    GroupBox4 = named(new QGroupBox(QStringLiteral("Pedido"), w), ctl::GroupBox4);
    // The header row puts Und in column 1 and Peso in column 2; Peso Total has only a weight, so
    // its row leaves column 1 empty.
    auto* p = new QGridLayout(GroupBox4);
    LabelPedidoUnd = value(ctl::LabelPedidoUnd, GroupBox4);
    LabelPedidoPeso = value(ctl::LabelPedidoPeso, GroupBox4);
    LabelExpedidoUnd = value(ctl::LabelExpedidoUnd, GroupBox4);
    LabelExpedidoPeso = value(ctl::LabelExpedidoPeso, GroupBox4);
    LabelPesoTotalGeral = value(ctl::LabelPesoTotalGeral, GroupBox4);
    p->addWidget(caption(QStringLiteral("Und"), GroupBox4), 0, 1);
    p->addWidget(caption(QStringLiteral("Peso"), GroupBox4), 0, 2);
    p->addWidget(caption(QStringLiteral("Pedido"), GroupBox4), 1, 0);
    p->addWidget(LabelPedidoUnd, 1, 1);
    p->addWidget(LabelPedidoPeso, 1, 2);
    p->addWidget(caption(QStringLiteral("Expedido"), GroupBox4), 2, 0);
    p->addWidget(LabelExpedidoUnd, 2, 1);
    p->addWidget(LabelExpedidoPeso, 2, 2);
    p->addWidget(caption(QStringLiteral("Peso Total"), GroupBox4), 3, 0);
    p->addWidget(LabelPesoTotalGeral, 3, 2);

    GroupBox5 = named(new QGroupBox(QStringLiteral("Romaneio (total)"), w), ctl::GroupBox5);
    auto* r = new QGridLayout(GroupBox5);
    LabelRomaneioUnd = value(ctl::LabelRomaneioUnd, GroupBox5);
    LabelRomaneioPeso = value(ctl::LabelRomaneioPeso, GroupBox5);
    Label5 = named(new QLabel(QStringLiteral("Carregado"), GroupBox5), ctl::Label5);
    DBText10 = value(ctl::DBText10, GroupBox5);
    r->addWidget(caption(QStringLiteral("Unidades"), GroupBox5), 0, 0);
    r->addWidget(LabelRomaneioUnd, 0, 1);
    r->addWidget(caption(QStringLiteral("Peso Líquido"), GroupBox5), 1, 0);
    r->addWidget(LabelRomaneioPeso, 1, 1);
    r->addWidget(Label5, 2, 0);
    r->addWidget(DBText10, 2, 1);

    gbCapacidadeVeiculo = named(new QGroupBox(QStringLiteral("Placa"), w), ctl::gbCapacidadeVeiculo);
    auto* v = new QGridLayout(gbCapacidadeVeiculo);
    LabelCapacidade = value(ctl::LabelCapacidade, gbCapacidadeVeiculo);
    LabelCarregado = value(ctl::LabelCarregado, gbCapacidadeVeiculo);
    LabelRestanteCarga = value(ctl::LabelRestanteCarga, gbCapacidadeVeiculo);
    v->addWidget(caption(QStringLiteral("Capacidade"), gbCapacidadeVeiculo), 0, 0);
    v->addWidget(LabelCapacidade, 0, 1);
    v->addWidget(caption(QStringLiteral("Carregado"), gbCapacidadeVeiculo), 1, 0);
    v->addWidget(LabelCarregado, 1, 1);
    v->addWidget(caption(QStringLiteral("Restante"), gbCapacidadeVeiculo), 2, 0);
    v->addWidget(LabelRestanteCarga, 2, 1);

    auto* contador = named(new QGroupBox(QStringLiteral("Etiquetas Lidas "), w), ctl::PanelContador);
    auto* c = new QVBoxLayout(contador);
    LabelContador = value(ctl::LabelContador, contador, Qt::AlignCenter);
    // Shown at 2.4 times size, and the six-zero text is what the counter shows before any count is
    // set.
    LabelContador->setFont(scaled(LabelContador->font(), 2.4));
    LabelContador->setText(QStringLiteral("000000"));
    // Without focus, a click on the button leaves the cursor in the field that had it.
    B_ZerarContador = named(new QPushButton(QStringLiteral("&Zerar Contador"), contador), ctl::B_ZerarContador);
    B_ZerarContador->setFocusPolicy(Qt::NoFocus);
    c->addWidget(LabelContador);
    c->addWidget(B_ZerarContador);

    auto* legenda = named(new QGroupBox(QStringLiteral("Legenda"), w), ctl::PanelLegenda);
    auto* l = new QGridLayout(legenda);
    // Text and style sheet for each legend entry; Compostos is the only entry with a background
    // instead of a text colour, and its value matches info in the grids.
    const struct {
        const char* text;
        const char* style;
    } items[] = {
        {"Pendente", "color: black;"},   {"Em processo", "color: #0000ff;"},      {"Concluído", "color: #008000;"},
        {"Liberado", "color: #800000;"}, {" Compostos ", "background: #ffffe1;"}, {"Com Restrição", "color: #ff0000;"},
    };
    int i = 0;
    for (const auto& item : items) {
        auto* label = new QLabel(QString::fromUtf8(item.text), legenda);
        label->setStyleSheet(QString::fromLatin1(item.style));
        // Fills three rows and then starts the next column: entry i goes to row i % 3, column i /
        // 3, so Pendente lands at (0,0), Liberado at (0,1) and Com Restrição at (2,1).
        l->addWidget(label, i % 3, i / 3);
        ++i;
    }

    // Each of these buttons sits alone in its own panel widget, and the strip holds the panel
    // rather than the button.
    panel_liberarfaturamento = named(new QWidget(w), ctl::panel_liberarfaturamento);
    auto* lf = new QVBoxLayout(panel_liberarfaturamento);
    b_liberar_faturamento = named(new QPushButton(QStringLiteral("Liberar p/ Faturamento"), panel_liberarfaturamento),
                                  ctl::b_liberar_faturamento);
    b_liberar_faturamento->setFocusPolicy(Qt::NoFocus);
    lf->addWidget(b_liberar_faturamento);
    pnlArquivoArmazem = named(new QWidget(w), ctl::pnlArquivoArmazem);
    auto* aa = new QVBoxLayout(pnlArquivoArmazem);
    SpnArquivoArmazem =
        named(new QPushButton(QStringLiteral("Arquivo Armazém"), pnlArquivoArmazem), ctl::SpnArquivoArmazem);
    SpnArquivoArmazem->setFocusPolicy(Qt::NoFocus);
    aa->addWidget(SpnArquivoArmazem);

    h->addWidget(GroupBox4);
    h->addWidget(GroupBox5);
    h->addWidget(gbCapacidadeVeiculo);
    h->addWidget(contador);
    h->addWidget(legenda);
    h->addWidget(panel_liberarfaturamento);
    h->addWidget(pnlArquivoArmazem);
    h->addStretch();
    return w;
}

// Registers the screen's commands and keeps the returned menu in PopupMenu1. Each entry gives the
// member to fill, its object name, the text with its & mnemonic and the plain text; Sair and the
// three grids are passed as well.
void TF_ExpedicaoNovoDetalhe::buildActions()
{
    PopupMenu1 = addCommands(
        {
            {&b_detalhe, "b_detalhe", "&Detalhes", "Detalhes"},
            {&SpeedButton1, "SpeedButton1", "&Informações", "Informações"},
            {&b_impressora, "b_impressora", "I&mpressora", "Impressora"},
            {&B_EstoqueFisico, "B_EstoqueFisico", "Estoque &Físico", "Estoque Físico"},
            {&B_Manual, "B_Manual", "&Manual", "Manual"},
            {&B_Encerra, "B_Encerra", "&Encerra Item", "Encerra Item"},
            {&B_Processo, "B_Processo", "E&stornar", "Estornar"},
            {&btnPalletsGanchos, "btnPalletsGanchos", "Pallet's / Ganchos", "Pallet's / Ganchos"},
            {&btnEtiquetaCliente, "btnEtiquetaCliente", "E&tiqueta Cliente", "Etiqueta Cliente"},
            {&B_Porta_Balanca, "B_Porta_Balanca", "&Balança", "Balança"},
            {&B_Porta, "B_Porta", "&Leitor", "Leitor"},
            {&B_Paralisacao, "B_Paralisacao", "&Paralização", "Paralização"},
            {&B_UltimaEtiqueta, "B_UltimaEtiqueta", "&Última Etiqueta", "Última Etiqueta"},
        },
        QStringLiteral("Sair"), {DBGrid1, DBGrid2, DBGrid3});
}

// Stacks the sections top to bottom in the body layout; only the grid splitter gets a stretch
// factor, so it takes all spare height.
void TF_ExpedicaoNovoDetalhe::build()
{
    setObjectName(ctl::F_ExpedicaoNovoDetalhe);
    setWindowTitle(QStringLiteral("Detalhes da Expedição"));
    setWindowFlag(Qt::Window);
    body()->addWidget(buildHeader());
    body()->addWidget(buildReading());
    body()->addWidget(buildWeighing());
    body()->addWidget(buildGrids(), 1);
    body()->addWidget(buildTotals());
    // Must follow buildGrids, because it passes DBGrid1, DBGrid2 and DBGrid3, which are set only
    // there.
    buildActions();
    // Starting size only; the window can still be resized.
    resize(1280, 860);
}
