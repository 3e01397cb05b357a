// expedicao-integration-peer: stands in, on loopback, for the outside system
// that the plant's integration API notifies (the shipping document of a
// closed load, its deletion when the closing is reversed), for the demo and
// the tests.
//
//   EXPEDICAO_WEBHOOK_PASSWORD=... expedicao-integration-peer --port 18081
//       --log .run/integracao.log --refuse-file .run/integracao-recusar
//
// Every document it takes is appended to the log file (method, path, the
// delivery's Idempotency-Key and the JSON body, indented in its own order)
// and answered {"status":"OK","message":...}, the reply the module counts as
// accepted. While the refuse file exists, every document is refused with
// {"status":"Erro","message":<its first line>}. A delivery repeated with the
// key of one already accepted is answered OK again and logged as a repeat.
//
// Requests must carry the API user's Basic credentials; the password is read
// from the environment, never from the command line. The program prints
// "READY <port>" once it listens, then one line per request.

#include "LoopbackHttpServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cstdio>

namespace {

// The JSON text indented, members kept in the order they came in (a parsed
// object would sort them). Only for text that parses as JSON.
QByteArray indented(const QByteArray& json)
{
    QByteArray out;
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    const auto newline = [&] { out += '\n' + QByteArray(depth * 4, ' '); };
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json.at(i);
        if (inString) {
            out += c;
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            out += c;
            break;
        case '{':
        case '[': {
            out += c;
            // An empty object or array stays on its line.
            qsizetype next = i + 1;
            while (next < json.size() && QChar::isSpace(uchar(json.at(next))))
                ++next;
            if (next < json.size() && (json.at(next) == '}' || json.at(next) == ']')) {
                out += json.at(next);
                i = next;
                break;
            }
            ++depth;
            newline();
            break;
        }
        case '}':
        case ']':
            --depth;
            newline();
            out += c;
            break;
        case ',':
            out += c;
            newline();
            break;
        case ':':
            out += ": ";
            break;
        case ' ':
        case '\t':
        case '\r':
        case '\n':
            break;
        default:
            out += c;
        }
    }
    return out;
}

bool sameSecret(const QByteArray& given, const QByteArray& expected)
{
    if (given.size() != expected.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < given.size(); ++i)
        diff |= static_cast<unsigned char>(given.at(i) ^ expected.at(i));
    return diff == 0;
}

LoopbackHttpServer::Reply json(int status, const QString& situation, const QString& message)
{
    LoopbackHttpServer::Reply r;
    r.status = status;
    r.contentType = "application/json; charset=utf-8";
    r.body = QJsonDocument(QJsonObject{{QStringLiteral("status"), situation}, {QStringLiteral("message"), message}})
                 .toJson(QJsonDocument::Compact);
    return r;
}

