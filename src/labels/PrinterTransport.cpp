/*
 * Sends one label to the printerio call for its target's kind, with one deadline for the whole
 * delivery. A process-wide mutex makes deliveries from any transport object or thread run one
 * after another.
 */
#include "PrinterTransport.h"

#include "Interaction.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QTextDocument>

namespace {

// One label at a time on this workstation, whatever its port.
QMutex& deliveryLock()
{
    // One function-local static is shared by every PrinterTransport and created on first use.
    static QMutex lock;
    return lock;
}

} // namespace

PrinterTransport::PrinterTransport(seam::Printing& textDevice, int timeoutMs)
    : m_textDevice(textDevice), m_timeoutMs(timeoutMs > 0 ? timeoutMs : PrinterPorts::kDefaultTimeoutMs)
{}

printerio::Result PrinterTransport::deliver(const PrinterTarget& target, const QByteArray& bytes, const QString& text,
                                            const QString& title)
{
    using Stage = printerio::Result::Stage;
    QMutexLocker hold(&deliveryLock());
    // The deadline starts only once the lock is held, so time spent waiting for another delivery
    // is not charged to this one.
    const QDeadlineTimer deadline(m_timeoutMs);
    switch (target.kind) {
    case PrinterTarget::Kind::Device:
        return printerio::writeDevice(target.path, bytes, deadline);
    case PrinterTarget::Kind::Socket:
        return printerio::writeSocket(target.host, target.port, bytes, deadline);
    case PrinterTarget::Kind::Spooler:
        return printerio::submitSpoolerJob(target.queue, bytes, title, deadline);
    case PrinterTarget::Kind::GenericSpooler: {
        QString why;
        const QString queue = printerio::findSpoolerQueue(
            target.queue.isEmpty() ? QStringLiteral("Generic") : target.queue, deadline, &why);
        if (queue.isEmpty())
            return {Stage::Open, deadline.hasExpired(), why};
        return printerio::submitSpoolerJob(queue, bytes, title, deadline);
    }
    case PrinterTarget::Kind::TextDevice: {
        QTextDocument document;
        document.setPlainText(text);
        if (!m_textDevice.print(document, title))
            return {Stage::Write, false, QStringLiteral("a impressora não imprimiu o documento")};
        return {};
    }
    }
    return {Stage::Open, false, QStringLiteral("destino desconhecido")};
}
