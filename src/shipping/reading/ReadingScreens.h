#pragma once

#include "Database.h"

#include <QString>
#include <QVariant>

#include <functional>

class ManifestList;
struct Session;

// The dialogs the box reading opens besides the shipping messages: the
// supervisor's confirmation of a release, the choice of a substitute product
// and the maximum-load release of the manifest list. Each creates its
// dialog, shows it through the seam and releases it; the reading decides
// what follows from the answer.
struct ReadingScreens {
    struct Liberacao {
        bool conectou = false;  // a password was proved
        bool permitido = false; // the proved user may release shipments
        QString usuario;        // the proved user, as the item log records him
    };
    // TF_Verifica_Senha asking for the release permission.
    std::function<Liberacao(Session&)> confirmaLiberacao;
    // The word-search lookup over `sql` (bound with `params`); the first
    // column of the chosen row, null when nothing was chosen.
    std::function<QVariant(Session&, const QString& sql, const SqlParams& params)> pesquisaSubstituto;
    // The manifest's maximum-load release (the manifest list's): true when
    // the manifest has one now. Empty where no list offers it.
    std::function<bool()> liberacaoCargaMaxima;
};

// The module's own dialogs for the reading (TF_Verifica_Senha,
// TF_PesquisaGlobal) and the maximum-load release of `list`'s current
// manifest, built by the folder's screens target.
ReadingScreens standardReadingScreens(ManifestList& list);
