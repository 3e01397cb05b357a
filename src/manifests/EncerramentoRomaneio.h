#pragma once

#include <QList>

class ManifestList;
struct Session;

// "Encerrar &Romaneio" of the manifest list: closes the shipping of the
// chosen manifests (every item of their active orders counts as shipped),
// or, when the current manifest has nothing left to ship, reopens it
// ("Desfazer Encerramento"). A refusal says why in a message box and ends
// the action (ActionAborted).
class EncerramentoRomaneio {
public:
    explicit EncerramentoRomaneio(ManifestList& list);

    // `selectedRows`: the rows chosen in the grid; `desfazer`: the button
    // reads "Desfazer Encerramento". The list is reloaded afterwards.
    void B_EncerrarRomaneioClick(const QList<int>& selectedRows, bool desfazerEncerramento);

private:
    // All the manifests in one unit of work: each is locked and closed; the
    // first that fails undoes the others and is named in the error.
    void encerrar(const QList<qint64>& romaneios);
    void reabrir(qint64 romaneio);

    ManifestList& m_list;
    Session& m_session;
};
