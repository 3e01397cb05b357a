#pragma once

#include "LabelDecoder.h"
#include "ShippingMessageHost.h"

#include <QString>

#include <exception>
#include <optional>

// Why a reading ends without its label: the message the shipping messages
// show (text, font size, multi-line style) and, for stock rotation, the
// label details offered with it. A refusal without text ends the reading
// silently (the same label read again within seconds).
struct Refusal {
    QString text;
    int fontSize = 20;
    bool multiLine = false;
    std::optional<LabelDetailsRequest> detalhes; // offer the label details

    bool silent() const { return text.isEmpty(); }
    static Refusal of(const LabelMessage& m) { return {m.text, m.fontSize, m.multiLine, std::nullopt}; }
};

// The readings of other label kinds and modes, which a reading hands a code
// to; ReadingRoutes connects each to its handler.
enum class Route {
    Reversal,          // reversal mode: the box after the common start
    Traceability,      // scale mode with traceability labels: a carcass, traceability or box code
    HookRack,          // a hook-rack code ("G") in scale mode
    Quarters,          // stock control 2: a traceability code while quarters are made at shipping
    TendalWeighing,    // stock control 2: hanging meat whose weight is confirmed is selected for weighing
    TendalPallet,      // a pallet code ("P") of hanging meat
    Pallet,            // a pallet code ("P") of boxes
    LabelLessReversal, // a typed text without layout: the lot of a label-less shipment to reverse
};

// What a reading changed, so that the screen refreshes just that.
struct ReadingChange {
    qint64 sequencialPedido = 0;
    qint64 sequencialItemPedido = 0;
    qint64 idItemPedidoLote = 0; // the new label (a capote's first part)
    QString numeroCaixa;
    bool itemEncerrado = false;
    bool composicao = false;     // the item is a composition: the cursor stays on it
    QString codigoComposicao;    // the composite's product, to go back to
    QString codigoProduto;       // Located: the product whose item takes the box
    bool emitirEtiqueta = false; // the box's product prints a client label per box
};

// The one outcome of a reading. The detail applies it in one place
// (ShippingDetail::aplica): a refusal is shown, a recorded label refreshes
// what it changed, a located box puts the cursor on its item.
class ReadingOutcome {
public:
    enum class Kind {
        Nothing,    // no code, nothing done
        Located,    // the box's product has an item: the cursor goes there
        Recorded,   // the label (a capote's parts) was recorded
        ItemClosed, // the item was closed without the label
        Refused,    // a check refused the label (its message in refusal())
        Declined,   // the reading ended on an answer to one of its questions
        Failed,     // an error broke the reading; nothing of it stayed
    };

    static ReadingOutcome nothing() { return ReadingOutcome(Kind::Nothing); }
    static ReadingOutcome failed() { return ReadingOutcome(Kind::Failed); }
    static ReadingOutcome declined() { return ReadingOutcome(Kind::Declined); }
    static ReadingOutcome refused(Refusal r)
    {
        if (r.silent())
            return declined();
        return ReadingOutcome(Kind::Refused, std::move(r));
    }
    static ReadingOutcome located(const QString& codigoProduto)
    {
        ReadingOutcome o(Kind::Located);
        o.m_change.codigoProduto = codigoProduto;
        return o;
    }
    static ReadingOutcome recorded(ReadingChange c) { return ReadingOutcome(Kind::Recorded, std::move(c)); }
    static ReadingOutcome itemClosed(ReadingChange c) { return ReadingOutcome(Kind::ItemClosed, std::move(c)); }

    Kind kind() const { return m_kind; }
    // A label was recorded (the old screen's "gravou").
    bool gravou() const { return m_kind == Kind::Recorded; }
    // The reading ended on a refusal, an answer or an error (its "vErro").
    bool erro() const { return m_kind == Kind::Refused || m_kind == Kind::Declined || m_kind == Kind::Failed; }
    const Refusal& refusal() const { return m_refusal; }
    const ReadingChange& change() const { return m_change; }

    // The route that read the code, when one did.
    std::optional<Route> rota() const { return m_rota; }
    ReadingOutcome viaRoute(Route r) &&
    {
        m_rota = r;
        return std::move(*this);
    }

    // An error raised after the label was recorded (the pallet's
    // dismantling): the label stays recorded, and the error is presented once
    // the outcome is applied.
    std::exception_ptr erroPosterior() const { return m_erroPosterior; }
    ReadingOutcome withLateError(std::exception_ptr e) &&
    {
        m_erroPosterior = std::move(e);
        return std::move(*this);
    }

private:
    explicit ReadingOutcome(Kind k, ReadingChange c = {}) : m_kind(k), m_change(std::move(c)) {}
    // The refusal built in place: assigned afterwards, GCC's sanitizer build
    // takes the empty optional inside it for an uninitialised one.
    ReadingOutcome(Kind k, Refusal r) : m_kind(k), m_refusal(std::move(r)) {}

    Kind m_kind;
    Refusal m_refusal;
    ReadingChange m_change;
    std::optional<Route> m_rota;
    std::exception_ptr m_erroPosterior;
};
