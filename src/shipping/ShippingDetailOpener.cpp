/*
 * Creates the shipping detail screen for the list's manifest, marks its process as shipping, plugs
 * the printer and stoppage actions into the screen's action table and shows it modally. The
 * unique_ptr deletes the screen when showModal returns or throws.
 */
#include "ShippingDetailOpener.h"

#include "ManifestList.h"
#include "Session.h"
#include "TF_ExpedicaoNovoDetalhe.h"
#include "TF_ExpedicaoNovoDetalheImpressora.h"
#include "TF_ExpedicaoParalisacao.h"

#include <memory>

void openShippingDetail(ManifestList& list)
{
    const auto detalhe = std::make_unique<TF_ExpedicaoNovoDetalhe>(list);
    detalhe->detail().processo = Processo::Expedicao;
    // "I&mpressora": the label printer port of this manifest screen.
    detalhe->actions.insert(QStringLiteral("b_impressora"), [&list, form = detalhe.get()] {
        openImpressora(list.session(), list.porta_impressora, list.moduleWorkingFolder(), form);
    });
    // "&Paralização": a stoppage of the order selected on the screen.
    detalhe->actions.insert(QStringLiteral("B_Paralisacao"), [&list, form = detalhe.get()] {
        // With no current order row the stoppage is opened with a null QVariant as the order
        // number.
        const Dataset& pedidos = form->detail().Q_Pedidos;
        abrirParalisacao(list.session(),
                         pedidos.currentRow() >= 0 ? pedidos.value(QStringLiteral("sequencial_pedido")) : QVariant(),
                         form);
    });
    list.session().ui.dialogs.showModal(*detalhe);
}
