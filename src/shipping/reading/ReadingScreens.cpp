// The dialogs the box reading opens, on the screens' side.
#include "ReadingScreens.h"

#include "ClosingScreens.h"
#include "Session.h"
#include "SharedServices.h"
#include "TF_PesquisaGlobal.h"
#include "TF_Verifica_Senha.h"

ReadingScreens standardReadingScreens(ManifestList& list)
{
    ReadingScreens s;
    // The dialog is shown modally with encerra_item off. The answer copies whether a password was
    // proved, whether that user may release, and who the user is.
    s.confirmaLiberacao = [](Session& session) {
        TF_Verifica_Senha dialog(session);
        dialog.encerra_item = false;
        dialog.showModal();
        ReadingScreens::Liberacao r;
        r.conectou = dialog.Conectou;
        r.permitido = dialog.temPermissao();
        r.usuario = dialog.Current_User;
        return r;
    };
    s.pesquisaSubstituto = [](Session& session, const QString& sql, const SqlParams& params) {
        TF_PesquisaGlobal lookup(session.db, session.ui.dialogs);
        lookup.Query().setSql(sql);
        lookup.Query().setParams(params);
        lookup.ResultField = 1;
        lookup.WordSearch = true;
        return lookup.Open();
    };
    // The lambda captures list by reference, so these screens must not outlive the manifest list
    // passed in.
    s.liberacaoCargaMaxima = [&list] { return liberacaoCargaMaxima(list); };
    return s;
}
