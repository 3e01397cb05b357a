/*
 * Edits one manifest's details on two tabs: its load and its national health certificates. The
 * fields are bound by name through bindField, and a RomaneioDetalhe, m_logic, does the lookups,
 * the exit checks and the saving. The logic talks back through the focus and pesquisar callbacks
 * set in the constructor, and through a ControlModel. A ControlBinder applies that model's states
 * to widgets by name, and changes to the two tab names show or select a tab. FormShow runs the
 * logic's show step first, then fills the combos, applies the masks and the control states, and
 * only then runs the base form's show.
 */
#include "TF_ExpedicaoNovoRomaneioDetalhe.h"

#include "ControlBinder.h"
#include "DatasetModel.h"
#include "ErrorGuard.h"
#include "ManifestList.h"
#include "PictureColumn.h"
#include "Session.h"
#include "TF_PesquisaGlobal.h"
#include "TF_PesquisaGlobal5.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A maxLength of 0 keeps QLineEdit's own limit. With upper set, anything typed is turned to
// capitals.
QLineEdit* lineEdit(const QString& name, QWidget* parent, int maxLength = 0, bool upper = false)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    if (upper) {
        // Typed in capitals, as the suite keeps plates and brands.
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            // setText does not emit textEdited, so the signal is emitted again with the
            // capitalised text. This handler then sees text already in capitals and stops, so it
            // does not recurse.
            if (t != t.toUpper()) {
                // setText moves the cursor to the end, so the typing position is put back.
                const int pos = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(pos);
                Q_EMIT e->textEdited(e->text());
            }
        });
    }
    return e;
}

QDateEdit* dateEdit(const QString& name, QWidget* parent)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    d->setMinimumDate(QDate(1900, 1, 1));
    d->setSpecialValueText(QStringLiteral(" ")); // the minimum reads as "empty"
    return d;
}

QSpinBox* spinBox(const QString& name, QWidget* parent)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    // The range allows negative counts and goes far past QSpinBox's default maximum of 99.
    s->setRange(-99999, 99999);
    s->setAlignment(Qt::AlignRight);
    return s;
}

// A row of the form: caption and fields, side by side; `name` names the
// row when the logic shows or hides it.
QWidget* row(QWidget* parent, const QString& name = {})
{
    auto* w = new QWidget(parent);
    if (!name.isEmpty())
        w->setObjectName(name);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    return w;
}

// A width of 0 or less leaves the caption free. The default of 125 lines up the first caption of
// each row.
QLabel* caption(const QString& text, QWidget* buddy, QWidget* parent, int width = 125)
{
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    if (width > 0)
        l->setFixedWidth(width);
    return l;
}

void add(QWidget* rowWidget, std::initializer_list<QWidget*> widgets, bool stretch = true)
{
    // The static_cast relies on rowWidget coming from row(), whose layout is a QHBoxLayout.
    auto* l = static_cast<QHBoxLayout*>(rowWidget->layout());
    for (QWidget* w : widgets)
        l->addWidget(w);
    if (stretch)
        l->addStretch();
}

// The plant's edit masks ("LLLL 000000-0;1;_") in Qt's words.
QString qtMask(const QString& mask)
{
    // Only the section before the first ';' is converted. For example, "LLLL 000000-0;1;_" becomes
    // "AAAA 999999-9", and its ";1;_" is dropped.
    const QString body = mask.section(QLatin1Char(';'), 0, 0);
    QString out;
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        switch (c.unicode()) {
        case 'L':
            out += QLatin1Char('A');
            break;
        case 'l':
            out += QLatin1Char('a');
            break;
        case 'A':
            out += QLatin1Char('N');
            break;
        case 'a':
            out += QLatin1Char('n');
            break;
        case 'C':
            out += QLatin1Char('X');
            break;
        case 'c':
            out += QLatin1Char('x');
            break;
        // A required digit '0' becomes Qt's required digit '9', and an optional '9' becomes Qt's
        // optional '0'.
        case '0':
            out += QLatin1Char('9');
            break;
        case '9':
            out += QLatin1Char('0');
            break;
        case '#':
            out += QLatin1Char('#');
            break;
        case '>':
        case '<':
            out += c;
            break;
        case '\\':
            // An escaped character is copied with its backslash. A lone backslash at the end is
            // dropped.
            if (i + 1 < body.size())
                out += QLatin1Char('\\') + body.at(++i);
            break;
        default:
            // Qt's own mask characters stand for themselves only when escaped.
            if (QStringLiteral("AaNnXx90Dd#HhBb!{}[]").contains(c))
                out += QLatin1Char('\\');
            out += c;
        }
    }
    return out;
}

} // namespace

