/*
 * Serves one HTTP/1.1 request per loopback connection. Listener accepts plain or TLS sockets, and
 * accept() wires each socket's readyRead and disconnected signals. read() gathers bytes in a
 * dynamic property on the socket until a whole head and body are in; answer() then takes a reply
 * from the queue, the handler or the default and writes it, possibly after a timer. Per-connection
 * state lives in two socket properties, the buffer and a done flag, and once the flag is set later
 * bytes are discarded. Bytes that never form a request, and requests the peer cuts off, end up in
 * m_unreadable.
 */
#include "LoopbackHttpServer.h"

#include <QHostAddress>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace {

// Dynamic property names set on each socket: the bytes received so far, and whether the connection
// has already been answered or rejected, so this state is freed with the socket.
const char* const kBuffer = "loopbackHttpBuffer";
const char* const kDone = "loopbackHttpDone";

// Reason phrase for the status line; a code not listed here gets the word "Status" rather than an
// empty phrase.
QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Content Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

// The listening socket; with a certificate set, each connection it accepts
// is a TLS session started as a server.
class LoopbackHttpServer::Listener : public QTcpServer {
public:
    using QTcpServer::QTcpServer;
    // Set only by listenTls; an empty chain keeps the listener plain, and baseUrl reads the same
    // test to pick the scheme.
    QList<QSslCertificate> chain;
    QSslKey key;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        // Without a chain the base class creates an ordinary QTcpSocket for the descriptor.
        if (chain.isEmpty()) {
            QTcpServer::incomingConnection(descriptor);
            return;
        }
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setLocalCertificateChain(chain);
        socket->setPrivateKey(key);
        // In server mode VerifyNone means the client is not asked for a certificate.
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        // Queued before the handshake starts; a QSslSocket emits readyRead only for decrypted
        // data, so read() never sees handshake bytes.
        addPendingConnection(socket);
        socket->startServerEncryption();
    }
};

QByteArray LoopbackHttpServer::Request::header(const QByteArray& name) const
{
    for (const auto& [n, v] : headers)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return QByteArray();
}

QString LoopbackHttpServer::Request::queryValue(const QString& name) const
{
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

LoopbackHttpServer::LoopbackHttpServer(QObject* parent) : QObject(parent), m_server(new Listener(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::accept);
}

LoopbackHttpServer::~LoopbackHttpServer() = default;

bool LoopbackHttpServer::listen(quint16 port)
{
    // Only the loopback interface is bound, so other hosts cannot connect.
    return m_server->listen(QHostAddress::LocalHost, port);
}

bool LoopbackHttpServer::listenTls(const QList<QSslCertificate>& certificateChain, const QSslKey& key)
{
    if (certificateChain.isEmpty() || key.isNull())
        return false;
    m_server->chain = certificateChain;
    m_server->key = key;
    // A TLS server always takes a free port; port() tells which one.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 LoopbackHttpServer::port() const
{
    return m_server->serverPort();
}

QString LoopbackHttpServer::errorString() const
{
    return m_server->errorString();
}

QString LoopbackHttpServer::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(m_server->chain.isEmpty() ? QStringLiteral("http") : QStringLiteral("https"))
        .arg(port());
}

quint16 LoopbackHttpServer::closedPort()
{
    // Binds a free port and releases it at once, so nothing listens there right afterwards; when
    // even the probe cannot listen, port 1 is returned.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 1;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void LoopbackHttpServer::accept()
{
    // Drains every pending connection, since one newConnection signal may stand for several.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        // With the socket as context, this connection goes away when the socket is deleted;
        // leftover bytes of a connection that closed before its request was complete are kept as
        // unreadable.
        connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            const QByteArray rest = socket->property(kBuffer).toByteArray();
            if (!rest.isEmpty() && !socket->property(kDone).toBool())
                m_unreadable.append(rest);
            socket->deleteLater();
        });
    }
}

