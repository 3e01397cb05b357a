/*
 * Shows the manifests of a company and period in a grid and runs actions on the selected ones. The
 * filter widgets are copied into m_list's fields by readChoices before each reload. The grid shows
 * m_list.Q_Romaneio through a DatasetModel wrapped by a RowStyleProxy that asks m_list for each
 * row's colour. The current row is kept in step both ways between the grid and the dataset, and
 * each row change or reopen recomputes which buttons are enabled. FormShow runs once, on the first
 * show, and m_loading holds back reloads while it fills the filters.
 */
#include "TF_ExpedicaoNovo.h"

#include "DatasetModel.h"
#include "EncerramentoRomaneio.h"
#include "ErrorGuard.h"
#include "EstornoFechamento.h"
#include "FechamentoCarga.h"
#include "LiberacaoCarga.h"
#include "PictureColumn.h"
#include "RowStyleProxy.h"
#include "Session.h"
#include "ShippingStart.h"
#include "TF_ExpedicaoNovoRelatorio.h"
#include "WaitCursor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Builds a status checkbox whose caption is drawn in the given colour by changing only the
// palette's WindowText role. The caller sets the object name.
QCheckBox* statusBox(const QString& text, const QColor& colour, bool checked, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setChecked(checked);
    QPalette p = box->palette();
    p.setColor(QPalette::WindowText, colour);
    box->setPalette(p);
    return box;
}

} // namespace

TF_ExpedicaoNovo::~TF_ExpedicaoNovo()
{
    // The grid and its models read the manifest list's dataset, which goes
    // before the widgets do: they go first, and nothing is laid out meanwhile.
    hide();
    // The grid's model is normally the colouring proxy from build(). It is deleted here by hand so
    // that it goes before the dataset, even though its parent is this form.
    QAbstractItemModel* shown = DBGrid1 ? DBGrid1->model() : nullptr;
    delete DBGrid1;
    // If the grid showed m_model itself, deleting it here and again below would free it twice, so
    // this check keeps it to one delete.
    if (shown != m_model)
        delete shown;
    delete m_model;
}

TF_ExpedicaoNovo::TF_ExpedicaoNovo(Session& session, QWidget* parent) : TF_Single_Form(session, parent), m_list(session)
{
    // The name is the key other screens and the printer-port file use.
    setObjectName(QStringLiteral("F_ExpedicaoNovo"));
    setWindowTitle(QStringLiteral("Expedição"));
    setWindowFlag(Qt::Window);
    // build() binds the model to m_list.Q_Romaneio, which the initializer list has already
    // constructed when the body runs.
    build();
}

