#pragma once

#include "ClosingScreens.h"
#include "Dataset.h"

class ManifestList;
struct Session;

// "&Estornar Fechamento" of the manifest list: reverses the load closing of
// a closed, uninvoiced manifest of any company, chosen in a lookup. In one
// unit of work, under the manifest's lock: the truck weighing reopened (when
// the user agrees), the Protheus ERP told, the seal removed, the orders'
// billing release withdrawn, the shipping record stamped and, just before
// the commit, the shipping document sent with the delete operation. Any
// failure leaves the load closed as it was.
class EstornoFechamento {
public:
    EstornoFechamento(ManifestList& list, ClosingScreens screens);

    void B_EstornarFechamentoClick();

    // The closed manifests no order of which was invoiced, of every company.
    static const QString kRomaneiosFechadosSql;

private:
    void checkPermissions() const;
    void estornar(qint64 numero);

    ManifestList& m_list;
    Session& m_session;
    ClosingScreens m_screens;
};
