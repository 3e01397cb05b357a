/*
 * Looks up a CNPJ's registration in its state's tax registry through the current company's NF-e
 * gateway, and reuses a reply cached in the database for up to a day. ConsultaCadastroEDoc reads
 * the gateway settings and tries the cache. Otherwise it sends a GET with the gateway credentials,
 * decodes the body by its declared charset and caches replies worth keeping. It then either
 * reports the gateway's failure text or parses the reply into one record per infCad block.
 * ConsultaCNPJ resets m_cadastro, runs that lookup and turns cStat into a Resultado, leaving the
 * chosen registration in m_cadastro for cadastro() to read.
 */
#include "SefazLookup.h"

#include "Database.h"
#include "Errors.h"
#include "Interaction.h"
#include "RegistryReply.h"
#include "Session.h"
#include "SharedServices.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// Columns are read by position in ConsultaCadastroEDoc and in this order feed Gateway's fields:
// CNPJ, host, port, group, user, password. No row, or a blank host, ends the lookup with a
// message.
const QString kSettingsSql =
    QStringLiteral("/*PRG #9001*/ SELECT E.CGC, P.EDOC_HOST, P.EDOC_PORTA, P.EDOC_GRUPO, P.EDOC_USUARIO, P.EDOC_SENHA"
                   "  FROM ZARLO_FIS.EMPRESA E"
                   "  JOIN ZARLO_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = E.CODIGO_EMPRESA"
                   " WHERE E.CODIGO_EMPRESA = zarlo.pkg_zarlo__get_empresa()");

// Only the newest entry for this CNPJ and UF that is at most one day old is returned; older rows
// are ignored here and removed by kCachePurgeSql.
const QString kCacheReadSql =
    QStringLiteral("/*PRG #9001*/ SELECT XML FROM ZARLO.CACHE_CADASTRO"
                   " WHERE CNPJ = :pCNPJ AND UF = :pUF AND DATA >= LOCALTIMESTAMP(0) - INTERVAL '1 day'"
                   " ORDER BY DATA DESC LIMIT 1");
// Removes rows stamped at or before midnight of the day two days back: at any hour on the 10th,
// rows from the 7th and those stamped exactly 00:00 on the 8th go.
const QString kCachePurgeSql =
    QStringLiteral("/*PRG #9001*/ DELETE FROM ZARLO.CACHE_CADASTRO"
                   " WHERE DATA <= date_trunc('day', LOCALTIMESTAMP(0) - INTERVAL '2 days')");
// Runs before the insert, so each CNPJ and UF keeps a single row.
const QString kCacheDeleteSql =
    QStringLiteral("/*PRG #9001*/ DELETE FROM ZARLO.CACHE_CADASTRO WHERE CNPJ = :pCNPJ AND UF = :pUF");
const QString kCacheInsertSql =
    QStringLiteral("/*PRG #9001*/ INSERT INTO ZARLO.CACHE_CADASTRO (CNPJ, UF, XML) VALUES (:pCNPJ, :pUF, :pXML)");

// Both sides are reduced to digits, so a stored "12.345.678/0001-90" matches "12345678000190";
// with several matching clients the lowest CODIGO_CLIENTE wins, and the IE comes back as digits
// only.
const QString kInscricaoSql =
    QStringLiteral("/*PRG #9001*/ SELECT zarlo.so_numero(INSCRICAO_ESTADUAL) AS IE FROM ZARLO_FIN.CLIENTE"
                   " WHERE zarlo.so_numero(CGC) = zarlo.so_numero(:CNPJ::text)"
                   " ORDER BY CODIGO_CLIENTE LIMIT 1");

const QString kConsultaPath = QStringLiteral("/ManagerAPIWeb/nfe/conscad");
// The cache column holds at most this many characters.
constexpr qsizetype kCacheLimit = 4000;

// Lets the screen repaint between the phases of a lookup; user input waits.
void letScreenRepaint()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The workstation variable is trimmed and parsed as an int; a missing value, "abc", "0" or "-5"
// all give the fallback.
int positiveSetting(const seam::Workstation& ws, const char* name, int fallback)
{
    bool ok = false;
    const int v = ws.environmentVariable(QString::fromLatin1(name)).trimmed().toInt(&ok);
    return ok && v > 0 ? v : fallback;
}