void say(const QString& line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

// Why documents are refused now; empty when they are taken. The file's first
// line is the message; an empty file gives a message of ours.
QString refusal(const QString& refuseFile)
{
    if (refuseFile.isEmpty())
        return QString();
    QFile file(refuseFile);
    if (!file.exists())
        return QString();
    QString message;
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        message = QString::fromUtf8(file.readLine(1000)).trimmed();
    return message.isEmpty() ? QStringLiteral("Documento recusado pelo sistema de destino.") : message;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral(
        "Plays the outside system of the integration API on 127.0.0.1: takes JSON documents, logs them to a file "
        "and refuses them while the refuse file exists."));
    args.addHelpOption();
    args.addOptions({
        {QStringLiteral("port"), QStringLiteral("Listen on 127.0.0.1:port (0: any free port)."), QStringLiteral("port"),
         QStringLiteral("0")},
        {QStringLiteral("log"), QStringLiteral("File the documents received are appended to."), QStringLiteral("file")},
        {QStringLiteral("refuse-file"), QStringLiteral("While this file exists, documents are refused."),
         QStringLiteral("file")},
        {QStringLiteral("user"), QStringLiteral("The API user (expedicao)."), QStringLiteral("name"),
         QStringLiteral("expedicao")},
        {QStringLiteral("password-variable"),
         QStringLiteral("Environment variable that holds the user's password (EXPEDICAO_WEBHOOK_PASSWORD)."),
         QStringLiteral("name"), QStringLiteral("EXPEDICAO_WEBHOOK_PASSWORD")},
    });
    args.process(app);

    const QString variable = args.value(QStringLiteral("password-variable"));
    const QByteArray password = qgetenv(variable.toLocal8Bit().constData());
    if (password.isEmpty()) {
        std::fprintf(stderr, "expedicao-integration-peer: the password is not set (environment variable %s)\n",
                     variable.toLocal8Bit().constData());
        return 2;
    }
    const QByteArray credentials = "Basic " + (args.value(QStringLiteral("user")).toUtf8() + ':' + password).toBase64();
    if (!args.isSet(QStringLiteral("log"))) {
        std::fprintf(stderr, "expedicao-integration-peer: --log is needed\n");
        return 2;
    }
    QFile log(args.value(QStringLiteral("log")));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) {
        std::fprintf(stderr, "expedicao-integration-peer: %s: %s\n", log.fileName().toLocal8Bit().constData(),
                     log.errorString().toLocal8Bit().constData());
        return 2;
    }
    const QString refuseFile = args.value(QStringLiteral("refuse-file"));
    QSet<QByteArray> accepted; // Idempotency-Keys of the deliveries taken

    LoopbackHttpServer server;
    server.setKeepRequests(false);
    server.handler = [&](const LoopbackHttpServer::Request& request) {
        const QString what = QStringLiteral("%1 %2").arg(QString::fromLatin1(request.method), request.path);
        const QByteArray key = request.header("Idempotency-Key");
        const auto record = [&](const QString& outcome, const QByteArray& body) {
            QByteArray entry = QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8() + "  " + what.toUtf8();
            if (!key.isEmpty())
                entry += "  Idempotency-Key: " + key;
            entry += "  -> " + outcome.toUtf8() + '\n';
            if (!body.isEmpty())
                entry += body + '\n';
            log.write(entry + '\n');
            log.flush();
            say(what + QStringLiteral(" -> ") + outcome);
        };

        if (!sameSecret(request.header("Authorization"), credentials)) {
            record(QStringLiteral("401, wrong or missing credentials"), QByteArray());
            LoopbackHttpServer::Reply r =
                json(401, QStringLiteral("Erro"), QStringLiteral("Usuário ou senha inválidos."));
            r.headers.append(std::pair<QByteArray, QByteArray>("WWW-Authenticate", "Basic realm=\"Integracao\""));
            return r;
        }
        QJsonParseError parse{};
        if (!request.body.isEmpty()) {
            const QJsonDocument document = QJsonDocument::fromJson(request.body, &parse);
            if (parse.error != QJsonParseError::NoError || !document.isObject()) {
                record(QStringLiteral("400, not a JSON object"), request.body.left(2000));
                return json(400, QStringLiteral("Erro"),
                            QStringLiteral("O documento não é um objeto JSON válido: %1 (posição %2).")
                                .arg(parse.error != QJsonParseError::NoError ? parse.errorString()
                                                                             : QStringLiteral("não é um objeto"))
                                .arg(parse.offset));
            }
        }
        const QByteArray body = request.body.isEmpty() ? QByteArray() : indented(request.body);
        if (!key.isEmpty() && accepted.contains(key)) {
            record(QStringLiteral("OK, a repeat of a delivery already taken"), QByteArray());
            return json(200, QStringLiteral("OK"), QStringLiteral("Documento já recebido."));
        }
        if (const QString reason = refusal(refuseFile); !reason.isEmpty()) {
            record(QStringLiteral("refused: ") + reason, body);
            return json(200, QStringLiteral("Erro"), reason);
        }
        if (!key.isEmpty())
            accepted.insert(key);
        record(QStringLiteral("OK"), body);
        return json(200, QStringLiteral("OK"), QStringLiteral("Documento recebido."));
    };
    if (!server.listen(quint16(args.value(QStringLiteral("port")).toUInt()))) {
        std::fprintf(stderr, "expedicao-integration-peer: cannot listen on 127.0.0.1:%s: %s\n",
                     args.value(QStringLiteral("port")).toLocal8Bit().constData(),
                     server.errorString().toLocal8Bit().constData());
        return 1;
    }
    say(QStringLiteral("READY %1").arg(server.port()));
    return QCoreApplication::exec();
}
