/*
 * Judges one HTTP response from the integration API and fills an IntegrationReply with four
 * things: whether the peer accepted the document, the text handed to the caller, whether the
 * failure raises, and what the log row records. judgeIntegrationReply follows one of three paths.
 * The first is a response with no complete reply. The second is a non-2xx status. The third is a
 * 2xx body, which is checked for "status" and "message" fields and, when judgeStatus is set,
 * parsed for a top-level "status" of "OK". Error texts for callers are built by
 * integrationErrorJson through OrderedJson, so their key order stays fixed. integrationOutcome
 * turns a logged status into the log's situation texts and pending flag.
 */
#include "IntegrationReply.h"

#include "OrderedJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

namespace {

bool isSuccessStatus(int status)
{
    // Inclusive 2xx range, so 200 and 299 count as success and 300 does not.
    return status >= 200 && status <= 299;
}

// A text a caller could take for the acceptance word.
bool looksAccepted(const QString& text)
{
    // Compared after trimming, so " OK\n" counts; the comparison is case-sensitive, so "ok" does
    // not.
    return text.trimmed() == QLatin1String("OK");
}

QString statusMessage(int status)
{
    return QStringLiteral("O servidor respondeu com o status HTTP %1.").arg(status);
}

// The reply's message pair as text: a string as it is, any other value as
// its JSON text; empty when there is none.
QString messageText(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    if (value.isUndefined() || value.isNull())
        return QString();
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Any remaining number is written with up to 15 significant digits: 3.0 becomes "3" and 0.1
    // becomes "0.1".
    return QString::number(value.toDouble(), 'g', 15);
}

// Shared by both ways a 2xx body can miss the expected fields. It raises with the fixed message,
// hands back and logs the body unchanged, and classifies the row as kStatusFalhaSemResposta.
void unexpectedReply(IntegrationReply& out, const QString& reply)
{
    out.error = integrationUnexpectedJsonMessage();
    out.result = reply;
    out.raises = true;
    out.logStatus = kStatusFalhaSemResposta;
    out.logReply = reply;
    out.logMessage = out.error;
}

} // namespace

QString integrationErrorJson(const QString& message)
{
    // The pairs are written in insertion order (errorCode, status, message), so every error object
    // has the same byte layout.
    OrderedJson error = OrderedJson::object();
    error.insert(QStringLiteral("errorCode"), OrderedJson::string(QStringLiteral("404")));
    error.insert(QStringLiteral("status"), OrderedJson::string(QStringLiteral("Erro")));
    error.insert(QStringLiteral("message"), OrderedJson::string(message));
    return QString::fromUtf8(error.toCompactJson());
}

QString integrationUnexpectedJsonMessage()
{
    return QStringLiteral("Atenção Json fora do padrão esperado pelo Tolvanic ERP! Campos esperados: status e "
                          "message, por favor verifique!");
}

IntegrationOutcome integrationOutcome(int status)
{
    const QString pendencias = QStringLiteral("Integração com pendências");
    // Statuses 300–414 are client-pending and 500–511 are server-pending. Because
    // kStatusFalhaSemResposta is 404, it is logged as "Integração Pendente (Cliente)". Statuses
    // 100–199, 415–499 and 512 upward fall through to "ERRO DESCONHECIDO".
    if (isSuccessStatus(status))
        return {QStringLiteral("Integração Concluida"), QStringLiteral("Integração OK"), false};
    if (status >= 300 && status <= 414)
        return {QStringLiteral("Integração Pendente (Cliente)"), pendencias, true};
    if (status >= 500 && status <= 511)
        return {QStringLiteral("Integração Pendente (Servidor)"), pendencias, true};
    if (status == kStatusConexaoRecusada)
        return {QStringLiteral("Conexão Recusada (Servidor não está online)"), QStringLiteral("Não Houve Integração"),
                true};
    return {QStringLiteral("ERRO DESCONHECIDO"), pendencias, true};
}

