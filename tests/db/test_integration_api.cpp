// The integration API connection against a real HTTP(S) server on loopback:
// the request it sends, how replies are judged, the attempt log with its
// supersede chain and the resource's pointer, failures of the network and of
// the log itself, two stations logging at once, TLS and plain http.

#include "Database.h"
#include "Errors.h"
#include "IntegracaoLog.h"
#include "IntegrationFixture.h"
#include "TConexao.h"
#include "TestCertificates.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

namespace {

using Reply = LoopbackHttpServer::Reply;

// These are the exact bytes expected on the wire and in the log. Keys appear in the order
// document() builds them, the accented letter appears as UTF-8 bytes, the inner quote is escaped,
// and the "12.500" given to OrderedJson::number is written as 12.5.
const QByteArray kDocument = "{\"documento\":\"Expedicao\",\"operacao\":\"insert\",\"id_integracao\":7008,"
                             "\"dados\":{\"numero_lacre\":\"L\xc3\x81\\\"CRE\",\"peso_liquido\":12.5}}";

// This is the JSON error shape the connection returns or logs when no usable reply text exists.
// errorCode stays "404" whatever the real status is, as the 403 and 503 cases below show.
QString errorObject(const QString& message)
{
    return QStringLiteral(R"({"errorCode":"404","status":"Erro","message":"%1"})").arg(message);
}

class IntegrationApiTest : public IntegrationTest {
protected:
    // An attempt folds both outcomes into one value, so table cases can compare raised, text and
    // status alike.
    struct Attempt {
        bool raised = false;
        QString text;    // the result, or the message of the error raised
        // status keeps -1 when no HTTP reply ever arrived.
        int status = -1; // AStatusCode
    };

    // This builds the same content as kDocument through the production head builder. The key
    // becomes the head's id_integracao.
    static OrderedJson document(const QString& key = QStringLiteral("7008"))
    {
        OrderedJson d = TConexao::RetornaHeadJson(QStringLiteral("Expedicao"), QStringLiteral("insert"), key);
        OrderedJson dados = OrderedJson::object();
        dados.insert(QStringLiteral("numero_lacre"), OrderedJson::string(QStringLiteral("LÁ\"CRE")));
        dados.insert(QStringLiteral("peso_liquido"), *OrderedJson::number(QStringLiteral("12.500")));
        d.insert(QStringLiteral("dados"), dados);
        return d;
    }

    // By default an attempt is an insertion, logged as an insertion, with the reply judged ("N"),
    // for key 7008 on the TolvanicWebhooks API.
    Attempt send(const QString& operacao = QStringLiteral("I"), const QString& metodoLog = QStringLiteral("I"),
                 const QString& jsonRetorno = QStringLiteral("N"), const QString& key = QStringLiteral("7008"),
                 const QString& api = QStringLiteral("TolvanicWebhooks"))
    {
        // Each attempt builds its own TConexao from the fixture's session.
        TConexao conexao(session);
        Attempt a;
        try {
            // RequestJson fills a.status through its reference argument, including when it then
            // throws.
            a.text = conexao.RequestJson(api, operacao, kService, key, document(key), a.status, metodoLog, jsonRetorno);
        } catch (const AppError& e) {
            a.raised = true;
            a.text = e.message();
        }
        return a;
    }
};

TEST_F(IntegrationApiTest, DocumentGoesOutAsThePeerExpectsItAndTheAttemptIsLogged)
{
    server.enqueue(accepted());
    const Attempt a = send();

    EXPECT_FALSE(a.raised) << a.text.toStdString();
    EXPECT_EQ(a.text, QStringLiteral("OK"));
    EXPECT_EQ(a.status, 200);
    // Exactly one request is made, so a single accepted reply causes no retry.
    ASSERT_EQ(server.requests().size(), 1);
    const auto& r = server.requests().first();
    EXPECT_EQ(r.method, QByteArray("POST"));
    // The target is the registered URL's path joined with the service path.
    EXPECT_EQ(r.target, QByteArray("/webhooks/expedicao"));
    EXPECT_EQ(r.body, kDocument);
    // Basic authentication carries base64 of user:password built from the fixture's credentials.
    EXPECT_EQ(r.header("Authorization"), "Basic " + (kUser + QLatin1Char(':') + kPassword).toUtf8().toBase64());
    EXPECT_EQ(r.header("Content-Type"), QByteArray("application/json"));
    EXPECT_EQ(r.header("Content-Encoding"), QByteArray("UTF-8"));
    EXPECT_EQ(r.header("Accept"), QByteArray("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"));
    EXPECT_EQ(r.header("User-Agent"), QByteArray("Mozilla/3.0 (compatible; Indy Library)"));
    // The Idempotency-Key is 64 lowercase hex characters.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$"))
                    .match(QString::fromLatin1(r.header("Idempotency-Key")))
                    .hasMatch());

