/*
 * Sends JSON documents to integration APIs configured in the database and logs every attempt.
 * enviar finds the API, where the answer, absence included, is cached per name. It maps the
 * operation letter to an HTTP method, finds the resource name and reads the last delivery from the
 * log to build an Idempotency-Key. It then sends, judges the reply with judgeIntegrationReply and
 * records the attempt. The log runs on its own database connection, opened on first use by log()
 * and torn down in the destructor. RequestJson wraps enviar behind the suite's signature and
 * raises when the judged reply says it should.
 */
#include "TConexao.h"

#include "Database.h"
#include "Errors.h"
#include "IntegracaoLog.h"
#include "IntegrationReply.h"
#include "Interaction.h"
#include "Session.h"
#include "SharedServices.h"

#include <QCryptographicHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QtGlobal>

namespace {

// The API name matches as a case-insensitive substring, so "ERP" also finds "ERP_MATRIZ"; APIs
// without a URL are skipped, and both lookups below take the lowest resource id.
const QString kRecursoJoin =
    QStringLiteral("  FROM zarlo_mat.integracao_recurso ir"
                   "  JOIN zarlo_mat.integracao_api ia ON ir.id_integracao_api = ia.id_integracao_api"
                   " WHERE upper(ia.nome) LIKE '%' || upper(:nomeApi::text) || '%'"
                   "   AND ia.url IS NOT NULL");

// Resource to stored procedure; the inverse query follows.
const QString kNomeServico = QStringLiteral("SELECT ir.stored_procedure AS servico") + kRecursoJoin +
                             QStringLiteral("   AND upper(ir.nome_recurso) = upper(:NomeRecurso::text)"
                                            " ORDER BY ir.id_integracao_recurso LIMIT 1");

const QString kNomeRecurso = QStringLiteral("SELECT ir.nome_recurso AS recurso") + kRecursoJoin +
                             QStringLiteral("   AND upper(ir.stored_procedure) = upper(:NomeServico::text)"
                                            " ORDER BY ir.id_integracao_recurso LIMIT 1");

// The API by its exact name (the caller gives it in upper case). An empty
// URL counts as none, as the suite's other database reads it.
const QString kDadosApi = QStringLiteral(
    "SELECT ia.nome, NULLIF(trim(ia.url), '') AS url, trim(ia.usuario) AS usuario, trim(ia.senha) AS senha"
    "  FROM zarlo_mat.integracao_api ia"
    " WHERE upper(ia.nome) = :nome_api::text"
    " ORDER BY ia.id_integracao_api LIMIT 1");

const QByteArray kAccept = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
const QByteArray kUserAgent = "Mozilla/3.0 (compatible; Indy Library)";

// A missing, non-numeric or non-positive variable gives the fallback, e.g. "0" or "abc".
int positiveSetting(const seam::Workstation& ws, const char* name, int fallback)
{
    bool ok = false;
    const int v = ws.environmentVariable(QString::fromLatin1(name)).trimmed().toInt(&ok);
    return ok && v > 0 ? v : fallback;
}

// AppError carries its own message; other exceptions' what() is read in the local 8-bit encoding.
QString messageOf(const std::exception& e)
{
    const auto* app = dynamic_cast<const AppError*>(&e);
    return app ? app->message() : QString::fromLocal8Bit(e.what());
}

QByteArray httpMethod(TOperacaoIntegracao tipo)
{
    switch (tipo) {
    case TOperacaoIntegracao::Inclusao:
        return "POST";
    case TOperacaoIntegracao::Alteracao:
        return "PUT";
    case TOperacaoIntegracao::Consulta:
        return "GET";
    case TOperacaoIntegracao::Exclusao:
        return "DELETE";
    case TOperacaoIntegracao::Patch:
        return "PATCH";
    }
    // Reached only for a value outside the enumeration.
    return "POST";
}

} // namespace

HttpTimeouts integrationApiTimeouts(const seam::Workstation& workstation)
{
    HttpTimeouts t;
    // Unlike the NF-e limits, the defaults are set here, 5000 and 30000 ms, and the transfer limit
    // also serves as the read limit.
    t.connectMs = positiveSetting(workstation, "EXPEDICAO_WEBHOOK_CONNECT_TIMEOUT_MS", 5000);
    t.transferMs = positiveSetting(workstation, "EXPEDICAO_WEBHOOK_TRANSFER_TIMEOUT_MS", 30000);
    t.readMs = t.transferMs;
    return t;
}