IntegrationReply judgeIntegrationReply(const HttpResponse& response, bool judgeStatus)
{
    IntegrationReply out;
    if (!response.replyComplete) {
        // No answer: the connection failed, timed out or broke off.
        out.error =
            response.error.trimmed().isEmpty() ? QStringLiteral("O servidor não respondeu.") : response.error.trimmed();
        out.result = integrationErrorJson(out.error);
        out.raises = true;
        // Only a refused connection gets its own log status; timeouts and broken connections are
        // all logged under kStatusFalhaSemResposta.
        out.logStatus = response.connectionRefused ? kStatusConexaoRecusada : kStatusFalhaSemResposta;
        out.logReply = out.result;
    } else if (!isSuccessStatus(response.status)) {
        // Whatever its body says, an error status is not an acceptance.
        const QString body = QString::fromUtf8(response.body);
        // An empty body or a bare "OK" would mislead under an error status, so it is replaced by
        // an error object. For example, a 500 with body "OK" gives the message "O servidor
        // respondeu com o status HTTP 500.". The log keeps the raw body as its reply and the
        // object as its message.
        if (body.trimmed().isEmpty() || looksAccepted(body)) {
            // Only a 403 with an empty body gets the permission text; a 403 whose body is "OK"
            // gets the generic status message.
            out.result = response.status == 403 && body.trimmed().isEmpty()
                             ? integrationErrorJson(QStringLiteral("403 : Permissão negada"))
                             : integrationErrorJson(statusMessage(response.status));
            out.logMessage = out.result;
        } else {
            out.result = body;
        }
        out.error = out.result;
        // Raises only when the status is being judged; otherwise the caller inspects the result
        // and status itself.
        out.raises = judgeStatus;
        out.logStatus = response.status;
        out.logReply = body;
    } else {
        QString reply = QString::fromUtf8(response.body);
        // Only the first quoted "mensagem" is renamed, wherever it occurs in the text; 10 is the
        // length of the quoted word.
        const qsizetype at = reply.indexOf(QLatin1String("\"mensagem\""));
        if (at >= 0)
            reply.replace(at, 10, QStringLiteral("\"message\""));
        // A plain substring test: the words "status" and "message" appearing anywhere, even inside
        // values, pass it.
        const bool standard = reply.contains(QLatin1String("status")) && reply.contains(QLatin1String("message"));
        if (!standard) {
            unexpectedReply(out, reply);
        } else if (!judgeStatus) {
            out.accepted = true;
            out.result = reply;
            out.logStatus = response.status;
            out.logReply = reply;
        } else {
            // Even if the body does not parse, doc.object() still yields an empty object, so the
            // contains test simply fails.
            QJsonParseError parseError;
            const QJsonDocument doc = QJsonDocument::fromJson(reply.toUtf8(), &parseError);
            const QJsonObject object = doc.object();
            if (parseError.error != QJsonParseError::NoError || !doc.isObject() ||
                !object.contains(QLatin1String("status"))) {
                unexpectedReply(out, reply);
            } else {
                const QJsonValue status = object.value(QLatin1String("status"));
                // Only the string "OK" accepts; a numeric status or "ok" is a refusal. The caller
                // then gets "OK" rather than the body.
                if (status.isString() && status.toString() == QLatin1String("OK")) {
                    out.accepted = true;
                    out.result = QStringLiteral("OK");
                    out.logStatus = response.status;
                    out.logReply = reply;
                } else {
                    QString message = messageText(object.value(QLatin1String("message")));
                    // For example, {"status":"ERRO","message":"OK"} yields "O servidor não aceitou
                    // o documento (status ERRO).", and a status with no text shows "vazio".
                    if (message.trimmed().isEmpty() || looksAccepted(message))
                        message =
                            QStringLiteral("O servidor não aceitou o documento (status %1).")
                                .arg(messageText(status).isEmpty() ? QStringLiteral("vazio") : messageText(status));
                    out.error = message;
                    out.result = integrationErrorJson(message);
                    out.raises = true;
                    // A 2xx refused for its content is logged like a failure without a reply.
                    out.logStatus = kStatusFalhaSemResposta;
                    out.logReply = reply;
                    out.logMessage = message;
                }
            }
        }
    }
    // A failure never reads as the acceptance word, whatever the peer sent.
    if (!out.accepted) {
        // This applies across every branch: a blank or "OK" error becomes the status message, and
        // a result reading "OK" becomes an error object carrying that message.
        if (looksAccepted(out.error) || out.error.trimmed().isEmpty())
            out.error = statusMessage(response.status);
        if (looksAccepted(out.result))
            out.result = integrationErrorJson(out.error);
    }
    return out;
}
