#pragma once

#include "ShippingRules.h"

#include <optional>

// The weight limits of a box: the product's own limits (gross or net, when
// the product asks for them) or else the order's minimum weight, then the
// band of the box the reading computed (limit L above, minimum m below).
// A weight between the maximum M and L is not refused here: the acceptance
// offers its weight options for it. The product is the one the reading
// measures the box against: the label's, or a composition item's composite.
class LimitesPeso {
public:
    std::optional<Refusal> verifica(const BoxReadingState& estado) const;
};
