#pragma once

#include "BoxReadingState.h"
#include "ReadingContext.h"
#include "ReadingOutcome.h"

#include <optional>

// The shipping rules the box reading asks at their points of its checks:
// stock rotation (once the item is resolved), the market of the item's
// destination (only for an item with a destination), the item's shipping
// criteria (after the item's own limits) and the box's weight limits (once
// its weight band is known). Each is shaped alike: the reading's state in,
// the refusal that ends the reading out, or nothing to let it go on; a rule
// that only warns hands its warning to the state (BoxReadingState::avisa).
// The defaults let every box pass.
class ShippingRules {
public:
    virtual ~ShippingRules() = default;
    virtual std::optional<Refusal> peps(const BoxReadingState&) { return std::nullopt; }
    virtual std::optional<Refusal> mercado(const BoxReadingState&) { return std::nullopt; }
    virtual std::optional<Refusal> criterios(const BoxReadingState&) { return std::nullopt; }
    // The band itself (maximum, minimum, limit) is in the state: a weight
    // above the maximum goes on to the weight options of the acceptance.
    virtual std::optional<Refusal> limitesPeso(const BoxReadingState&) { return std::nullopt; }
};
