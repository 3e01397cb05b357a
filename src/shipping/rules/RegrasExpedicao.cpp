/*
 * Builds one rule object per shipping check and forwards each ShippingRules call to its object, so
 * the refusal, or nothing, comes straight from that rule.
 */
#include "RegrasExpedicao.h"

#include "CriteriosExpedicao.h"
#include "LimitesPeso.h"
#include "RegraMercado.h"
#include "RegraPeps.h"

// The rotation rule keeps a reference to db, so db must outlive this object; the weight limits are
// built without the database.
RegrasExpedicao::RegrasExpedicao(Database& db)
    : m_peps(std::make_unique<RegraPeps>(db)), m_mercado(std::make_unique<RegraMercado>(db)),
      m_criterios(std::make_unique<CriteriosExpedicao>(db)), m_limites(std::make_unique<LimitesPeso>())
{}

// Defaulted here, where the rule classes are complete, because the header only forward-declares
// them for its unique_ptr members.
RegrasExpedicao::~RegrasExpedicao() = default;

std::optional<Refusal> RegrasExpedicao::peps(const BoxReadingState& state)
{
    return m_peps->verifica(state);
}

std::optional<Refusal> RegrasExpedicao::mercado(const BoxReadingState& state)
{
    return m_mercado->verifica(state);
}

std::optional<Refusal> RegrasExpedicao::criterios(const BoxReadingState& state)
{
    return m_criterios->verifica(state);
}

std::optional<Refusal> RegrasExpedicao::limitesPeso(const BoxReadingState& state)
{
    return m_limites->verifica(state);
}
