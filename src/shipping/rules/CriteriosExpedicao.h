#pragma once

#include "ReadingPlugins.h"

#include <optional>

class ShippingDetail;

// The shipping criteria of an order item (`ZARLO_VEN.CRITERIO_EXPEDICAO`):
// the boxes an item takes by production date ("P"), validity date ("V") or
// lot ("L"), each criterion row with the number of boxes it allows. A box
// must fall in a row that still has room; a box of today's production
// outside the rows passes when the item allows loading today's production.
// An item without criteria passes (the reading's own rules of today's
// production apply to it instead).
class CriteriosExpedicao {
public:
    explicit CriteriosExpedicao(ShippingDetail& detail);

    // The readings that know what the manual shipping screen typed last: a
    // product of a third party's line may be loaded on the day it was made.
    // Without them no product counts as a third party's.
    void setRoutes(const ReadingRoutes* routes) { m_routes = routes; }

    std::optional<ReadingRefusal> verifica(const BoxReadingState& estado);

private:
    ShippingDetail& m_detail;
    const ReadingRoutes* m_routes = nullptr;
};
