// The demo's stand-in peers as the module meets them: the NF-e gateway
// (tools/nfe-gateway) answers the demo plant's clients from its registry file
// through the module's own registration lookup, and the integration API's
// outside system (tools/integration-peer) takes a document sent through the
// module's connection, logs it, and refuses documents while it is told to.

#include "SefazLookup.h"
#include "SerialPeers.h"
#include "SessionFixture.h"
#include "TConexao.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The peer program paths come from build-time macros, so the tests launch whatever programs the
// build produced. The registry path names the file the gateway is given with --registry.
const QString kGateway = QStringLiteral(EXPEDICAO_NFE_GATEWAY);
const QString kIntegrationPeer = QStringLiteral(EXPEDICAO_INTEGRATION_PEER);
const QString kRegistry = QStringLiteral(EXPEDICAO_SOURCE_DIR "/db/demo/registro-sefaz.tsv");
// Both passwords must equal the values SetUpTestSuite stores in edoc_senha and
// integracao_api.senha. The peers receive them through environment variables, and the 401 checks
// show that a request carrying any other password is turned away.
const QString kGatewayPassword = QStringLiteral("edoc:senha-de-teste");
const QString kApiPassword = QStringLiteral("s3nh@:da-api");
// This is the resource path the module posts to. It matches the stored_procedure value seeded for
// resource 1, and the integration peer logs it as the request path.
const QString kService = QStringLiteral("webhooks/expedicao");

// Returns an empty string when the file can't be opened, so a missing log makes the contains()
// checks fail instead of reading garbage.
QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Database rows are seeded once per suite and shared by every test. A test that changes a password
// must write the seeded value back, and each test overwrites the stored port with that of its own
// peer before connecting.
class DemoPeersTest : public SessionTest {
protected:
    static void SetUpTestSuite()
    {
        // Company 1 is the key the lookup is called with, and API 1 with resource 1 ties the name
        // used in send() to the service path. The stored port 1 is replaced by each test with the
        // port its started peer reports.
        testdb::adminExec(QStringLiteral(
            "INSERT INTO zarlo_fis.empresa (codigo_empresa, razao_social, cgc) VALUES"
            "  (1, 'Frigorífico Vale do Paranapanema S.A.', '31.806.452/0001-99');"
            "INSERT INTO zarlo_nfe.parametros (codigo_empresa, edoc_host, edoc_porta, edoc_grupo, edoc_usuario, "
            "edoc_senha) VALUES (1, 'http://127.0.0.1', '1', 'FRIGOVALE', 'expedicao', 'edoc:senha-de-teste');"
            "INSERT INTO zarlo_mat.integracao_api (id_integracao_api, nome, url, usuario, senha)"
            "  VALUES (1, 'TolvanicWebhooks', 'http://127.0.0.1:1/', 'expedicao', 's3nh@:da-api');"
            "INSERT INTO zarlo_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, "
            "stored_procedure) VALUES (1, 1, 'Expedicao', 'webhooks/expedicao');"));
    }

    void SetUp() override
    {
        // The base setup runs first so that ui.workstation and session exist before the per-test
        // workstation variables are set.
        SessionTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        // Both timeouts are set to 3000 ms for every test in this fixture.
        ui.workstation.setVariable(QStringLiteral("EXPEDICAO_NFE_READ_TIMEOUT_MS"), QStringLiteral("3000"));
        ui.workstation.setVariable(QStringLiteral("EXPEDICAO_WEBHOOK_TRANSFER_TIMEOUT_MS"), QStringLiteral("3000"));
    }

