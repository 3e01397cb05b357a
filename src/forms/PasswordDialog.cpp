/*
 * Builds the login dialog on TFilter's body and buttons, and proves a password for the session's
 * login through passwordproof::prove. As they are edited, the user field is forced to upper case
 * and the password field to lower case. On OK the password is read and at once cleared from its
 * field; the outcome sets Conectou, Current_User, Codigo_User and the proved user. A success
 * accepts the dialog; a failure clears the users, shows an error and puts the focus back on the
 * password, and a subclass decides through staysOpenAfterFailure whether the dialog stays open.
 */
#include "PasswordDialog.h"

#include "Database.h"
#include "PasswordProof.h"
#include "Session.h"
#include "SharedServices.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The field keeps its text in one case whatever is typed (the cursor stays
// where it was).
void keepCase(QLineEdit* edit, bool upper)
{
    // textEdited fires only for the user's own edits, not for setText, so the setText below does
    // not call this handler again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, upper](const QString& text) {
        const QString wanted = upper ? text.toUpper() : text.toLower();
        if (wanted == text)
            return;
        // setText moves the cursor to the end, so its old position is read first and put back
        // afterwards.
        const int cursor = edit->cursorPosition();
        edit->setText(wanted);
        edit->setCursorPosition(cursor);
    });
}

} // namespace

PasswordDialog::PasswordDialog(Session& session, QWidget* parent) : TFilter(session, parent)
{
    setWindowTitle(QStringLiteral("Login"));
    Label1 = new QLabel(QStringLiteral("Digite o nome do usuário e a senha"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Usuario = new QLineEdit(this);
    Usuario->setObjectName(QStringLiteral("Usuario"));
    Usuario->setMaxLength(30);
    keepCase(Usuario, true);
    Senha = new QLineEdit(this);
    Senha->setObjectName(QStringLiteral("Senha"));
    Senha->setEchoMode(QLineEdit::Password);
    Senha->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }")); // '*'
    Senha->setMaxLength(30);
    keepCase(Senha, false);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Usuário:"), Usuario);
    fields->addRow(QStringLiteral("Senha:"), Senha);
    body()->addWidget(Label1);
    body()->addLayout(fields);
    // The tab order runs user, password, OK, Cancel; B_OK and B_Cancela come from TFilter.
    setTabOrder(Usuario, Senha);
    setTabOrder(Senha, B_OK);
    setTabOrder(B_OK, B_Cancela);
}

QString PasswordDialog::userToProve() const
{
    // The session's own login: the dialog confirms that its user is at the
    // keyboard.
    return session().services.databaseUser();
}

void PasswordDialog::enterInPasswordPressesOk()
{
    pressOkOnEnter(*Senha);
}

void PasswordDialog::B_OKClick()
{
    // The login comes from userToProve (the session's database user by default), not from the
    // Usuario field.
    const QString user = userToProve();
    const passwordproof::Result r = passwordproof::prove(session().db, user, Senha->text());
    // Cleared before the result is looked at, so the password leaves the field whether or not it
    // was right.
    Senha->clear();
    Conectou = r.proved;
    if (r.proved) {
        Current_User = r.user;
        Codigo_User = r.userId;
        m_provedUser = r.user;
        setModalResult(QDialog::Accepted);
        return;
    }
    m_provedUser.clear();
    Current_User.clear();
    seam::showError(session().ui.dialogs, QStringLiteral("Senha e usuário não combinam !"));
    Senha->setFocus();
    // Only a subclass that keeps the dialog open after a failure turns off m_closeOnOk for this
    // click.
    if (staysOpenAfterFailure())
        m_closeOnOk = false;
}
