#pragma once

#include "ReadingContext.h"
#include "ReadingOutcome.h"

// What the detail screen hands a read code to, once its entry points have
// decoded the code's kind (ShippingDetail::EditCodBarraExit,
// ExecutaLeituraManual). Each call takes the reading's context and returns
// its one outcome, which the detail applies. The box reading is the one
// reader of the screen (BoxReading); tests put a scripted one in its place.
// Pallets and the reversal of label-less shipments are routes
// (ReadingRoutes), not readers.
class LabelReader {
public:
    virtual ~LabelReader() = default;

    // The item of the box with this number (context.codigo): Located when the
    // order has an item of its product and the item under the cursor does not
    // take it, Refused when the order has none, Nothing when the box is
    // unknown, already shipped or already on the right item.
    virtual ReadingOutcome selecionaItem(const ReadingContext& context) = 0;

    // A code read by the barcode field or the serial reader, already cut down
    // to its box number: the checks a read label passes before the box
    // reading (sale blocks of the box, a third party's composite reception,
    // the routes of traceability and hook-rack codes), then the box reading.
    virtual ReadingOutcome codigoLido(const ReadingContext& context) = 0;

    // The box reading on the code as it stands (a typed label arrives whole;
    // the reading cuts its box number).
    virtual ReadingOutcome caixa(const ReadingContext& context) = 0;
};
