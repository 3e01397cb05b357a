// The dialogs the closing actions open, on the screens' side.
#include "ClosingScreens.h"

#include "LiberacaoCarga.h"
#include "ManifestList.h"
#include "Session.h"
#include "TF_ExpedicaoNovoJustificativaLiberacaoCarga.h"
#include "TF_ExpedicaoNovoRomaneioDetalhe.h"
#include "TF_Login_Aprovacao.h"
#include "TF_PesquisaGlobal2.h"
#include "TF_Verifica_Senha.h"

namespace {

// Position of "=" among TF_PesquisaGlobal2's operators.
constexpr int kOperadorIgual = 4;

// Shared by both password dialogs, which must take a Session& and expose Conectou and
// Current_User; usuario stays empty unless the password was proved.
template <typename Dialog> ClosingScreens::Senha askPassword(Session& session)
{
    Dialog dialog(session);
    dialog.showModal();
    ClosingScreens::Senha senha;
    senha.provada = dialog.Conectou;
    if (senha.provada)
        senha.usuario = dialog.Current_User.trimmed();
    return senha;
}

} // namespace

ClosingScreens standardClosingScreens()
{
    ClosingScreens s;
    s.loginAprovacao = &askPassword<TF_Login_Aprovacao>;
    s.verificaSenha = &askPassword<TF_Verifica_Senha>;
    s.romaneioDetalhe = [](ManifestList& list, const QString& usuario) {
        TF_ExpedicaoNovoRomaneioDetalhe form(list);
        // Set before AlteraRegistro, which edits the list's current manifest row; the lambda
        // returns whether the form saved.
        form.usuario = usuario;
        form.AlteraRegistro(list.Q_Romaneio);
        return form.gravou();
    };
    s.pesquisaRomaneio = [](Session& session, const QString& sql) {
        TF_PesquisaGlobal2 lookup(session.db, session.ui.dialogs);
        // Searches with upper-case text and the "=" operator; the answer is the first column of
        // the chosen row.
        return lookup.Open(sql, QStringLiteral("Romaneio"), lookup::TextCase::Upper, kOperadorIgual, 1);
    };
    s.justificativa = [](JustificativaLiberacaoCarga& justificativa) {
        TF_ExpedicaoNovoJustificativaLiberacaoCarga dialog(justificativa);
        dialog.showModal();
        // The answer is read from the release object, not from the dialog.
        return justificativa.confirmada();
    };
    return s;
}

bool liberacaoCargaMaxima(ManifestList& list)
{
    // A fresh set of the standard dialogs is built for each call.
    return LiberacaoCarga(list, standardClosingScreens()).liberacaoCargaMaxima();
}