TF_ExpedicaoNovoRomaneioDetalhe::TF_ExpedicaoNovoRomaneioDetalhe(ManifestList& list, QWidget* parent)
    : TF_DetailGrid2(list.session(), parent), usuario(m_logic.usuario), m_logic(list)
{
    setObjectName(QStringLiteral("F_ExpedicaoNovoRomaneioDetalhe"));
    setWindowTitle(QStringLiteral("Detalhes Romaneio"));
    // The screen closes the manifest of the list; it creates none.
    B_Novo->hide();
    build();
    // Focus is set through a zero-delay timer tied to w, so it happens after the current event is
    // handled and is dropped if w is destroyed first.
    m_logic.focus = [this](const QString& name) {
        QWidget* w = findChild<QWidget*>(name);
        if (!w)
            return;
        QTimer::singleShot(0, w, [w] {
            // Typing in a cell of the grid is being in the grid already.
            QWidget* focused = QApplication::focusWidget();
            if (focused != w && !(focused && w->isAncestorOf(focused)))
                w->setFocus(Qt::OtherFocusReason);
        });
    };
    // Returns whatever the chosen lookup dialog returns, as a QVariant.
    m_logic.pesquisar = [this](const RomaneioDetalhe::Pesquisa& p) { return runLookup(p); };
    OnCommit = [this](int tipo) { m_logic.aoGravar(tipo); };
    // The logic wraps the commit. m_gravou is set only when confirmarGravacao returns normally.
    AroundCommit = [this](const std::function<void()>& commit) {
        m_logic.confirmarGravacao(commit);
        m_gravou = true;
    };
    m_binder = new ControlBinder(m_logic.controls, *this);
    // Only the two tab names are handled here; every other name is left to the binder.
    connect(&m_logic.controls, &ControlModel::changed, this, [this](const QString& name) {
        if (name == detalhe::TabCertificado || name == detalhe::TabCarga)
            showTab(name);
    });
}

TF_ExpedicaoNovoRomaneioDetalhe::~TF_ExpedicaoNovoRomaneioDetalhe()
{
    // The grids read the logic's datasets, which go before the widgets.
    hide();
    // Set to null so that nothing later in the teardown reaches the freed tab widget through this
    // pointer.
    delete PageControl1;
    PageControl1 = nullptr;
}

void TF_ExpedicaoNovoRomaneioDetalhe::build()
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The Carga page is tab 0 and the certificate page is tab 1; showTab relies on this order.
    QWidget* carga = buildCarga();
    // The pages' own names: the tabs are shown through the tab bar.
    carga->setObjectName(QStringLiteral("PageCarga"));
    PageControl1->addTab(carga, QStringLiteral("&Carga"));
    QWidget* certificados = buildCertificados();
    certificados->setObjectName(QStringLiteral("PageCertificado"));
    PageControl1->addTab(certificados, QStringLiteral("Ce&rtificado Sanitário Nacional"));
    body()->addWidget(PageControl1, 1);
    FirstTabField = EditData;
    resize(900, 760);
}