    const QList<LogRow> rows = logRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].recurso, 10);
    // The timestamp comes from the clock the fixture holds, not from wall time.
    EXPECT_EQ(rows[0].timestamp, QStringLiteral("07/03/2024 10:15:30"));
    // identificador is the word for the log letter "I".
    EXPECT_EQ(rows[0].identificador, QStringLiteral("INCLUSÃO"));
    EXPECT_EQ(rows[0].chave, QStringLiteral("7008"));
    EXPECT_EQ(rows[0].situacao, QStringLiteral("Integração Concluida"));
    EXPECT_EQ(rows[0].enviado.toUtf8(), kDocument);
    EXPECT_EQ(rows[0].retorno, QStringLiteral(R"({"status":"OK","message":"Recebido"})"));
    // On success the logged message is the reply text itself.
    EXPECT_EQ(rows[0].mensagem, rows[0].retorno);
    // resolve 0 with a null idResolve means the row is neither pending nor superseded.
    EXPECT_EQ(rows[0].resolve, 0);
    EXPECT_TRUE(rows[0].idResolve.isNull());
    // The first attempt for a key moves the resource's pointer.
    EXPECT_EQ(pointer(), (std::pair{QStringLiteral("07/03/2024 10:15:30"), QStringLiteral("Integração OK")}));
}

