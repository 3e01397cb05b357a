/*
 * Runs a code through the handler connected for a route and tags the outcome with that route.
 * run() turns a missing handler, an empty one, or a handler that returns nothing into a refusal
 * naming what the screen cannot read. tryRun() leaves that choice to its caller.
 */
#include "ReadingRoutes.h"

namespace {

// What the operator is told this screen cannot read yet.
QString what(Route route)
{
    // Every Route value returns its own text, so the empty string after the switch is reached only
    // for a value outside the enum.
    switch (route) {
    case Route::Reversal:
        return QStringLiteral("O estorno de etiquetas");
    case Route::Traceability:
        return QStringLiteral("A leitura de etiquetas de Rastreabilidade");
    case Route::HookRack:
        return QStringLiteral("A leitura de Gancheiras");
    case Route::Quarters:
        return QStringLiteral("A geração de Quarteio na expedição");
    case Route::TendalWeighing:
        return QStringLiteral("A pesagem de Tendal na expedição");
    case Route::TendalPallet:
        return QStringLiteral("A leitura de Pallets de Tendal");
    case Route::Pallet:
        return QStringLiteral("A leitura de Pallets");
    case Route::LabelLessReversal:
        return QStringLiteral("O estorno de expedição sem etiqueta");
    }
    return QString();
}

} // namespace

Refusal ReadingRoutes::unavailable(Route route, const QString& code)
{
    // The text is never empty, so refused() keeps it as a refusal rather than a silent decline.
    // For example, Route::Pallet with code P1 shows "A leitura de Pallets não está disponível
    // nesta tela!", then "A etiqueta P1 não foi lida." on a new line.
    return {what(route) + QStringLiteral(" não está disponível nesta tela!\rA etiqueta ") + code +
                QStringLiteral(" não foi lida."),
            20, true, std::nullopt};
}

std::optional<ReadingOutcome> ReadingRoutes::tryRun(Route route, const ReadingContext& context,
                                                    const BoxReadingState& state) const
{
    const auto it = m_handlers.find(route);
    // A route connected with an empty std::function counts as connected() but is treated here as
    // not connected.
    if (it == m_handlers.end() || !it->second)
        return std::nullopt;
    std::optional<ReadingOutcome> outcome = it->second(context, state);
    if (!outcome)
        return std::nullopt;
    return std::move(*outcome).viaRoute(route);
}

ReadingOutcome ReadingRoutes::run(Route route, const ReadingContext& context, const BoxReadingState& state) const
{
    if (std::optional<ReadingOutcome> outcome = tryRun(route, context, state))
        return std::move(*outcome);
    return ReadingOutcome::refused(unavailable(route, context.codigo));
}
