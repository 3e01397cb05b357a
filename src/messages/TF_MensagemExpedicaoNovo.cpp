/*
 * Builds and runs the shipping message dialog. The constructor creates the plain-message panel,
 * eight option panels and the two bars once, with only one panel visible at a time. setup picks
 * the panel for a prompt and fills its texts, font, bars and height; present runs a fresh dialog
 * modally and returns the tag of the button pressed. Each option button stores its tag as a
 * dynamic property, which CliqueOpcao reads and finish records before closing. Closing is allowed
 * only while finish has m_finishing set, and an event filter on every child sends key presses
 * through FormKeyDown first, so Enter and Esc follow the dialog's rules rather than the focused
 * control's.
 */
#include "TF_MensagemExpedicaoNovo.h"

#include "ErrorGuard.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using Kind = seam::ShippingPrompt::Kind;

// Each option button carries its answer in this dynamic property; buttonsOf uses its presence to
// tell option buttons from any other button.
const char* const kTag = "tag";

// Type sizes chosen for the loading dock: the operator stands back from the
// screen with a reader in hand.
constexpr int kDefaultMessagePoints = 20;
constexpr int kOptionTextPoints = 18;
constexpr int kButtonPoints = 14;
constexpr int kBarPoints = 11;
// Option buttons and the "Opções :" caption share this fixed width, so the column of choices lines
// up whatever the lengths of the texts.
constexpr int kButtonWidth = 620;

// These are the idle captions of the bar panels. makeBar creates one panel per entry, and fillBar
// restores a caption wherever the prompt gives no text for that position.
const QStringList kProductCaptions = {QStringLiteral(" Código : "), QStringLiteral(" Produto : "),
                                      QStringLiteral(" Peso : "), QStringLiteral(" Data : ")};
const QStringList kQuantityCaptions = {QStringLiteral(" Quantia Pedida : "), QStringLiteral(" Quantia Expedida : "),
                                       QStringLiteral(" Quantia Mínima : "), QStringLiteral(" Quantia Máxima : ")};

// Copies base and overrides only what is asked: when family is empty the base face is kept, at the
// given size and bold.
QFont boldFont(const QFont& base, int points, const QString& family = QString())
{
    QFont f = base;
    if (!family.isEmpty())
        f.setFamily(family);
    f.setPointSize(points);
    f.setBold(true);
    return f;
}

QFont messageFont(const QFont& base, int points)
{
    // Times New Roman where the workstation has it; a serif face otherwise.
    QFont f = boldFont(base, points, QStringLiteral("Times New Roman"));
    f.setStyleHint(QFont::Serif);
    return f;
}

void paintRed(QLabel* label)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(255, 0, 0));
    label->setPalette(p);
}

// The plant's messages break lines with "\r".
QString withLineBreaks(QString text)
{
    // Pairs are replaced first, so "A\r\nB" becomes "A\nB"; replacing lone "\r" first would give
    // "A\n\nB" and show a blank line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Appends the created labels to panels in caption order. fillBar later addresses them by the same
// index, so panels and captions must stay the same length.
QStatusBar* makeBar(const QString& name, const QStringList& captions, QList<QLabel*>& panels, QWidget* parent)
{
    auto* bar = new QStatusBar(parent);
    bar->setObjectName(name);
    bar->setSizeGripEnabled(false);
    const QFont font = boldFont(bar->font(), kBarPoints);
    for (int i = 0; i < captions.size(); ++i) {
        auto* panel = new QLabel(captions.at(i), bar);
        panel->setObjectName(name + QString::number(i));
        panel->setFont(font);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        // The last panel takes what is left.
        bar->addWidget(panel, i + 1 == captions.size() ? 1 : 0);
        panels << panel;
    }
    return bar;
}

// Panel i gets texts[i] when the prompt has one, else its caption. With a two-entry product list,
// Código and Produto show data while the other two show " Peso : " and " Data : ".
void fillBar(const QList<QLabel*>& panels, const QStringList& captions, const QStringList& texts)
{
    for (int i = 0; i < panels.size(); ++i)
        panels.at(i)->setText(i < texts.size() ? texts.at(i) : captions.at(i));
}

} // namespace

