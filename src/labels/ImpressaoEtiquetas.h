#pragma once

#include "EtiquetasExpedicao.h"
#include "LabelNotices.h"
#include "LabelSender.h"
#include "PrinterTransport.h"

struct Session;

// Label printing as a shipping screen holds it: this workstation's printer
// map and time-out, the messages (to the seam's shipping prompt until the
// screen routes `notices.shippingMessage` to its own message screen), the
// sender and the labels of the record-and-field layouts.
struct ImpressaoEtiquetas {
    explicit ImpressaoEtiquetas(Session& session);
    ImpressaoEtiquetas(const ImpressaoEtiquetas&) = delete;
    ImpressaoEtiquetas& operator=(const ImpressaoEtiquetas&) = delete;

    LabelNotices notices;
    PrinterTransport transport;
    LabelSender sender;
    EtiquetasExpedicao etiquetas;
};