TConexao::TConexao(Session& session) : m_session(session), m_http(std::make_unique<BlockingHttpClient>()) {}

TConexao::~TConexao()
{
    // The log object uses m_logDb, so it goes first. The QSqlDatabase handle lives in an inner
    // scope so that no handle to the connection remains when removeDatabase runs.
    m_log.reset();
    if (m_logDb)
        m_logDb->detach();
    m_logDb.reset();
    if (!m_logConnectionName.isEmpty()) {
        {
            QSqlDatabase c = QSqlDatabase::database(m_logConnectionName, false);
            c.close();
        }
        QSqlDatabase::removeDatabase(m_logConnectionName);
    }
}

bool TConexao::RecursoHabilitado(const QString& ANomeApi, const QString& ANomeRecurso) const
{
    return m_session.services.integrationResourceConfigured(ANomeApi, ANomeRecurso);
}

// Falls back to the resource name itself when no procedure is configured; unlike
// RetornaNomeRecurso, this is queried on every call.
QString TConexao::RetornaNomeServico(const QString& ANomeApi, const QString& ANomeRecurso) const
{
    QSqlQuery q = m_session.db.exec(
        kNomeServico, {{QStringLiteral("nomeApi"), ANomeApi}, {QStringLiteral("NomeRecurso"), ANomeRecurso}});
    if (q.next() && !q.value(0).isNull())
        return q.value(0).toString();
    return ANomeRecurso;
}

// Results, fallbacks included, are kept for this object's lifetime, so configuration changed later
// is not seen. The newline separates the API name from the service in the key.
QString TConexao::RetornaNomeRecurso(const QString& nomeApi, const QString& servico)
{
    const QString key = nomeApi + QLatin1Char('\n') + servico;
    const auto it = m_nomesRecurso.constFind(key);
    if (it != m_nomesRecurso.constEnd())
        return *it;
    QSqlQuery q = m_session.db.exec(kNomeRecurso,
                                    {{QStringLiteral("nomeApi"), nomeApi}, {QStringLiteral("NomeServico"), servico}});
    const QString nome = q.next() && !q.value(0).isNull() ? q.value(0).toString() : servico;
    m_nomesRecurso.insert(key, nome);
    return nome;
}

// Only the first letter counts: "D…" is delete, "I…" is insert, and anything else, empty included,
// is update.
QString TConexao::RetornaOperacao(const QString& AOperacao)
{
    if (AOperacao.startsWith(QLatin1Char('D')))
        return QStringLiteral("delete");
    if (AOperacao.startsWith(QLatin1Char('I')))
        return QStringLiteral("insert");
    return QStringLiteral("update");
}

TOperacaoIntegracao TConexao::TipoOperacao(const QString& AOperacao)
{
    // Case-sensitive: "i", an empty text or any unlisted letter gives Patch.
    const QChar c = AOperacao.isEmpty() ? QChar() : AOperacao.at(0);
    if (c == QLatin1Char('I'))
        return TOperacaoIntegracao::Inclusao;
    if (c == QLatin1Char('U'))
        return TOperacaoIntegracao::Alteracao;
    if (c == QLatin1Char('G'))
        return TOperacaoIntegracao::Consulta;
    if (c == QLatin1Char('D'))
        return TOperacaoIntegracao::Exclusao;
    return TOperacaoIntegracao::Patch;
}

QString TConexao::PalavraOperacao(TOperacaoIntegracao tipo)
{
    switch (tipo) {
    case TOperacaoIntegracao::Inclusao:
        return QStringLiteral("INCLUSÃO");
    case TOperacaoIntegracao::Alteracao:
        return QStringLiteral("ALTERAÇÃO");
    case TOperacaoIntegracao::Consulta:
        return QStringLiteral("CONSULTA");
    case TOperacaoIntegracao::Exclusao:
        return QStringLiteral("EXCLUSÃO");
    case TOperacaoIntegracao::Patch:
        return QStringLiteral("PATCH");
    }
    return QStringLiteral("PATCH");
}

