/*
 * Builds the shipping detail screen and wires each widget event to its ShippingDetail. The
 * constructor creates the widgets, timers, shortcuts and connections before FormCreate runs, then
 * lets the binder apply the control states. Most handlers run through errors::guard and then
 * refresh the totals labels from row 0 of the items, manifest-total and vehicle datasets. The
 * barcode field has a typing guard: without manual permission, a typed key starts a 620 ms
 * single-shot timer that clears the field unless the code's exit comes first, and copy or paste
 * there is swallowed. Buttons whose work lives elsewhere look up a callable by object name in
 * actions.
 */
#include "TF_ExpedicaoNovoDetalhe.h"

#include "ControlBinder.h"
#include "Database.h"
#include "DatasetModel.h"
#include "ErrorGuard.h"
#include "LabelDetails.h"
#include "ManifestList.h"
#include "PictureFormat.h"
#include "Session.h"
#include "SharedServices.h"
#include "TF_ConsultaEstoqueFisico.h"
#include "TF_ExpedicaoNovoDetalheItens.h"
#include "TF_ExpedicaoNovoDetalheQtdePalletGancho.h"
#include "TF_Expedidos.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>

namespace {

QString weight(const QVariant& v)
{
    return picture::format(QStringLiteral(",0.000"), v.toDouble());
}

// Whole-number picture for unit counts, with the same fallback to 0 for null values.
QString units(const QVariant& v)
{
    return picture::format(QStringLiteral(",0"), v.toDouble());
}

} // namespace

// m_reading is built from m_detail's reading services, which depends on m_detail being declared
// before m_reading in the class; reordering those members would hand it an unbuilt object.
TF_ExpedicaoNovoDetalhe::TF_ExpedicaoNovoDetalhe(ManifestList& list, QWidget* parent)
    : TF_Single_Form(list.session(), parent), m_detail(list), m_regras(list.session().db),
      m_reading(m_detail.servicosLeitura(), standardReadingScreens(list))
{
    // Widgets must exist before the binder, the timers' connections and the event filters refer to
    // them.
    build();
    m_detail.mensagens.openLabelDetails = openLabelDetailsWindow;
    m_binder = new ControlBinder(m_detail.controls, *this);
    // Lets the detail move the focus by control object name; an empty name means the next control
    // in the chain.
    m_detail.focus = [this](const QString& name) { focusControl(name); };
    m_detail.afterScrollOnSignal = true; // connectHandlers() follows the datasets
    m_detail.leitor = &m_reading;
    m_reading.setRules(&m_regras);
    // The accepted-label panel goes after its three seconds; the totals
    // follow every reading.
    m_detail.leituraAplicada = [this](const ReadingOutcome& outcome) {
        if (outcome.gravou())
            TimerEtiquetaLida->start();
        showTotals();
    };

    // All three timers are single-shot: 620 ms for the typing guard, 3000 ms for the
    // accepted-label panel and 5000 ms for the confirmed-weight label.
    TimerLeitorUSB = new QTimer(this);
    TimerLeitorUSB->setObjectName(QStringLiteral("TimerLeitorUSB"));
    TimerLeitorUSB->setInterval(620);
    TimerLeitorUSB->setSingleShot(true);
    TimerEtiquetaLida = new QTimer(this);
    TimerEtiquetaLida->setObjectName(QStringLiteral("TimerEtiquetaLida"));
    TimerEtiquetaLida->setInterval(3000);
    TimerEtiquetaLida->setSingleShot(true);
    TmrPesoConfirmado = new QTimer(this);
    TmrPesoConfirmado->setObjectName(QStringLiteral("TmrPesoConfirmado"));
    TmrPesoConfirmado->setInterval(5000);
    TmrPesoConfirmado->setSingleShot(true);

    // Shortcuts and connections come before FormCreate, so any row change FormCreate makes already
    // reaches the after-scroll handlers; applyAll comes last to push the control states FormCreate
    // left.
    buildKeys();
    connectHandlers();
    errors::guard([this] { m_detail.FormCreate(); });
    m_binder->applyAll();
}