// A case-sensitive substring search over the whole text, so either marker counts wherever it
// appears, element content included.
bool isExceptionReply(const QString& xml)
{
    return SefazLookup::FindString(QStringLiteral("EXCEPTION"), xml) ||
           SefazLookup::FindString(QStringLiteral("EspdManNFeException"), xml);
}

// A registry answer worth keeping: readable, with its status, not a failure
// report of the gateway, and small enough for the cache.
bool isCacheable(const QString& xml)
{
    // The size is counted in decoded characters: a 4001-character reply is never cached and is
    // fetched again on each lookup.
    if (xml.size() > kCacheLimit || isExceptionReply(xml))
        return false;
    const RegistryReply reply = readRegistryReply(xml);
    return reply.wellFormed && !reply.cStat.isEmpty();
}

// The reply's text: the charset the gateway declared (header or XML
// declaration), UTF-8 when it declared none or one we cannot read.
QString replyText(const QByteArray& body, const QByteArray& contentType)
{
    // The Content-Type header wins; only when it names no charset is the XML declaration in the
    // first 200 bytes looked at.
    QByteArray charset;
    static const QRegularExpression headerCharset(QStringLiteral("charset\\s*=\\s*\"?([A-Za-z0-9_.:-]+)"),
                                                  QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression declCharset(
        QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([A-Za-z0-9_.:-]+)"));
    QRegularExpressionMatch m = headerCharset.match(QString::fromLatin1(contentType));
    if (!m.hasMatch())
        m = declCharset.match(QString::fromLatin1(body.left(200)));
    if (m.hasMatch())
        charset = m.captured(1).toLatin1();
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        // A charset Qt cannot decode but whose name starts with "windows-125" or "iso-8859" is
        // read as Latin-1; any other unknown one falls through to UTF-8.
        if (decoder.isValid())
            return decoder.decode(body);
        // windows-1252 and friends: close enough to Latin-1 for names and addresses.
        if (charset.toLower().startsWith("windows-125") || charset.toLower().startsWith("iso-8859"))
            return QString::fromLatin1(body);
    }
    return QString::fromUtf8(body);
}

} // namespace

// Aggregate-initialised in ConsultaCadastroEDoc from the settings row, so the field order must
// match the query's column order.
struct SefazLookup::Gateway {
    QString companyCnpj;
    QString host;
    QString port;
    QString group;
    QString user;
    QString password;