void LoopbackHttpServer::read(QTcpSocket* socket)
{
    // After an answer or a rejection, further bytes are read and dropped so they do not pile up in
    // the socket.
    if (socket->property(kDone).toBool()) {
        socket->readAll();
        return;
    }
    // The whole buffer is parsed again on each chunk, so a head split across reads is found once
    // its blank line arrives.
    QByteArray buffer = socket->property(kBuffer).toByteArray() + socket->readAll();
    socket->setProperty(kBuffer, buffer);
    // A request starts with its method's name; anything else (a TLS
    // handshake sent to this plain server, for instance) is not HTTP.
    if (!buffer.isEmpty() && !(buffer.at(0) >= 'A' && buffer.at(0) <= 'Z')) {
        m_unreadable.append(buffer);
        socket->setProperty(kDone, true);
        socket->abort();
        return;
    }

    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        if (buffer.size() > m_maxRequestBytes)
            tooLarge(socket);
        return;
    }
    // Lines end in CRLF; splitting on LF and trimming removes the CR.
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    // Rejects anything but three space-separated parts ending in an HTTP version, such as "GET /a
    // HTTP/1.1".
    if (requestLine.size() != 3 || !requestLine.at(2).startsWith("HTTP/")) {
        m_unreadable.append(buffer);
        socket->setProperty(kDone, true);
        socket->abort();
        return;
    }
    Request request;
    request.method = requestLine.at(0);
    request.target = requestLine.at(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    // A missing or non-numeric Content-Length reads as 0, giving no body. Example: a blank line
    // found at 33 with Content-Length 5 needs 33 + 4 + 5 = 42 bytes buffered before the request is
    // complete.
    const qsizetype length = request.header("Content-Length").toLongLong();
    if (length < 0 || headEnd + 4 + length > m_maxRequestBytes) {
        tooLarge(socket);
        return;
    }
    if (buffer.size() < headEnd + 4 + length)
        return; // the body is still on its way
    request.body = buffer.mid(headEnd + 4, length);
    // The target is origin-form (path and query), so a loopback origin is put in front to let QUrl
    // split it.
    const QUrl url = QUrl::fromEncoded(QByteArray("http://127.0.0.1") + request.target);
    request.path = url.path(QUrl::FullyDecoded);
    request.query = QUrlQuery(url);
    // Marked done before answering, so bytes arriving while a delayed reply waits are dropped.
    socket->setProperty(kDone, true);
    socket->setProperty(kBuffer, QByteArray());
    if (m_keepRequests)
        m_requests.append(request);
    answer(socket, request);
}

void LoopbackHttpServer::tooLarge(QTcpSocket* socket)
{
    socket->setProperty(kDone, true);
    socket->setProperty(kBuffer, QByteArray());
    // Answered at once, without reading the rest; disconnectFromHost lets the write finish before
    // the connection closes.
    socket->write("HTTP/1.1 413 Content Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
}

void LoopbackHttpServer::answer(QTcpSocket* socket, const Request& request)
{
    const Reply reply = !m_queue.isEmpty() ? m_queue.dequeue() : handler ? handler(request) : m_default;
    // The socket may be gone or closed when a delayed reply fires, so send checks the guard and
    // the connection state first.
    QPointer<QTcpSocket> guarded(socket);
    const auto send = [guarded, reply] {
        if (!guarded || guarded->state() != QAbstractSocket::ConnectedState)
            return;
        if (reply.closeWithoutAnswer) {
            guarded->abort();
            return;
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reason(reply.status) + "\r\n";
        if (!reply.contentType.isEmpty())
            out += "Content-Type: " + reply.contentType + "\r\n";
        for (const auto& [name, value] : reply.headers)
            out += name + ": " + value + "\r\n";
        // Content-Length and Connection are always appended after the reply's own headers.
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
        out += reply.body;
        guarded->write(out);
        guarded->disconnectFromHost();
    };
    // With the socket as the timer's context, the timer is cancelled if the socket is deleted
    // first.
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, socket, send);
    else
        send();
}
