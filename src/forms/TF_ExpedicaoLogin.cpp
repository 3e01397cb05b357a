#include "TF_ExpedicaoLogin.h"

#include "Session.h"
#include "SharedServices.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>

TF_ExpedicaoLogin::TF_ExpedicaoLogin(Session& session, QWidget* parent) : PasswordDialog(session, parent)
{
    setObjectName(QStringLiteral("F_ExpedicaoLogin"));
    Usuario->setText(session.services.databaseUser());
    Usuario->setReadOnly(true);
    Senha->installEventFilter(this);
    Senha->setFocus();
}

bool TF_ExpedicaoLogin::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Senha && event->type() == QEvent::FocusOut && !Senha->text().isEmpty() && isVisible()) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        QWidget* to = QApplication::focusWidget();
        // Switching windows is not leaving the field; cancelling is not
        // confirming; a click on "&OK" confirms by itself.
        const bool leaves = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                            to != B_Cancela && !(to == B_OK && reason == Qt::MouseFocusReason);
        if (leaves) {
            // After the focus change has finished, and only while still open.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (isVisible() && !Senha->text().isEmpty())
                        B_OK->click();
                },
                Qt::QueuedConnection);
        }
    }
    return PasswordDialog::eventFilter(watched, event);
}