TF_ExpedicaoNovoDetalhe::~TF_ExpedicaoNovoDetalhe()
{
    // The grids read the datasets of m_detail, which goes before the widgets
    // do: they go first, and nothing is laid out or painted meanwhile.
    hide();
    for (QTableView* grid : {DBGrid1, DBGrid2, DBGrid3})
        delete grid;
    // The models are deleted after the grids that display them, so no view is left holding a
    // deleted model.
    delete m_pedidos;
    delete m_itens;
    delete m_composicao;
}

void TF_ExpedicaoNovoDetalhe::connectHandlers()
{
    // Turns a member-function pointer into a slot that calls it inside errors::guard.
    const auto guarded = [this](void (TF_ExpedicaoNovoDetalhe::*handler)()) {
        return [this, handler] { errors::guard([this, handler] { (this->*handler)(); }); };
    };
    connect(TimerLeitorUSB, &QTimer::timeout, this, guarded(&TF_ExpedicaoNovoDetalhe::TimerLeitorUSBTimer));
    connect(TimerEtiquetaLida, &QTimer::timeout, this, guarded(&TF_ExpedicaoNovoDetalhe::TimerEtiquetaLidaTimer));
    connect(TmrPesoConfirmado, &QTimer::timeout, this,
            [this] { m_detail.controls.setVisible(ctl::LabelPesoConfirmado, false); });
    // The next code typed hides the accepted-label panel; the field emptied
    // after a reading does not.
    connect(EditCodBarra, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!text.isEmpty())
            m_detail.controls.setVisible(ctl::pnlEtiquetaExpedida, false);
    });
    // QLineEdit emits editingFinished both on Enter and when the field loses focus;
    // EditCodBarraExit's flag keeps a focus loss caused by the reading itself from reading the
    // code twice.
    connect(EditCodBarra, &QLineEdit::editingFinished, this, &TF_ExpedicaoNovoDetalhe::EditCodBarraExit);
    // The filter blocks copy and paste in both fields and drives the typing guard for the barcode
    // field only.
    EditCodBarra->installEventFilter(this);
    Edit_Carcaca->installEventFilter(this);

    // Totals are refreshed after the order's after-scroll work, whatever the guard does with a
    // failure.
    connect(&m_detail.Q_Pedidos, &Dataset::currentRowChanged, this, [this] {
        errors::guard([this] { m_detail.Q_PedidosAfterScroll(); });
        showTotals();
    });
    connect(&m_detail.Q_Itens, &Dataset::currentRowChanged, this, [this] {
        // The items grid is not repainted while the item's after-scroll work runs.
        DBGrid1->setUpdatesEnabled(false);
        errors::guard([this] { m_detail.Q_ItensAfterScroll(); });
        DBGrid1->setUpdatesEnabled(true);
        showTotals();
    });
    connect(DBGrid1, &QTableView::doubleClicked, this, guarded(&TF_ExpedicaoNovoDetalhe::b_detalheClick));
    connect(b_detalhe, &QPushButton::clicked, this, guarded(&TF_ExpedicaoNovoDetalhe::b_detalheClick));
    connect(SpeedButton1, &QPushButton::clicked, this, guarded(&TF_ExpedicaoNovoDetalhe::SpeedButton1Click));
    connect(B_EstoqueFisico, &QPushButton::clicked, this, guarded(&TF_ExpedicaoNovoDetalhe::B_EstoqueFisicoClick));
    connect(btnPalletsGanchos, &QPushButton::clicked, this, guarded(&TF_ExpedicaoNovoDetalhe::btnPalletsGanchosClick));
    connect(b_liberar_faturamento, &QPushButton::clicked, this,
            guarded(&TF_ExpedicaoNovoDetalhe::b_liberar_faturamentoClick));
    connect(B_Manual, &QPushButton::clicked, this, guarded(&TF_ExpedicaoNovoDetalhe::B_ManualClick));
    // Six zeros match what showTotals prints for a counter of 0.
    connect(B_ZerarContador, &QPushButton::clicked, this, [this] {
        m_detail.zerarContador();
        LabelContador->setText(QStringLiteral("000000"));
    });
    connect(NumEdit3, &QLineEdit::editingFinished, this,
            [this] { errors::guard([this] { m_detail.NumEdit3Exit(); }); });
    connect(NumEdit1, &QLineEdit::editingFinished, this,
            [this] { errors::guard([this] { m_detail.NumEdit1Exit(); }); });
    connect(NumEdit4, &QLineEdit::editingFinished, this,
            [this] { errors::guard([this] { m_detail.NumEdit4Exit(); }); });
    connect(NumEdit2, &QLineEdit::editingFinished, this,
            [this] { errors::guard([this] { m_detail.NumEdit2Exit(); }); });
    // Not guarded: a date change goes straight to the detail, including one caused by the F2 key
    // setting the date.
    connect(DateEditAbate, &QDateEdit::dateChanged, this, [this](const QDate& d) { m_detail.defineDataAbate(d); });
    connect(DBLookupLinhaProducao, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index -1 (empty combo or no selection) is ignored; the item data holds the
        // id_linha_producao that fillProductionLines stored.
        if (index >= 0)
            errors::guard([this, index] {
                m_detail.selecionaLinhaProducao(DBLookupLinhaProducao->itemData(index).toLongLong());
            });
    });

    // The buttons whose work is done elsewhere (reading, weighing, closing,
    // reversal, client labels, devices, stoppages, warehouse file).
    for (QPushButton* b : {b_impressora, B_Encerra, B_Processo, btnEtiquetaCliente, B_Porta_Balanca, B_Porta,
                           B_Paralisacao, B_UltimaEtiqueta, B_Confirma, B_Desativa, SpnArquivoArmazem}) {
        // The name is captured by value and the action is looked up on each click, so actions
        // inserted after construction, as the opener does, are found; a name with no entry yields
        // an empty function, which is not called.
        connect(b, &QPushButton::clicked, this, [this, name = b->objectName()] {
            errors::guard([this, &name] {
                if (const auto action = actions.value(name))
                    action();
            });
        });
    }
}

