#pragma once

#include "ShippingRules.h"

#include <optional>

class Database;

// The requirements of the market an order item is destined for
// (`id_destino_abate` of the item): the box must be a quarter of a weighed
// carcass, and that carcass must suit the market: its slaughter lot not
// disqualified, an origin the market takes (with the Chile classification of
// its side when the origin asks for it), its pH, the maturation of its
// chamber, its age and no disqualification of the carcass itself. The first
// requirement that fails is the refusal; an item without destination passes.
class RegraMercado {
public:
    explicit RegraMercado(Database& db) : m_db(db) {}

    std::optional<Refusal> verifica(const BoxReadingState& estado);

private:
    Database& m_db;
};