// Builds a code edit (up to 20 characters, 90 px wide) with an optional lookup button and a
// read-only display of the name field. The lookup is reachable both from the button and from F3,
// through m_lookups and this form's event filter.
QWidget* TF_ExpedicaoNovoRomaneioDetalhe::codeField(QLineEdit*& edit, const QString& name, const QString& field,
                                                    const QString& nameField, const std::function<void()>& lookup,
                                                    const std::function<void()>& exitCheck)
{
    auto* box = new QWidget(this);
    auto* l = new QHBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    edit = lineEdit(name, box, 20);
    edit->setFixedWidth(90);
    bindField(*edit, field);
    if (exitCheck)
        setExitCheck(*edit, exitCheck);
    l->addWidget(edit);
    if (lookup) {
        auto* b = new QToolButton(box);
        // name.mid(4) drops the first four characters, so the names passed in must begin with
        // "Edit". The display below becomes "Label" plus the rest, as in "LabelPesagem".
        b->setObjectName(QStringLiteral("B_") + name.mid(4)); // EditPesagem -> B_Pesagem
        b->setText(QStringLiteral("..."));
        // NoFocus lets Tab skip the button.
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolTip(QStringLiteral("Pesquisar (F3)"));
        connect(b, &QToolButton::clicked, this, [lookup] { errors::guard(lookup); });
        l->addWidget(b);
        m_lookups.insert(edit, lookup);
        edit->installEventFilter(this);
    }
    if (!nameField.isEmpty()) {
        auto* shown = lineEdit(QStringLiteral("Label") + name.mid(4), box);
        shown->setReadOnly(true);
        shown->setFocusPolicy(Qt::NoFocus);
        shown->setMinimumWidth(260);
        bindField(*shown, nameField);
        l->addWidget(shown, 1);
    } else {
        l->addStretch();
    }
    return box;
}

