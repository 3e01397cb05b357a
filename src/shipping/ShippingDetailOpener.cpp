#include "ShippingDetailOpener.h"

#include "ManifestList.h"
#include "Session.h"
#include "TF_ExpedicaoNovoDetalhe.h"

#include <memory>

void openShippingDetail(ManifestList& list)
{
    const auto detalhe = std::make_unique<TF_ExpedicaoNovoDetalhe>(list);
    detalhe->Estorno = false;
    list.session().ui.dialogs.showModal(*detalhe);
}