TEST_F(IntegrationApiTest, RequestFollowsTheOperationLetterAndTheLogItsOwn)
{
    struct Case {
        const char* operacao;
        const char* metodoLog;
        QByteArray method;
        bool body;
        const char* word;
    };
    // The operation letter picks the HTTP method. The log letter picks the logged word on its own,
    // so the last case sends a POST but logs EXCLUSÃO. Only GET goes out with an empty body.
    const Case cases[] = {
        {"I", "I", "POST", true, "INCLUSÃO"},   {"U", "U", "PUT", true, "ALTERAÇÃO"},
        {"D", "D", "DELETE", true, "EXCLUSÃO"}, {"G", "G", "GET", false, "CONSULTA"},
        {"P", "X", "PATCH", true, "PATCH"},     {"I", "D", "POST", true, "EXCLUSÃO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.operacao) + "/" + c.metodoLog);
        // Requests are cleared on each pass so first() is this case's request.
        server.clearRequests();
        server.enqueue(accepted());
        const Attempt a = send(QString::fromLatin1(c.operacao), QString::fromLatin1(c.metodoLog));
        EXPECT_EQ(a.text, QStringLiteral("OK"));
        ASSERT_EQ(server.requests().size(), 1);
        EXPECT_EQ(server.requests().first().method, c.method);
        EXPECT_EQ(server.requests().first().body, c.body ? kDocument : QByteArray());
        // The newest log row belongs to this attempt.
        EXPECT_EQ(logRows().last().identificador, QString::fromUtf8(c.word));
    }
}

// The registered URL and the service path are joined with exactly one slash, whether or not the
// URL ends in one or carries a path of its own.
TEST_F(IntegrationApiTest, RegisteredUrlAndServiceMeetWithOneSlash)
{
    const struct {
        const char* suffix;
        const char* path;
    } cases[] = {
        {"", "/webhooks/expedicao"},
        {"/", "/webhooks/expedicao"},
        {"/api", "/api/webhooks/expedicao"},
        {"/api/", "/api/webhooks/expedicao"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suffix);
        // quoted() turns the URL into an SQL literal for the admin statement.
        testdb::adminExec(QStringLiteral("UPDATE zarlo_mat.integracao_api SET url = %1")
                              .arg(quoted(server.baseUrl() + QString::fromLatin1(c.suffix))));
        server.clearRequests();
        server.enqueue(accepted());
        EXPECT_EQ(send().text, QStringLiteral("OK"));
        ASSERT_EQ(server.requests().size(), 1);
        EXPECT_EQ(server.requests().first().target, QByteArray(c.path));
    }
}

// Each reply judged with "N": what the caller gets and the one row the log
// keeps of it.
TEST_F(IntegrationApiTest, RepliesAreJudgedAndEachAttemptIsOneLogRow)
{
    // This is the text used when a reply is not the expected top-level object with status and
    // message.
    const QString atencao = QStringLiteral("Atenção Json fora do padrão esperado pelo Tolvanic ERP! Campos esperados: "
                                           "status e message, por favor verifique!");
    const QString cliente = QStringLiteral("Integração Pendente (Cliente)");
    const QString servidor = QStringLiteral("Integração Pendente (Servidor)");
    const QString desconhecido = QStringLiteral("ERRO DESCONHECIDO");
    // The table pins the judging rules. Only 2xx replies with a top-level "status" of exactly "OK"
    // are accepted, and "mensagem" is logged renamed to "message" with the order kept. Any other
    // status, even "ok", raises. A 5xx reply fails even when its body says OK. The pending label
    // is not a plain range test: 404 and 414 are Cliente, while 415, 499 and 512 are desconhecido.
    const struct Case {
        const char* name;
        Reply reply;
        bool raised;
        QString text;
        QString situacao;
        QString retorno;  // logged reply text
        QString mensagem; // logged message
    } cases[] = {
        {"accepted", accepted(), false, QStringLiteral("OK"), QStringLiteral("Integração Concluida"),
         QStringLiteral(R"({"status":"OK","message":"Recebido"})"),
         QStringLiteral(R"({"status":"OK","message":"Recebido"})")},
        {"mensagem", reply(200, R"({"mensagem":"Recebido","status":"OK"})"), false, QStringLiteral("OK"),
         QStringLiteral("Integração Concluida"), QStringLiteral(R"({"message":"Recebido","status":"OK"})"),
         QStringLiteral(R"({"message":"Recebido","status":"OK"})")},
        {"created", reply(201, R"({"status":"OK","message":"Criado"})"), false, QStringLiteral("OK"),
         QStringLiteral("Integração Concluida"), QStringLiteral(R"({"status":"OK","message":"Criado"})"),
         QStringLiteral(R"({"status":"OK","message":"Criado"})")},
        {"status not OK", reply(200, R"({"status":"ERRO","message":"Cliente sem cadastro"})"), true,
         QStringLiteral("Cliente sem cadastro"), cliente,
         QStringLiteral(R"({"status":"ERRO","message":"Cliente sem cadastro"})"),
         QStringLiteral("Cliente sem cadastro")},
        {"status not OK, no message", reply(200, R"({"status":"ok","messages":[]})"), true,
         QStringLiteral("O servidor não aceitou o documento (status ok)."), cliente,
         QStringLiteral(R"({"status":"ok","messages":[]})"),
         QStringLiteral("O servidor não aceitou o documento (status ok).")},
        {"not JSON", reply(200, "Recebido", "text/plain"), true, atencao, cliente, QStringLiteral("Recebido"), atencao},
        {"OK as plain text", reply(200, "OK", "text/plain"), true, atencao, cliente, QStringLiteral("OK"), atencao},
        {"fields not at the top", reply(200, R"({"data":{"status":"OK","message":"x"}})"), true, atencao, cliente,
         QStringLiteral(R"({"data":{"status":"OK","message":"x"}})"), atencao},
        {"403 empty", reply(403, ""), true, errorObject(QStringLiteral("403 : Permissão negada")), cliente, QString(),
         errorObject(QStringLiteral("403 : Permissão negada"))},
        {"500", reply(500, "falha interna", "text/plain"), true, QStringLiteral("falha interna"), servidor,
         QStringLiteral("falha interna"), QStringLiteral("falha interna")},
        {"500 saying OK", reply(500, R"({"status":"OK","message":"ok"})"), true,
         QStringLiteral(R"({"status":"OK","message":"ok"})"), servidor,
         QStringLiteral(R"({"status":"OK","message":"ok"})"), QStringLiteral(R"({"status":"OK","message":"ok"})")},
        {"503 just OK", reply(503, "OK", "text/plain"), true,
         errorObject(QStringLiteral("O servidor respondeu com o status HTTP 503.")), servidor, QStringLiteral("OK"),
         errorObject(QStringLiteral("O servidor respondeu com o status HTTP 503."))},
        {"404", reply(404, "nao achei"), true, QStringLiteral("nao achei"), cliente, QStringLiteral("nao achei"),
         QStringLiteral("nao achei")},
        {"414", reply(414, "longo"), true, QStringLiteral("longo"), cliente, QStringLiteral("longo"),
         QStringLiteral("longo")},
        {"415", reply(415, "tipo"), true, QStringLiteral("tipo"), desconhecido, QStringLiteral("tipo"),
         QStringLiteral("tipo")},
        {"499", reply(499, "fechou"), true, QStringLiteral("fechou"), desconhecido, QStringLiteral("fechou"),
         QStringLiteral("fechou")},
        {"512", reply(512, "rede"), true, QStringLiteral("rede"), desconhecido, QStringLiteral("rede"),
         QStringLiteral("rede")},
    };
    // Each case uses a fresh key (101, 102, …). Its row is then the first for that key and
    // supersedes nothing, so the row count equals the number of cases run so far.
    int key = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.enqueue(c.reply);
        const Attempt a = send(QStringLiteral("I"), QStringLiteral("I"), QStringLiteral("N"), QString::number(++key));
        EXPECT_EQ(a.raised, c.raised);
        EXPECT_EQ(a.text, c.text);
        EXPECT_EQ(a.status, c.reply.status);
        const QList<LogRow> rows = logRows();
        ASSERT_FALSE(rows.isEmpty());
        const LogRow& row = rows.last();
        EXPECT_EQ(row.chave, QString::number(key));
        EXPECT_EQ(rows.size(), key - 100) << "one row per attempt";
        EXPECT_EQ(row.situacao, c.situacao);
        // resolve is 1 on every failed attempt, marking it pending, and 0 on an accepted one.
        EXPECT_EQ(row.resolve, c.raised ? 1 : 0);
        EXPECT_EQ(row.retorno, c.retorno);
        EXPECT_EQ(row.mensagem, c.mensagem);
    }
}