QWidget* TF_ExpedicaoNovoRomaneioDetalhe::buildCarga()
{
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    auto* dados = new QGroupBox(QStringLiteral("Romaneio"), page);
    auto* f = new QVBoxLayout(dados);
    f->setSpacing(4);
    // The lambdas below hold a reference to m_logic, which lives as long as this form and the
    // widgets that call them.
    RomaneioDetalhe& d = m_logic;

    // Number and dates.
    EditNumero = lineEdit(QStringLiteral("EditNumero"), dados);
    EditNumero->setReadOnly(true);
    EditNumero->setFocusPolicy(Qt::NoFocus);
    EditNumero->setFixedWidth(90);
    bindField(*EditNumero, QStringLiteral("SEQUENCIAL_ROMANEIO"));
    // Names taken from detalhe:: are the ones the logic uses to focus, show or hide a widget, or
    // to apply a control state, so these object names must match them.
    EditData = dateEdit(detalhe::EditData, dados);
    bindField(*EditData, QStringLiteral("DATA"));
    EditDataSaida = dateEdit(QStringLiteral("EditDataSaida"), dados);
    bindField(*EditDataSaida, QStringLiteral("DATA_SAIDA"));
    QWidget* r = row(dados);
    add(r,
        {caption(QStringLiteral("Número"), EditNumero, r), EditNumero, caption(QStringLiteral("Data"), EditData, r, 40),
         EditData, caption(QStringLiteral("Data Saída"), EditDataSaida, r, 70), EditDataSaida});
    f->addWidget(r);

    // Carrier, transport and freight.
    r = row(dados);
    QWidget* transportadora = codeField(
        EditTransportadora, QStringLiteral("EditTransportadora"), QStringLiteral("SEQUENCIAL_TRANSPORTADORA"),
        QStringLiteral("RAZAO_SOCIAL_TRANSPORTADORA"), [&d] { d.pesquisaTransportadora(); },
        [&d] { d.transportadoraExit(); });
    add(r, {caption(QStringLiteral("Transportadora"), EditTransportadora, r), transportadora}, false);
    f->addWidget(r);
    ComboTransporte = new QComboBox(dados);
    ComboTransporte->setObjectName(QStringLiteral("ComboTransporte"));
    ComboTransporte->addItem(QStringLiteral("Terceiros"), QStringLiteral("TE"));
    ComboTransporte->addItem(QStringLiteral("Próprio"), QStringLiteral("PR"));
    bindField(*ComboTransporte, QStringLiteral("TIPO_TRANSPORTE"));
    // Both of these combos are filled by fillCombos when the form is shown.
    ComboFrete = new QComboBox(dados);
    ComboFrete->setObjectName(QStringLiteral("ComboFrete"));
    ComboFrete->setMinimumWidth(320);
    bindField(*ComboFrete, QStringLiteral("CODIGO_MODALIDADE_FRETE"));
    r = row(dados);
    add(r, {caption(QStringLiteral("Transporte"), ComboTransporte, r), ComboTransporte,
            caption(QStringLiteral("Frete por Conta"), ComboFrete, r, 95), ComboFrete});
    f->addWidget(r);

    // The truck.
    EditPlaca = lineEdit(detalhe::EditPlaca, dados, 10, true);
    EditPlaca->setFixedWidth(90);
    bindField(*EditPlaca, QStringLiteral("PLACA_VEICULO"));
    ComboUF = new QComboBox(dados);
    ComboUF->setObjectName(detalhe::ComboUF);
    ComboUF->setMinimumWidth(60);
    bindField(*ComboUF, QStringLiteral("UF_PLACA"));
    // ComboUF is not built by codeField, so its F3 lookup is registered here directly.
    ComboUF->installEventFilter(this);
    m_lookups.insert(ComboUF, [&d] { d.pesquisaUF(); });
    EditMarca = lineEdit(QStringLiteral("EditMarca"), dados, 30, true);
    bindField(*EditMarca, QStringLiteral("MARCA_VEICULO"));
    r = row(dados);
    add(r, {caption(QStringLiteral("Placa Veículo"), EditPlaca, r), EditPlaca,
            caption(QStringLiteral("UF"), ComboUF, r, 20), ComboUF, caption(QStringLiteral("Marca"), EditMarca, r, 40),
            EditMarca});
    f->addWidget(r);
    r = row(dados);
    QWidget* veiculo = codeField(
        EditVeiculo, QStringLiteral("EditVeiculo"), QStringLiteral("CODIGO_VEICULO"),
        QStringLiteral("VEICULO_DESCRICAO"), [&d] { d.pesquisaVeiculo(); }, [&d] { d.veiculoExit(); });
    add(r, {caption(QStringLiteral("Veículo"), EditVeiculo, r), veiculo}, false);
    f->addWidget(r);

    // The crew.
    r = row(dados);
    QWidget* motorista = codeField(
        EditMotorista, QStringLiteral("EditMotorista"), QStringLiteral("CODIGO_MOTORISTA"),
        QStringLiteral("MOTORISTA_NOME"), [&d] { d.pesquisaMotorista(); }, [&d] { d.motoristaExit(); });
    add(r, {caption(QStringLiteral("Motorista"), EditMotorista, r), motorista}, false);
    f->addWidget(r);
    r = row(dados);
    QWidget* entregador1 = codeField(
        EditEntregador1, QStringLiteral("EditEntregador1"), QStringLiteral("CODIGO_ENTREGADOR"),
        QStringLiteral("ENTREGADOR_NOME"), [&d] { d.pesquisaEntregador(1); }, [&d] { d.entregadorExit(1); });
    add(r, {caption(QStringLiteral("Entregador 1"), EditEntregador1, r), entregador1}, false);
    f->addWidget(r);
    r = row(dados);
    QWidget* entregador2 = codeField(
        EditEntregador2, QStringLiteral("EditEntregador2"), QStringLiteral("CODIGO_ENTREGADOR2"),
        QStringLiteral("ENTREGADOR_NOME2"), [&d] { d.pesquisaEntregador(2); }, [&d] { d.entregadorExit(2); });
    add(r, {caption(QStringLiteral("Entregador 2"), EditEntregador2, r), entregador2}, false);
    f->addWidget(r);

    // Seals.
    EditLacre = lineEdit(QStringLiteral("EditLacre"), dados, 30);
    bindField(*EditLacre, QStringLiteral("NUMERO_LACRE"));
    EditLacreAgencia = lineEdit(QStringLiteral("EditLacreAgencia"), dados, 30);
    bindField(*EditLacreAgencia, QStringLiteral("NUMERO_LACRE_AGENCIA"));
    EditHorarioLacre = lineEdit(QStringLiteral("EditHorarioLacre"), dados, 5);
    EditHorarioLacre->setPlaceholderText(QStringLiteral("hh:mm"));
    EditHorarioLacre->setFixedWidth(60);
    bindField(*EditHorarioLacre, QStringLiteral("HORARIO_LACRE"));
    r = row(dados);
    add(r, {caption(QStringLiteral("Lacre"), EditLacre, r), EditLacre,
            caption(QStringLiteral("Lacre Agência"), EditLacreAgencia, r, 85), EditLacreAgencia,
            caption(QStringLiteral("Horário Lacre"), EditHorarioLacre, r, 85), EditHorarioLacre});
    f->addWidget(r);
    EditLacreNavio = lineEdit(QStringLiteral("EditLacreNavio"), dados, 30);
    bindField(*EditLacreNavio, QStringLiteral("LACRE_NAVIO"));
    EditLacreInspecao = lineEdit(QStringLiteral("EditLacreInspecao"), dados, 30);
    bindField(*EditLacreInspecao, QStringLiteral("LACRE_INSPECAO"));
    // Rows named with detalhe:: constants are the panels the logic can show or hide as a whole.
    r = row(dados, detalhe::PanelLacreNavio);
    add(r, {caption(QStringLiteral("Lacre Navio"), EditLacreNavio, r), EditLacreNavio,
            caption(QStringLiteral("Lacre Inspeção"), EditLacreInspecao, r, 85), EditLacreInspecao});
    f->addWidget(r);
    // All four seal fields run the same exit check.
    for (QLineEdit* seal : {EditLacre, EditLacreAgencia, EditLacreNavio, EditLacreInspecao})
        setExitCheck(*seal, [&d] { d.lacreExit(); });

    // Tax seal (when the company uses it), then container and certificate.
    EditSeloNumero = lineEdit(QStringLiteral("EditSeloNumero"), dados, 20);
    bindField(*EditSeloNumero, QStringLiteral("SELO_FISCAL_NUMERO"));
    EditSeloDigito = lineEdit(QStringLiteral("EditSeloDigito"), dados, 2);
    EditSeloDigito->setFixedWidth(30);
    bindField(*EditSeloDigito, QStringLiteral("SELO_FISCAL_DIGITO"));
    EditSeloSerie = lineEdit(QStringLiteral("EditSeloSerie"), dados, 5);
    EditSeloSerie->setFixedWidth(60);
    bindField(*EditSeloSerie, QStringLiteral("SELO_FISCAL_SERIE"));
    r = row(dados, detalhe::PanelSeloFiscal);
    add(r,
        {caption(QStringLiteral("Selo Fiscal"), EditSeloNumero, r), EditSeloNumero, new QLabel(QStringLiteral("-"), r),
         EditSeloDigito, caption(QStringLiteral("Serie"), EditSeloSerie, r, 40), EditSeloSerie});
    f->addWidget(r);
    EditContainer = lineEdit(QStringLiteral("EditContainer"), dados, 20);
    bindField(*EditContainer, QStringLiteral("NUMERO_CONTAINER"));
    r = row(dados, detalhe::PanelContainer);
    add(r, {caption(QStringLiteral("Número Container"), EditContainer, r), EditContainer});
    f->addWidget(r);
    EditNumeroCertificado = lineEdit(QStringLiteral("EditNumeroCertificado"), dados, 30);
    bindField(*EditNumeroCertificado, QStringLiteral("NUMERO_CERTIFICADO"));
    r = row(dados);
    add(r, {caption(QStringLiteral("Numero Certificado"), EditNumeroCertificado, r), EditNumeroCertificado});
    f->addWidget(r);

    // Counts, loading and delivery sector.
    EditGanchos = spinBox(detalhe::EditGanchos, dados);
    bindField(*EditGanchos, QStringLiteral("QUANTIDADE_GANCHO"));
    EditPallet = spinBox(detalhe::EditPallet, dados);
    bindField(*EditPallet, QStringLiteral("QUANTIDADE_PALLET"));
    r = row(dados);
    add(r, {caption(QStringLiteral("Qtde. Ganchos"), EditGanchos, r), EditGanchos,
            caption(QStringLiteral("Qtde. Pallet"), EditPallet, r, 75), EditPallet});
    f->addWidget(r);
    EditCarregamento = lineEdit(QStringLiteral("EditCarregamento"), dados, 30);
    bindField(*EditCarregamento, QStringLiteral("CARREGAMENTO"));
    r = row(dados, detalhe::PanelCarregamento);
    add(r, {caption(QStringLiteral("Carregamento"), EditCarregamento, r), EditCarregamento});
    f->addWidget(r);
    r = row(dados);
    QWidget* setor = codeField(
        EditSetorEntrega, QStringLiteral("EditSetorEntrega"), QStringLiteral("CODIGO_SETOR_ENTREGA"),
        QStringLiteral("DESCRICAO_SETOR_ENTREGA"), [&d] { d.pesquisaSetorEntrega(); }, [&d] { d.setorEntregaExit(); });
    add(r, {caption(QStringLiteral("Setor Entrega"), EditSetorEntrega, r), setor}, false);
    f->addWidget(r);

    // Trailers, weighing and the transport document order.
    EditPlacaCarreta = lineEdit(QStringLiteral("EditPlacaCarreta"), dados, 10, true);
    EditPlacaCarreta->setFixedWidth(90);
    bindField(*EditPlacaCarreta, QStringLiteral("PLACA_CARRETA"));
    EditPlacaCarreta2 = lineEdit(QStringLiteral("EditPlacaCarreta2"), dados, 10, true);
    EditPlacaCarreta2->setFixedWidth(90);
    bindField(*EditPlacaCarreta2, QStringLiteral("PLACA_CARRETA2"));
    r = row(dados);
    add(r, {caption(QStringLiteral("Placa 1a Carreta"), EditPlacaCarreta, r), EditPlacaCarreta,
            caption(QStringLiteral("Placa 2a Carreta"), EditPlacaCarreta2, r, 100), EditPlacaCarreta2});
    f->addWidget(r);
    r = row(dados);
    // Pesagem and Pedido CT-e have no name field, so a stretch fills the rest of their row.
    QWidget* pesagem = codeField(
        EditPesagem, detalhe::EditPesagem, QStringLiteral("ID_PESAGEM"), QString(), [&d] { d.pesquisaPesagem(); },
        [&d] { d.pesagemExit(); });
    add(r, {caption(QStringLiteral("Pesagem"), EditPesagem, r), pesagem});
    f->addWidget(r);
    r = row(dados, detalhe::PanelCtePedido);
    QWidget* cte = codeField(
        EditCtePedido, detalhe::EditCtePedido, QStringLiteral("ID_CTE_PEDIDO"), QString(),
        [&d] { d.pesquisaCtePedido(); }, [&d] { d.ctePedidoExit(); });
    add(r, {caption(QStringLiteral("Pedido CT-e"), EditCtePedido, r), cte});
    f->addWidget(r);
    v->addWidget(dados);

    // The orders of the load.
    DBGridPedido = new QTableView(page);
    DBGridPedido->setObjectName(QStringLiteral("DBGridPedido"));
    DBGridPedido->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridPedido->verticalHeader()->hide();
    DBGridPedido->horizontalHeader()->setStretchLastSection(false);
    m_pedidoModel = new DatasetModel(m_logic.Q_Pedido, this);
    const auto right = Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pedidoModel->setColumns({
        {QStringLiteral("numero_pedido"), QStringLiteral("Pedido"), {}, right, false, false},
        {QStringLiteral("data_chegada"), QStringLiteral("Chegada"), {}, {}, false, false},
        {QStringLiteral("cgc"), QStringLiteral("C.N.P.J."), {}, {}, false, false},
        {QStringLiteral("cliente"), QStringLiteral("Cliente"), {}, {}, false, false},
        {QStringLiteral("valor_total"), QStringLiteral("Valor Total"),
         pictureColumn(QStringLiteral("#,###,###,##0.00")), right, false, false},
    });
    bindGridToDataset(*DBGridPedido, *m_pedidoModel);
    DBGridPedido->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    DBGridPedido->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    v->addWidget(DBGridPedido, 1);
    LabelQuantidadePedidos = new QLabel(page);
    LabelQuantidadePedidos->setObjectName(QStringLiteral("LabelQuantidadePedidos"));
    v->addWidget(LabelQuantidadePedidos);
    // The count changes only when Q_Pedido is opened, and it shows 0 while the dataset is closed.
    const auto contar = [this] {
        LabelQuantidadePedidos->setText(QStringLiteral("Quantidade de Pedidos : ") +
                                        QString::number(m_logic.Q_Pedido.isOpen() ? m_logic.Q_Pedido.rowCount() : 0));
    };
    connect(&m_logic.Q_Pedido, &Dataset::opened, this, contar);
    contar();
    return page;
}