OrderedJson TConexao::RetornaHeadJson(const QString& ADocumento, const QString& AOperacao,
                                      const QString& Aid_integracao)
{
    // The key goes into the document as a number; a text that is not one
    // would otherwise end up as raw JSON.
    const std::optional<OrderedJson> id = OrderedJson::number(Aid_integracao);
    // The text shown in the message is cut to 60 characters.
    if (!id)
        throw AppError(QStringLiteral("Identificador de integração inválido: \"%1\" não é um número.")
                           .arg(Aid_integracao.left(60)));
    OrderedJson head = OrderedJson::object();
    head.insert(QStringLiteral("documento"), OrderedJson::string(ADocumento));
    head.insert(QStringLiteral("operacao"), OrderedJson::string(AOperacao));
    head.insert(QStringLiteral("id_integracao"), *id);
    return head;
}

QString TConexao::ErroJson(const QString& texto)
{
    return integrationErrorJson(texto);
}

QByteArray TConexao::chaveIdempotencia(const QString& servico, qint64 ultimaEntrega, const QByteArray& corpo)
{
    // SHA-256 over service, newline, delivery count in decimal, newline and body, as 64 hex
    // characters; a retry of the same body keeps its key until ultimaEntrega changes.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(servico.toUtf8());
    hash.addData(QByteArrayView("\n"));
    hash.addData(QByteArray::number(ultimaEntrega));
    hash.addData(QByteArrayView("\n"));
    hash.addData(corpo);
    return hash.result().toHex();
}

const TConexao::Api* TConexao::dadosApi(const QString& nomeApi)
{
    auto it = m_apis.find(nomeApi);
    if (it == m_apis.end()) {
        std::optional<Api> api;
        QSqlQuery q = m_session.db.exec(kDadosApi, {{QStringLiteral("nome_api"), nomeApi}});
        // A NULL URL, blank ones included through NULLIF, caches an empty optional, so a missing
        // API is not queried again; only one trailing slash is chopped.
        if (q.next() && !q.value(1).isNull()) {
            QString url = q.value(1).toString();
            if (url.endsWith(QLatin1Char('/')))
                url.chop(1);
            api = Api{q.value(0).toString(), url, q.value(2).toString(), q.value(3).toString()};
        }
        it = m_apis.insert(nomeApi, api);
    }
    return it->has_value() ? &**it : nullptr;
}

IntegracaoLog& TConexao::log()
{
    if (m_log)
        return *m_log;
    Database& host = m_session.db;
    // The log's session works as the same user, with the application role
    // the host session has enabled.
    QString role;
    {
        // current_user differs from session_user after SET ROLE, and that role is then set on the
        // log's connection.
        QSqlQuery q = host.exec(QStringLiteral("SELECT current_user::text, session_user::text"));
        if (q.next() && q.value(0).toString() != q.value(1).toString())
            role = q.value(0).toString();
    }
    // A UUID makes the connection name unique for each TConexao.
    const QString name = QStringLiteral("expedicao-integracao-log-") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase c = host.cloneConnection(name);
        if (!c.open()) {
            const QSqlError e = c.lastError();
            // The handle is dropped before removeDatabase so that no handle still refers to the
            // connection.
            c = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw AppError(QStringLiteral("Não foi possível abrir a conexão do log de integração: ") +
                           (e.databaseText().isEmpty() ? e.text() : e.databaseText()));
        }
    }
    m_logConnectionName = name;
    m_logDb = std::make_unique<Database>();
    m_logDb->attach(name);
    if (!role.isEmpty())
        m_logDb->exec(QStringLiteral("SELECT set_config('role', :papel::text, false)"),
                      {{QStringLiteral("papel"), role}});
    // The log waits for another station's log write, never for longer: a
    // resource row held by someone else makes the log fail, not the screen
    // hang.
    m_logDb->exec(QStringLiteral("SELECT set_config('lock_timeout', '10s', false)"));
    m_log = std::make_unique<IntegracaoLog>(*m_logDb);
    return *m_log;
}

void TConexao::warnPlainHttp(const Api& api, const QUrl& url) const
{
    // Warns once per process for each API name, host and port; a URL without a port counts as 80.
    // The message strips user info, path, query and fragment.
    static QSet<QString> warned;
    const QString key =
        api.nome.toUpper() + QLatin1Char('\n') + url.host() + QLatin1Char(':') + QString::number(url.port(80));
    if (warned.contains(key))
        return;
    warned.insert(key);
    qWarning().noquote() << QStringLiteral(
                                "A API de integração %1 é acessada por http, sem criptografia (%2): o documento e as "
                                "credenciais trafegam sem proteção. Registre um endereço https para ela.")
                                .arg(api.nome, url.toString(QUrl::RemoveUserInfo | QUrl::RemovePath |
                                                            QUrl::RemoveQuery | QUrl::RemoveFragment));
}