TEST_F(IntegrationApiTest, WithoutJudgingTheCallerReadsTheReplyAndTheStatus)
{
    server.enqueue(reply(200, R"({"status":"ERRO","message":"Cliente sem cadastro"})"));
    // With "S" the caller gets the raw reply text and status without a throw, even for a refusing
    // status or a 500. The log still classifies the 500 as a server failure. A reply that is not
    // JSON still raises.
    Attempt a = send(QStringLiteral("I"), QStringLiteral("I"), QStringLiteral("S"));
    EXPECT_FALSE(a.raised);
    EXPECT_EQ(a.text, QStringLiteral(R"({"status":"ERRO","message":"Cliente sem cadastro"})"));

    server.enqueue(reply(500, "falha interna", "text/plain"));
    a = send(QStringLiteral("I"), QStringLiteral("I"), QStringLiteral("S"));
    EXPECT_FALSE(a.raised);
    EXPECT_EQ(a.text, QStringLiteral("falha interna"));
    EXPECT_EQ(a.status, 500);
    EXPECT_EQ(logRows().last().situacao, QStringLiteral("Integração Pendente (Servidor)"));

    server.enqueue(reply(200, "Recebido", "text/plain"));
    a = send(QStringLiteral("I"), QStringLiteral("I"), QStringLiteral("S"));
    EXPECT_TRUE(a.raised);
}

TEST_F(IntegrationApiTest, NoAnswerIsAFailedAttempt)
{
    // Nothing listens.
    testdb::adminExec(QStringLiteral("UPDATE zarlo_mat.integracao_api SET url = 'http://127.0.0.1:%1'")
                          .arg(LoopbackHttpServer::closedPort()));
    Attempt a = send();
    EXPECT_TRUE(a.raised);
    // With no reply there is no status: status stays -1.
    EXPECT_EQ(a.status, -1) << "no reply, no status";
    LogRow row = logRows().last();
    EXPECT_EQ(row.situacao, QStringLiteral("Conexão Recusada (Servidor não está online)"));
    EXPECT_EQ(row.resolve, 1);
    // The log keeps the raised message wrapped in the error object.
    EXPECT_EQ(row.retorno, errorObject(a.text));
    // A first attempt that never reached the peer sets the pointer to "Não Houve Integração". A
    // reply of 500 instead gives "Integração com pendências", as shown further down.
    EXPECT_EQ(pointer().second, QStringLiteral("Não Houve Integração"));

    // The peer takes the document and never answers: the transfer time-out
    // ends the wait.
    testdb::adminExec(QStringLiteral("UPDATE zarlo_mat.integracao_api SET url = %1").arg(quoted(server.baseUrl())));
    Reply hanging = accepted();
    // The server delays for 10 s. The call must give up in under 5 s, and its message names the
    // 700 ms limit.
    hanging.delayMs = 10000;
    server.enqueue(hanging);
    QElapsedTimer clock;
    clock.start();
    // A new key keeps this row from superseding the refused attempt above.
    a = send(QStringLiteral("I"), QStringLiteral("I"), QStringLiteral("N"), QStringLiteral("7009"));
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(a.raised);
    EXPECT_TRUE(a.text.contains(QStringLiteral("700 ms"))) << a.text.toStdString();
    row = logRows().last();
    EXPECT_EQ(row.chave, QStringLiteral("7009"));
    EXPECT_EQ(row.situacao, QStringLiteral("Integração Pendente (Cliente)"));
    EXPECT_EQ(row.resolve, 1);

    // The connection drops without a reply.
    Reply dropped;
    // The connection is closed after the request with nothing sent back.
    dropped.closeWithoutAnswer = true;
    server.enqueue(dropped);
    a = send(QStringLiteral("I"), QStringLiteral("I"), QStringLiteral("N"), QStringLiteral("7010"));
    EXPECT_TRUE(a.raised);
    EXPECT_EQ(logRows().last().chave, QStringLiteral("7010"));
    EXPECT_EQ(logRows().last().resolve, 1);
}