QWidget* TF_ExpedicaoNovoRomaneioDetalhe::buildCertificados()
{
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    DBGridCertificado = new QTableView(page);
    DBGridCertificado->setObjectName(detalhe::DBGridCertificado);
    DBGridCertificado->verticalHeader()->hide();
    // A new row is put into editing by whoever adds it, not by moving onto it.
    DBGridCertificado->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                       QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_certificadoModel = new DatasetModel(m_logic.Q_Certificado, this);
    m_certificadoModel->setColumns({
        {QStringLiteral("certificado_sanitario_nacional"), QStringLiteral("CSN"), {}, {}, true, false},
    });
    bindGridToDataset(*DBGridCertificado, *m_certificadoModel);
    DBGridCertificado->horizontalHeader()->setStretchLastSection(true);
    DBGridCertificado->installEventFilter(this);
    // Leaving the number posts the row; Enter or Tab goes on to a new one.
    connect(DBGridCertificado->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                // RevertModelCache, as on Escape, cancels without running the exit check.
                if (hint == QAbstractItemDelegate::RevertModelCache)
                    return;
                // Tab (EditNextItem) or Enter (SubmitModelCache) means going on to a new row. Any
                // other hint, such as focus simply leaving, only checks the row.
                const bool proximo =
                    hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::SubmitModelCache;
                errors::guard([&] { m_logic.certificadoColunaExit(proximo); });
                // If the check leaves the dataset inserting a new row, the editor is opened on it
                // once the closing editor is gone. The zero-delay timer keeps the new editor from
                // clashing with the one still closing.
                if (proximo && m_logic.Q_Certificado.state() == Dataset::State::Insert)
                    QTimer::singleShot(0, DBGridCertificado, [this] {
                        const int r = m_logic.Q_Certificado.currentRow();
                        if (r >= 0)
                            DBGridCertificado->edit(m_certificadoModel->index(r, 0));
                    });
            });
    v->addWidget(DBGridCertificado, 1);
    auto* botoes = new QHBoxLayout;
    B_AdicionaCertificado = new QPushButton(QStringLiteral("Adiciona"), page);
    B_AdicionaCertificado->setObjectName(QStringLiteral("B_AdicionaCertificado"));
    B_ExcluiCertificado = new QPushButton(QStringLiteral("Exclui"), page);
    B_ExcluiCertificado->setObjectName(QStringLiteral("B_ExcluiCertificado"));
    for (QPushButton* b : {B_AdicionaCertificado, B_ExcluiCertificado}) {
        // Neither button may become the default button that Enter would press.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    botoes->addStretch();
    v->addLayout(botoes);
    // After adding a row, its certificate number goes straight into editing.
    const auto adiciona = [this] {
        errors::guard([this] {
            m_logic.adicionaCertificado();
            const int r = m_logic.Q_Certificado.currentRow();
            if (r >= 0)
                DBGridCertificado->edit(m_certificadoModel->index(r, 0));
        });
    };
    connect(B_AdicionaCertificado, &QPushButton::clicked, this, adiciona);
    connect(B_ExcluiCertificado, &QPushButton::clicked, this,
            [this] { errors::guard([this] { m_logic.excluiCertificado(); }); });
    return page;
}