void TF_ExpedicaoNovoDetalhe::buildKeys()
{
    // Only these nine keys are handled; each shortcut calls FormKeyDown with no modifiers.
    const int keys[] = {Qt::Key_F2, Qt::Key_F4,  Qt::Key_F5,  Qt::Key_F6, Qt::Key_F8,
                        Qt::Key_F9, Qt::Key_F10, Qt::Key_F11, Qt::Key_F12};
    for (const int key : keys) {
        auto* s = new QShortcut(QKeySequence(key), this);
        connect(s, &QShortcut::activated, this, [this, key] { errors::guard([&] { FormKeyDown(key, {}); }); });
    }
    // Passed as Key_E with exactly Control and Shift, the only combination FormKeyDown accepts for
    // manual entry.
    auto* manual = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), this);
    connect(manual, &QShortcut::activated, this,
            [this] { errors::guard([this] { FormKeyDown(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier); }); });
}

void TF_ExpedicaoNovoDetalhe::showEvent(QShowEvent* event)
{
    TF_Single_Form::showEvent(event);
    // The header, FormShow and the line combo are set up only on the first show; later shows only
    // run the base handler.
    if (m_shown)
        return;
    m_shown = true;
    const Dataset& r = list().Q_Romaneio;
    // With no current manifest row the three header labels keep their previous text.
    if (r.currentRow() >= 0) {
        LabelRomaneio->setText(r.value(QStringLiteral("sequencial_romaneio")).toString());
        LabelRegiao->setText(r.value(QStringLiteral("regiao_nome")).toString());
        LabelPlaca->setText(r.value(QStringLiteral("placa_veiculo")).toString());
    }
    errors::guard([this] { m_detail.FormShow(); });
    // Filled after FormShow, from whatever state FormShow leaves the lines dataset in; a closed
    // dataset leaves the combo empty.
    fillProductionLines();
    showTotals();
    EditCodBarra->setFocus();
}

void TF_ExpedicaoNovoDetalhe::fillProductionLines()
{
    // The lines the user weighs on, the detail's selected one current.
    const Dataset& linhas = m_detail.Q_LinhaProducao;
    // Blocks currentIndexChanged while clearing and refilling, so rebuilding the list never
    // reselects a line in the detail.
    const QSignalBlocker quiet(DBLookupLinhaProducao);
    DBLookupLinhaProducao->clear();
    if (!linhas.isOpen())
        return;
    const int descricao = linhas.fieldIndex(QStringLiteral("descricao"));
    const int id = linhas.fieldIndex(QStringLiteral("id_linha_producao"));
    for (int row = 0; row < linhas.rowCount(); ++row)
        DBLookupLinhaProducao->addItem(linhas.value(row, descricao).toString(), linhas.value(row, id));
    // A current row of -1 leaves the combo with no selection.
    DBLookupLinhaProducao->setCurrentIndex(linhas.currentRow());
}