TEST_F(IntegrationApiTest, RedirectsAreNotFollowed)
{
    // A second server records whether the redirect was followed.
    LoopbackHttpServer elsewhere;
    ASSERT_TRUE(elsewhere.listen());
    Reply moved = reply(302, "");
    moved.headers = {{"Location", (elsewhere.baseUrl() + QStringLiteral("/webhooks/expedicao")).toUtf8()}};
    server.enqueue(moved);
    const Attempt a = send();
    EXPECT_TRUE(a.raised);
    // The 302 is returned as the status and judged a client-side failure, not followed.
    EXPECT_EQ(a.status, 302);
    EXPECT_EQ(server.requests().size(), 1);
    // Following the redirect would have resent the Authorization header to the other host.
    EXPECT_TRUE(elsewhere.requests().isEmpty()) << "the credentials went to another server";
    EXPECT_EQ(logRows().last().situacao, QStringLiteral("Integração Pendente (Cliente)"));
}

TEST_F(IntegrationApiTest, ThreeFailuresThenSuccessLeaveAChainAndOnePointer)
{
    // Each attempt gets its own second on the clock, so the pointer's timestamp shows which
    // attempt set it.
    const auto at = [this](int second) { ui.clock.set(QDateTime(QDate(2024, 3, 7), QTime(10, 0, second))); };
    for (int i = 1; i <= 3; ++i) {
        at(i);
        server.enqueue(reply(500, "fora do ar"));
        // All three failures use key 7008 with the same operation, so each supersedes the previous
        // one.
        EXPECT_TRUE(send().raised);
    }
    QList<LogRow> rows = logRows();
    ASSERT_EQ(rows.size(), 3);
    // Each earlier row points to its successor through idResolve and has resolve cleared. Only the
    // newest row stays pending.
    EXPECT_EQ(rows[0].idResolve.toLongLong(), rows[1].id);
    EXPECT_EQ(rows[1].idResolve.toLongLong(), rows[2].id);
    EXPECT_EQ(rows[0].resolve, 0);
    EXPECT_EQ(rows[1].resolve, 0);
    EXPECT_EQ(rows[2].resolve, 1);
    EXPECT_TRUE(rows[2].idResolve.isNull());
    const auto firstPointer =
        std::pair{QStringLiteral("07/03/2024 10:00:01"), QStringLiteral("Integração com pendências")};
    // The pointer keeps the time of the first attempt (second 1), not that of the latest failure.
    EXPECT_EQ(pointer(), firstPointer);

    at(4);
    server.enqueue(accepted());
    EXPECT_EQ(send().text, QStringLiteral("OK"));
    rows = logRows();
    ASSERT_EQ(rows.size(), 4);
    // The success supersedes the last pending row. The success row is itself not pending.
    EXPECT_EQ(rows[2].resolve, 0);
    EXPECT_EQ(rows[2].idResolve.toLongLong(), rows[3].id);
    EXPECT_EQ(rows[3].resolve, 0);
    EXPECT_EQ(rows[3].situacao, QStringLiteral("Integração Concluida"));
    // It superseded a row: the pointer stays where the first attempt put it.
    EXPECT_EQ(pointer(), firstPointer);

    // Every attempt of the same document carried the same key.
    ASSERT_EQ(server.requests().size(), 4);
    // Retries of an undelivered document reuse one Idempotency-Key, so the peer can spot a repeat.
    for (const auto& r : server.requests())
        EXPECT_EQ(r.header("Idempotency-Key"), server.requests().first().header("Idempotency-Key"));
}

