#pragma once

#include "TFilter.h"

class QLabel;
class QLineEdit;

// What the password dialogs share: the caption, the user and password fields
// and the proof of the password on a connection of its own (the shared
// session is left as it is). The password is cleared from its field after
// every attempt.
class PasswordDialog : public TFilter {
    Q_OBJECT
public:
    explicit PasswordDialog(Session& session, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* Usuario = nullptr; // upper case
    QLineEdit* Senha = nullptr;   // masked, lower case

    // The password was proved.
    bool Conectou = false;
    // User name and numeric id of the proved session (after a proof).
    QString Current_User;
    qint64 Codigo_User = 0;

protected:
    // The login whose password is proved.
    virtual QString userToProve() const;
    // Whether a failed attempt leaves the dialog open for another one.
    virtual bool staysOpenAfterFailure() const { return false; }
    // Enter in the password field presses "&OK".
    void enterInPasswordPressesOk();
    // The user proved by the last successful attempt (empty otherwise).
    const QString& provedUser() const { return m_provedUser; }

    void B_OKClick() override;

private:
    QString m_provedUser;
};
