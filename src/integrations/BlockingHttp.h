#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <utility>

class QNetworkAccessManager;

// Time limits of one request. `connectMs` covers reaching the server and, for
// https, the TLS handshake, until the request has been sent; `readMs` is the
// longest wait for the next bytes of the reply after that; `transferMs`, when
// positive, the longest time from the request sent to the whole reply read
// (a server that sends its reply a byte at a time cannot hold the caller).
struct HttpTimeouts {
    int connectMs = 5000;
    int readMs = 12000;
    int transferMs = 0;
};

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    // Extra headers, sent as given. A value with a control character (a line
    // break would start a header of its own) makes send() refuse the request.
    QList<std::pair<QByteArray, QByteArray>> headers;
    // HTTP Basic credentials, sent with the first request rather than after a
    // challenge; no credentials when both are empty.
    QString user;
    QString password;
    QByteArray body;
    QByteArray contentType;
};

struct HttpResponse {
    // A reply with a 2xx status arrived in full.
    bool ok = false;
    int status = 0;  // 0 when no reply arrived
    QByteArray body; // also kept for error statuses
    QByteArray contentType;
    bool timedOut = false;
    // Nothing listens at the address (the connection was refused).
    bool connectionRefused = false;
    // A whole HTTP reply arrived, whatever its status: the server answered.
    // False when the connection failed, timed out or broke off mid-reply.
    bool replyComplete = false;
    // Why the request failed, for the user and the logs; never carries the
    // credentials.
    QString error;
};

// One HTTP request at a time, blocking for its caller: the request runs in a
// local event loop, so the screen keeps repainting while the caller waits
// (user input waits until the request is over, so no other action can start
// meanwhile). Redirects are not followed (credentials never travel to a host
// nobody configured); https servers are verified against the system's
// trusted roots.
class BlockingHttpClient {
public:
    BlockingHttpClient();
    ~BlockingHttpClient();
    BlockingHttpClient(const BlockingHttpClient&) = delete;
    BlockingHttpClient& operator=(const BlockingHttpClient&) = delete;

    HttpResponse send(const HttpRequest& request, const HttpTimeouts& timeouts);

    // Whether a header value can be sent as it is.
    static bool isSafeHeaderValue(const QByteArray& value);

private:
    std::unique_ptr<QNetworkAccessManager> m_manager;
};
