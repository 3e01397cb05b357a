/*
 * Builds a frameless white error dialog that draws its own caption and warning icon above a
 * read-only memo and an OK button. showMessage stores the technical text, puts the readable text
 * in the memo, centres the dialog on the primary screen's available area and runs it modally. The
 * popup menu of both the dialog and the memo offers copying and closing. Copying passes the memo's
 * text and the stored technical text to ErrorPresenter::clipboardText.
 */
#include "TF_Erro.h"

#include "ErrorPresenter.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // The dialog has no window frame, so the style sheet draws a one-pixel border.
    setStyleSheet(QStringLiteral("TF_Erro { border: 1px solid #808080; }"));
    resize(480, 220);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);

    B_OK = new QPushButton(QStringLiteral("&OK"), this);
    B_OK->setObjectName(QStringLiteral("B_OK"));
    B_OK->setDefault(true);
    connect(B_OK, &QPushButton::clicked, this, &QDialog::accept);

    auto* copy = new QAction(QStringLiteral("Copiar informações técnicas"), this);
    copy->setObjectName(QStringLiteral("CopiarInformacoesTecnicas"));
    connect(copy, &QAction::triggered, this, &TF_Erro::copyTechnicalInformation);
    auto* close = new QAction(QStringLiteral("Fechar"), this);
    close->setObjectName(QStringLiteral("Fechar"));
    // Return closes through the action as well, so the memo, which has the focus when clicked,
    // cannot keep Enter for itself.
    close->setShortcut(QKeySequence(Qt::Key_Return));
    connect(close, &QAction::triggered, this, &QDialog::accept);
    // The popup menu works on the whole dialog, the text included.
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(Memo1)}) {
        w->addAction(copy);
        w->addAction(close);
        w->setContextMenuPolicy(Qt::ActionsContextMenu);
    }

    // Borderless: the caption is drawn inside, beside the warning sign.
    auto* title = new QLabel(windowTitle(), this);
    QFont bold = title->font();
    bold.setBold(true);
    // The caption is the default font, bold and scaled by 1.15; for example, 9 points becomes
    // 10.35 points.
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    title->setFont(bold);
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);

    auto* heading = new QHBoxLayout;
    heading->addWidget(icon);
    heading->addWidget(title, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(B_OK);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addLayout(heading);
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);
}

void TF_Erro::showMessage(const QString& shown, const QString& technical)
{
    // The technical text is stored before exec so that a copy made while the dialog is open sees
    // it.
    sMensagemTecnica = technical;
    Memo1->setPlainText(shown);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // rect() is in local coordinates, so moving by the centre difference centres the dialog's
        // current size, 480 by 220 unless it was changed; without a primary screen, Qt keeps its
        // default position.
        move(area.center() - rect().center());
    }
    // With the focus on OK, Enter accepts right away.
    B_OK->setFocus();
    exec();
}

void TF_Erro::copyTechnicalInformation()
{
    QGuiApplication::clipboard()->setText(ErrorPresenter::clipboardText(Memo1->toPlainText(), sMensagemTecnica));
}