bool TF_ExpedicaoNovoRomaneioDetalhe::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F3) {
            // The lookup table holds both line edits and ComboUF, so the watched object is looked
            // up as a plain QWidget.
            const auto it = m_lookups.constFind(qobject_cast<QWidget*>(watched));
            if (it != m_lookups.constEnd()) {
                errors::guard(*it);
                return true;
            }
        }
        // Insert and Ctrl+Delete act on the certificate grid only while the form is editable.
        // Every other key, including a plain Delete, goes on to the base form.
        if (watched == DBGridCertificado && !isReadOnly()) {
            if (key->key() == Qt::Key_Insert) {
                B_AdicionaCertificado->click();
                return true;
            }
            if (key->key() == Qt::Key_Delete && key->modifiers() & Qt::ControlModifier) {
                B_ExcluiCertificado->click();
                return true;
            }
        }
    }
    return TF_DetailGrid2::eventFilter(watched, event);
}

QVariant TF_ExpedicaoNovoRomaneioDetalhe::runLookup(const RomaneioDetalhe::Pesquisa& p)
{
    Session& s = session();
    // The Global dialog takes the SQL, parameters and result field, with word search on. The other
    // kind takes a result column, an order field, upper-case text and a default operator and
    // field.
    if (p.dialogo == RomaneioDetalhe::Pesquisa::Dialogo::Global) {
        TF_PesquisaGlobal lookup(s.db, s.ui.dialogs, this);
        lookup.Query().setSql(p.sql);
        lookup.Query().setParams(p.params);
        lookup.ResultField = p.resultField;
        lookup.WordSearch = true;
        return lookup.Open();
    }
    TF_PesquisaGlobal5 lookup(s.db, s.ui.dialogs, this);
    return lookup.Open(p.sql, p.resultColumn, p.orderField, lookup::TextCase::Upper, p.defaultOperator, p.defaultField,
                       p.params);
}

