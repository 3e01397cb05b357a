#include "RegrasExpedicao.h"

#include "CriteriosExpedicao.h"
#include "LimitesPeso.h"
#include "RegraMercado.h"
#include "RegraPeps.h"

RegrasExpedicao::RegrasExpedicao(ShippingDetail& detail)
    : m_peps(std::make_unique<RegraPeps>(detail)), m_mercado(std::make_unique<RegraMercado>(detail)),
      m_criterios(std::make_unique<CriteriosExpedicao>(detail)), m_limites(std::make_unique<LimitesPeso>(detail))
{}

RegrasExpedicao::~RegrasExpedicao() = default;

std::optional<ReadingRefusal> RegrasExpedicao::peps(const BoxReadingState& state)
{
    return m_peps->verifica(state);
}

std::optional<ReadingRefusal> RegrasExpedicao::mercado(const BoxReadingState& state)
{
    return m_mercado->verifica(state);
}

std::optional<ReadingRefusal> RegrasExpedicao::criterios(const BoxReadingState& state)
{
    return m_criterios->verifica(state);
}

std::optional<ReadingRefusal> RegrasExpedicao::limitesPeso(const BoxReadingState& state)
{
    return m_limites->verifica(state);
}

void RegrasExpedicao::setRoutes(const ReadingRoutes* routes)
{
    m_criterios->setRoutes(routes);
}