    // The program's exit code and what it said on stderr, for a start that
    // must fail.
    static std::pair<int, QString> failedStart(const QString& program, const QStringList& args,
                                               const QString& passwordVariable, const QString& password)
    {
        // The variable is removed first so a password inherited from the runner's environment
        // can't let a "without password" case start. A null password leaves it unset, while a
        // non-null empty string would set it empty.
        QProcess p;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(passwordVariable);
        if (!password.isNull())
            environment.insert(passwordVariable, password);
        p.setProcessEnvironment(environment);
        p.start(program, args);
        // A program still running after 5 s has not refused to start. It is killed and reported as
        // -1, "still running", so the case fails on the exit code check instead of hanging the
        // suite.
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished();
            return {-1, QStringLiteral("still running")};
        }
        // Callers expect exit code 2 and look for a substring of this stderr text naming what was
        // missing.
        return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError())};
    }

    // A fresh TConexao is built per call, so sends share only what lives in the database. The API
    // name selects row 1, whose url and senha the tests change between sends, and key travels as
    // chave.
    TConexao::Resultado send(const QByteArray& document, const QString& key)
    {
        TConexao conexao(session);
        TConexao::Envio envio;
        envio.nomeApi = QStringLiteral("TolvanicWebhooks");
        envio.operacao = QStringLiteral("I");
        envio.servico = kService;
        envio.chave = key;
        envio.corpo = document;
        envio.operacaoLog = QStringLiteral("I");
        return conexao.enviar(envio);
    }

    // Holds the log, the refuse file and the bad registry for one test. QTemporaryDir removes it
    // when the fixture is destroyed.
    QTemporaryDir folder;
};

TEST_F(DemoPeersTest, GatewayAnswersEachDemoClientAsTheDemoPlantTellsIt)
{
    PeerProgram gateway(kGateway, {QStringLiteral("--registry"), kRegistry});
    gateway.setEnvironmentVariable(QStringLiteral("EXPEDICAO_NFE_PASSWORD"), kGatewayPassword);
    ASSERT_TRUE(gateway.start()) << gateway.errors().toStdString();
    // After start, the port the gateway reports is written into edoc_porta so the module's lookup
    // reaches this gateway.
    testdb::adminExec(QStringLiteral("UPDATE zarlo_nfe.parametros SET edoc_porta = '%1'").arg(gateway.port()));

    struct Case {
        const char* name;
        QString cnpj;
        QString uf;
        int result;
        QString cStat;
        QString nome;
    };
    // The second row shows a CNPJ written with dots, slash and dash, plus a lowercase state, still
    // gets the active answer. The last row reuses the active client's CNPJ with SP and gets 259
    // with no name, so the answer depends on CNPJ and state together.
    const Case cases[] = {
        {"active client", QStringLiteral("29583614000125"), QStringLiteral("PR"), SefazLookup::Ativo,
         QStringLiteral("111"), QStringLiteral("DISTRIBUIDORA DE CARNES NORTE PIONEIRO LTDA")},
        {"active client, CNPJ written with its marks", QStringLiteral("29.583.614/0001-25"), QStringLiteral("pr"),
         SefazLookup::Ativo, QStringLiteral("111"), QStringLiteral("DISTRIBUIDORA DE CARNES NORTE PIONEIRO LTDA")},
        {"inactive client", QStringLiteral("51906372000112"), QStringLiteral("SP"), SefazLookup::Inativo,
         QStringLiteral("111"), QStringLiteral("COMERCIAL EXPORTADORA ATLANTICO SUL LTDA")},
        {"client not registered as a taxpayer", QStringLiteral("13689254000100"), QStringLiteral("SP"),
         SefazLookup::OutraSituacao, QStringLiteral("259"), QString()},
        {"registered in another state only", QStringLiteral("29583614000125"), QStringLiteral("SP"),
         SefazLookup::OutraSituacao, QStringLiteral("259"), QString()},
    };
    SefazLookup lookup(session);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cache is emptied before every case so each lookup reaches the gateway. That is why
        // exactly 5 conscad requests are expected below, one per row.
        testdb::adminExec(QStringLiteral("DELETE FROM zarlo.cache_cadastro"));
        EXPECT_EQ(lookup.ConsultaCNPJ(1, c.cnpj, c.uf), c.result) << lookup.cadastro().MotivoRetorno.toStdString();
        EXPECT_EQ(lookup.cadastro().SituacaoRetorno, c.cStat);
        EXPECT_EQ(lookup.cadastro().Nome, c.nome);
    }
    EXPECT_EQ(gateway.output().count(QStringLiteral("conscad ")), 5) << "one request per lookup";

    // Without the gateway user's password there is no registry answer.
    testdb::adminExec(QStringLiteral("DELETE FROM zarlo.cache_cadastro;"
                                     "UPDATE zarlo_nfe.parametros SET edoc_senha = 'outra'"));
    // The cache is cleared again so this lookup can't be answered from the earlier result. With
    // the wrong stored password the lookup returns NaoConsultado, and the gateway logs a 401.
    EXPECT_EQ(lookup.ConsultaCNPJ(1, QStringLiteral("29583614000125"), QStringLiteral("PR")),
              SefazLookup::NaoConsultado);
    EXPECT_TRUE(lookup.cadastro().MotivoRetorno.startsWith(QStringLiteral("Falha na comunicação com o Manager eDoc")))
        << lookup.cadastro().MotivoRetorno.toStdString();
    EXPECT_TRUE(gateway.output().contains(QStringLiteral("401")));
    // Restores the seeded password for later tests, since the rows are seeded only once per suite.
    testdb::adminExec(QStringLiteral("UPDATE zarlo_nfe.parametros SET edoc_senha = '%1'").arg(kGatewayPassword));
}

