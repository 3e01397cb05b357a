/*
 * Shows the progress and the result table of a client check on a manifest's orders, driven by
 * ConsultaClienteSefazLogic, whose signals clear the screen, set the text, start and advance the
 * progress bar and append coloured lines. gerenciaConsultaClienteSefaz resets the logic, opens the
 * dialog modally only when orders need checking, and turns the logic's final state into a return
 * or ActionAborted. Each non-spontaneous show queues FormActivate, which starts the check once the
 * window is visible. While the check runs, the exit button and menu item are disabled and done()
 * ignores closing.
 */
#include "TF_ExpedicaoNovoConsultaClienteSefaz.h"

#include "ErrorGuard.h"
#include "Errors.h"
#include "Session.h"
#include "TF_ExpedicaoLogin.h"

#include <QAction>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// The table is plain text whose columns line up only in a fixed-width font.
QFont tableFont()
{
    // The system fixed-width font is the fallback after the preferred family; fixed pitch and 10
    // points keep the columns aligned and the minimum-size calculation right.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setFamilies({QStringLiteral("Lucida Console"), font.family()});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPointSize(10);
    return font;
}

// Preto gives black, as does any value the switch does not name.
QColor color(ConsultaClienteSefazLogic::Cor cor)
{
    switch (cor) {
    case ConsultaClienteSefazLogic::Cor::Vermelho:
        return QColor(255, 0, 0);
    case ConsultaClienteSefazLogic::Cor::Verde:
        return QColor(0, 128, 0);
    case ConsultaClienteSefazLogic::Cor::Preto:
        break;
    }
    return QColor(0, 0, 0);
}

// The widest line of the table, in characters.
constexpr int kTableColumns = 74;

} // namespace

TF_ExpedicaoNovoConsultaClienteSefaz::TF_ExpedicaoNovoConsultaClienteSefaz(Session& session, QWidget* parent)
    : TF_Single_Form(session, parent), m_logic(session, this)
{
    setObjectName(QStringLiteral("F_ExpedicaoNovoConsultaClienteSefaz"));
    setWindowTitle(QStringLiteral("Consulta Cliente Sefaz"));

    lblConsultandoRomaneio = new QLabel(this);
    lblConsultandoRomaneio->setObjectName(QStringLiteral("lblConsultandoRomaneio"));
    barraProgressoConsulta = new QProgressBar(this);
    barraProgressoConsulta->setObjectName(QStringLiteral("barraProgressoConsulta"));
    barraProgressoConsulta->setTextVisible(false);
    redtResultado = new QTextEdit(this);
    redtResultado->setObjectName(QStringLiteral("redtResultado"));
    redtResultado->setReadOnly(true);
    redtResultado->setLineWrapMode(QTextEdit::NoWrap);
    redtResultado->setFont(tableFont());
    redtResultado->document()->setDefaultFont(tableFont());

    // The minimum width fits 74 'M' characters, the margins and a vertical scroll bar; the height
    // fits 16 lines and the margins.
    const QFontMetrics metrics(tableFont());
    // Frame and document margin on both sides plus 4 pixels; e.g. a frame of 1 and a margin of 4
    // give 2*(1+4)+4 = 14.
    const int margins = 2 * (redtResultado->frameWidth() + int(redtResultado->document()->documentMargin())) + 4;
    redtResultado->setMinimumSize(metrics.horizontalAdvance(QString(kTableColumns, QLatin1Char('M'))) + margins +
                                      redtResultado->verticalScrollBar()->sizeHint().width(),
                                  metrics.lineSpacing() * 16 + margins);

    body()->addWidget(lblConsultandoRomaneio);
    body()->addWidget(barraProgressoConsulta);
    body()->addWidget(redtResultado, 1);

    connect(&m_logic, &ConsultaClienteSefazLogic::limpo, this, &TF_ExpedicaoNovoConsultaClienteSefaz::LimpaTela);
    connect(&m_logic, &ConsultaClienteSefazLogic::textoDefinido, redtResultado, &QTextEdit::setPlainText);
    connect(&m_logic, &ConsultaClienteSefazLogic::progressoIniciado, this, [this](int maximo, const QString& rotulo) {
        barraProgressoConsulta->setRange(0, maximo);
        barraProgressoConsulta->setValue(0);
        lblConsultandoRomaneio->setText(rotulo);
    });
    connect(&m_logic, &ConsultaClienteSefazLogic::progressoAvancado, barraProgressoConsulta, &QProgressBar::setValue);
    connect(&m_logic, &ConsultaClienteSefazLogic::linhaAdicionada, this,
            &TF_ExpedicaoNovoConsultaClienteSefaz::AdicionaLinha);

    // The logic asks for a login through this callback, which returns whether the modal login
    // connected.
    m_logic.loginExpedicao = [this] {
        TF_ExpedicaoLogin login(this->session(), this);
        login.showModal();
        return login.Conectou;
    };
}

