// expedicao-nfe-gateway: stands in for the company's NF-e gateway ("Manager
// eDoc") on loopback, for the demo and the tests. It answers the taxpayer
// registration lookup (GET /ManagerAPIWeb/nfe/conscad) from a file of
// registrations, as the state registry would: the registration found
// ("111", with its situation "cSit": 1 active, anything else not), or the
// CNPJ not registered as a taxpayer in that state ("259").
//
//   EXPEDICAO_NFE_PASSWORD=... expedicao-nfe-gateway --port 18080 --registry cadastros-demo.tsv
//
// Every request must carry the gateway user's Basic credentials; the password
// is read from the environment, never from the command line (where every
// user of the machine could read it). The program prints "READY <port>" once
// it listens, then one line per request.

#include "LoopbackHttpServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamWriter>

#include <cstdio>

namespace {

// Only this path is served; any other path gets 404 before method or credentials are checked.
const QString kLookupPath = QStringLiteral("/ManagerAPIWeb/nfe/conscad");

// One registry line, normalized by readRegistry: cnpj holds digits only and uf is uppercase.
struct Registration {
    QString cnpj; // digits only
    QString uf;
    QString ie;
    QString cSit;
    QString name;
    QString tradeName;
    QString city;
};

// Removes every character that is not a digit, so the dots, slash and dash of a formatted CNPJ
// disappear, and so do letters.
QString digits(const QString& text)
{
    static const QRegularExpression nonDigits(QStringLiteral("[^0-9]"));
    return QString(text).remove(nonDigits);
}

// Lookup key shared by the file loader and the request handler, so both normalize the same way:
// CNPJ digits, a slash, then the trimmed uppercase state, e.g. "<14 digits>/SP".
QString key(const QString& cnpj, const QString& uf)
{
    return digits(cnpj) + QLatin1Char('/') + uf.trimmed().toUpper();
}

// The registry file: one registration a line, tab-separated
// CNPJ, UF, IE, cSit, name, trade name, city; '#' starts a comment line.
// Returns an empty message when the file was read.
QString readRegistry(const QString& path, QHash<QString, Registration>& out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("%1: %2").arg(path, file.errorString());
    // Blank and comment lines are counted too, so a reported line number matches the file as seen
    // in an editor.
    int number = 0;
    while (!file.atEnd()) {
        ++number;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        // Reading stops at the first bad line; lines before it are already inserted into out.
        if (f.size() != 7)
            return QStringLiteral("%1, line %2: 7 fields separated by tabs expected, %3 found")
                .arg(path)
                .arg(number)
                .arg(f.size());
        Registration r{digits(f.at(0)),   f.at(1).trimmed().toUpper(), f.at(2).trimmed(), f.at(3).trimmed(),
                       f.at(4).trimmed(), f.at(5).trimmed(),           f.at(6).trimmed()};
        if (r.cnpj.size() != 14 || r.uf.size() != 2 || r.cSit.isEmpty())
            return QStringLiteral("%1, line %2: a CNPJ of 14 digits, a state and a situation are needed")
                .arg(path)
                .arg(number);
        // A later line with the same CNPJ and state replaces the earlier one.
        out.insert(key(r.cnpj, r.uf), r);
    }
    return QString();
}

// IBGE codes of the states, as the registry's replies carry them.
QString stateCode(const QString& uf)
{
    static const QHash<QString, QString> codes{
        {"RO", "11"}, {"AC", "12"}, {"AM", "13"}, {"RR", "14"}, {"PA", "15"}, {"AP", "16"}, {"TO", "17"},
        {"MA", "21"}, {"PI", "22"}, {"CE", "23"}, {"RN", "24"}, {"PB", "25"}, {"PE", "26"}, {"AL", "27"},
        {"SE", "28"}, {"BA", "29"}, {"MG", "31"}, {"ES", "32"}, {"RJ", "33"}, {"SP", "35"}, {"PR", "41"},
        {"SC", "42"}, {"RS", "43"}, {"MS", "50"}, {"MT", "51"}, {"GO", "52"}, {"DF", "53"},
    };
    // An unknown state gives an empty string, which is written as an empty cUF element.
    return codes.value(uf);
}

// The registry's reply to one lookup; `found` null: not a taxpayer there.
QByteArray registryReply(const QString& cnpj, const QString& uf, const Registration* found)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartDocument();
    // Every element written after this is in the NF-e namespace without a prefix.
    w.writeDefaultNamespace(QStringLiteral("http://www.portalfiscal.inf.br/nfe"));
    w.writeStartElement(QStringLiteral("retConsCad"));
    w.writeAttribute(QStringLiteral("versao"), QStringLiteral("2.00"));
    w.writeStartElement(QStringLiteral("infCons"));
    w.writeTextElement(QStringLiteral("verAplic"), QStringLiteral("DEMO-EXPEDICAO"));
    // cStat 111 when a registration matched, 259 when none; the UF and CNPJ written next are the
    // request's values, as trimmed by the handler.
    if (found) {
        w.writeTextElement(QStringLiteral("cStat"), QStringLiteral("111"));
        w.writeTextElement(QStringLiteral("xMotivo"), QStringLiteral("Consulta cadastro com uma ocorrência"));
    } else {
        w.writeTextElement(QStringLiteral("cStat"), QStringLiteral("259"));
        w.writeTextElement(QStringLiteral("xMotivo"),
                           QStringLiteral("Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF"));
    }
    w.writeTextElement(QStringLiteral("UF"), uf);
    w.writeTextElement(QStringLiteral("CNPJ"), cnpj);
    // Local time with its UTC offset attached, so the ISO string carries an explicit offset.
    const QDateTime now = QDateTime::currentDateTime();
    w.writeTextElement(QStringLiteral("dhCons"), now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate));
    w.writeTextElement(QStringLiteral("cUF"), stateCode(uf));
    if (found) {
        w.writeStartElement(QStringLiteral("infCad"));
        w.writeTextElement(QStringLiteral("IE"), found->ie);
        w.writeTextElement(QStringLiteral("CNPJ"), found->cnpj);
        w.writeTextElement(QStringLiteral("UF"), found->uf);
        w.writeTextElement(QStringLiteral("cSit"), found->cSit);
        // The credit indicator follows the situation: 1 only when cSit is exactly "1", 0
        // otherwise.
        w.writeTextElement(QStringLiteral("indCredNFe"),
                           found->cSit == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0"));
        w.writeTextElement(QStringLiteral("xNome"), found->name);
        // The trade name element is left out when that field is empty.
        if (!found->tradeName.isEmpty())
            w.writeTextElement(QStringLiteral("xFant"), found->tradeName);
        w.writeTextElement(QStringLiteral("xRegApur"), QStringLiteral("NORMAL"));
        w.writeStartElement(QStringLiteral("ender"));
        w.writeTextElement(QStringLiteral("xMun"), found->city);
        w.writeEndElement();
        w.writeEndElement();
    }
    // Closes infCons and retConsCad; ender and infCad were closed inside the found branch.
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return xml;
}

