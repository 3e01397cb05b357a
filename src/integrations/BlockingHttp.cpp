/*
 * Sends one HTTP or HTTPS request and waits for its end in a local event loop, turning the Qt
 * reply into an HttpResponse. send() first refuses a bad address or header bytes. It then builds a
 * request that follows no redirect, skips every cache and verifies https peers, and runs it under
 * two single-shot timers. Last, it sorts the network error into status, timeout, refusal and
 * completeness flags. The manager belongs to the client and serves every call, and each reply is
 * handed to deleteLater before send() returns.
 */
#include "BlockingHttp.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

BlockingHttpClient::BlockingHttpClient() : m_manager(std::make_unique<QNetworkAccessManager>())
{
    // Proxies and caches of the environment have no say: the gateway is
    // reached straight at the configured address, every time.
    m_manager->setProxy(QNetworkProxy::NoProxy);
}

BlockingHttpClient::~BlockingHttpClient() = default;

// Refuses every byte below 0x20 except tab, and DEL (0x7f); bytes from 0x80 up pass, so UTF-8 text
// is accepted. Example: "a\r\nb" fails at the CR. An empty value passes, which is why send() tests
// for an empty name on its own.
bool BlockingHttpClient::isSafeHeaderValue(const QByteArray& value)
{
    for (const char c : value) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && u != '\t') || u == 0x7f)
            return false;
    }
    return true;
}

HttpResponse BlockingHttpClient::send(const HttpRequest& request, const HttpTimeouts& timeouts)
{
    HttpResponse out;
    const QString scheme = request.url.scheme().toLower();
    if (!request.url.isValid() || request.url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // The message drops user info and query, so credentials or tokens written into the URL
        // stay out of it.
        out.error =
            QStringLiteral("Endereço inválido: %1").arg(request.url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery));
        return out;
    }
    // Every header is checked before any is set, so one bad header means nothing is sent at all.
    for (const auto& [name, value] : request.headers) {
        if (name.isEmpty() || !isSafeHeaderValue(name) || !isSafeHeaderValue(value)) {
            out.error = QStringLiteral("Valor inválido para o cabeçalho %1 da requisição.")
                            .arg(QString::fromLatin1(name.left(40)).simplified());
            return out;
        }
    }

    QNetworkRequest req(request.url);
    // With manual redirects, a 3xx comes back as the reply itself.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    if (scheme == QLatin1String("https")) {
        // Starts from the default configuration so that the system's trusted roots apply, then
        // insists on verifying the peer.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        req.setSslConfiguration(tls);
    }
    for (const auto& [name, value] : request.headers)
        req.setRawHeader(name, value);
    // Either field alone is enough to send the header. Example: user "a" and an empty password
    // encode "a:" as "YTo=".
    if (!request.user.isEmpty() || !request.password.isEmpty()) {
        const QByteArray credentials = (request.user + QLatin1Char(':') + request.password).toUtf8().toBase64();
        req.setRawHeader("Authorization", "Basic " + credentials);
    }
    if (!request.contentType.isEmpty())
        req.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);

    // Only "GET" uses get(); every other method, POST included, goes through sendCustomRequest
    // with the body.
    QNetworkReply* reply =
        request.method == "GET" ? m_manager->get(req) : m_manager->sendCustomRequest(req, request.method, request.body);

    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QTimer transfer;
    transfer.setSingleShot(true);
    bool sent = false;
    bool transferExpired = false;
    // The same timer guards two phases. It first runs with connectMs and is then restarted with
    // readMs once the request is sent. Aborting makes the reply finish, and that ends the loop.
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        out.timedOut = true;
        reply->abort();
    });
    // Started only after the request is sent and only when transferMs is positive. transferExpired
    // tells its timeout apart from the read timeout for the message.
    QObject::connect(&transfer, &QTimer::timeout, &loop, [&] {
        out.timedOut = true;
        transferExpired = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::requestSent, &loop, [&] {
        sent = true;
        limit.start(timeouts.readMs);
        if (timeouts.transferMs > 0)
            transfer.start(timeouts.transferMs);
    });
    // Every piece of the reply restarts the wait for the next one.
    const auto progress = [&] {
        // Data that arrives before the request is sent does not extend the connect phase.
        if (sent)
            limit.start(timeouts.readMs);
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, progress);
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, progress);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Example: with connectMs 5000 and readMs 12000, the request must be sent within 5 s, and
    // after that no gap between pieces of the reply may last more than 12 s.
    limit.start(timeouts.connectMs);
    // A reply that is already finished has emitted finished, so exec would only end at a timeout.
    // User input is held back, while repaints go on.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    limit.stop();
    transfer.stop();

    // Stays 0 when no HTTP reply arrived (refused, timed out before headers).
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // After an abort the reply may be closed, and then the body stays empty.
    if (reply->isOpen())
        out.body = reply->readAll();
    out.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    // The content and server error codes are the client's names for an HTTP
    // status outside 2xx: the server did answer. The others are about the
    // connection, the proxy or a reply that broke off.
    const QNetworkReply::NetworkError networkError = reply->error();
    // These codes mean an HTTP status outside 2xx. Example: a 404 gives ContentNotFoundError,
    // which falls in the first range.
    const bool statusError =
        (networkError >= QNetworkReply::ContentAccessDenied && networkError <= QNetworkReply::UnknownContentError) ||
        networkError == QNetworkReply::ProtocolInvalidOperationError ||
        (networkError >= QNetworkReply::InternalServerError && networkError <= QNetworkReply::UnknownServerError);
    out.connectionRefused = networkError == QNetworkReply::ConnectionRefusedError;
    // Example: a 404 gives replyComplete true and ok false, while a timeout gives false even if a
    // status had already arrived.
    out.replyComplete = !out.timedOut && out.status > 0 && (networkError == QNetworkReply::NoError || statusError);
    if (out.timedOut) {
        // The message names the phase that ran out: the connect phase before sending, else the
        // overall transfer limit, else the wait between reads.
        out.error = !sent ? QStringLiteral("Não foi possível conectar ao servidor em %1 ms.").arg(timeouts.connectMs)
                    : transferExpired
                        ? QStringLiteral("O servidor não enviou a resposta completa em %1 ms.").arg(timeouts.transferMs)
                        : QStringLiteral("O servidor não respondeu em %1 ms.").arg(timeouts.readMs);
    } else if (networkError != QNetworkReply::NoError) {
        out.error = reply->errorString();
    } else if (out.status < 200 || out.status > 299) {
        // Reached for a status outside 200–299 with no network error, such as a 3xx, since
        // redirects are not followed.
        out.error = QStringLiteral("O servidor respondeu com o status HTTP %1.").arg(out.status);
    }
    // Success means only that no message was set in the branches above.
    out.ok = out.error.isEmpty();
    // The reply belongs to the manager, so it is released through deleteLater rather than deleted
    // here.
    reply->deleteLater();
    return out;
}
