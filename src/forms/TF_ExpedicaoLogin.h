#pragma once

#include "PasswordDialog.h"

// Asks the session's user for the password before shipping starts. One
// attempt: a wrong password is said and the dialog closes. Leaving a filled-in
// password field presses "&OK"; Esc cancels.
class TF_ExpedicaoLogin : public PasswordDialog {
    Q_OBJECT
public:
    explicit TF_ExpedicaoLogin(Session& session, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