// Compares every byte whatever the first difference, so that the time taken
// says nothing about how much of a guess was right.
bool sameSecret(const QByteArray& given, const QByteArray& expected)
{
    // A length mismatch returns at once, so only the length, not the content, can show in the
    // timing.
    if (given.size() != expected.size())
        return false;
    // OR-ing the XOR of each byte pair leaves diff zero only when every byte matches.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < given.size(); ++i)
        diff |= static_cast<unsigned char>(given.at(i) ^ expected.at(i));
    return diff == 0;
}

LoopbackHttpServer::Reply text(int status, const QString& body)
{
    LoopbackHttpServer::Reply r;
    r.status = status;
    r.contentType = "text/plain; charset=utf-8";
    // The newline is part of the body and is counted in its Content-Length.
    r.body = body.toUtf8() + '\n';
    return r;
}

void say(const QString& line)
{
    // Flushing after each line lets a process reading through a pipe see READY and every request
    // line at once, not when the buffer fills.
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser args;
    args.setApplicationDescription(
        QStringLiteral("Plays the company's NF-e gateway on 127.0.0.1: answers taxpayer registration lookups "
                       "from a file of registrations."));
    args.addHelpOption();
    args.addOptions({
        {QStringLiteral("port"), QStringLiteral("Listen on 127.0.0.1:port (0: any free port)."), QStringLiteral("port"),
         QStringLiteral("0")},
        {QStringLiteral("registry"),
         QStringLiteral("File of registrations: CNPJ, UF, IE, cSit, name, trade name, city, tab-separated."),
         QStringLiteral("file")},
        {QStringLiteral("user"), QStringLiteral("The gateway user (expedicao)."), QStringLiteral("name"),
         QStringLiteral("expedicao")},
        {QStringLiteral("password-variable"),
         QStringLiteral("Environment variable that holds the user's password (EXPEDICAO_NFE_PASSWORD)."),
         QStringLiteral("name"), QStringLiteral("EXPEDICAO_NFE_PASSWORD")},
    });
    // process() ends the program itself on --help or on an unknown option.
    args.process(app);

    const QString variable = args.value(QStringLiteral("password-variable"));
    // An unset variable and an empty one both give an empty array, and both stop the program with
    // exit code 2.
    const QByteArray password = qgetenv(variable.toLocal8Bit().constData());
    if (password.isEmpty()) {
        std::fprintf(stderr, "expedicao-nfe-gateway: the password is not set (environment variable %s)\n",
                     variable.toLocal8Bit().constData());
        return 2;
    }
    // The expected header is built once. With user "expedicao" and password p it is "Basic "
    // followed by the Base64 of "expedicao:p", and the handler compares the whole Authorization
    // value to it byte for byte.
    const QByteArray credentials = "Basic " + (args.value(QStringLiteral("user")).toUtf8() + ':' + password).toBase64();

    QHash<QString, Registration> registry;
    if (!args.isSet(QStringLiteral("registry"))) {
        std::fprintf(stderr, "expedicao-nfe-gateway: --registry is needed\n");
        return 2;
    }
    // Any problem with the file stops start-up before anything listens.
    if (const QString problem = readRegistry(args.value(QStringLiteral("registry")), registry); !problem.isEmpty()) {
        std::fprintf(stderr, "expedicao-nfe-gateway: %s\n", problem.toLocal8Bit().constData());
        return 2;
    }

    LoopbackHttpServer server;
    // A long-running server keeps no request records, and a head plus body above 64 KiB gets 413.
    server.setKeepRequests(false);
    server.setMaxRequestBytes(64 * 1024);
    // Captures registry and credentials by reference; both live in main until exec() returns.
    // Checks run in order, path, method, credentials, then parameters, so an unknown path gets 404
    // even without credentials.
    server.handler = [&](const LoopbackHttpServer::Request& request) {
        if (request.path != kLookupPath) {
            say(QStringLiteral("%1 %2: 404").arg(QString::fromLatin1(request.method), request.path));
            return text(404, QStringLiteral("Not found: ") + request.path);
        }
        // The method is compared as raw bytes, so the test is case-sensitive; this 405 carries an
        // Allow header and is not logged.
        if (request.method != "GET") {
            LoopbackHttpServer::Reply r = text(405, QStringLiteral("Only GET"));
            r.headers.append(std::pair<QByteArray, QByteArray>("Allow", "GET"));
            return r;
        }
        if (!sameSecret(request.header("Authorization"), credentials)) {
            say(QStringLiteral("conscad: 401 (wrong or missing credentials)"));
            LoopbackHttpServer::Reply r = text(401, QStringLiteral("Usuário ou senha inválidos"));
            r.headers.append(std::pair<QByteArray, QByteArray>("WWW-Authenticate", "Basic realm=\"Manager eDoc\""));
            return r;
        }
        // queryValue decodes percent escapes, and key() then strips non-digits from the CNPJ, so a
        // formatted CNPJ still matches.
        const QString cnpj = request.queryValue(QStringLiteral("CNPJConsCad")).trimmed();
        const QString uf = request.queryValue(QStringLiteral("UF")).trimmed().toUpper();
        if (cnpj.isEmpty() || uf.isEmpty()) {
            say(QStringLiteral("conscad: 400 (CNPJConsCad or UF missing)"));
            return text(400, QStringLiteral("Parâmetros CNPJConsCad e UF são obrigatórios"));
        }
        const auto it = registry.constFind(key(cnpj, uf));
        // The pointer into the hash stays valid for this call, since nothing inserts while a
        // request is handled.
        const Registration* found = it == registry.constEnd() ? nullptr : &*it;
        say(QStringLiteral("conscad %1/%2: %3")
                .arg(cnpj, uf,
                     !found                              ? QStringLiteral("259 not a taxpayer")
                     : found->cSit == QLatin1String("1") ? QStringLiteral("111 active")
                                                         : QStringLiteral("111 inactive")));
        // A default Reply: status 200 and the XML content type that Reply declares.
        LoopbackHttpServer::Reply r;
        r.body = registryReply(cnpj, uf, found);
        return r;
    };
    // A non-numeric --port reads as 0, which listens on any free port.
    if (!server.listen(quint16(args.value(QStringLiteral("port")).toUInt()))) {
        std::fprintf(stderr, "expedicao-nfe-gateway: cannot listen on 127.0.0.1:%s: %s\n",
                     args.value(QStringLiteral("port")).toLocal8Bit().constData(),
                     server.errorString().toLocal8Bit().constData());
        return 1;
    }
    // Prints the port actually bound, also when 0 was asked, so a parent process can read it from
    // the READY line.
    say(QStringLiteral("READY %1").arg(server.port()));
    return QCoreApplication::exec();
}
