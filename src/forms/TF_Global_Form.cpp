/*
 * Builds the base dialog every screen form shares: a menu bar with "&Sair", a body layout for the
 * screen's controls, a button row ending in B_Sair, and an EnterNavigation object attached to the
 * form. Screens add buttons through addButton, which keeps them ahead of "&Sair", or through
 * addCommands, which also builds the matching popup menu and then moves "&Sair" to the front.
 * showModal hands the form to the session's dialog seam instead of calling exec.
 */
#include "TF_Global_Form.h"

#include "EnterNavigation.h"
#include "Session.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

TF_Global_Form::TF_Global_Form(Session& session, QWidget* parent) : QDialog(parent), m_session(session)
{
    build(false);
}

TF_Global_Form::TF_Global_Form(Session& session, bool multilineEnter, QWidget* parent)
    : QDialog(parent), m_session(session)
{
    build(multilineEnter);
}

QString TF_Global_Form::trBase(const char* text)
{
    // All base forms share the "BaseForm" translation context.
    return QCoreApplication::translate("BaseForm", text);
}

void TF_Global_Form::build(bool multilineEnter)
{
    // The minimize and maximize buttons are added to the dialog's default flags.
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto* outer = new QVBoxLayout(this);
    m_menu = new QMenuBar(this);
    outer->setMenuBar(m_menu);
    M_Sair = m_menu->addAction(trBase("&Sair"));
    M_Sair->setObjectName(QStringLiteral("M_Sair"));
    // close sends a closeEvent, so a subclass can still refuse; B_Sair takes the same path.
    connect(M_Sair, &QAction::triggered, this, &QDialog::close);

    m_body = new QVBoxLayout;
    outer->addLayout(m_body, 1);
    m_buttons = new QHBoxLayout;
    m_buttons->addStretch();
    B_Sair = new QPushButton(trBase("&Sair"), this);
    B_Sair->setObjectName(QStringLiteral("B_Sair"));
    B_Sair->setAutoDefault(false);
    // With no focus, clicking "&Sair" leaves the focus in the field being typed in.
    B_Sair->setFocusPolicy(Qt::NoFocus);
    connect(B_Sair, &QPushButton::clicked, this, &QDialog::close);
    m_buttons->addWidget(B_Sair);
    outer->addLayout(m_buttons);

    m_enter = new EnterNavigation(*this, multilineEnter);
}

QPushButton* TF_Global_Form::addButton(const QString& objectName, const QString& text)
{
    auto* b = new QPushButton(text, this);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    // Like a toolbar: pressing a button leaves the focus in the field, whose
    // exit check the button's action runs itself (saving checks the field
    // being typed in before it writes).
    b->setFocusPolicy(Qt::NoFocus);
    // Inserting at count() - 1 puts the button before the last item; for example, the row
    // [stretch, Sair] becomes [stretch, button, Sair].
    m_buttons->insertWidget(m_buttons->count() - 1, b);
    return b;
}

QMenu* TF_Global_Form::addCommands(std::initializer_list<ScreenCommand> commands, const QString& sair,
                                   std::initializer_list<QAbstractScrollArea*> popupOver)
{
    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenu1"));
    // The popup's "&Sair" entry clicks the real button, so it closes through the same path.
    connect(popup->addAction(sair), &QAction::triggered, B_Sair, &QPushButton::click);
    popup->addSeparator();
    for (const ScreenCommand& c : commands) {
        const QString name = QString::fromLatin1(c.name);
        QPushButton* button = addButton(name, QString::fromUtf8(c.caption));
        *c.button = button;
        if (c.hint)
            button->setToolTip(QString::fromUtf8(c.hint));
        if (c.newGroup)
            popup->addSeparator()->setObjectName(QStringLiteral("sep") + name);
        QAction* entry = popup->addAction(QString::fromUtf8(c.menu));
        entry->setObjectName(QStringLiteral("mnu") + name);
        connect(entry, &QAction::triggered, button, &QPushButton::click);
    }
    // "&Sair" moves to index 0, ahead of the stretch, which pushes the command buttons to the
    // right.
    m_buttons->removeWidget(B_Sair);
    m_buttons->insertWidget(0, B_Sair);
    for (QAbstractScrollArea* view : popupOver) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this,
                [popup, view](const QPoint& at) { popup->popup(view->viewport()->mapToGlobal(at)); });
    }
    return popup;
}

QAction* TF_Global_Form::menuEntry(const QPushButton* button) const
{
    // The entry is found only by the "mnu" naming rule that addCommands follows; the result is
    // null when no such child exists.
    return findChild<QAction*>(QStringLiteral("mnu") + button->objectName());
}

int TF_Global_Form::showModal()
{
    return m_session.ui.dialogs.showModal(*this);
}