TF_MensagemExpedicaoNovo::TF_MensagemExpedicaoNovo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("F_MensagemExpedicaoNovo"));
    setWindowTitle(QStringLiteral("Mensagem"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The plain message: the panel's caption, or the word-wrapped label.
    PanelMsg = makePanel(QStringLiteral("PanelMsg"));
    // Makes the plain message able to hold the focus itself, since showPanel names it as its own
    // focus target. Its key presses then reach the event filter, where Enter closes the dialog.
    PanelMsg->setFocusPolicy(Qt::StrongFocus);
    auto* msgLayout = new QVBoxLayout(PanelMsg);
    lblPanelMsg = new QLabel(PanelMsg);
    lblPanelMsg->setObjectName(QStringLiteral("lblPanelMsg"));
    Label14 = new QLabel(PanelMsg);
    Label14->setObjectName(QStringLiteral("Label14"));
    for (QLabel* l : {lblPanelMsg, Label14}) {
        l->setAlignment(Qt::AlignCenter);
        // A long single-line message wraps too rather than being cut off.
        l->setWordWrap(true);
        paintRed(l);
        msgLayout->addWidget(l, 1);
    }
    pnlDetalhes = new QFrame(PanelMsg);
    pnlDetalhes->setObjectName(QStringLiteral("pnlDetalhes"));
    auto* detalhesLayout = new QHBoxLayout(pnlDetalhes);
    detalhesLayout->setContentsMargins(0, 0, 0, 0);
    btnDetalhesEtiqueta = new QPushButton(QStringLiteral("&Detalhes"), pnlDetalhes);
    btnDetalhesEtiqueta->setObjectName(QStringLiteral("btnDetalhesEtiqueta"));
    btnDetalhesEtiqueta->setFont(boldFont(font(), kButtonPoints));
    btnDetalhesEtiqueta->setMinimumSize(200, 38);
    // Enter never presses this default button. The event filter sees Enter on the plain message
    // first and closes the dialog with tag 0.
    btnDetalhesEtiqueta->setDefault(true);
    connect(btnDetalhesEtiqueta, &QPushButton::clicked, this, &TF_MensagemExpedicaoNovo::btnDetalhesEtiquetaClick);
    detalhesLayout->addStretch();
    detalhesLayout->addWidget(btnDetalhesEtiqueta);
    detalhesLayout->addStretch();
    msgLayout->addWidget(pnlDetalhes);

    const QString naoAceitaContinua = QStringLiteral("Não aceita o produto e Continua ?");
    const QString naoAceitaEncerra = QStringLiteral("Não aceita o produto e Encerra ?");
    const QString cancelar = QStringLiteral("Deseja Cancelar ?");
    // The panel's text is left empty here; setup writes the weight or quantity wording into it for
    // each LimiteMaximo prompt. Its buttons return tags 1, 2 and 3.
    PanelMsgOpcao = optionPanel(
        QStringLiteral("PanelMsgOpcao"), QString(),
        {{naoAceitaContinua, 1}, {naoAceitaEncerra, 2}, {QStringLiteral("Aceita o produto e Encerra ?"), 3}});
    // The label is found by the object name optionPanel gives every text label (name plus
    // "_texto"), so renaming either side leaves this null.
    lblMsgOpcao = PanelMsgOpcao->findChild<QLabel*>(QStringLiteral("PanelMsgOpcao_texto"));
    PanelMsgEncerrar = optionPanel(
        QStringLiteral("PanelMsgEncerrar"), QStringLiteral("O peso desse produto atingiu o limite mínimo ! "),
        {{QStringLiteral("Deseja Continuar ?"), 0}, {QStringLiteral("Deseja Encerrar ?"), 1}});
    PanelMsgTroca =
        optionPanel(QStringLiteral("PanelMsgTroca"), QStringLiteral("Este produto não pertence a este Pedido !"),
                    {{cancelar, 0}, {QStringLiteral("Deseja substituir este produto por outro ?"), 1}});
    PanelMsgLiberacao = optionPanel(QStringLiteral("PanelMsgLiberacao"),
                                    QStringLiteral("A quantidade total desse produto já foi atingida !"),
                                    {{cancelar, 0}, {QStringLiteral("Deseja liberar expedição deste produto ?"), 1}});
    PanelOpcaoPeso = optionPanel(
        QStringLiteral("PanelOpcaoPeso"), QStringLiteral("Peso menor que o mínimo ou maior que o máximo permitido! "),
        {{naoAceitaContinua, 1}, {naoAceitaEncerra, 2}, {QStringLiteral("Aceita o produto e Continua ?"), 3}});
    // Index 1 is the second option, "Não aceita o produto e Encerra ?" (tag 2), which setup shows
    // or hides per prompt.
    btnPesoNaoAceitaEncerra = buttonsOf(PanelOpcaoPeso).at(1);
    PanelMsgDiferenca = optionPanel(QStringLiteral("PanelMsgDiferenca"),
                                    QStringLiteral("O produto lido na etiqueta é diferente do informado"),
                                    {{QStringLiteral("Retorna"), 0}});
    PanelOpcaoCargaMaxima = optionPanel(QStringLiteral("PanelOpcaoCargaMaxima"),
                                        QStringLiteral("Peso da carga atingiu a Capacidade do veículo"),
                                        {{QStringLiteral("Voltar"), 1}, {QStringLiteral("Liberar carga"), 2}});
    pnlPanelMsgImportaArquivo =
        optionPanel(QStringLiteral("pnlPanelMsgImportaArquivo"), QStringLiteral("O Arquivo importado possue erros !"),
                    {{QStringLiteral("Exibir relatório de erros ?"), 1}, {QStringLiteral("Cancelar operação ?"), 2}});

    // Every panel was registered by makePanel, and each gets the same stretch. Because showPanel
    // keeps only one visible, the visible panel fills the space above the bars.
    for (QFrame* panel : std::as_const(m_panels))
        outer->addWidget(panel, 1);
    BarProduto = makeBar(QStringLiteral("BarProduto"), kProductCaptions, m_productPanels, this);
    BarQuantidade = makeBar(QStringLiteral("BarQuantidade"), kQuantityCaptions, m_quantityPanels, this);
    outer->addWidget(BarProduto);
    outer->addWidget(BarQuantidade);

    // The form sees the keys before its controls.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    // The dialog starts on the plain message, with the panel itself as focus target and the
    // smallest height; setup replaces both for each prompt.
    showPanel(PanelMsg, PanelMsg);
    setFixedSize(kWidth, 180);
}

QFrame* TF_MensagemExpedicaoNovo::makePanel(const QString& name)
{
    auto* panel = new QFrame(this);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    // The panel stays hidden until showPanel chooses it. Registering it in m_panels lets showPanel
    // and the constructor's layout loop reach every panel.
    panel->hide();
    m_panels << panel;
    return panel;
}

QFrame* TF_MensagemExpedicaoNovo::optionPanel(const QString& name, const QString& text,
                                              const QList<std::pair<QString, int>>& buttons)
{
    QFrame* panel = makePanel(name);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(24, 10, 24, 10);
    layout->setSpacing(6);
    auto* label = new QLabel(text, panel);
    label->setObjectName(name + QStringLiteral("_texto"));
    label->setFont(boldFont(font(), kOptionTextPoints));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    paintRed(label);
    layout->addStretch();
    layout->addWidget(label);
    // Only the maximum-limit question has the "Opções :" heading above its buttons.
    if (name == QLatin1String("PanelMsgOpcao")) {
        auto* opcoes = new QLabel(QStringLiteral("Opções :"), panel);
        opcoes->setFont(boldFont(font(), kButtonPoints));
        opcoes->setFixedWidth(kButtonWidth);
        layout->addWidget(opcoes, 0, Qt::AlignHCenter);
    }
    layout->addSpacing(8);
    const QFont buttonFont = boldFont(font(), kButtonPoints);
    for (int i = 0; i < buttons.size(); ++i) {
        auto* b = new QPushButton(buttons.at(i).first, panel);
        b->setObjectName(name + QStringLiteral("_botao") + QString::number(i + 1));
        // This is the answer the button returns through CliqueOpcao and ResultTag.
        b->setProperty(kTag, buttons.at(i).second);
        b->setFont(buttonFont);
        b->setMinimumHeight(38);
        b->setFixedWidth(kButtonWidth);
        b->setAutoDefault(true);
        // With autoDefault, Enter presses the focused option button, unless FormKeyDown took the
        // key. setup puts the focus on the first button, so Enter on arrival picks the first
        // choice.
        b->setDefault(i == 0);
        connect(b, &QPushButton::clicked, this, &TF_MensagemExpedicaoNovo::CliqueOpcao);
        layout->addWidget(b, 0, Qt::AlignHCenter);
    }
    layout->addStretch();
    return panel;
}

QList<QPushButton*> TF_MensagemExpedicaoNovo::buttonsOf(QFrame* panel) const
{
    QList<QPushButton*> out;
    // Collects direct children that carry a tag, which are exactly the option buttons, in the
    // order they were created.
    for (QPushButton* b : panel->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (b->property(kTag).isValid())
            out << b;
    }
    return out;
}

int TF_MensagemExpedicaoNovo::heightFor(const seam::ShippingPrompt& prompt)
{
    // Taller heights go to questions with more buttons or longer texts. The return after the
    // switch covers a kind value outside the listed ones.
    switch (prompt.kind) {
    case Kind::Message:
        // A plain message grows from 180 to 250 when it spans lines or shows the details button.
        return prompt.multiLine || prompt.details ? 250 : 180;
    case Kind::LimiteMaximo:
        return 320;
    case Kind::LimiteMinimo:
        return 250;
    case Kind::TrocaProduto:
        return 280;
    case Kind::LiberacaoQuantidade:
        return 280;
    case Kind::PesoForaFaixa:
        return 320;
    case Kind::ProdutoDiferente:
        return 240;
    case Kind::CargaMaxima:
        return 320;
    case Kind::ArquivoImportado:
        return 320;
    }
    return 180;
}

void TF_MensagemExpedicaoNovo::setup(const seam::ShippingPrompt& prompt)
{
    // Cleared first so that a reused dialog never reports the previous prompt's tag.
    m_resultTag = 0;
    m_showDetails = prompt.showDetails;
    // value(0) yields nullptr for a panel without option buttons; showEvent skips a null focus
    // target.
    const auto first = [this](QFrame* panel) { return buttonsOf(panel).value(0); };
    switch (prompt.kind) {
    case Kind::Message: {
        // A fontSize of 0 or less means the 20-point default. The same font goes to the panel and
        // both labels, so whichever label is shown uses it.
        const QFont f = messageFont(font(), prompt.fontSize > 0 ? prompt.fontSize : kDefaultMessagePoints);
        PanelMsg->setFont(f);
        lblPanelMsg->setFont(f);
        Label14->setFont(f);
        const QString text = withLineBreaks(prompt.text);
        // Only one of the two labels is shown, and the other is cleared so no earlier prompt's
        // text stays in it.
        if (prompt.multiLine) {
            lblPanelMsg->clear();
            lblPanelMsg->hide();
            Label14->setText(text);
            Label14->show();
        } else {
            Label14->clear();
            Label14->hide();
            lblPanelMsg->setText(text);
            lblPanelMsg->show();
        }
        pnlDetalhes->setVisible(prompt.details);
        showPanel(PanelMsg, PanelMsg);
        break;
    }
    case Kind::LimiteMaximo:
        lblMsgOpcao->setText(prompt.weightText
                                 ? QStringLiteral("O peso desse produto ultrapassou o limite máximo! ")
                                 : QStringLiteral("A quantidade desse produto ultrapassou o limite máximo! "));
        showPanel(PanelMsgOpcao, first(PanelMsgOpcao));
        break;
    case Kind::LimiteMinimo:
        showPanel(PanelMsgEncerrar, first(PanelMsgEncerrar));
        break;
    case Kind::TrocaProduto:
        showPanel(PanelMsgTroca, first(PanelMsgTroca));
        break;
    case Kind::LiberacaoQuantidade:
        showPanel(PanelMsgLiberacao, first(PanelMsgLiberacao));
        break;
    case Kind::PesoForaFaixa:
        // The second button appears only when the prompt asks for it; the first button takes the
        // focus either way.
        btnPesoNaoAceitaEncerra->setVisible(prompt.showNaoAceitaEncerra);
        showPanel(PanelOpcaoPeso, first(PanelOpcaoPeso));
        break;
    case Kind::ProdutoDiferente:
        showPanel(PanelMsgDiferenca, first(PanelMsgDiferenca));
        break;
    case Kind::CargaMaxima:
        showPanel(PanelOpcaoCargaMaxima, first(PanelOpcaoCargaMaxima));
        break;
    case Kind::ArquivoImportado:
        showPanel(pnlPanelMsgImportaArquivo, first(pnlPanelMsgImportaArquivo));
        break;
    }
    // The bars are filled for every kind, so questions show the label and quantities too.
    fillBar(m_productPanels, kProductCaptions, prompt.productBar);
    fillBar(m_quantityPanels, kQuantityCaptions, prompt.quantityBar);
    // The height is fixed per kind. If the window is already visible, its bars are laid out and
    // can be measured now; otherwise showEvent calls fitWidth.
    setFixedSize(kWidth, heightFor(prompt));
    if (isVisible())
        fitWidth();
}

void TF_MensagemExpedicaoNovo::fitWidth()
{
    // Wider when large quantities need it, as far as the screen allows. The
    // bars know their size once they are laid out, that is once shown.
    int width = std::max({kWidth, BarProduto->sizeHint().width(), BarQuantidade->sizeHint().width()});
    if (QScreen* s = screen())
        width = std::min(width, std::max(kWidth, s->availableGeometry().width()));
    setFixedWidth(width);
}

void TF_MensagemExpedicaoNovo::showPanel(QFrame* panel, QWidget* focus)
{
    // Only the chosen panel stays visible. The focus target is just stored here, and showEvent
    // applies it once the window is on screen.
    for (QFrame* p : std::as_const(m_panels))
        p->setVisible(p == panel);
    m_current = panel;
    m_focus = focus;
}

int TF_MensagemExpedicaoNovo::present(const seam::ShippingPrompt& prompt)
{
    // Owned by the application, not by whatever window happens to be active.
    TF_MensagemExpedicaoNovo dialog;
    dialog.setup(prompt);
    // Blocks until the dialog finishes; closeEvent and reject refuse any close that finish did not
    // start.
    dialog.exec();
    return dialog.ResultTag();
}

void TF_MensagemExpedicaoNovo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The width is set before centring, so the frame being centred already has its final width.
    fitWidth();
    if (QScreen* s = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
    if (m_focus)
        m_focus->setFocus(Qt::OtherFocusReason);
}

void TF_MensagemExpedicaoNovo::CliqueOpcao()
{
    // The tag read from the clicked button's property becomes the result.
    if (QObject* button = sender())
        finish(button->property(kTag).toInt());
}

void TF_MensagemExpedicaoNovo::btnDetalhesEtiquetaClick()
{
    // The callback stored by setup runs only when the prompt supplied one, and it runs inside
    // errors::guard.
    errors::guard([this] {
        if (m_showDetails)
            m_showDetails();
    });
    // With no control focused, the next key goes to the dialog itself, where keyPressEvent routes
    // it through FormKeyDown.
    if (QWidget* active = focusWidget())
        active->clearFocus();
}

void TF_MensagemExpedicaoNovo::finish(int tag)
{
    // Tag 0 maps to Rejected and any other tag to Accepted, but present returns the tag, not this
    // code. m_finishing is true only while done() runs, which is how closeEvent and reject tell
    // this close from any other.
    m_resultTag = tag;
    m_finishing = true;
    done(tag == 0 ? QDialog::Rejected : QDialog::Accepted);
    m_finishing = false;
}

bool TF_MensagemExpedicaoNovo::FormKeyDown(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // On the plain message and the product-change question, Enter ends the dialog with tag 0.
        // On other panels it returns false, so the key goes on to the focused button.
        if (m_current == PanelMsg || m_current == PanelMsgTroca) {
            finish(0);
            return true;
        }
        return false;
    case Qt::Key_Escape:
        return true; // the operator answers with a button
    default:
        return false;
    }
}

bool TF_MensagemExpedicaoNovo::eventFilter(QObject* watched, QEvent* event)
{
    // While the dialog is visible, key presses of its children come here first, and a key that
    // FormKeyDown took goes no further.
    if (event->type() == QEvent::KeyPress && isVisible() && FormKeyDown(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TF_MensagemExpedicaoNovo::keyPressEvent(QKeyEvent* event)
{
    // Keys sent to the dialog itself, with no child focused, follow the same rules.
    if (FormKeyDown(event))
        return;
    QDialog::keyPressEvent(event);
}

void TF_MensagemExpedicaoNovo::closeEvent(QCloseEvent* event)
{
    // Not by its border: only its buttons (and Enter where allowed) close it.
    if (m_finishing)
        event->accept();
    else
        event->ignore();
}

void TF_MensagemExpedicaoNovo::reject()
{
    // Rejection is ignored outside finish, so no built-in dialog path, such as Esc reaching
    // QDialog's key handling, can close it.
    if (m_finishing)
        QDialog::reject();
}
