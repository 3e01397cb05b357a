// Raw print jobs through CUPS (the print spooler of Linux workstations).
#include "PrinterIo.h"

#include <cups/cups.h>

#include <memory>

namespace printerio {
namespace {

using Stage = Result::Stage;

QString lastCupsError()
{
    return QString::fromUtf8(cupsLastErrorString());
}

struct HttpClose {
    void operator()(http_t* http) const { httpClose(http); }
};
using Connection = std::unique_ptr<http_t, HttpClose>;

int msLeft(const QDeadlineTimer& deadline)
{
    const qint64 ms = deadline.remainingTime();
    // Same conversion as remainingMs: a deadline that never expires becomes one hour, and longer
    // waits are capped there.
    return ms < 0 ? 60 * 60 * 1000 : int(std::min<qint64>(ms, 60 * 60 * 1000));
}

// A connection to the spooler of this workstation (CUPS_SERVER or the
// client's configuration) that gives up when the deadline passes.
Connection connectSpooler(const QDeadlineTimer& deadline)
{
    int cancel = 0;
    // The connect time-out is the remaining milliseconds, at least 1, so an expired deadline still
    // gets one attempt. httpSetTimeout then bounds later exchanges in seconds, at least 1: 2500 ms
    // left gives 2.5 s.
    Connection http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                 std::max(1, msLeft(deadline)), &cancel));
    if (http)
        httpSetTimeout(http.get(), std::max(1.0, msLeft(deadline) / 1000.0), nullptr, nullptr);
    return http;
}

} // namespace

Result submitSpoolerJob(const QString& queue, const QByteArray& bytes, const QString& title,
                        const QDeadlineTimer& deadline)
{
    // Streams the job: create it, start one raw document marked as the last, write every byte,
    // then finish.
    Connection http = connectSpooler(deadline);
    if (!http)
        return {Stage::Open, deadline.hasExpired(), lastCupsError()};
    const QByteArray name = queue.toUtf8();
    const QByteArray docName = title.toUtf8();
    const int job = cupsCreateJob(http.get(), name.constData(), docName.constData(), 0, nullptr);
    if (job <= 0)
        return {Stage::Open, deadline.hasExpired(), lastCupsError()};
    // Once a job exists, a failure to start the document or write the data cancels it so no
    // partial job stays queued; a failure at finish returns without cancelling.
    auto abandon = [&](const QString& why) {
        cupsCancelJob2(http.get(), name.constData(), job, 0);
        return Result{Stage::Write, deadline.hasExpired(), why};
    };
    if (cupsStartDocument(http.get(), name.constData(), job, docName.constData(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE)
        return abandon(lastCupsError());
    if (cupsWriteRequestData(http.get(), bytes.constData(), size_t(bytes.size())) != HTTP_STATUS_CONTINUE)
        return abandon(lastCupsError());
    if (cupsFinishDocument(http.get(), name.constData()) != IPP_STATUS_OK)
        return {Stage::Write, deadline.hasExpired(), lastCupsError()};
    return {};
}

QString findSpoolerQueue(const QString& fragment, const QDeadlineTimer& deadline, QString* error)
{
    Connection http = connectSpooler(deadline);
    if (!http) {
        if (error)
            *error = lastCupsError();
        return {};
    }
    cups_dest_t* dests = nullptr;
    // The count is 0 when the list could not be fetched; lastCupsError then explains why.
    const int count = cupsGetDests2(http.get(), &dests);
    const QString wanted = fragment.toUpper();
    QString chosen;
    QString byDefault;
    for (int i = 0; i < count; ++i) {
        const QString destName = QString::fromUtf8(dests[i].name);
        // Instances of a queue are skipped, so only the queues themselves are matched.
        if (dests[i].instance)
            continue;
        // The first match in the spooler's order wins, and the default queue is remembered in the
        // same pass as the fallback.
        if (chosen.isEmpty() && destName.toUpper().contains(wanted))
            chosen = destName;
        if (dests[i].is_default && byDefault.isEmpty())
            byDefault = destName;
    }
    // The names were already copied into QStrings, so the list may be freed here.
    cupsFreeDests(count, dests);
    if (chosen.isEmpty())
        chosen = byDefault;
    if (chosen.isEmpty() && error)
        *error = count == 0 ? lastCupsError() : QStringLiteral("nenhuma fila padrão");
    return chosen;
}

} // namespace printerio