TConexao::Resultado TConexao::enviar(const Envio& envio)
{
    Resultado r;
    // Names are upper-cased because kDadosApi compares with the exact upper-case name; without an
    // API, neither a request nor a log entry is made.
    const Api* api = dadosApi(envio.nomeApi.toUpper());
    if (!api) {
        r.erro = QStringLiteral("URL API não informado.");
        r.texto = ErroJson(r.erro);
        return r;
    }
    const TOperacaoIntegracao tipo = TipoOperacao(envio.operacao);
    const QString nomeRecurso = RetornaNomeRecurso(envio.nomeApi, envio.servico);

    // Which delivery of the document this is: the key stays the same until
    // one of them is accepted.
    qint64 ultimaEntrega = 0;
    // A log that cannot be read leaves ultimaEntrega at 0 and the send still goes ahead.
    try {
        ultimaEntrega = log().ultimaEntrega(nomeRecurso, envio.servico, envio.chave);
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("Log de integração indisponível: ") + messageOf(e);
    }

    HttpRequest request;
    request.method = httpMethod(tipo);
    request.url = QUrl(api->url + QLatin1Char('/') + envio.servico);
    // Credentials travel in the Authorization header only.
    request.url.setUserInfo(QString());
    request.user = api->usuario;
    request.password = api->senha;
    request.contentType = "application/json";
    // GET sends no body, but the body still enters the Idempotency-Key.
    if (tipo != TOperacaoIntegracao::Consulta)
        request.body = envio.corpo;
    request.headers = {
        {"Content-Encoding", "UTF-8"},
        {"Accept", kAccept},
        {"User-Agent", kUserAgent},
        {"Idempotency-Key", chaveIdempotencia(envio.servico, ultimaEntrega, envio.corpo)},
    };
    if (request.url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0)
        warnPlainHttp(*api, request.url);

    const HttpResponse response = m_http->send(request, integrationApiTimeouts(m_session.ui.workstation));
    const IntegrationReply judged = judgeIntegrationReply(response, envio.julgarStatus);
    r.aceito = judged.accepted;
    // An incomplete reply reports status 0, whatever partial status was seen.
    r.statusHttp = response.replyComplete ? response.status : 0;
    r.texto = judged.result;
    r.erro = judged.error;
    r.levanta = judged.raises;

    TentativaIntegracao tentativa;
    tentativa.nomeRecurso = nomeRecurso;
    tentativa.servico = envio.servico;
    // The log's operation word comes from operacaoLog, which may differ from the operation that
    // chose the method.
    tentativa.operacao = PalavraOperacao(TipoOperacao(envio.operacaoLog));
    tentativa.chave = envio.chave;
    tentativa.status = judged.logStatus;
    tentativa.enviado = QString::fromUtf8(envio.corpo);
    tentativa.retorno = judged.logReply;
    tentativa.mensagem = judged.logMessage;
    tentativa.quando = m_session.ui.clock.now();
    try {
        // A logging failure is reported through falhaLog and a warning and leaves the attempt's
        // result unchanged.
        log().GravaLog(tentativa);
    } catch (const std::exception& e) {
        // The attempt's own outcome is what the caller must hear about.
        r.falhaLog = messageOf(e);
        qWarning().noquote() << QStringLiteral("A tentativa de integração da chave %1 não foi registrada no log: %2")
                                    .arg(envio.chave, r.falhaLog);
    }
    return r;
}

QString TConexao::RequestJson(const QString& ANomeApi, const QString& AOperacao, const QString& AServico,
                              const QString& Aid_integracao, const OrderedJson& AJson, int& AStatusCode,
                              const QString& AMetodoLog, const QString& AJsonRetorno)
{
    Envio envio;
    envio.nomeApi = ANomeApi;
    envio.operacao = AOperacao;
    envio.servico = AServico;
    envio.chave = Aid_integracao;
    envio.corpo = AJson.toCompactJson();
    envio.operacaoLog = AMetodoLog;
    // Only "N" asks enviar to judge the HTTP status.
    envio.julgarStatus = AJsonRetorno == QLatin1String("N");
    const Resultado r = enviar(envio);
    // The caller's status code is overwritten only when a complete reply gave one; otherwise it
    // keeps its value.
    if (r.statusHttp > 0)
        AStatusCode = r.statusHttp;
    if (r.levanta)
        throw AppError(r.erro);
    return r.texto;
}
