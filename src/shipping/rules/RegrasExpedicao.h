#pragma once

#include "ShippingRules.h"

#include <memory>

class Database;
class RegraPeps;
class RegraMercado;
class CriteriosExpedicao;
class LimitesPeso;

// The shipping rules of the plant as the box reading meets them: stock
// rotation, the market of the item's destination, the item's shipping
// criteria and the box's weight limits.
class RegrasExpedicao : public ShippingRules {
public:
    explicit RegrasExpedicao(Database& db);
    ~RegrasExpedicao() override;
    RegrasExpedicao(const RegrasExpedicao&) = delete;
    RegrasExpedicao& operator=(const RegrasExpedicao&) = delete;

    std::optional<Refusal> peps(const BoxReadingState& state) override;
    std::optional<Refusal> mercado(const BoxReadingState& state) override;
    std::optional<Refusal> criterios(const BoxReadingState& state) override;
    std::optional<Refusal> limitesPeso(const BoxReadingState& state) override;

private:
    std::unique_ptr<RegraPeps> m_peps;
    std::unique_ptr<RegraMercado> m_mercado;
    std::unique_ptr<CriteriosExpedicao> m_criterios;
    std::unique_ptr<LimitesPeso> m_limites;
};
