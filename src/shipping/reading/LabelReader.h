#pragma once

#include <QString>

// The readings a label is handed to once the barcode field (or the manual
// shipping screen) has decoded its kind: the box reading with its checks,
// the item selection on the grid, the pallet readings and the reversal of a
// label-less shipment. The detail screen holds one (ShippingDetail::
// readingChain); while none is set, a code is decoded and nothing else
// happens.
//
// Every method works on the detail screen's state (CodBarra, vErro, gravou,
// the check boxes in `controls`...) and shows its own refusals through the
// shipping messages. None of them empties the barcode field: the caller does
// that after every reading.
class ReadingChain {
public:
    virtual ~ReadingChain() = default;

    // Positions the items grid on the product of the box with this number.
    // Does nothing when the box is unknown or already shipped. When the
    // box's product is not in the selected order it shows why and sets
    // detail.vErro: the caller then ends the reading.
    virtual void SetaItemPedido(const QString& numeroCaixa) = 0;

    // A code read by the barcode field or the serial reader, already cut down
    // to its box number, in detail.CodBarra: the checks a read label passes
    // before the box reading (sale blocks of the box, third-party composite
    // reception, routing of traceability "R" and hook-rack "G" codes by the
    // screen's mode), then the box reading itself.
    virtual void leituraCodigoLido() = 0;

    // The box reading on detail.CodBarra as it stands (a typed label arrives
    // whole; its box number is decoded by the reading).
    virtual void leituraCaixa() = 0;

    // A pallet code ("P" + key) read as a pallet of hanging meat; false when
    // the code is not one, and the pallet of boxes is tried next.
    virtual bool leituraPalletTendal(const QString& code) = 0;

    // A pallet code read as a pallet of boxes: each box through the box
    // reading (LabelDecoder::palletBoxes gives the pallet's boxes and the
    // refusals of an unknown or empty pallet).
    virtual void leituraPallet(const QString& code) = 0;

    // A typed text that matches no barcode layout, tried as the lot key of a
    // label-less shipment to reverse; false when it is none (the caller then
    // shows the missing-layout message).
    virtual bool estornoSemEtiqueta(const QString& loteKey) = 0;
};
