#pragma once

#include "BoxReadingState.h"
#include "ReadingContext.h"
#include "ReadingOutcome.h"

#include <functional>
#include <map>
#include <optional>

// The one place where the readings of other label kinds and modes are
// connected: the detail owns one table (ShippingDetail::rotas), the box
// reading and the detail's entry points both run routes through it.
//
// A route's handler receives the reading's context and, for the routes taken
// after the box reading started (reversal), the state it reached; it returns
// the route's own outcome, or nothing when the code is not one the route
// reads (the hanging-meat pallet route then leaves the code to the pallet
// route, the label-less reversal to the missing-layout message).
//
// A code for a route nobody connected yet is never dropped: run() refuses it
// with a message naming what this screen cannot read.
//
// Besides the routes, two hooks the weighing and the client labels fill in:
// the shipped weight of hanging meat weighed again, asked by the box reading
// before it weighs the box, and the client label printed after a recorded
// label, asked by the detail when it applies the outcome.
class ReadingRoutes {
public:
    using Handler = std::function<std::optional<ReadingOutcome>(const ReadingContext&, const BoxReadingState&)>;

    void connect(Route route, Handler handler) { m_handlers[route] = std::move(handler); }
    void disconnect(Route route) { m_handlers.erase(route); }
    bool connected(Route route) const { return m_handlers.count(route) > 0; }

    // The route's outcome (marked as read by it); a route not connected, or
    // one that does not read the code, refuses it with what() of the route.
    ReadingOutcome run(Route route, const ReadingContext& context, const BoxReadingState& state = {}) const;
    // The route's outcome, or nothing when it is not connected or does not
    // read the code.
    std::optional<ReadingOutcome> tryRun(Route route, const ReadingContext& context,
                                         const BoxReadingState& state = {}) const;

    // The refusal of a code this screen has no reading for.
    static Refusal unavailable(Route route, const QString& code);

    // Hanging meat weighed again at shipping: the scale's stable net weight
    // is written as the box's shipped weight; true when it was (the reading
    // then reads the box again). Not set: nothing is weighed again.
    std::function<bool(const ReadingContext&, const BoxReadingState&)> pesoExpedidoTendal;
    // A recorded label whose client label is printed now (the client label
    // check box is on); true when one was printed, the orders are then left
    // as they are. Not set: no client label is printed.
    std::function<bool(const ReadingContext&, const ReadingOutcome&)> etiquetaCliente;

private:
    std::map<Route, Handler> m_handlers;
};
