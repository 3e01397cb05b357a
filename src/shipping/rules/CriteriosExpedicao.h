#pragma once

#include "ShippingRules.h"

#include <optional>

class Database;

// The shipping criteria of an order item (`ZARLO_VEN.CRITERIO_EXPEDICAO`):
// the boxes an item takes by production date ("P"), validity date ("V") or
// lot ("L"), each criterion row with the number of boxes it allows. A box
// must fall in a row that still has room; a box of today's production
// outside the rows passes when the item allows loading today's production,
// or when the last product typed in the manual shipping screen is a third
// party's (the reading's context says so). An item without criteria passes
// (the reading's own rules of today's production apply to it instead).
class CriteriosExpedicao {
public:
    explicit CriteriosExpedicao(Database& db) : m_db(db) {}

    std::optional<Refusal> verifica(const BoxReadingState& estado);

private:
    Database& m_db;
};