void TF_ExpedicaoNovoRomaneioDetalhe::showTab(const QString& name)
{
    // TabCertificado maps to tab 1 and every other name to tab 0. A state with no visible value
    // leaves the tab's visibility as it is, and checked false does not switch away from it.
    const int index = name == detalhe::TabCertificado ? 1 : 0;
    const ControlModel::State& st = m_logic.controls.state(name);
    if (st.visible)
        PageControl1->setTabVisible(index, *st.visible);
    if (st.checked && *st.checked)
        PageControl1->setCurrentIndex(index);
}

void TF_ExpedicaoNovoRomaneioDetalhe::fillCombos()
{
    const auto fill = [](QComboBox* combo, const Dataset& q, int textColumn, const QVariant& current) {
        // Signals are blocked so that clearing and refilling the combo does not write a value back
        // through its binding. The selection is then set from the manifest's stored value, and a
        // value not in the list leaves no selection.
        const QSignalBlocker block(combo);
        combo->clear();
        for (int r = 0; r < q.rowCount(); ++r)
            combo->addItem(q.value(r, textColumn).toString(), q.value(r, 0));
        combo->setCurrentIndex(combo->findData(current));
    };
    const Dataset& romaneio = m_logic.romaneio();
    // For UF the text and the data are both column 0; for freight the text is column 1 and the
    // data column 0.
    fill(ComboUF, m_logic.Q_UF, 0, romaneio.value(QStringLiteral("UF_PLACA")));
    fill(ComboFrete, m_logic.Q_ModalidadePadrao, 1, romaneio.value(QStringLiteral("CODIGO_MODALIDADE_FRETE")));
}