    // The base address: the host as configured ("http" added when it names
    // no scheme), the configured port unless the host carries its own, and
    // the host's path, if any, before the service path.
    QUrl url(const QString& cnpj, const QString& uf) const
    {
        const QString trimmed = host.trimmed();
        // A host starting with "http" (https too) keeps its scheme; StrictMode makes a malformed
        // host invalid, which raises below.
        QUrl base(trimmed.startsWith(QLatin1String("http"), Qt::CaseInsensitive) ? trimmed
                                                                                 : QStringLiteral("http://") + trimmed,
                  QUrl::StrictMode);
        if (!base.isValid() || base.host().isEmpty())
            throw AppError(QStringLiteral("Endereço do gateway NF-e inválido: %1").arg(trimmed));
        // port() below zero means the host named no port. Host "gw:8080/api/" with port "9000"
        // keeps 8080, and the base path becomes "/api/ManagerAPIWeb/nfe/conscad".
        if (base.port() < 0 && !port.trimmed().isEmpty()) {
            bool ok = false;
            const int p = port.trimmed().toInt(&ok);
            if (!ok || p <= 0 || p > 65535)
                throw AppError(QStringLiteral("Porta do gateway NF-e inválida: %1").arg(port.trimmed()));
            base.setPort(p);
        }
        // Credentials from the host string are dropped; they travel only through the request's
        // user and password.
        base.setUserInfo(QString());
        base.setFragment(QString());
        QString path = base.path();
        // Trailing slashes are chopped so a host path "/api/" does not yield "//ManagerAPIWeb".
        while (path.endsWith(QLatin1Char('/')))
            path.chop(1);
        base.setPath(path + kConsultaPath);
        // Every value is percent-encoded, so that no stored value can add,
        // drop or change a parameter: the gateway decodes the same values.
        const auto enc = [](const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
        base.setQuery(QStringLiteral("grupo=") + enc(group) + QStringLiteral("&cnpj=") + enc(companyCnpj) +
                          QStringLiteral("&CNPJConsCad=") + enc(cnpj) + QStringLiteral("&UF=") + enc(uf),
                      QUrl::StrictMode);
        return base;
    }
};

HttpTimeouts nfeGatewayTimeouts(const seam::Workstation& workstation)
{
    // Only the connect and read limits can be overridden; the other fields keep HttpTimeouts'
    // defaults.
    HttpTimeouts t;
    t.connectMs = positiveSetting(workstation, "EXPEDICAO_NFE_CONNECT_TIMEOUT_MS", t.connectMs);
    t.readMs = positiveSetting(workstation, "EXPEDICAO_NFE_READ_TIMEOUT_MS", t.readMs);
    return t;
}

SefazLookup::SefazLookup(Session& session) : m_session(session), m_http(std::make_unique<BlockingHttpClient>()) {}

SefazLookup::~SefazLookup() = default;

// Only the company code is kept; the record is replaced by an empty one.
void SefazLookup::Inicializa(int codigoEmpresa)
{
    m_codigoEmpresa = codigoEmpresa;
    m_cadastro = TXMLCadastro();
}

QString SefazLookup::GetValueTag(const QString& sTag, const QString& sXML)
{
    const QString open = QLatin1Char('<') + sTag + QLatin1Char('>');
    const QString close = QStringLiteral("</") + sTag + QLatin1Char('>');
    // Both searches start at the beginning, so in "</a><a>y</a>" the close tag is found before the
    // open one and end <= from gives empty; in "<a>x</a>", from is 3 and end is 4, giving "x".
    const qsizetype start = sXML.indexOf(open);
    const qsizetype end = sXML.indexOf(close);
    if (start < 0 || end < 0)
        return QString();
    const qsizetype from = start + open.size();
    return end > from ? sXML.mid(from, end - from) : QString();
}

bool SefazLookup::FindString(const QString& sSubString, const QString& sString)
{
    return sString.contains(sSubString, Qt::CaseSensitive);
}

QString SefazLookup::decodeHtmlReferences(const QString& text)
{
    return ::decodeHtmlReferences(text);
}

// Every field is HTML-decoded. A complement is appended to the street after ", ", and CEP
// "01310-100" becomes "01310100". An error from the city lookup propagates to
// ConsultaCadastroEDoc's catch.
TXMLCadastro SefazLookup::registration(const QHash<QString, QString>& block) const
{
    const auto v = [&](const char* name) { return decodeHtmlReferences(block.value(QString::fromLatin1(name))); };
    TXMLCadastro r;
    r.SituacaoCadastro = v("cSit");
    r.Nome = v("xNome");
    r.Fantasia = v("xFant");
    r.CNPJ = v("CNPJ");
    r.IE = v("IE");
    r.Endereco = v("xLgr");
    const QString complemento = v("xCpl");
    if (!complemento.isEmpty())
        r.Endereco += QStringLiteral(", ") + complemento;
    r.Numero = v("nro");
    r.Bairro = v("xBairro");
    r.UF = v("UF");
    r.Cidade = v("xMun");
    r.CEP = v("CEP").remove(QRegularExpression(QStringLiteral("[^0-9]")));
    r.RegimeApuracao = v("xRegApur");
    r.CNAE = v("CNAE");
    // Some states leave the city's name out and give only its IBGE code.
    const QString cMun = v("cMun");
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    // The IBGE code is used only when the name is empty or "-" and cMun is one to nine digits; the
    // city table lookup is limited to the registration's UF.
    if ((r.Cidade.isEmpty() || r.Cidade == QLatin1String("-")) && digits.match(cMun).hasMatch()) {
        r.Cidade = m_session.services
                       .lookupValue(QStringLiteral("ZARLO_FIN.CIDADE"), QStringLiteral("DESCRICAO"),
                                    QStringLiteral("CODIGO_MUNICIPIO_IBGE"), cMun, QStringLiteral("UF = :uf"),
                                    {{QStringLiteral("uf"), r.UF}})
                       .toString();
    }
    return r;
}

QString SefazLookup::cachedReply(const QString& cnpj, const QString& uf) const
{
    // A missing row converts to an empty string, which the caller takes as a cache miss.
    return m_session.db.scalar(kCacheReadSql, {{QStringLiteral("pCNPJ"), cnpj}, {QStringLiteral("pUF"), uf}})
        .toString();
}

void SefazLookup::storeInCache(const QString& cnpj, const QString& uf, const QString& xml) const
{
    Database& db = m_session.db;
    const SqlParams key{{QStringLiteral("pCNPJ"), cnpj}, {QStringLiteral("pUF"), uf}};
    const auto store = [&] {
        // Purge, then delete, then insert: the delete must come before the insert so the fresh
        // reply is the key's only row.
        db.exec(kCachePurgeSql);
        db.exec(kCacheDeleteSql, key);
        SqlParams row = key;
        row.append({QStringLiteral("pXML"), xml});
        db.exec(kCacheInsertSql, row);
    };
    // All three or none; inside the caller's transaction only our own part
    // is undone on failure.
    if (db.inTransaction()) {
        db.withSavepoint(store);
    } else {
        TransactionGuard tx(db);
        store();
        tx.commit();
    }
}

QString SefazLookup::inscricaoEstadualCliente(const QString& cnpj) const
{
    return m_session.db.scalar(kInscricaoSql, {{QStringLiteral("CNPJ"), cnpj}}).toString();
}

SefazLookup::Consulta SefazLookup::ConsultaCadastroEDoc(const QString& cnpj, const QString& uf)
{
    Consulta c;
    TXMLCadastro& rec = c.registro;
    try {
        QSqlQuery q = m_session.db.exec(kSettingsSql);
        // Not configured is a reported outcome, not an exception: SituacaoRetorno stays empty, so
        // ConsultaCNPJ gives NaoConsultado.
        if (!q.next() || q.value(1).toString().trimmed().isEmpty()) {
            rec.MotivoRetorno = QStringLiteral("Parametros NFE não configurado para a empresa");
            return c;
        }
        Gateway gw{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                   q.value(3).toString(), q.value(4).toString(), q.value(5).toString()};

        QString xml = cachedReply(cnpj, uf);
        // A cached text is checked again before use; one that no longer qualifies is fetched anew.
        if (xml.isEmpty() || !isCacheable(xml)) {
            HttpRequest request;
            request.url = gw.url(cnpj, uf);
            // "encode: true" asks the gateway for the encoded replies that readRegistryReply is
            // written for.
            request.headers = {{"encode", "true"}, {"cnpj", gw.companyCnpj.toUtf8()}, {"grupo", gw.group.toUtf8()}};
            request.user = gw.user;
            request.password = gw.password;
            letScreenRepaint();
            const HttpResponse reply = m_http->send(request, nfeGatewayTimeouts(m_session.ui.workstation));
            xml = replyText(reply.body, reply.contentType);
            // Set before the ok check so a failed request still leaves its body in the record.
            rec.XML = xml;
            if (!reply.ok) {
                rec.MotivoRetorno = QStringLiteral("Falha na comunicação com o Manager eDoc: ") + reply.error;
                return c;
            }
            // Only replies that pass isCacheable are stored; failures and oversize replies are
            // fetched again next time.
            if (isCacheable(xml))
                storeInCache(cnpj, uf, xml);
        }
        rec.XML = xml;
        letScreenRepaint();

        if (isExceptionReply(xml)) {
            // The markers, pipes and semicolons are stripped and the rest becomes the message,
            // e.g. "EXCEPTION|Timeout;" gives "Timeout"; the status stays empty.
            static const QRegularExpression marks(QStringLiteral("EspdManNFeException|EXCEPTION|\\||;"),
                                                  QRegularExpression::CaseInsensitiveOption);
            rec.MotivoRetorno = QString(xml).remove(marks).trimmed();
            return c;
        }
        const RegistryReply reply = readRegistryReply(xml);
        if (!reply.wellFormed) {
            rec.MotivoRetorno = QStringLiteral("Resposta inválida do Manager eDoc: ") + reply.error;
            return c;
        }
        for (const auto& block : reply.blocks)
            c.blocos.append(registration(block));
        // The first registration replaces the record, so the reply fields are written back after
        // it, since registration() fills none of them.
        if (!c.blocos.isEmpty())
            rec = c.blocos.first();
        rec.XML = xml;
        rec.SituacaoRetorno = reply.cStat;
        rec.MotivoRetorno = decodeHtmlReferences(reply.xMotivo);
    } catch (const std::exception& e) {
        const auto* app = dynamic_cast<const AppError*>(&e);
        // Statuses are cleared so a failure anywhere, including a city lookup, ends as
        // NaoConsultado; XML keeps whatever was already read.
        rec.SituacaoCadastro.clear();
        rec.SituacaoRetorno.clear();
        rec.MotivoRetorno = app ? app->message() : QString::fromLocal8Bit(e.what());
        c.blocos.clear();
    }
    return c;
}

int SefazLookup::ConsultaCNPJ(int codigoEmpresa, const QString& cnpj, const QString& uf)
{
    Inicializa(codigoEmpresa);
    const Consulta c = ConsultaCadastroEDoc(cnpj, uf);
    // Only the reply fields are copied at first, so statuses other than 111 and 112 leave the
    // registration fields empty.
    m_cadastro.XML = c.registro.XML;
    m_cadastro.SituacaoRetorno = c.registro.SituacaoRetorno;
    m_cadastro.MotivoRetorno = c.registro.MotivoRetorno;

    const QString& status = c.registro.SituacaoRetorno;
    // One registration: the whole record is taken, and cSit "1" means active.
    if (status == QLatin1String("111")) {
        m_cadastro = c.registro;
        return m_cadastro.SituacaoCadastro == QLatin1String("1") ? Ativo : Inativo;
    }
    if (status == QLatin1String("112")) {
        // Several registrations: the client passes if any of them is active;
        // otherwise the one that carries the client's own state registration
        // (or the last) decides.
        QString inscricao;
        try {
            // Failing to read the client's own IE makes the whole lookup NaoConsultado rather than
            // guessing a block.
            inscricao = inscricaoEstadualCliente(cnpj);
        } catch (const std::exception& e) {
            const auto* app = dynamic_cast<const AppError*>(&e);
            m_cadastro.SituacaoRetorno.clear();
            m_cadastro.MotivoRetorno = app ? app->message() : QString::fromLocal8Bit(e.what());
            return NaoConsultado;
        }
        static const QRegularExpression nonDigits(QStringLiteral("[^0-9]"));
        int result = Ativo;
        // Each pass copies the block but keeps the reply's XML, cStat and xMotivo. For blocks with
        // IE 111 and IE 222, both inactive, client IE "222" stops at the second and "111" at the
        // first; with no match the last block is left.
        for (const TXMLCadastro& block : c.blocos) {
            const QString keep[] = {m_cadastro.XML, m_cadastro.SituacaoRetorno, m_cadastro.MotivoRetorno};
            m_cadastro = block;
            m_cadastro.XML = keep[0];
            m_cadastro.SituacaoRetorno = keep[1];
            m_cadastro.MotivoRetorno = keep[2];
            result = block.SituacaoCadastro == QLatin1String("1") ? Ativo : Inativo;
            if (result == Ativo || (!inscricao.isEmpty() && QString(block.IE).remove(nonDigits) == inscricao))
                break;
        }
        return result;
    }
    // Any other registry answer, such as a CNPJ not registered in that state, is OutraSituacao.
    if (!status.isEmpty())
        return OutraSituacao;
    return NaoConsultado;
}
