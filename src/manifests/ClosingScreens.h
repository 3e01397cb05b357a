#pragma once

#include "Database.h"

#include <QString>
#include <QVariant>

#include <functional>

class JustificativaLiberacaoCarga;
class ManifestList;
struct Session;

// The dialogs the closing actions of the manifest list open besides their
// message boxes. Each creates its dialog, shows it through the seam and
// releases it; the action decides what follows from the answer.
struct ClosingScreens {
    struct Senha {
        bool provada = false;
        QString usuario; // the user whose password was proved, as typed (trimmed)
    };
    // TF_Login_Aprovacao: the session user's own password.
    std::function<Senha(Session&)> loginAprovacao;
    // TF_Verifica_Senha: a supervisor's login and password.
    std::function<Senha(Session&)> verificaSenha;
    // The closing detail screen (TF_ExpedicaoNovoRomaneioDetalhe) editing the
    // list's current manifest for `usuario`; true when it saved.
    std::function<bool(ManifestList&, const QString& usuario)> romaneioDetalhe;
    // TF_PesquisaGlobal2 over `sql` (word search on its first column, "="):
    // the first column of the chosen row, null when nothing was chosen.
    std::function<QVariant(Session&, const QString& sql)> pesquisaRomaneio;
    // TF_ExpedicaoNovoJustificativaLiberacaoCarga over the release being
    // made; true when it was confirmed (and so written).
    std::function<bool(JustificativaLiberacaoCarga&)> justificativa;
};

// The module's own dialogs for the closing actions (built by the folder's
// screens target).
ClosingScreens standardClosingScreens();

// The maximum-load release of the list's current manifest with the module's
// own dialogs: what the shipping detail's capacity check calls
// (ReadingScreens::liberacaoCargaMaxima). True when the manifest has a
// release now.
bool liberacaoCargaMaxima(ManifestList& list);
