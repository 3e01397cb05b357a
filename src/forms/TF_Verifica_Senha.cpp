/*
 * Sets up the supervisor check on top of PasswordDialog: the user field is prefilled and selected.
 * temPermissao() reads a permission only after a successful proof.
 */
#include "TF_Verifica_Senha.h"

#include "PasswordProof.h"
#include "Session.h"
#include "SharedServices.h"

#include <QLineEdit>

TF_Verifica_Senha::TF_Verifica_Senha(Session& session, QWidget* parent) : PasswordDialog(session, parent)
{
    setObjectName(QStringLiteral("F_Verifica_Senha"));
    // The session's database user is offered, and selecting it lets another name simply be typed
    // over it.
    Usuario->setText(session.services.databaseUser());
    enterInPasswordPressesOk();
    Usuario->selectAll();
    Usuario->setFocus();
}

QString TF_Verifica_Senha::userToProve() const
{
    return Usuario->text();
}

bool TF_Verifica_Senha::temPermissao() const
{
    // Without a connection or a proved user, the answer is false and no query runs.
    if (!Conectou || provedUser().isEmpty())
        return false;
    return passwordproof::supervisorPermission(session().db, provedUser(), encerra_item);
}
