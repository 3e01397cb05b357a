#pragma once

#include "PrinterIo.h"
#include "PrinterPorts.h"

#include <QByteArray>
#include <QString>

namespace seam {
class Printing;
}

// Delivers one finished label to where its port leads and tells how it went.
// A delivery is checked to its end (every byte written, the printer's
// connection closed by the printer, the spooler's job accepted, the text
// document printed) and gives up after the workstation's time-out.
// Deliveries never overlap: a second label waits until the first one's
// delivery has ended, its connection closed.
class PrinterTransport {
public:
    PrinterTransport(seam::Printing& textDevice, int timeoutMs);

    int timeoutMs() const { return m_timeoutMs; }

    // `bytes` go to a device, a raw printer or a spooler queue; `text` is what
    // the text device prints (the same label as a text document).
    printerio::Result deliver(const PrinterTarget& target, const QByteArray& bytes, const QString& text,
                              const QString& title);

private:
    seam::Printing& m_textDevice;
    int m_timeoutMs;
};
