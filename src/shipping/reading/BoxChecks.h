#pragma once

#include "BoxReadingState.h"
#include "ReadingOutcome.h"

#include <optional>

class Database;
class LabelDecoder;

// The box reading's checks, in groups named by what they guard. Each takes
// the reading's state (with its context) and gives the refusal that ends the
// reading, or nothing to let it go on; a refusal without text ends it
// silently. The steps that learn something of the label (its product, its
// weight, its dates) fill the state and may refuse too. BoxReading::expede
// calls them in their order: users see only the first refusal, and later
// checks rely on what earlier steps filled in.
//
// Everything they read of the box came in one statement with the state
// (readingsql::contextoCaixa); only the rare paths ask the database again.
namespace verifica {

// The order may take this box at all: an order returning an invoice takes
// only the boxes received back with it, an order not closed for editing
// takes none, and a box on a hook rack is read by its hook rack.
std::optional<Refusal> pedidoRecebeCaixa(const BoxReadingState& s);

// The production order of the box passed the laboratory analyses the export
// order's market asks for.
std::optional<Refusal> analiseLaboratorial(const BoxReadingState& s, Database& db);

// The box is not shipped yet, on this order or another one (a box read
// again within seconds of its shipment is ignored silently), nor consumed
// by a product reception.
std::optional<Refusal> caixaAindaNaoExpedida(const BoxReadingState& s);

// The warehouse the box is in may ship on this order: not a third party's
// (unless the order returns processing to that third party), not another
// company's, and not while the order ships by warehouse file.
std::optional<Refusal> almoxarifadoDaCaixa(const BoxReadingState& s);

// What the box's production row forbids: a product configured without
// labels, a traceability label read by the reader, a box of an open return,
// an inspection stamp the client may not receive, production leftovers.
std::optional<Refusal> producaoPermiteExpedir(const BoxReadingState& s);

// The box itself may leave: not cancelled, not in the return warehouse, not
// blocked.
std::optional<Refusal> caixaLiberada(const BoxReadingState& s);

// The shelves leave in validity order: a box with an earlier validity on a
// shelf refuses this one; one of the same validity is only told.
std::optional<Refusal> ordemDaPrateleira(const BoxReadingState& s);

// The label's product and pieces: the box's, the foreign label's EAN (a
// reversed box or one not in stock is refused), or the label-less product
// chosen on the screen.
std::optional<Refusal> identificaProduto(BoxReadingState& s, LabelDecoder& decoder);

// The label's net and gross weight: the box's (its shipped weight once one
// was written), the scale's for a label-less product, the foreign label's;
// a unit's readings keep the weight their route gives them.
std::optional<Refusal> pesoDaEtiqueta(BoxReadingState& s, LabelDecoder& decoder);

// Chill loss of hanging meat is weighed at the scale, not read by the
// reader.
std::optional<Refusal> quebraFrioPedeBalanca(const BoxReadingState& s);

// The label's production and validity dates, and its lot.
std::optional<Refusal> datasDaEtiqueta(BoxReadingState& s, LabelDecoder& decoder);

// With the validity lock, the box still has the days the plant promises its
// clients (unless the client may receive it and the order has a release).
std::optional<Refusal> validadeParaEntrega(const BoxReadingState& s, Database& db);

// A product line that ships pallets takes only boxes on a pallet.
std::optional<Refusal> caixaPalletizada(const BoxReadingState& s);

// The contract and the sales order the box was produced for match the
// item's.
std::optional<Refusal> contratoDoItem(const BoxReadingState& s);

// The item's own limits: no obsolete production-order criterion, the
// item's minimum weight, the item's earliest production date.
std::optional<Refusal> limitesDoItem(const BoxReadingState& s);

// Items without shipping criteria: today's production only where the item
// allows it, and no production date after today where the plant asks.
std::optional<Refusal> producaoDoDia(const BoxReadingState& s);

// The box's weight band (maximum M, minimum m, limit L) around the nominal
// weight of the product the item is measured by. A product without a
// nominal weight has no band: nothing is above its maximum or its limit.
void faixaDePeso(BoxReadingState& s);

} // namespace verifica