void TF_ExpedicaoNovoDetalhe::closeEvent(QCloseEvent* event)
{
    TF_Single_Form::closeEvent(event);
}

void TF_ExpedicaoNovoDetalhe::showTotals()
{
    const Dataset& i = m_detail.Q_Itens;
    // Reads row 0, not the current item, or 0 when the dataset is closed or empty; the order and
    // total-order labels show the same two fields.
    const auto first = [&](const char* field) {
        return i.isOpen() && i.rowCount() > 0 ? i.value(0, i.fieldIndex(QString::fromLatin1(field))) : QVariant(0);
    };
    LabelTotalPedidoUnd->setText(units(first("quantidade_geral_unidade")));
    LabelTotalPedidoPeso->setText(weight(first("quantidade_geral_peso")));
    LabelPedidoUnd->setText(units(first("quantidade_geral_unidade")));
    LabelPedidoPeso->setText(weight(first("quantidade_geral_peso")));
    LabelExpedidoUnd->setText(units(first("total_pesado_und")));
    LabelExpedidoPeso->setText(weight(first("total_pesado_peso")));
    LabelPesoTotalGeral->setText(weight(first("peso_total_geral")));

    const Dataset& t = m_detail.Q_Totalizacao_Romaneio;
    const auto total = [&](const char* field) {
        return t.isOpen() && t.rowCount() > 0 ? t.value(0, t.fieldIndex(QString::fromLatin1(field))) : QVariant(0);
    };
    LabelRomaneioUnd->setText(units(total("quantidade_total_romaneio")));
    LabelRomaneioPeso->setText(weight(total("peso_liquido_total_romaneio")));
    DBText10->setText(weight(total("peso_bruto_total_romaneio")));

    const Dataset& v = m_detail.Q_DadosVeiculo;
    const auto carga = [&](const char* field) {
        return v.isOpen() && v.rowCount() > 0 ? v.value(0, v.fieldIndex(QString::fromLatin1(field))) : QVariant(0);
    };
    const QString oneDecimal = QStringLiteral(",0.0");
    LabelCapacidade->setText(picture::format(oneDecimal, carga("capacidade_carga").toDouble()));
    LabelCarregado->setText(picture::format(oneDecimal, carga("carregado_carga").toDouble()));
    LabelRestanteCarga->setText(picture::format(oneDecimal, carga("restante_carga").toDouble()));
    // Zero-padded to six digits: a counter of 42 shows as "000042".
    LabelContador->setText(QString::asprintf("%06d", m_detail.contador_caixas));
}

void TF_ExpedicaoNovoDetalhe::focusControl(const QString& name)
{
    if (name.isEmpty()) {
        // Give the focus up: to the next control.
        if (QWidget* f = focusWidget())
            f->nextInFocusChain()->setFocus();
        return;
    }
    // An unknown name is ignored.
    if (auto* w = findChild<QWidget*>(name))
        w->setFocus();
}

// --- Typing guard and the barcode field's keys ---

void TF_ExpedicaoNovoDetalhe::EditCodBarraKeyPress()
{
    // A reader types a whole label and its Enter within the guard's time; a
    // hand on the keyboard does not.
    if (!m_detail.permissoes.codBarManual && !TimerLeitorUSB->isActive())
        TimerLeitorUSB->start();
}

void TF_ExpedicaoNovoDetalhe::EditCodBarraExit()
{
    // A message shown by the reading takes the focus away from the field;
    // that is no second code.
    if (m_lendoCodigo)
        return;
    m_lendoCodigo = true;
    // The code is copied before the reading, which may clear the field.
    const QString code = EditCodBarra->text();
    // The code was taken whole: the typing guard has nothing left to clear.
    TimerLeitorUSB->stop();
    errors::guard([this, &code] { m_detail.EditCodBarraExit(code); });
    m_lendoCodigo = false;
    // Totals follow every code read from the field.
    showTotals();
}

