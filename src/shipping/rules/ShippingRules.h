#pragma once

#include "BoxReadingState.h"

#include <QString>

#include <optional>

// A refusal a plugged-in step hands back: the box reading shows it and ends
// as it ends for its own checks (gravou cleared, rollback, scale switch off).
struct ReadingRefusal {
    QString text;
    int fontSize = 20;
    bool multiLine = false;
    bool details = false; // offer the label details (stock rotation)
};

// The shipping rules that plug into the box reading at fixed points of its
// checks: stock rotation (check 23), the market of the item's destination
// (check 25, only for an item with a destination), the item's shipping
// criteria (check 29) and the box's weight limits (check 32). Each returns
// the refusal that ends the reading, or nothing to let it go on; a rule that
// only warns shows its warning through the shipping messages itself. The
// defaults let every box pass.
class ShippingRules {
public:
    virtual ~ShippingRules() = default;
    virtual std::optional<ReadingRefusal> peps(const BoxReadingState&) { return std::nullopt; }
    virtual std::optional<ReadingRefusal> mercado(const BoxReadingState&) { return std::nullopt; }
    virtual std::optional<ReadingRefusal> criterios(const BoxReadingState&) { return std::nullopt; }
    // The band itself (maximum, minimum, limit) is in the state: a weight
    // above the maximum goes on to the weight options of the acceptance.
    virtual std::optional<ReadingRefusal> limitesPeso(const BoxReadingState&) { return std::nullopt; }
};

// The readings of other label kinds and modes that the box reading hands a
// code to, and the few values it asks of the weighing. The defaults do
// nothing: a route that is not plugged in leaves the code unread and writes
// nothing.
class ReadingRoutes {
public:
    virtual ~ReadingRoutes() = default;

    // Reversal mode: the reversal of the box after the common start.
    virtual void estornoCaixa(const BoxReadingState&) {}

    // Scale mode (or a carcass product with weight confirmation) with
    // traceability labels in use: a traceability or box code goes to the
    // carcass reading, a hook-rack code to the hook-rack reading. True when
    // the route took the code.
    virtual bool leituraCarcaca(const QString& /*code*/) { return false; }
    virtual bool leituraGancheira(const QString& /*code*/) { return false; }
    // Stock control version 2: a traceability code while quarters are made
    // at shipping goes to the quarter generation; a hanging-meat box whose
    // weight is confirmed at shipping only selects its product for weighing.
    // True when the route took the code.
    virtual bool geracaoQuarteio(const QString& /*code*/) { return false; }
    virtual bool selecionaPesagemTendal(const QString& /*code*/) { return false; }

    // Hanging meat weighed again at shipping (check 17): the stabilised net
    // weight becomes the box's shipped weight; true when it was written (the
    // production row is then read again).
    virtual bool pesoExpedidoTendal(const BoxReadingState&) { return false; }
    // The scale's weight, for a label-less product without a production row.
    virtual double pesoBalanca() const { return 0; }
    // A label-less capote is being weighed (its parts are shipped at their
    // own weights, not at a shipped weight written earlier).
    virtual bool pesandoCapoteSemEtiqueta() const { return false; }
    // The labels of one animal were read in the traceability window (a
    // capote read with them is recorded as they say, not by its parts).
    virtual bool etiquetasRastreabilidadeColetadas() const { return false; }
    // The last product typed in the manual shipping screen belongs to a line
    // of products of third parties (today's production may then be loaded).
    virtual bool ultimoProdutoManualTerceiro() const { return false; }
    // Forgets the weights the scale left for this reading (every reading's end).
    virtual void limpaPesosBalanca() {}

    // A recorded label whose client label is printed now (the client label
    // check box, per box or for the first piece). True when it printed one;
    // the orders are then left as they are.
    virtual bool imprimeEtiquetaCliente(const BoxReadingState&) { return false; }

    // Pallet codes and the reversal of a label-less shipment.
    virtual bool leituraPalletTendal(const QString& /*code*/) { return false; }
    virtual void leituraPallet(const QString& /*code*/) {}
    virtual bool estornoSemEtiqueta(const QString& /*loteKey*/) { return false; }
};