void TF_ExpedicaoNovoRomaneioDetalhe::applyMasks()
{
    // Under Qt's mask syntax this puts letters in capitals and takes three letters, a space, a
    // digit, a letter or digit, then two digits, with '_' as the blank. An empty mask removes
    // masking.
    const QString plate = m_logic.mascaraPlaca ? QStringLiteral(">AAA 9N99;_") : QString();
    for (QLineEdit* e : {EditPlaca, EditPlacaCarreta, EditPlacaCarreta2}) {
        // The text is kept and set again after the mask changes, so the bound value is not lost.
        const QString text = e->text();
        e->setInputMask(plate);
        e->setText(text);
    }
    // The container mask is converted from the plant's syntax by qtMask; an empty one removes
    // masking.
    const QString container = m_logic.mascaraContainer.isEmpty() ? QString() : qtMask(m_logic.mascaraContainer);
    const QString text = EditContainer->text();
    EditContainer->setInputMask(container);
    EditContainer->setText(text);
}

void TF_ExpedicaoNovoRomaneioDetalhe::FormShow()
{
    errors::guard([this] {
        // The logic's show step comes first because the combos read its datasets, the masks its
        // flags and the binder its control states. The guard makes sure the base FormShow still
        // runs if any of these steps fails.
        m_logic.FormShow();
        fillCombos();
        applyMasks();
        m_binder->applyAll();
        showTab(detalhe::TabCertificado);
        showTab(detalhe::TabCarga);
    });
    TF_DetailGrid2::FormShow();
}

void TF_ExpedicaoNovoRomaneioDetalhe::Grava()
{
    // A certificate being typed is part of what the user saves.
    m_logic.fechaCertificadoPendente();
    TF_DetailGrid2::Grava();
}
