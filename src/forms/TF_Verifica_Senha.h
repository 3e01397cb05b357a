#pragma once

#include "PasswordDialog.h"

// A supervisor authorises an action with his own login: any user may be typed
// (the session's user is offered), and a wrong password leaves the dialog open
// for another attempt. Enter in the user field moves to the password; Enter in
// the password confirms; Esc cancels.
class TF_Verifica_Senha : public PasswordDialog {
    Q_OBJECT
public:
    explicit TF_Verifica_Senha(Session& session, QWidget* parent = nullptr);

    // Which permission temPermissao() reads: closing items (true) or
    // releasing shipments (false).
    bool encerra_item = false;

    // After a successful proof: the proved user's permission flag
    // (ENCERRAR_ITEM_EXPEDICAO or LIBERAR_EXPEDICAO) equals 1. False when
    // nothing was proved.
    bool temPermissao() const;

protected:
    QString userToProve() const override;
    bool staysOpenAfterFailure() const override { return true; }
};