void TF_ExpedicaoNovo::build()
{
    // Filters: company, period, status, kind of shipment.
    combo_empresas = new QComboBox(this);
    combo_empresas->setObjectName(QStringLiteral("combo_empresas"));
    combo_empresas->setMinimumContentsLength(36);
    combo_empresas->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    AdrockDateTimeEdit1 = new QDateEdit(this);
    AdrockDateTimeEdit2 = new QDateEdit(this);
    // The minimum date of 01/01/1900 is shown as blank, and readChoices turns it into a null
    // QDate, so either end of the period can be left open.
    for (QDateEdit* d : {AdrockDateTimeEdit1, AdrockDateTimeEdit2}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        d->setMinimumDate(QDate(1900, 1, 1));
        d->setSpecialValueText(QStringLiteral(" ")); // the minimum reads as "empty"
    }
    AdrockDateTimeEdit1->setObjectName(QStringLiteral("AdrockDateTimeEdit1"));
    AdrockDateTimeEdit2->setObjectName(QStringLiteral("AdrockDateTimeEdit2"));
    // Pendente and Em processo start checked and Concluído unchecked, so the status filter begins
    // with the first two statuses selected.
    cbPendente = statusBox(QStringLiteral("Pendente"), Qt::black, true, this);
    cbPendente->setObjectName(QStringLiteral("cbPendente"));
    cbProcesso = statusBox(QStringLiteral("Em processo"), QColor(0, 0, 255), true, this);
    cbProcesso->setObjectName(QStringLiteral("cbProcesso"));
    cbConcluido = statusBox(QStringLiteral("Concluído"), QColor(0, 128, 0), false, this);
    cbConcluido->setObjectName(QStringLiteral("cbConcluido"));

    rdgEspecieEmbarque = new QGroupBox(QStringLiteral("Espécie de Embarque"), this);
    rdgEspecieEmbarque->setObjectName(QStringLiteral("rdgEspecieEmbarque"));
    rbMisto = new QRadioButton(QStringLiteral("Misto"), rdgEspecieEmbarque);
    rbCaixas = new QRadioButton(QStringLiteral("Caixas"), rdgEspecieEmbarque);
    rbTendal = new QRadioButton(QStringLiteral("Tendal"), rdgEspecieEmbarque);
    rbMisto->setChecked(true);
    // A change of kind only copies the choices into the list and, unlike the other filters, does
    // not reload. toggled fires for the button losing the check and for the one gaining it, so
    // readChoices runs twice, with the same result.
    for (QRadioButton* rb : {rbMisto, rbCaixas, rbTendal})
        connect(rb, &QRadioButton::toggled, this, [this] { readChoices(); });
    auto* especie = new QHBoxLayout(rdgEspecieEmbarque);
    especie->addWidget(rbMisto);
    especie->addWidget(rbCaixas);
    especie->addWidget(rbTendal);

    auto* empresaBox = new QGroupBox(QStringLiteral("Empresa"), this);
    auto* empresaLayout = new QHBoxLayout(empresaBox);
    empresaLayout->addWidget(combo_empresas);
    auto* periodoBox = new QGroupBox(QStringLiteral("Período"), this);
    auto* periodoLayout = new QHBoxLayout(periodoBox);
    periodoLayout->addWidget(AdrockDateTimeEdit1);
    periodoLayout->addWidget(new QLabel(QStringLiteral("a"), periodoBox));
    periodoLayout->addWidget(AdrockDateTimeEdit2);
    auto* situacaoBox = new QGroupBox(QStringLiteral("Situação"), this);
    auto* situacaoLayout = new QHBoxLayout(situacaoBox);
    situacaoLayout->addWidget(cbPendente);
    situacaoLayout->addWidget(cbProcesso);
    situacaoLayout->addWidget(cbConcluido);

    auto* filters = new QHBoxLayout;
    filters->addWidget(empresaBox);
    filters->addWidget(periodoBox);
    filters->addWidget(situacaoBox);
    filters->addWidget(rdgEspecieEmbarque);
    filters->addStretch();
    body()->addLayout(filters);

    // The list.
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setAlternatingRowColors(false);
    DBGrid1->setWordWrap(false);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->horizontalHeader()->setHighlightSections(false);
    // The model reads m_list.Q_Romaneio directly. Each column entry gives the lower-case dataset
    // field, the caption, an optional picture formatter, the alignment and two flags, which are
    // false here.
    m_model = new DatasetModel(m_list.Q_Romaneio, this);
    const auto right = Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter);
    m_model->setColumns({
        {QStringLiteral("data"), QStringLiteral("Data"), {}, {}, false, false},
        {QStringLiteral("sequencial_romaneio"), QStringLiteral("Romaneio"), {}, right, false, false},
        {QStringLiteral("placa_veiculo"), QStringLiteral("Placa Veículo"), {}, {}, false, false},
        {QStringLiteral("regiao_nome"), QStringLiteral("Região Venda"), {}, {}, false, false},
        {QStringLiteral("fantasia_representante"), QStringLiteral("Vendedor"), {}, {}, false, false},
        {QStringLiteral("observacao"), QStringLiteral("Observação"), {}, {}, false, false},
        {QStringLiteral("pedidos"), QStringLiteral("Pedidos"), pictureColumn(QStringLiteral("##,##0")), right, false,
         false},
        {QStringLiteral("expedidos"), QStringLiteral("Expedidos"), pictureColumn(QStringLiteral("##,##0")), right,
         false, false},
    });
    bindGridToDataset(*DBGrid1, *m_model);
    // Colours on top of the dataset's grid model; selection follows the rows.
    auto* coloured = new RowStyleProxy(
        *m_model, [this](int row) { return m_list.rowColor(row); }, {}, this);
    // setModel does not delete the selection model it replaces, so the old one is freed here.
    QItemSelectionModel* old = DBGrid1->selectionModel();
    DBGrid1->setModel(coloured);
    delete old;
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several manifests can be selected at once, and selectedRows hands them to the report and to
    // the closing of manifests.
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Every column as wide as its contents, but the remarks take what is left.
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Index 5 is "observacao" in the column list above, so reordering the columns means changing
    // this index too.
    DBGrid1->horizontalHeader()->setSectionResizeMode(5, QHeaderView::Stretch);

    // Grid to dataset: the dataset is only moved when its row differs, which stops the echo from
    // the dataset-to-grid connection below. A failure to move is reported through errors::guard
    // instead of escaping into Qt's signal dispatch.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && current.row() != m_list.Q_Romaneio.currentRow())
                    errors::guard([&] { m_list.Q_Romaneio.setCurrentRow(current.row()); });
            });
    // Dataset to grid, again only when the rows differ. A row of -1 leaves the grid's index alone
    // but still recomputes the actions, which are then disabled.
    connect(&m_list.Q_Romaneio, &Dataset::currentRowChanged, this, [this](int row) {
        if (row >= 0 && DBGrid1->currentIndex().row() != row)
            DBGrid1->setCurrentIndex(DBGrid1->model()->index(row, 0));
        Q_RomaneioAfterScroll();
    });
    // A reopen after a reload or a sort can leave the current row number unchanged while the data
    // under it is new, so the actions are recomputed here as well.
    connect(&m_list.Q_Romaneio, &Dataset::opened, this, [this] { Q_RomaneioAfterScroll(); });
    body()->addWidget(DBGrid1, 1);

    // Actions: buttons before "&Sair", the same in the grid's popup menu.
    PopupMenu1 = addCommands(
        {
            {&b_contar, "b_contar", "&Detalhes", "Detalhes", "Detalhes da Expedição"},
            {&b_imprimir, "b_imprimir", "&Imprimir", "Imprimir", "Imprime Relatório Expedição"},
            {&B_EncerrarRomaneio, "B_EncerrarRomaneio", "Encerrar &Romaneio", "Encerrar Romaneio",
             "Encerra o Romaneio Selecionado"},
            {&b_fechamento, "b_fechamento", "&Fechamento", "Fechamento", "Fechamento da Carga"},
            {&B_EstornarFechamento, "B_EstornarFechamento", "&Estornar Fechamento", "Estornar Fechamento",
             "Estornar Fechamento da Carga", true},
            {&B_LiberarCarga, "B_LiberarCarga", "&Liberar Carga", "Liberar Carga", "Liberação de Carga Máxima Romaneio",
             true},
        },
        QStringLiteral("&Sair"), {DBGrid1});
    B_Sair->setToolTip(QStringLiteral("Fechar a janela"));

    // Handlers.
    connect(b_contar, &QPushButton::clicked, this, [this] { errors::guard([this] { b_contarClick(); }); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { errors::guard([this] { b_contarClick(); }); });
    connect(b_imprimir, &QPushButton::clicked, this, [this] { errors::guard([this] { b_imprimirClick(); }); });
    connect(B_EncerrarRomaneio, &QPushButton::clicked, this,
            [this] { errors::guard([this] { B_EncerrarRomaneioClick(); }); });
    connect(b_fechamento, &QPushButton::clicked, this, [this] { errors::guard([this] { b_fechamentoClick(); }); });
    connect(B_EstornarFechamento, &QPushButton::clicked, this,
            [this] { errors::guard([this] { B_EstornarFechamentoClick(); }); });
    connect(B_LiberarCarga, &QPushButton::clicked, this, [this] { errors::guard([this] { B_LiberarCargaClick(); }); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { errors::guard([this, column] { DBGrid1TitleClick(column); }); });
    // Any of these signals that arrives while FormShow fills the filters is ignored through
    // m_loading, so the list is not reloaded with half-set choices.
    const auto refresh = [this] {
        if (!m_loading)
            errors::guard([this] { AtualizaRomaneio(); });
    };
    connect(combo_empresas, &QComboBox::activated, this, refresh);
    // Only the end date triggers a reload. A new start date is picked up by the next reload,
    // whichever filter causes it.
    connect(AdrockDateTimeEdit2, &QDateEdit::editingFinished, this, refresh);
    for (QCheckBox* box : {cbPendente, cbProcesso, cbConcluido})
        connect(box, &QCheckBox::clicked, this, refresh);

    resize(1024, 640);
}

void TF_ExpedicaoNovo::showEvent(QShowEvent* event)
{
    TF_Single_Form::showEvent(event);
    // Later shows, such as after the window is hidden and shown again, keep the current filters
    // and list instead of loading again.
    if (m_shown)
        return;
    m_shown = true;
    errors::guard([this] { FormShow(); });
}

void TF_ExpedicaoNovo::FormShow()
{
    m_loading = true;
    // Done clears m_loading on every exit, including an exception from formShow that escapes to
    // the guard in showEvent.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_loading};

    // This is set before formShow so it is in place if the list asks for the start date to be
    // focused.
    m_list.focusStartDate = [this] { AdrockDateTimeEdit1->setFocus(); };
    // The list's own show step reads the configuration and the company; the
    // screen then shows what it chose.
    m_list.formShow();
    combo_empresas->clear();
    // Column 1 of Q_Empresa is the text and column 0 the item data. If findData does not find
    // m_list.empresa it returns -1, which leaves the combo with no selection, and readChoices then
    // reads 0.
    for (int r = 0; r < m_list.Q_Empresa.rowCount(); ++r)
        combo_empresas->addItem(m_list.Q_Empresa.value(r, 1).toString(), m_list.Q_Empresa.value(r, 0));
    combo_empresas->setCurrentIndex(combo_empresas->findData(m_list.empresa));
    AdrockDateTimeEdit1->setDate(m_list.dataInicial);
    AdrockDateTimeEdit2->setDate(m_list.dataFinal);
    // Checking rbMisto fires toggled when it was not already checked, so readChoices runs here.
    // The dates have already been set by then, so it copies them too.
    if (m_list.versao_controle_estoque == 2) {
        rbMisto->setChecked(true);
        rdgEspecieEmbarque->hide();
    } else {
        rdgEspecieEmbarque->show();
    }
    b_fechamento->setVisible(m_list.fechamentoVisible());
    menuEntry(b_fechamento)->setVisible(m_list.fechamentoVisible());
    const bool liberar = m_list.utilizaValidacaoCapacidadeCarga;
    B_LiberarCarga->setVisible(liberar);
    menuEntry(B_LiberarCarga)->setVisible(liberar);
    PopupMenu1->findChild<QAction*>(QStringLiteral("sepB_LiberarCarga"))->setVisible(liberar);
    Q_RomaneioAfterScroll();
}

void TF_ExpedicaoNovo::readChoices()
{
    m_list.empresa = combo_empresas->currentData().toInt();
    // An edit left at its blank minimum gives a null QDate. Any other date is passed on as it is.
    const auto date = [](QDateEdit* e) { return e->date() == e->minimumDate() ? QDate() : e->date(); };
    m_list.dataInicial = date(AdrockDateTimeEdit1);
    m_list.dataFinal = date(AdrockDateTimeEdit2);
    m_list.pendente = cbPendente->isChecked();
    m_list.processo = cbProcesso->isChecked();
    m_list.concluido = cbConcluido->isChecked();
    // Misto gives 0, Caixas 1 and Tendal 2. Because the buttons share a parent they are mutually
    // exclusive, so one of them decides the value.
    m_list.especieEmbarque = rbCaixas->isChecked() ? 1 : rbTendal->isChecked() ? 2 : 0;
}

void TF_ExpedicaoNovo::AtualizaRomaneio()
{
    readChoices();
    m_list.atualizaRomaneio();
}

void TF_ExpedicaoNovo::Q_RomaneioAfterScroll()
{
    // When the dataset is closed or has no current row, every button below is disabled whatever
    // rowActions returns. If rowActions throws, the guard reports it and a keeps its
    // default-constructed values.
    const bool hasRow = m_list.Q_Romaneio.isOpen() && m_list.Q_Romaneio.currentRow() >= 0;
    ManifestList::RowActions a;
    errors::guard([&] { a = m_list.rowActions(); });
    enable(b_fechamento, hasRow && a.fechamentoEnabled);
    // When the feature is not used the button is hidden by FormShow, and its enabled state is left
    // as it is.
    if (m_list.utilizaValidacaoCapacidadeCarga)
        enable(B_LiberarCarga, hasRow && a.liberarCargaEnabled);
    // The caption also carries the mode: B_EncerrarRomaneioClick compares it with "Desfazer
    // Encerramento", so the two strings must stay identical.
    if (a.desfazerEncerramento && hasRow) {
        B_EncerrarRomaneio->setText(QStringLiteral("Desfazer Encerramento"));
        B_EncerrarRomaneio->setToolTip(QStringLiteral("Desfaz o Encerramento da Expedição do Romaneio Selecionado"));
    } else {
        B_EncerrarRomaneio->setText(QStringLiteral("Encerrar &Romaneio"));
        B_EncerrarRomaneio->setToolTip(QStringLiteral("Encerra o Romaneio Selecionado"));
    }
    enable(B_EncerrarRomaneio, hasRow && a.encerrarEnabled);
}

void TF_ExpedicaoNovo::enable(QPushButton* button, bool on)
{
    button->setEnabled(on);
    // When menuEntry gives no action, only the button changes.
    if (QAction* a = menuEntry(button))
        a->setEnabled(on);
}

void TF_ExpedicaoNovo::b_contarClick()
{
    // A plugged-in handler replaces the standard flow. Otherwise a temporary ShippingStart with
    // the standard dialogs runs over m_list.
    if (onStartShipping)
        onStartShipping(*this);
    else
        ShippingStart(m_list, standardShippingStartScreens()).b_contarClick();
}

QList<int> TF_ExpedicaoNovo::selectedRows() const
{
    QList<int> rows;
    // The row numbers come from the proxy's indexes and are handed on as dataset rows.
    for (const QModelIndex& i : DBGrid1->selectionModel()->selectedRows())
        rows << i.row();
    return rows;
}

void TF_ExpedicaoNovo::b_imprimirClick()
{
    // If collection fails, focus goes back to the grid and no report opens. Otherwise the report
    // is given m_list.clausula_in as it stands after collectForReport.
    if (!m_list.collectForReport(selectedRows())) {
        DBGrid1->setFocus();
        return;
    }
    // onPrint is called only after the selection has been collected, so a plugged-in printer sees
    // the same list state as the built-in report.
    if (onPrint) {
        onPrint(*this);
        return;
    }
    TF_ExpedicaoNovoRelatorio relatorio(session(), m_list.clausula_in, combo_empresas->currentText(), this);
    relatorio.showModal();
}

void TF_ExpedicaoNovo::DBGrid1TitleClick(int column)
{
    const QString field = m_model->fieldAt(column);
    // A column with no field behind it ignores the click. Any other column sorts the dataset by
    // its field under a wait cursor.
    if (field.isEmpty())
        return;
    const WaitCursor wait;
    m_list.sortBy(field);
}

void TF_ExpedicaoNovo::B_EncerrarRomaneioClick()
{
    const QList<int> rows = selectedRows();
    // Focus goes back to the grid, but the action still runs with the empty list, so
    // EncerramentoRomaneio decides what an empty selection means.
    if (rows.isEmpty())
        DBGrid1->setFocus();
    // The grid stays still while the manifests are closed and listed again.
    DBGrid1->setUpdatesEnabled(false);
    // Thaw turns painting back on at every exit, including an exception thrown by the closing.
    struct Thaw {
        QTableView* grid;
        ~Thaw() { grid->setUpdatesEnabled(true); }
    } thaw{DBGrid1};
    // Undo mode is chosen from the caption that Q_RomaneioAfterScroll set for the current row.
    EncerramentoRomaneio(m_list).B_EncerrarRomaneioClick(rows, B_EncerrarRomaneio->text() ==
                                                                   QLatin1String("Desfazer Encerramento"));
}

void TF_ExpedicaoNovo::b_fechamentoClick()
{
    // Each click builds a new action object with the current closingScreens, so a caller can
    // replace those dialogs at any time before a click.
    FechamentoCarga(m_list, closingScreens).b_fechamentoClick();
}

void TF_ExpedicaoNovo::B_EstornarFechamentoClick()
{
    EstornoFechamento(m_list, closingScreens).B_EstornarFechamentoClick();
}

void TF_ExpedicaoNovo::B_LiberarCargaClick()
{
    LiberacaoCarga(m_list, closingScreens).B_LiberarCargaClick();
}
