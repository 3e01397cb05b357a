#pragma once

#include "PasswordDialog.h"

// Asks the session's user for the password to approve an action. One attempt:
// a wrong password is said and the dialog closes. Enter confirms, Esc cancels.
class TF_Login_Aprovacao : public PasswordDialog {
    Q_OBJECT
public:
    explicit TF_Login_Aprovacao(Session& session, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