void TF_ExpedicaoNovoDetalhe::TimerLeitorUSBTimer()
{
    TimerLeitorUSB->stop();
    // The guard ran out before the code's exit, so the typing was too slow for a reader and the
    // field is emptied.
    EditCodBarra->clear();
}

void TF_ExpedicaoNovoDetalhe::TimerEtiquetaLidaTimer()
{
    TimerEtiquetaLida->stop();
    // Hides the accepted-label panel three seconds after a recorded reading.
    m_detail.controls.setVisible(ctl::pnlEtiquetaExpedida, false);
}

bool TF_ExpedicaoNovoDetalhe::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == EditCodBarra || watched == Edit_Carcaca) &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool copy = key->matches(QKeySequence::Copy);
        const bool paste = key->matches(QKeySequence::Paste);
        if ((copy || paste) && !m_detail.permissoes.codBarManual) {
            // The clipboard is cleared and the message shown only on the KeyPress, once per
            // keystroke rather than twice.
            if (event->type() == QEvent::KeyPress) {
                QApplication::clipboard()->clear();
                if (paste)
                    m_detail.mensagens.MostraMensagem(
                        QStringLiteral("Atenção! Usuário sem permissão para Expedição Manual!!"), 18);
            }
            event->accept();
            return true;
        }
        // Only keys that produce text start the guard, so modifiers and arrows do not.
        if (watched == EditCodBarra && event->type() == QEvent::KeyPress && !key->text().isEmpty())
            EditCodBarraKeyPress();
    }
    return TF_Single_Form::eventFilter(watched, event);
}

// --- Keys of the screen ---

void TF_ExpedicaoNovoDetalhe::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    ControlModel& c = m_detail.controls;
    const auto toggle = [&](QCheckBox* box) { box->setChecked(!box->isChecked()); };
    if (key == Qt::Key_E && modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
        if (!m_detail.permissoes.codBarManual) {
            m_detail.mensagens.MostraMensagem(QStringLiteral("Atenção! Usuário sem permissão para Expedição Manual!!"),
                                              18);
            return;
        }
        QString typed;
        // A cancelled dialog counts as no code.
        if (!session().ui.dialogs.inputText(QStringLiteral("Expedição Manual - Código de Barras"),
                                            QStringLiteral("Código de Barras:"), typed))
            typed.clear();
        // A code of only spaces trims to empty and is refused with the cancel message.
        typed = typed.trimmed();
        if (typed.isEmpty()) {
            m_detail.mensagens.MostraMensagem(QStringLiteral("Código de Barras não informado. Processo cancelado !"),
                                              22);
            return;
        }
        // Without processaPacote the typed code is reported as not read.
        if (processaPacote)
            processaPacote(typed);
        else
            m_detail.mensagens.MostraMensagem(
                QStringLiteral("A leitura pelo leitor serial não está disponível nesta tela!\rO código ") + typed +
                    QStringLiteral(" não foi lido."),
                20, true);
        return;
    }
    switch (key) {
    case Qt::Key_F2:
        m_detail.alternaDataAbate();
        // An invalid date leaves the date edit as it was; setDate emits dateChanged, which sends
        // the date back to defineDataAbate.
        if (m_detail.pesagem.dataAbate.isValid())
            DateEditAbate->setDate(m_detail.pesagem.dataAbate);
        break;
    case Qt::Key_F4:
        if (panel_rastreabilidade->isVisible() && CheckBox_LerEtiqueta->isEnabled())
            toggle(CheckBox_LerEtiqueta);
        break;
    case Qt::Key_F5:
        // Confirm is clicked only while the deactivate button shows, Confirm is enabled and the
        // confirmation lamp is on.
        if (B_Desativa->isVisible() && B_Confirma->isEnabled() && c.checked(ctl::LampadaConfirmacao))
            B_Confirma->click();
        break;
    case Qt::Key_F6:
        if (B_Desativa->isVisible())
            B_Desativa->click();
        break;
    case Qt::Key_F8:
        NumEdit4->setFocus();
        break;
    case Qt::Key_F9:
        NumEdit2->setFocus();
        break;
    case Qt::Key_F10:
        if (panel_rastreabilidade->isVisible() && CheckBox_Manual->isEnabled() && CheckBox_Manual->isVisible())
            toggle(CheckBox_Manual);
        break;
    case Qt::Key_F11:
        DBGrid2->setFocus();
        break;
    case Qt::Key_F12:
        if (EditCodBarra->isVisible()) {
            EditCodBarra->setFocus();
        } else {
            DBGrid1->setFocus();
            // With the barcode field hidden, F12 goes to the items grid and runs the product exit
            // with true.
            m_detail.NumEdit3Exit(true);
        }
        break;
    default:
        break;
    }
}

