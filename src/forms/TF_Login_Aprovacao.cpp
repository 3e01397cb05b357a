/*
 * Sets up the approval password dialog on PasswordDialog, with the session's database user fixed
 * in a read-only field and the focus in the password.
 */
#include "TF_Login_Aprovacao.h"

#include "Session.h"
#include "SharedServices.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

TF_Login_Aprovacao::TF_Login_Aprovacao(Session& session, QWidget* parent) : PasswordDialog(session, parent)
{
    setObjectName(QStringLiteral("F_Login_Aprovacao"));
    Usuario->setText(session.services.databaseUser());
    Usuario->setReadOnly(true);
    enterInPasswordPressesOk();
    Usuario->installEventFilter(this);
    Senha->setFocus();
}

bool TF_Login_Aprovacao::eventFilter(QObject* watched, QEvent* event)
{
    // Return or keypad Enter in the user field clicks OK and is consumed there; with Ctrl, Alt or
    // Shift held, the key goes on to PasswordDialog.
    if (watched == Usuario && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))) {
            B_OK->click();
            return true;
        }
    }
    return PasswordDialog::eventFilter(watched, event);
}