TEST_F(IntegrationApiTest, IdempotencyKeyChangesOnceADeliveryWasAccepted)
{
    // Every request gets an accepted reply without further enqueueing.
    server.setDefaultReply(accepted());
    send();                                                                                      // closing accepted
    send(QStringLiteral("I"), QStringLiteral("D"));                                              // reversal accepted
    send();                                                                                      // closing again
    send(QStringLiteral("I"), QStringLiteral("I"), QStringLiteral("N"), QStringLiteral("7011")); // another manifest
    ASSERT_EQ(server.requests().size(), 4);
    QSet<QByteArray> keys;
    for (const auto& r : server.requests())
        keys.insert(r.header("Idempotency-Key"));
    // After an accepted delivery the next send gets a new key, and so do a reversal (log letter D)
    // and a different document key.
    EXPECT_EQ(keys.size(), 4) << "a new delivery of the same document must not be taken for a repeat";
}

TEST_F(IntegrationApiTest, InclusaoNeverSupersedesExclusao)
{
    server.enqueue(reply(500, "fora do ar"));
    // A failed exclusion comes first, then a failed inclusion and an accepted inclusion for the
    // same key.
    send(QStringLiteral("I"), QStringLiteral("D"));
    server.enqueue(reply(500, "fora do ar"));
    send(QStringLiteral("I"), QStringLiteral("I"));
    server.enqueue(accepted());
    send(QStringLiteral("I"), QStringLiteral("I"));

    const QList<LogRow> rows = logRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].identificador, QStringLiteral("EXCLUSÃO"));
    // Supersession only links rows of the same log operation. The accepted inclusion therefore
    // leaves the exclusion pending and unlinked.
    EXPECT_EQ(rows[0].resolve, 1) << "still pending";
    EXPECT_TRUE(rows[0].idResolve.isNull());
    EXPECT_EQ(rows[1].idResolve.toLongLong(), rows[2].id);
}

TEST_F(IntegrationApiTest, PartialApiNameEnablesTheResourceButSendsNothing)
{
    // The registered name holds the API name only as part of it, behind a prefix.
    testdb::adminExec(QStringLiteral("UPDATE zarlo_mat.integracao_api SET nome = 'ERP_TolvanicWebhooks'"));
    TConexao conexao(session);
    // This lookup passes with the resource name in lowercase.
    EXPECT_TRUE(conexao.RecursoHabilitado(QStringLiteral("TolvanicWebhooks"), QStringLiteral("expedicao")));
    EXPECT_EQ(conexao.RetornaNomeServico(QStringLiteral("TolvanicWebhooks"), QStringLiteral("Expedicao")), kService);
    const Attempt a = send();
    EXPECT_FALSE(a.raised);
    // Sending still does not go out: the text is an error object, nothing is raised, no request is
    // made and no row is logged.
    EXPECT_EQ(a.text, errorObject(QStringLiteral("URL API não informado.")));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(logRows().isEmpty());

    // Without a URL the resource is not enabled at all.
    testdb::adminExec(QStringLiteral("UPDATE zarlo_mat.integracao_api SET url = NULL"));
    // With a null URL the resource is disabled, and RetornaNomeServico falls back to the resource
    // name passed in.
    EXPECT_FALSE(conexao.RecursoHabilitado(QStringLiteral("TolvanicWebhooks"), QStringLiteral("Expedicao")));
    EXPECT_EQ(conexao.RetornaNomeServico(QStringLiteral("TolvanicWebhooks"), QStringLiteral("Expedicao")),
              QStringLiteral("Expedicao"));
}

TEST_F(IntegrationApiTest, LogSurvivesARollbackOfTheSession)
{
    // The session's transaction is rolled back after the failed send. The log row and pointer
    // stay, so they are written outside that transaction.
    db.begin();
    server.enqueue(reply(500, "fora do ar"));
    EXPECT_TRUE(send().raised);
    db.rollback();
    const QList<LogRow> rows = logRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].resolve, 1);
    EXPECT_EQ(pointer().second, QStringLiteral("Integração com pendências"));
}