// --- Actions of this screen ---

void TF_ExpedicaoNovoDetalhe::b_detalheClick()
{
    // The grid's double-click reaches here too, so a disabled button also blocks the double-click;
    // no current item means nothing to show.
    if (!b_detalhe->isEnabled() || m_detail.Q_Itens.currentRow() < 0)
        return;
    const Dataset& i = m_detail.Q_Itens;
    const ItemUnitKind kind = itemUnitKind(i.value(QStringLiteral("tipo_unidade")).toString());
    TF_ExpedicaoNovoDetalheItens itens(session(), i.value(QStringLiteral("sequencial_item_pedido")).toLongLong(),
                                       i.value(QStringLiteral("restante")).toDouble(), kind, this);
    // Shown modally on the stack and released when it returns.
    itens.showModal();
}

void TF_ExpedicaoNovoDetalhe::SpeedButton1Click()
{
    TF_Expedidos expedidos(session(), m_detail.sequencialRomaneio(), this);
    expedidos.showModal();
}

void TF_ExpedicaoNovoDetalhe::B_EstoqueFisicoClick()
{
    const QString produto = NumEdit3->text().trimmed();
    // An empty product or "0" is refused before any lookup.
    if (produto.isEmpty() || produto == QLatin1String("0")) {
        seam::inform(session().ui.dialogs,
                     QStringLiteral("Atenção! É necessário selecionar um produto para efetuar a consulta!"));
        return;
    }
    // A product code not found gives an invalid QVariant, whose toLongLong is 0.
    const QVariant sequencialProduto =
        session().services.lookupValue(QStringLiteral("ZARLO_VEN.PRODUTO"), QStringLiteral("SEQUENCIAL_PRODUTO"),
                                       QStringLiteral("CODIGO_PRODUTO"), produto);
    // The base date is the server's date and the warehouse is the station's default one.
    TF_ConsultaEstoqueFisico estoque(session(), session().services.serverDateTime().date(),
                                     m_detail.estacao().almoxarifadoPadrao, sequencialProduto.toLongLong(), this);
    estoque.showModal();
}

void TF_ExpedicaoNovoDetalhe::btnPalletsGanchosClick()
{
    openPalletsGanchos(session(), m_detail.sequencialRomaneio(), this);
}

void TF_ExpedicaoNovoDetalhe::b_liberar_faturamentoClick()
{
    m_detail.b_liberar_faturamentoClick();
    showTotals();
}

void TF_ExpedicaoNovoDetalhe::B_ManualClick()
{
    if (!m_detail.permissoes.codBarManual) {
        seam::inform(
            session().ui.dialogs,
            QStringLiteral("Atenção! O Usuário não tem permissão para informar Manualmente o Código de Barras"));
        return;
    }
    // Pieces are raised to at least 1 before the manual screen opens.
    if (m_detail.pesagem.pecas <= 0) {
        m_detail.pesagem.pecas = 1;
        m_detail.controls.setText(ctl::NumEdit4, QStringLiteral("1"));
    }
    // The manual shipping screen's labels are read as typed, with its pieces.
    m_detail.modo = ReadingMode::Manual;
    // The guard object puts the mode back to Shipping when the function leaves, also when the
    // action throws.
    struct Done {
        ReadingMode& modo;
        ~Done() { modo = ReadingMode::Shipping; }
    } done{m_detail.modo};
    // B_Manual is not in the generic button loop; its click comes here first so the permission and
    // pieces checks run before the plugged-in action.
    if (const auto action = actions.value(ctl::B_Manual))
        action();
}