TEST_F(DemoPeersTest, PeersRefuseToStartWithoutTheirPasswordOrWithAnUnreadableRegistry)
{
    const QString badRegistry = folder.filePath(QStringLiteral("ruim.tsv"));
    {
        QFile f(badRegistry);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("# comment\n29583614000125\tPR\t9017345612\t1\tNORTE PIONEIRO\tNORTE\tLONDRINA\n"
                "1234\tSP\t1\t1\tCURTO\tCURTO\tSAO PAULO\n");
    }
    const QString log = folder.filePath(QStringLiteral("integracao.log"));
    struct Case {
        const char* name;
        QString program;
        QStringList args;
        QString variable;
        QString password; // null: not set
        QString said;
    };
    const Case cases[] = {
        {"gateway without password",
         kGateway,
         {QStringLiteral("--registry"), kRegistry},
         QStringLiteral("EXPEDICAO_NFE_PASSWORD"),
         QString(),
         QStringLiteral("EXPEDICAO_NFE_PASSWORD")},
        {"gateway without registry",
         kGateway,
         {},
         QStringLiteral("EXPEDICAO_NFE_PASSWORD"),
         kGatewayPassword,
         QStringLiteral("--registry")},
        {"registry file missing",
         kGateway,
         {QStringLiteral("--registry"), folder.filePath(QStringLiteral("nada.tsv"))},
         QStringLiteral("EXPEDICAO_NFE_PASSWORD"),
         kGatewayPassword,
         QStringLiteral("nada.tsv")},
        {"registry line without a whole CNPJ",
         kGateway,
         {QStringLiteral("--registry"), badRegistry},
         QStringLiteral("EXPEDICAO_NFE_PASSWORD"),
         kGatewayPassword,
         QStringLiteral("line 3")},
        {"integration peer without password",
         kIntegrationPeer,
         {QStringLiteral("--log"), log},
         QStringLiteral("EXPEDICAO_WEBHOOK_PASSWORD"),
         QString(),
         QStringLiteral("EXPEDICAO_WEBHOOK_PASSWORD")},
        {"integration peer without log",
         kIntegrationPeer,
         {},
         QStringLiteral("EXPEDICAO_WEBHOOK_PASSWORD"),
         kApiPassword,
         QStringLiteral("--log")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case launches the program under a controlled environment. Exit code 2 is required,
        // and stderr must name the missing variable, option or file, or the bad line.
        const auto [code, said] = failedStart(c.program, c.args, c.variable, c.password);
        EXPECT_EQ(code, 2);
        EXPECT_TRUE(said.contains(c.said)) << said.toStdString();
    }
}

TEST_F(DemoPeersTest, IntegrationPeerTakesTheDocumentLogsItAndRefusesItWhileTold)
{
    const QString log = folder.filePath(QStringLiteral("integracao.log"));
    const QString refuse = folder.filePath(QStringLiteral("integracao-recusar"));
    // The refuse file path is given but not yet created, so the peer accepts documents until the
    // test writes that file.
    PeerProgram peer(kIntegrationPeer, {QStringLiteral("--log"), log, QStringLiteral("--refuse-file"), refuse});
    peer.setEnvironmentVariable(QStringLiteral("EXPEDICAO_WEBHOOK_PASSWORD"), kApiPassword);
    ASSERT_TRUE(peer.start()) << peer.errors().toStdString();
    // Points the API row's url at the running peer's port so TConexao posts to it.
    testdb::adminExec(
        QStringLiteral("UPDATE zarlo_mat.integracao_api SET url = 'http://127.0.0.1:%1/'").arg(peer.port()));

    // Taken: the module counts it accepted, the log keeps it in its order.
    const QByteArray document = R"({"documento":"expedicao","operacao":"insert","id_integracao":7004,)"
                                R"("expedicao":{"romaneio":7004,"lacre":"0045871","pedidos":[]}})";
    TConexao::Resultado r = send(document, QStringLiteral("7004"));
    EXPECT_TRUE(r.aceito) << r.erro.toStdString();
    EXPECT_EQ(r.texto, QStringLiteral("OK"));
    QString logged = readAll(log);
    // The log line has two spaces before the Idempotency-Key header name; the key's value itself
    // is not checked.
    EXPECT_TRUE(logged.contains(QStringLiteral("POST /webhooks/expedicao  Idempotency-Key: "))) << logged.toStdString();
    // The peer logs the body re-indented with four spaces and keeps the fields in the order they
    // were sent: documento, operacao, id_integracao.
    EXPECT_TRUE(logged.contains(QStringLiteral("-> OK\n{\n    \"documento\": \"expedicao\",\n    \"operacao\": "
                                               "\"insert\",\n    \"id_integracao\": 7004,")))
        << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("\"pedidos\": []")));
    // Neither the password nor the Base64 of "expedicao:" plus the password, the Basic credential
    // form, may appear in the log.
    EXPECT_FALSE(logged.contains(kApiPassword));
    EXPECT_FALSE(logged.contains(QString::fromLatin1(("expedicao:" + kApiPassword.toUtf8()).toBase64())));

    // Refused while the file exists, with its first line as the reason.
    {
        QFile f(refuse);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Only the first line becomes the reason: r.erro must equal it exactly, and the second
        // line is ignored.
        f.write("Carga bloqueada pelo financeiro\nsegunda linha\n");
    }
    const QByteArray second = R"({"documento":"expedicao","operacao":"insert","id_integracao":7010})";
    r = send(second, QStringLiteral("7010"));
    EXPECT_FALSE(r.aceito);
    EXPECT_EQ(r.erro, QStringLiteral("Carga bloqueada pelo financeiro"));
    EXPECT_TRUE(readAll(log).contains(QStringLiteral("-> refused: Carga bloqueada pelo financeiro")));

    // Taken again once the file is gone.
    ASSERT_TRUE(QFile::remove(refuse));
    // The same key 7010 is accepted after the refusal, so a refused key can be sent again once the
    // file is gone.
    r = send(second, QStringLiteral("7010"));
    EXPECT_TRUE(r.aceito) << r.erro.toStdString();

    // Someone without the API user's password is turned away.
    testdb::adminExec(QStringLiteral("UPDATE zarlo_mat.integracao_api SET senha = 'outra'"));
    // With senha changed to 'outra' the peer answers 401, which surfaces as statusHttp on a
    // non-accepted result.
    r = send(second, QStringLiteral("7011"));
    EXPECT_FALSE(r.aceito);
    EXPECT_EQ(r.statusHttp, 401);
    // Restores the seeded password before the log check, keeping the shared row intact for later
    // tests.
    testdb::adminExec(QStringLiteral("UPDATE zarlo_mat.integracao_api SET senha = '%1'").arg(kApiPassword));
    EXPECT_TRUE(readAll(log).contains(QStringLiteral("-> 401, wrong or missing credentials")));
}

} // namespace
