#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

// The operating system's side of label delivery: a device or FIFO opened as
// it is, a raw TCP printer, the print spooler and the folder of this user's
// label files. One implementation per platform (PrinterIo_posix.cpp,
// SpoolerCups.cpp); the rest of the label code does not see the calls.
namespace printerio {

// How a delivery ended. `stage` tells where it stopped: the port could not be
// opened (or the connection made), the label did not get through (written,
// taken by the printer, accepted by the spooler), or the port did not close
// cleanly after the label got through.
struct Result {
    enum class Stage { Done, Open, Write, Close };
    Stage stage = Stage::Done;
    bool timedOut = false;
    QString detail; // the system's reason, for logs and tests
    bool ok() const { return stage == Stage::Done; }
};

// Writes `bytes` to an existing device, FIFO or file (never created nor
// truncated; a file is appended to). A FIFO nobody reads yet, or a device
// that takes no data, is waited for until `deadline`. A terminal gets its
// output processing switched off first, so that the bytes reach the line as
// they are.
Result writeDevice(const QString& path, const QByteArray& bytes, const QDeadlineTimer& deadline);

// Sends `bytes` to a raw printer at host:port, ends the job by closing the
// sending side and waits until the printer closes the connection (it has
// read the whole label then), all before `deadline`.
Result writeSocket(const QString& host, int port, const QByteArray& bytes, const QDeadlineTimer& deadline);

// Submits `bytes` as one raw job to the spooler queue; done when the spooler
// accepted the whole job.
Result submitSpoolerJob(const QString& queue, const QByteArray& bytes, const QString& title,
                        const QDeadlineTimer& deadline);
// The first spooler queue whose name, in upper case, contains `fragment` in
// upper case; else the default queue; empty when there is none (then
// `error` says why when the spooler could not be asked).
QString findSpoolerQueue(const QString& fragment, const QDeadlineTimer& deadline, QString* error = nullptr);

// A folder only this user may enter, below `base` (created when missing).
// Empty, with `error` set, when it cannot be made private (it belongs to
// someone else, or is a link).
QString privateFolder(const QString& base, QString* error = nullptr);

} // namespace printerio
