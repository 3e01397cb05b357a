// Any reply the integration API may send, under any HTTP status: the judging
// gives a clear outcome, never counts a status outside 2xx (or no reply at
// all) as an acceptance, never hands a failure back as the word "OK", and its
// log classification agrees with it. The body also goes through the number
// text of the documents, which must read its own output back unchanged.
//
// Input: byte 0 flags (bit 0 a whole reply arrived, bit 1 connection refused,
// bit 2 timed out, bit 3 judge the status pair, bit 4 the client gave no error
// text), bytes 1-2 the HTTP status (big-endian), the rest the body.

#include "BlockingHttp.h"
#include "IntegrationReply.h"
#include "OrderedJson.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool condition, const char* property, const HttpResponse& response, const IntegrationReply& reply)
{
    if (condition)
        return;
    std::fprintf(stderr, "property broken: %s\nstatus %d, complete %d, body %s\nresult %s\nerror %s\n", property,
                 response.status, int(response.replyComplete), response.body.left(200).toHex().constData(),
                 reply.result.left(200).toUtf8().constData(), reply.error.left(200).toUtf8().constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const std::uint8_t flags = data[0];
    HttpResponse response;
    response.replyComplete = flags & 0x01;
    response.connectionRefused = flags & 0x02;
    response.timedOut = flags & 0x04;
    const bool judge = flags & 0x08;
    response.error = (flags & 0x10) ? QString() : QStringLiteral("falha de rede");
    response.status = (int(data[1]) << 8) | int(data[2]);
    response.body = QByteArray(reinterpret_cast<const char*>(data + 3), qsizetype(size - 3));
    response.ok = response.replyComplete && response.status >= 200 && response.status <= 299;

    const IntegrationReply reply = judgeIntegrationReply(response, judge);
    const bool success = response.replyComplete && response.status >= 200 && response.status <= 299;

    require(!reply.accepted || success, "accepted without a 2xx reply", response, reply);
    require(reply.accepted || reply.result.trimmed() != QLatin1String("OK"), "failure reads as OK", response, reply);
    require(reply.accepted || !reply.error.trimmed().isEmpty(), "failure without a message", response, reply);
    require(reply.accepted || reply.error.trimmed() != QLatin1String("OK"), "failure message reads as OK", response,
            reply);
    require(!reply.accepted || reply.error.isEmpty(), "acceptance with an error", response, reply);
    require(!reply.accepted || !judge || reply.result == QLatin1String("OK"), "judged acceptance is not OK", response,
            reply);
    require(reply.accepted || reply.raises || (!judge && response.replyComplete),
            "failure that neither raises nor leaves the status to the caller", response, reply);
    require(integrationOutcome(reply.logStatus).pendente == !reply.accepted, "log disagrees with the outcome", response,
            reply);

    const std::optional<QString> number = jsonNumberText(QString::fromUtf8(response.body));
    if (number) {
        const std::optional<QString> again = jsonNumberText(*number);
        if (!again || *again != *number) {
            std::fprintf(stderr, "number text not stable: %s -> %s\n", number->toUtf8().constData(),
                         again ? again->toUtf8().constData() : "(refused)");
            std::abort();
        }
        if (QJsonDocument::fromJson("[" + number->toUtf8() + "]").isNull()) {
            std::fprintf(stderr, "number text is not JSON: %s\n", number->toUtf8().constData());
            std::abort();
        }
    }
    return 0;
}
