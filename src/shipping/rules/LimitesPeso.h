#pragma once

#include "ReadingPlugins.h"

#include <optional>

class ShippingDetail;

// The weight limits of a box: the product's own limits (gross or net, when
// the product asks for them) or else the order's minimum weight, then the
// band of the box the reading computed (limit L above, minimum m below).
// A weight between the maximum M and L is not refused here: the acceptance
// offers its weight options for it.
class LimitesPeso {
public:
    explicit LimitesPeso(ShippingDetail& detail);

    std::optional<ReadingRefusal> verifica(const BoxReadingState& estado);

private:
    ShippingDetail& m_detail;
};
