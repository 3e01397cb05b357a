#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

// What the shipping messages need from the screen that shows them (the
// shipping detail screen implements it). Kept small and widget-free so that
// the messages can be driven without a window.

// The serial barcode reader's answer channel: readers beep when they receive
// the BEL character.
class ReaderFeedback {
public:
    virtual ~ReaderFeedback() = default;
    // The station asked for reader feedback and the reader's port is open.
    virtual bool canBeep() const = 0;
    // Writes to the reader's port; may throw (the messages ignore it).
    virtual void write(const QByteArray& bytes) = 0;
};

// What the label details window lists: the boxes in stock that stock
// rotation expects to leave before the label that was refused.
struct LabelDetailsRequest {
    QString codigoProduto;        // product of the refused label
    QDate dataBase;               // the refused label's date (production or validity)
    qint64 sequencialPedido = 0;  // the selected order
    int habilitaPeps = 0;         // product line: 1 by production date, otherwise by validity
    int codigoEmpresa = 0;        // the manifest's company
    int incluirDevolucaoPeps = 0; // boxes from returns count too
};

class ShippingMessageHost {
public:
    virtual ~ShippingMessageHost() = default;
    // The pallet-reading box is checked: codes are pallet keys.
    virtual bool palletReading() const = 0;
    // Company of the boxes looked up for the product bar.
    virtual int codigoEmpresa() const = 0;
    // Sales parameter EXIBE_OPCAO_NAO_ACEITA_ENCERRA is 1.
    virtual bool exibeOpcaoNaoAceitaEncerra() const = 0;
    // The station's reader kind ("S" serial).
    virtual QString tipoLeitor() const = 0;
    // The serial reader, or null when the screen has none.
    virtual ReaderFeedback* readerFeedback() = 0;
    // Read when the operator asks for the label details.
    virtual LabelDetailsRequest labelDetailsRequest() const = 0;
};
