#pragma once

#include "ClosingScreens.h"
#include "Dataset.h"

class ManifestList;
struct Session;

// "&Fechamento" of the manifest list: the load closing of the current
// manifest. Once every order is shipped and the user has proved his
// password, the closing detail screen records the seal and transport data;
// its save writes the manifest, exports it to the Protheus ERP and sends the
// shipping document in one unit of work. Whether or not it saved, the
// orders' billing release is brought up to date and the shipping record
// stamped.
//
// The manifest's row stays locked while the closing detail is open, so that
// a second station can neither close nor change the same load meanwhile; a
// load that is already closed is refused.
class FechamentoCarga {
public:
    FechamentoCarga(ManifestList& list, ClosingScreens screens);

    void b_fechamentoClick();

    // The active (not cancelled) orders of the manifest.
    Dataset Q_PEDIDOS_ROMANEIO;

private:
    // The detail screen on the locked, freshly read manifest; whatever the
    // screen wrote on its own (certificates) is kept when it closes.
    void editarFechamento(qint64 numero, const QString& usuario);
    void atualizarPedidosETermino(qint64 numero);

    ManifestList& m_list;
    Session& m_session;
    ClosingScreens m_screens;
};