TF_ExpedicaoNovoConsultaClienteSefaz::~TF_ExpedicaoNovoConsultaClienteSefaz() = default;

void TF_ExpedicaoNovoConsultaClienteSefaz::gerenciaConsultaClienteSefaz(qint64 romaneio)
{
    // Kept so executaConsultaSefaz, which takes no argument, can run the check from FormActivate.
    m_romaneioConsulta = romaneio;
    m_logic.reinicia();
    // Nothing to check: the dialog never opens and the caller simply goes on.
    if (!m_logic.PossuiPedidoParaConsulta(romaneio))
        return;
    showModal();
    // Read after the modal dialog closes, so it holds the outcome of the check run while it was
    // open.
    switch (m_logic.estado()) {
    case ConsultaClienteSefazLogic::Estado::Concluida:
        return;
    case ConsultaClienteSefazLogic::Estado::Falhou:
        throw ActionAborted();
    case ConsultaClienteSefazLogic::Estado::NaoExecutada:
        // Closed before the check could start: its outcome is still needed.
        executaConsultaSefaz();
        return;
    }
}

void TF_ExpedicaoNovoConsultaClienteSefaz::executaConsultaSefaz()
{
    // The dialog stays open while the check writes: closing it halfway would
    // leave the caller with an outcome nobody read.
    m_consultando = true;
    B_Sair->setEnabled(false);
    M_Sair->setEnabled(false);
    // The destructor re-enables closing even when ConsultaRomaneio raises, so the dialog cannot be
    // left unclosable.
    struct Reopen {
        TF_ExpedicaoNovoConsultaClienteSefaz* form;
        ~Reopen()
        {
            form->m_consultando = false;
            form->B_Sair->setEnabled(true);
            form->M_Sair->setEnabled(true);
        }
    } reopen{this};
    m_logic.ConsultaRomaneio(m_romaneioConsulta);
}

bool TF_ExpedicaoNovoConsultaClienteSefaz::validarPedidosSemConsulta()
{
    return m_logic.validarPedidosSemConsulta();
}

void TF_ExpedicaoNovoConsultaClienteSefaz::showEvent(QShowEvent* event)
{
    TF_Single_Form::showEvent(event);
    if (event->spontaneous())
        return; // restored from the task bar: the same showing
    LimpaTela();
    // Marks the check as owed for this showing; FormActivate clears it, so the check starts at
    // most once per showing.
    m_consultaPendente = true;
    // Once the window is up (and painted), not inside the show itself.
    QMetaObject::invokeMethod(this, &TF_ExpedicaoNovoConsultaClienteSefaz::FormActivate, Qt::QueuedConnection);
}

void TF_ExpedicaoNovoConsultaClienteSefaz::done(int result)
{
    // Any close request that reaches done() while the check runs is dropped.
    if (m_consultando)
        return;
    TF_Single_Form::done(result);
}

void TF_ExpedicaoNovoConsultaClienteSefaz::FormActivate()
{
    // Closed before the queued call arrived: nothing runs, the state stays NaoExecutada and
    // gerenciaConsultaClienteSefaz runs the check itself.
    if (!m_consultaPendente || !isVisible())
        return;
    m_consultaPendente = false;
    errors::guard([this] { executaConsultaSefaz(); });
}

void TF_ExpedicaoNovoConsultaClienteSefaz::LimpaTela()
{
    barraProgressoConsulta->setValue(0);
    lblConsultandoRomaneio->clear();
    redtResultado->clear();
}

void TF_ExpedicaoNovoConsultaClienteSefaz::AdicionaLinha(const QString& texto, ConsultaClienteSefazLogic::Cor cor)
{
    QTextCursor cursor(redtResultado->document());
    cursor.movePosition(QTextCursor::End);
    // A new block only after existing text, so the table does not open with an empty line.
    if (!redtResultado->document()->isEmpty())
        cursor.insertBlock();
    QTextCharFormat format;
    format.setForeground(color(cor));
    // The font is set on each fragment so inserted lines keep the table font.
    format.setFont(tableFont());
    cursor.insertText(texto, format);
    // Putting the widget's cursor at the end and making it visible scrolls to the newest line.
    redtResultado->setTextCursor(cursor);
    redtResultado->ensureCursorVisible();
}
