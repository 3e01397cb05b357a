#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <utility>

class QSslCertificate;
class QSslKey;
class QTcpServer;
class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 that plays a remote service: in tests
// (the NF-e gateway, the integration API), where it runs on the test's own
// thread (the client under test waits for its reply in a local event loop,
// which is also what serves the request), and in the demo's stand-in peers.
//
// Every request is recorded (unless told not to); replies come from a queue,
// then from the default reply, or from a handler that sees the request. Each
// connection serves one request and is closed ("Connection: close"). A
// request larger than the limit is answered 413 without being read on.
class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray target;                                // as sent: path and encoded query
        QString path;                                     // decoded
        QUrlQuery query;                                  // use queryItemValue(name, QUrl::FullyDecoded)
        QList<std::pair<QByteArray, QByteArray>> headers; // in order, names as sent
        QByteArray body;
        // The first header of that name (case-insensitive); null when absent.
        QByteArray header(const QByteArray& name) const;
        QString queryValue(const QString& name) const;
    };

    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/xml; charset=utf-8";
        QList<std::pair<QByteArray, QByteArray>> headers;
        int delayMs = 0; // wait this long before answering
        // Drop the connection instead. Qt's client sends an idempotent
        // request once more when that happens, so it takes a reply of the
        // queue (or handler) again.
        bool closeWithoutAnswer = false;
    };

    explicit LoopbackHttpServer(QObject* parent = nullptr);
    ~LoopbackHttpServer() override;

    // Listens on 127.0.0.1 at that port (0: a free one); false when it
    // cannot (errorString() says why).
    bool listen(quint16 port = 0);
    // The same for https: every connection is a TLS server session that
    // presents the chain (the server's certificate first) and its key.
    bool listenTls(const QList<QSslCertificate>& certificateChain, const QSslKey& key);
    quint16 port() const;
    QString errorString() const;
    QString baseUrl() const; // "http://127.0.0.1:<port>" ("https://..." with TLS)

    void enqueue(const Reply& reply) { m_queue.enqueue(reply); }
    void setDefaultReply(const Reply& reply) { m_default = reply; }
    // When set, answers every request the queue does not.
    std::function<Reply(const Request&)> handler;

    const QList<Request>& requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }
    // A server that runs for long keeps no record of what it served.
    void setKeepRequests(bool keep) { m_keepRequests = keep; }
    // The largest request (head and body) read; 8 MiB unless set.
    void setMaxRequestBytes(qsizetype bytes) { m_maxRequestBytes = bytes; }
    // What connections that never formed an HTTP request sent (a TLS
    // handshake sent to this plain server, for instance); such a connection
    // is dropped at once.
    const QList<QByteArray>& unreadable() const { return m_unreadable; }

    // A port on 127.0.0.1 where nothing listens (connections are refused).
    static quint16 closedPort();

private:
    void accept();
    void read(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Request& request);
    void tooLarge(QTcpSocket* socket);

    class Listener;
    Listener* m_server = nullptr;
    QQueue<Reply> m_queue;
    Reply m_default;
    QList<Request> m_requests;
    QList<QByteArray> m_unreadable;
    bool m_keepRequests = true;
    qsizetype m_maxRequestBytes = 8 * 1024 * 1024;
};