// A log that cannot be written never hides what the peer said, nor turns an
// accepted document into a failure.
TEST_F(IntegrationApiTest, AFailedLogLeavesTheAttemptsOwnOutcome)
{
    // Each break stops log writing in a different way: one removes the insert right on the log
    // table, the other hides the sequence its ids come from.
    const struct {
        const char* name;
        QString apply;
        QString undo;
        QString logError;
    } breaks[] = {
        {"no insert right", QStringLiteral("REVOKE INSERT ON zarlo_mat.integracao_log FROM zarlo_user"),
         QStringLiteral("GRANT INSERT ON zarlo_mat.integracao_log TO zarlo_user"), QString()},
        {"no sequence", QStringLiteral("ALTER SEQUENCE zarlo_mat.sq_integracao_log RENAME TO sq_outro"),
         QStringLiteral("ALTER SEQUENCE zarlo_mat.sq_outro RENAME TO sq_integracao_log"),
         QStringLiteral("Sequence zarlo_mat.sq_integracao_log não existe!")},
    };
    for (const auto& b : breaks) {
        SCOPED_TRACE(b.name);
        // The change lasts for this pass only. Its undo restores the schema for the next case and
        // test.
        testdb::SchemaChange broken(b.apply, b.undo);

        server.enqueue(reply(500, "fora do ar"));
        const Attempt failed = send();
        EXPECT_TRUE(failed.raised);
        // A failed log still leaves the peer's own text as the error.
        EXPECT_EQ(failed.text, QStringLiteral("fora do ar"));

        server.enqueue(accepted());
        TConexao conexao(session);
        // enviar, the lower-level call, reports the log failure in falhaLog instead of raising.
        TConexao::Envio envio;
        envio.nomeApi = QStringLiteral("TolvanicWebhooks");
        envio.operacao = QStringLiteral("I");
        envio.servico = kService;
        envio.chave = QStringLiteral("7008");
        envio.corpo = kDocument;
        envio.operacaoLog = QStringLiteral("I");
        const TConexao::Resultado r = conexao.enviar(envio);
        // The peer accepted the document, so the result says accepted despite the log failure.
        EXPECT_TRUE(r.aceito);
        EXPECT_EQ(r.texto, QStringLiteral("OK"));
        EXPECT_FALSE(r.falhaLog.isEmpty());
        // The exact log error is only pinned where the case gives one. The text of the permission
        // error is not checked.
        if (!b.logError.isEmpty()) {
            EXPECT_EQ(r.falhaLog, b.logError);
        }
        // Neither attempt left a row or a partial row behind.
        EXPECT_TRUE(logRows().isEmpty()) << "nothing half-written";
    }
}

TEST_F(IntegrationApiTest, TwoStationsNeverLeaveTwoPendingRowsForOneKey)
{
    constexpr int kAttempts = 25;
    std::atomic<int> failures = 0;
    // Each station writes 25 failed attempts for key 7008 through its own named connection,
    // because a Qt SQL connection can only be used from the thread that opened it.
    const auto station = [&](int n) {
        const QString name = QStringLiteral("estacao-%1").arg(n);
        testdb::openHostConnection(name);
        {
            // The inner scope destroys the Database and the log before closeConnection runs.
            Database connection;
            connection.attach(name);
            IntegracaoLog log(connection);
            for (int i = 0; i < kAttempts; ++i) {
                TentativaIntegracao t;
                t.nomeRecurso = QStringLiteral("Expedicao");
                t.servico = kService;
                t.operacao = QStringLiteral("INCLUSÃO");
                t.chave = QStringLiteral("7008");
                t.status = 500;
                t.enviado = QString::fromUtf8(kDocument);
                t.retorno = QStringLiteral("estação %1, tentativa %2").arg(n).arg(i);
                t.quando = QDateTime::currentDateTime();
                try {
                    log.GravaLog(t);
                } catch (const std::exception&) {
                    ++failures;
                }
            }
            connection.detach();
        }
        testdb::closeConnection(name);
    };
    std::thread a(station, 1);
    std::thread b(station, 2);
    a.join();
    b.join();

    EXPECT_EQ(failures, 0);
    const QList<LogRow> rows = logRows();
    // All 50 attempts are logged.
    ASSERT_EQ(rows.size(), 2 * kAttempts);
    // One chain: each row superseded by the next, the last one pending.
    for (qsizetype i = 0; i + 1 < rows.size(); ++i) {
        EXPECT_EQ(rows[i].resolve, 0);
        EXPECT_EQ(rows[i].idResolve.toLongLong(), rows[i + 1].id);
    }
    EXPECT_EQ(rows.last().resolve, 1);
}

