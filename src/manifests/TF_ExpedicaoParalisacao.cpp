/*
 * Builds and runs the stoppage dialog for one order. ParalisacaoExpedicao loads the record, and
 * FormShow copies its manifest, order, start time and user into read-only fields. The reason code
 * is the only editable field and is bound to the "motivo" column. The exit check, Enter and a F3
 * pick all end in NumEdit1Exit, which refreshes the description label. F4 opens the register of
 * reasons without touching the field. abrirParalisacao sets the order sequence and calls executa,
 * which loads the record before AlteraRegistro shows it.
 */
#include "TF_ExpedicaoParalisacao.h"

#include "DateFormat.h"
#include "ErrorGuard.h"
#include "Session.h"
#include "TF_MotivoParalisacao.h"
#include "TF_PesquisaGlobal2.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Display-only fields take no focus, so Tab moves only among the editable ones.
QLineEdit* shownField(const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

TF_ExpedicaoParalisacao::TF_ExpedicaoParalisacao(Session& session, QWidget* parent)
    : TF_DetailGrid2(session, parent), vSequencialPedido(m_paralisacao.vSequencialPedido), m_paralisacao(session)
{
    setObjectName(QStringLiteral("F_ExpedicaoParalisacao"));
    setWindowTitle(QStringLiteral("Paralisação"));
    // One stoppage per showing: nothing to add after it.
    B_Novo->hide();

    EditRomaneio = shownField("EditRomaneio", this);
    EditPedido = shownField("EditPedido", this);
    EditData = shownField("EditData", this);
    EditUsuario = shownField("EditUsuario", this);
    NumEdit1 = new QLineEdit(this);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    // Accepts only non-negative whole numbers of up to nine digits.
    NumEdit1->setValidator(new QIntValidator(0, 999999999, NumEdit1));
    NumEdit1->setMaximumWidth(90);
    NumEdit1->setToolTip(QStringLiteral("F3 pesquisa os motivos, F4 abre o cadastro de motivos"));
    // Routes this field's key presses to eventFilter below, which handles Enter, F3 and F4.
    NumEdit1->installEventFilter(this);
    lblMotivo = new QLabel(this);
    lblMotivo->setObjectName(QStringLiteral("lblMotivo"));
    lblMotivo->setTextFormat(Qt::PlainText);
    lblMotivo->setMinimumWidth(240);

    auto* motivo = new QHBoxLayout;
    motivo->addWidget(NumEdit1);
    motivo->addWidget(lblMotivo, 1);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Romaneio"), EditRomaneio);
    form->addRow(QStringLiteral("Pedido"), EditPedido);
    form->addRow(QStringLiteral("Data"), EditData);
    form->addRow(QStringLiteral("Usuário"), EditUsuario);
    form->addRow(QStringLiteral("Motivo"), motivo);
    body()->addLayout(form);

    bindField(*NumEdit1, QStringLiteral("motivo"));
    // Leaving the field runs the same description refresh as Enter.
    setExitCheck(*NumEdit1, [this] { NumEdit1Exit(); });
    FirstTabField = NumEdit1;
    resize(460, 230);
}

int TF_ExpedicaoParalisacao::executa()
{
    // abrir reads the record for vSequencialPedido; it must run before AlteraRegistro gets the
    // dataset.
    m_paralisacao.abrir();
    return AlteraRegistro(m_paralisacao.Q_Paralisacao);
}

void TF_ExpedicaoParalisacao::FormShow()
{
    const Dataset& r = m_paralisacao.Q_Paralisacao;
    // With no open record or no current row, the shown fields stay empty, but the base FormShow
    // still runs.
    if (r.isOpen() && r.currentRow() >= 0) {
        EditRomaneio->setText(r.value(QStringLiteral("romaneio")).toString());
        EditPedido->setText(r.value(QStringLiteral("pedido")).toString());
        const QDateTime inicio = r.value(QStringLiteral("data")).toDateTime();
        // The date comes from datefmt and the time is appended, giving "<date> 14:05:09" for
        // 14:05:09.
        EditData->setText(datefmt::date(inicio) + QLatin1Char(' ') + inicio.toString(QStringLiteral("HH:mm:ss")));
        EditUsuario->setText(r.value(QStringLiteral("usuario")).toString());
        lblMotivo->setText(m_paralisacao.descricaoMotivo(r.value(QStringLiteral("motivo"))));
    }
    TF_DetailGrid2::FormShow();
}

void TF_ExpedicaoParalisacao::NumEdit1Exit()
{
    // Reads the typed text rather than the dataset value, so the label follows the field even
    // before the row is posted.
    lblMotivo->setText(m_paralisacao.descricaoMotivo(NumEdit1->text()));
}

void TF_ExpedicaoParalisacao::setMotivo(const QVariant& codigo)
{
    Dataset& r = m_paralisacao.Q_Paralisacao;
    // Enters edit mode only from Browse; if the row is already being edited or inserted, the value
    // is set directly.
    if (r.state() == Dataset::State::Browse)
        r.edit();
    r.setValue(QStringLiteral("motivo"), codigo);
    // Keeps the visible field in step with the value just written to the row.
    NumEdit1->setText(codigo.toString());
    NumEdit1Exit();
}

void TF_ExpedicaoParalisacao::pesquisaMotivo()
{
    TF_PesquisaGlobal2 lookup(session().db, session().ui.dialogs, this);
    const QVariant codigo =
        lookup.Open(ParalisacaoExpedicao::kPesquisaMotivos, QStringLiteral("Código"), lookup::TextCase::Upper, 1, 2);
    // A null result means nothing was picked, and the current reason is kept.
    if (!codigo.isNull())
        setMotivo(codigo);
}

void TF_ExpedicaoParalisacao::cadastroMotivos()
{
    MotivosParalisacao motivos(session());
    TF_MotivoParalisacao cadastro(session(), motivos, this);
    cadastro.showModal();
}

bool TF_ExpedicaoParalisacao::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == NumEdit1 && event->type() == QEvent::KeyPress && !isReadOnly()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter checks the reason, also when there is nowhere else to go.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            errors::guard([this] { NumEdit1Exit(); });
        if (key == Qt::Key_F3 || key == Qt::Key_F4) {
            errors::guard([this, key] {
                if (key == Qt::Key_F3)
                    pesquisaMotivo();
                else
                    cadastroMotivos();
            });
            // F3 and F4 are consumed here, so the base filter never sees them.
            return true;
        }
    }
    return TF_DetailGrid2::eventFilter(watched, event);
}

void abrirParalisacao(Session& session, const QVariant& sequencialPedido, QWidget* parent)
{
    TF_ExpedicaoParalisacao dialog(session, parent);
    // The assignment writes through the reference into m_paralisacao before executa reads it.
    dialog.vSequencialPedido = sequencialPedido.toLongLong();
    dialog.executa();
}
