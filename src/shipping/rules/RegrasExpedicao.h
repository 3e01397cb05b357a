#pragma once

#include "ReadingPlugins.h"

#include <memory>

class ShippingDetail;
class RegraPeps;
class RegraMercado;
class CriteriosExpedicao;
class LimitesPeso;

// The shipping rules of the plant as the box reading meets them: stock
// rotation, the market of the item's destination, the item's shipping
// criteria and the box's weight limits.
class RegrasExpedicao : public ShippingRules {
public:
    explicit RegrasExpedicao(ShippingDetail& detail);
    ~RegrasExpedicao() override;
    RegrasExpedicao(const RegrasExpedicao&) = delete;
    RegrasExpedicao& operator=(const RegrasExpedicao&) = delete;

    std::optional<ReadingRefusal> peps(const BoxReadingState& state) override;
    std::optional<ReadingRefusal> mercado(const BoxReadingState& state) override;
    std::optional<ReadingRefusal> criterios(const BoxReadingState& state) override;
    std::optional<ReadingRefusal> limitesPeso(const BoxReadingState& state) override;

    // The reading's routes: the criteria ask whether the last product typed
    // by hand is a third party's.
    void setRoutes(const ReadingRoutes* routes);

private:
    std::unique_ptr<RegraPeps> m_peps;
    std::unique_ptr<RegraMercado> m_mercado;
    std::unique_ptr<CriteriosExpedicao> m_criterios;
    std::unique_ptr<LimitesPeso> m_limites;
};