TEST_F(IntegrationApiTest, PlainHttpIsWarnedOnceAndThePasswordAppearsNowhere)
{
    // QtMessageHandler is a plain function pointer, so the lambda cannot capture. The list is
    // therefore static and cleared before use.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
            if (type == QtWarningMsg)
                warnings << m;
        });
    server.enqueue(accepted());
    send();
    server.enqueue(reply(500, "fora do ar"));
    const Attempt failed = send();
    // The previous handler is restored before any assertion can fail.
    qInstallMessageHandler(previous);

    // Two sends produce one warning about plain http, and it names the API.
    const QStringList aboutHttp = warnings.filter(QStringLiteral("http"));
    ASSERT_EQ(aboutHttp.size(), 1) << warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(aboutHttp.first().contains(QStringLiteral("TolvanicWebhooks")));

    // The password must not appear in warnings, the raised error, any logged column or any request
    // target or body.
    QStringList seen = warnings;
    seen << failed.text;
    for (const LogRow& row : logRows())
        seen << row.enviado << row.retorno << row.mensagem << row.situacao;
    for (const auto& r : server.requests())
        seen << QString::fromUtf8(r.target) << QString::fromUtf8(r.body);
    for (const QString& text : seen)
        EXPECT_FALSE(text.contains(kPassword)) << text.toStdString();
}

class IntegrationTlsTest : public IntegrationApiTest {
protected:
    // The certificates are made once per suite in a temporary folder that lives until
    // TearDownTestSuite.
    static void SetUpTestSuite()
    {
        folder = std::make_unique<QTemporaryDir>();
        certificates = TestCertificates::make(folder->path());
    }
    static void TearDownTestSuite() { folder.reset(); }

    // Serves https with `chain` on `peer` and points the API at it.
    void serveTls(LoopbackHttpServer& peer, const QList<QSslCertificate>& chain)
    {
        // If certificate generation failed, its error is reported instead of a handshake failure.
        ASSERT_TRUE(certificates.ok()) << certificates.error.toStdString();
        ASSERT_TRUE(peer.listenTls(chain, certificates.serverKey));
        testdb::adminExec(QStringLiteral("UPDATE zarlo_mat.integracao_api SET url = %1").arg(quoted(peer.baseUrl())));
    }

    static inline std::unique_ptr<QTemporaryDir> folder;
    static inline TestCertificates certificates;
};

TEST_F(IntegrationTlsTest, TrustedServerForTheAddressGetsTheDocument)
{
    LoopbackHttpServer peer;
    // The server presents its certificate with the authority. Trust in that authority is held only
    // while trust is in scope.
    serveTls(peer, {certificates.server, certificates.authority});
    TrustedAuthority trust(certificates.authority);
    peer.enqueue(accepted());
    const Attempt a = send();
    EXPECT_EQ(a.text, QStringLiteral("OK"));
    ASSERT_EQ(peer.requests().size(), 1);
    EXPECT_EQ(peer.requests().first().body, kDocument);
    EXPECT_TRUE(peer.requests().first().header("Authorization").startsWith("Basic "));
}

TEST_F(IntegrationTlsTest, UntrustedOrMisnamedServerGetsNothing)
{
    const struct {
        const char* name;
        QList<QSslCertificate> chain;
    } cases[] = {
        {"self-signed", {certificates.selfSigned}},
        {"another host's certificate", {certificates.otherHost, certificates.authority}},
    };
    TrustedAuthority trust(certificates.authority);
    int key = 200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer peer;
        serveTls(peer, c.chain);
        peer.enqueue(accepted());
        // Keys start at 201 so each case's log row can be told apart.
        const Attempt a = send(QStringLiteral("I"), QStringLiteral("I"), QStringLiteral("N"), QString::number(++key));
        EXPECT_TRUE(a.raised);
        // The handshake is refused before any request, so neither the document nor the credentials
        // reach the peer. The attempt is still logged as pending.
        EXPECT_TRUE(peer.requests().isEmpty());
        ASSERT_FALSE(logRows().isEmpty());
        EXPECT_EQ(logRows().last().chave, QString::number(key));
        EXPECT_EQ(logRows().last().resolve, 1);
    }
}

} // namespace
