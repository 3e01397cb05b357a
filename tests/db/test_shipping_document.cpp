// The shipping document of a manifest: its exact bytes, the manifests that
// have none, posting it on closing and reversal, the screens' posting step,
// and a save whose commit fails after the peer accepted the document.

#include "Database.h"
#include "Errors.h"
#include "IntegrationFixture.h"
#include "TExpedicao.h"

namespace {

using Reply = LoopbackHttpServer::Reply;

// Manifest 7008 as the peer receives it: orders by their key, items by
// theirs, whatever order they were written in.
const QByteArray kDocumento7008 =
    "{\"documento\":\"Expedicao\",\"operacao\":\"insert\",\"id_integracao\":7008,\"dados\":{"
    "\"codigo_empresa\":1,\"numero_romaneio\":7008,\"data_emissao\":\"2024-03-07 00:00:00\","
    "\"data_encerramento\":\"2024-03-08 00:00:00\",\"numero_lacre\":\"L\xc3\x81\\\"CRE-9\\\\A\","
    "\"peso_liquido\":8120.25,\"peso_bruto\":15230.5,\"placa\":\"ABC1D23\",\"valor_frete\":1234.5,"
    "\"codigo_transportadora\":31,\"id_documento\":7008,\"pedidos\":["
    "{\"numero_pedido\":11,\"cnpj\":\"11.222.333/0001-81\",\"itens\":["
    "{\"codigo_produto\":1001,\"quantidade\":0,\"peso\":0},"
    "{\"codigo_produto\":1002,\"quantidade\":3,\"peso\":45.125}]},"
    "{\"numero_pedido\":12,\"cnpj\":\"11.222.333/0001-81\",\"itens\":["
    "{\"codigo_produto\":1001,\"quantidade\":10,\"peso\":12345678901.234}]}]}}";

// The suite's rows are loaded once, and each manifest after 7008 lacks one thing. 7009 and 7010
// have a NULL and an empty seal. 7011 has no departure date, plate, freight, weighing or carrier,
// and its client has a NULL cgc. 7012 has no orders. 7013 has an order with no items. 7014 has an
// order number that is not numeric.
class ShippingDocumentTest : public IntegrationTest {
protected:
    static void SetUpTestSuite()
    {
        // The orders and items of 7008 are inserted against their key order, so the expected bytes
        // show the document sorts them. Order '0012' goes out as numero_pedido 12 after order
        // '11'. The item weight 12345678901.234 keeps all of its digits in the document.
        loadOnce(
            "documento",
            QStringLiteral(
                "INSERT INTO zarlo_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico Teste');"
                "INSERT INTO zarlo_fin.cliente (codigo_cliente, cgc) VALUES (1, '11.222.333/0001-81'), (2, NULL);"
                "INSERT INTO zarlo_ven.transportadora (sequencial_transportadora, cgc) VALUES (31, "
                "'44.555.666/0001-77');"
                "INSERT INTO zarlo_pec.pesagem (id_pesagem, peso_bruto, peso_liquido) VALUES (9001, 15230.500, "
                "8120.250);"
                "INSERT INTO zarlo_ven.produto (sequencial_produto, codigo_produto) VALUES (1001, '001001'), (1002, "
                "'1002');"
                "INSERT INTO zarlo_ven.romaneio (sequencial_romaneio, codigo_empresa, data, data_saida, numero_lacre,"
                "   placa_veiculo, valor_frete, id_pesagem, sequencial_transportadora) VALUES"
                "  (7008, 1, '2024-03-07', '2024-03-08', 'LÁ\"CRE-9\\A', 'ABC1D23', 1234.50, 9001, 31),"
                "  (7009, 1, '2024-03-07', NULL, NULL, 'ABC1D23', 0, NULL, NULL),"
                "  (7010, 1, '2024-03-07', NULL, '', 'ABC1D23', 0, NULL, NULL),"
                "  (7011, 1, '2024-03-07', NULL, 'L-7011', NULL, NULL, NULL, NULL),"
                "  (7012, 1, '2024-03-07', NULL, 'L-7012', 'ABC1D23', 0, NULL, NULL),"
                "  (7013, 1, '2024-03-07', NULL, 'L-7013', 'ABC1D23', 0, NULL, NULL),"
                "  (7014, 1, '2024-03-07', NULL, 'L-7014', 'ABC1D23', 0, NULL, NULL);"
                // written out of order on purpose
                "INSERT INTO zarlo_ven.pedido (sequencial_pedido, numero_pedido, sequencial_romaneio, codigo_empresa,"
                "   codigo_cliente) VALUES"
                "  (700802, '0012', 7008, 1, 1), (700801, '11', 7008, 1, 1), (700901, '21', 7009, 1, 1),"
                "  (701101, '31', 7011, 1, 2), (701301, '41', 7013, 1, 1), (701302, '0099', 7013, 1, 1),"
                "  (701401, 'A-17', 7014, 1, 1);"
                "INSERT INTO zarlo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,"
                "   quantidade_expedido, quantidade_peso) VALUES"
                "  (70080201, 700802, 1001, 10.000, 12345678901.234), (70080102, 700801, 1002, 3.000, 45.125),"
                "  (70080101, 700801, 1001, 0, 0), (70090101, 700901, 1001, 1, 1), (70110101, 701101, 1002, 2, 20.5),"
                "  (70130101, 701301, 1001, 1, 1), (70140101, 701401, 1001, 1, 1);"));
    }

    // Builds a fresh TExpedicao on the session for each call and returns the screen's message,
    // which the tests expect to be "OK" when the post went through and the bare error text
    // otherwise.
    QString post(const QString& romaneio, const QString& operacao = QStringLiteral("I"))
    {
        TExpedicao expedicao(session);
        return expedicao.Post_Expedicao(romaneio, operacao, QStringLiteral("N"));
    }

    // The message EnviarExpedicaoWebhook raises; empty when it returns.
    QString enviar(const QString& romaneio, const QString& operacao = QStringLiteral("I"))
    {
        try {
            EnviarExpedicaoWebhook(session, romaneio, operacao);
        } catch (const AppError& e) {
            // Only AppError is caught here, so a DatabaseError or any other exception leaves the
            // helper and fails the calling test unless that test expects it.
            return e.message();
        }
        return QString();
    }
};

// Builds the 7008 document directly, then posts it through the screen step, and checks the request
// and the integration log against the same bytes.
TEST_F(ShippingDocumentTest, SealedManifestGoesOutAsOneDeterministicDocument)
{
    TExpedicao expedicao(session);
    const DocumentoExpedicao documento = expedicao.montarDocumento(QStringLiteral("7008"), QStringLiteral("I"));
    EXPECT_EQ(documento.corpo(), kDocumento7008);
    // A second build from the same object must give identical bytes, so building leaves nothing
    // behind that changes the next document.
    EXPECT_EQ(expedicao.montarDocumento(QStringLiteral("7008"), QStringLiteral("I")).corpo(), kDocumento7008);

    // Exactly one accepted reply is queued, and the request count of 1 shows the post makes a
    // single call with no retry.
    server.enqueue(accepted());
    EXPECT_EQ(post(QStringLiteral("7008")), QStringLiteral("OK"));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().method, QByteArray("POST"));
    EXPECT_EQ(server.requests().first().target, QByteArray("/webhooks/expedicao"));
    EXPECT_EQ(server.requests().first().body, kDocumento7008);
    // Operation "I" is logged as INCLUSÃO under the manifest number, and the logged text is the
    // sent body once encoded as UTF-8.
    const QList<LogRow> rows = logRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].identificador, QStringLiteral("INCLUSÃO"));
    EXPECT_EQ(rows[0].chave, QStringLiteral("7008"));
    EXPECT_EQ(rows[0].enviado.toUtf8(), kDocumento7008);
}

// In manifest 7011 the NULL departure date becomes null. The missing weighing gives weights of 0,
// the NULL plate gives "", and the NULL freight and missing carrier give 0. Client 2's NULL cgc
// gives an empty cnpj rather than dropping the order.
TEST_F(ShippingDocumentTest, EmptyColumnsBecomeZeroEmptyOrNull)
{
    TExpedicao expedicao(session);
    const QByteArray corpo = expedicao.montarDocumento(QStringLiteral("7011"), QStringLiteral("I")).corpo();
    EXPECT_TRUE(corpo.contains("\"data_encerramento\":null,")) << corpo.toStdString();
    EXPECT_TRUE(corpo.contains("\"peso_liquido\":0,\"peso_bruto\":0,\"placa\":\"\",\"valor_frete\":0,"
                               "\"codigo_transportadora\":0,"))
        << corpo.toStdString();
    EXPECT_TRUE(corpo.contains("{\"numero_pedido\":31,\"cnpj\":\"\",\"itens\":[{\"codigo_produto\":1002,"
                               "\"quantidade\":2,\"peso\":20.5}]}"))
        << corpo.toStdString();
}

// Each manifest that cannot form a document is rejected before any request. The screen step
// returns the bare message, and EnviarExpedicaoWebhook raises the same message behind the webhook
// prefix. The nonexistent 7099 gets the same message as a missing seal, and order '0099' is
// reported as 99.
TEST_F(ShippingDocumentTest, ManifestWithoutADocumentSendsNothing)
{
    const struct {
        const char* romaneio;
        QString message;
    } cases[] = {
        {"7009", QStringLiteral("Romaneio 7009 está incompleto, verifique o número do lacre no Encerramento!")},
        {"7010", QStringLiteral("Romaneio 7010 está incompleto, verifique o número do lacre no Encerramento!")},
        {"7099", QStringLiteral("Romaneio 7099 está incompleto, verifique o número do lacre no Encerramento!")},
        {"7012", QStringLiteral("Romaneio 7012 não existe pedidos.")},
        {"7013", QStringLiteral("O Pedido Número 99 não existe Itens, Processo parou.")},
        {"7014", QStringLiteral("O valor \"A-17\" de numero_pedido não é um número.")},
        {"70x8", QStringLiteral("'70x8' não é um número de romaneio válido.")},
        {"", QStringLiteral("'' não é um número de romaneio válido.")},
    };
    // A default accepted reply means any request that slipped through would be answered and
    // recorded, which the empty-request check at the end would catch.
    server.setDefaultReply(accepted());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.romaneio);
        EXPECT_EQ(post(QString::fromLatin1(c.romaneio)), c.message);
        EXPECT_EQ(enviar(QString::fromLatin1(c.romaneio)),
                  QStringLiteral("Erro ao comunicar com o WebHooks \r") + c.message);
    }
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(logRows().isEmpty());
}

// The key " 0007008" is read as the number 7008, so the body and the log key match those of "7008"
// despite the space and leading zeros.
TEST_F(ShippingDocumentTest, KeyIsTheNumberItStandsFor)
{
    server.enqueue(accepted());
    EXPECT_EQ(post(QStringLiteral(" 0007008")), QStringLiteral("OK"));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().body, kDocumento7008);
    EXPECT_EQ(logRows().last().chave, QStringLiteral("7008"));
}

// Operation "D" posts a document whose operacao is "delete". A 500 reply with body "fora do ar"
// turns that body into the message after the prefix.
TEST_F(ShippingDocumentTest, ReversalPostsTheDeleteDocumentAndClosingAgainSupersedesNothingOfIt)
{
    server.enqueue(reply(500, "fora do ar"));
    EXPECT_EQ(enviar(QStringLiteral("7008"), QStringLiteral("D")),
              QStringLiteral("Erro ao comunicar com o WebHooks \rfora do ar"));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().method, QByteArray("POST"));
    EXPECT_TRUE(server.requests().first().body.startsWith(
        R"({"documento":"Expedicao","operacao":"delete","id_integracao":7008,"dados":{)"));

    // Closing again with "I" after the failed reversal succeeds on its own, and the checks below
    // show it leaves the pending EXCLUSÃO row unresolved (resolve 1) while its own row has resolve
    // 0.
    server.enqueue(accepted());
    EXPECT_EQ(enviar(QStringLiteral("7008"), QStringLiteral("I")), QString());

    const QList<LogRow> rows = logRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].identificador, QStringLiteral("EXCLUSÃO"));
    EXPECT_EQ(rows[0].situacao, QStringLiteral("Integração Pendente (Servidor)"));
    EXPECT_EQ(rows[0].resolve, 1);
    EXPECT_EQ(rows[1].identificador, QStringLiteral("INCLUSÃO"));
    EXPECT_EQ(rows[1].resolve, 0);
}

// A 200 reply whose JSON status is "ERRO" still counts as a refusal, and its mensagem field
// becomes the user's text. Status "OK" with the same HTTP code returns normally.
TEST_F(ShippingDocumentTest, PeersRefusalReachesTheUserWithTheWebhooksPrefix)
{
    server.enqueue(reply(200, R"({"status":"ERRO","mensagem":"Transportadora sem cadastro"})"));
    EXPECT_EQ(enviar(QStringLiteral("7008")),
              QStringLiteral("Erro ao comunicar com o WebHooks \rTransportadora sem cadastro"));
    server.enqueue(reply(200, R"({"status":"OK","mensagem":"Recebido"})"));
    EXPECT_EQ(enviar(QStringLiteral("7008")), QString());
}

// With the integration URL set to NULL, the screen step returns "OK" without posting. Manifest
// 7009, which would fail the seal check, also returns quietly, so the enabled check comes before
// the document is built.
TEST_F(ShippingDocumentTest, ResourceNotEnabledSendsAndLogsNothing)
{
    testdb::adminExec(QStringLiteral("UPDATE zarlo_mat.integracao_api SET url = NULL"));
    server.setDefaultReply(accepted());
    EXPECT_EQ(post(QStringLiteral("7008")), QStringLiteral("OK"));
    EXPECT_EQ(enviar(QStringLiteral("7009")), QString()) << "not even built";
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(logRows().isEmpty());
}

// The document is read inside the save's transaction, and a read that fails
// there leaves the transaction as it was.
TEST_F(ShippingDocumentTest, DocumentReadsTheSavesOwnTransaction)
{
    db.begin();
    // This change exists only in the open transaction, so finding "NOVO" in the document shows the
    // build reads through the session's transaction.
    db.exec(QStringLiteral("UPDATE zarlo_ven.romaneio SET numero_lacre = 'NOVO' WHERE sequencial_romaneio = 7009"));
    TExpedicao expedicao(session);
    EXPECT_TRUE(expedicao.montarDocumento(QStringLiteral("7009"), QStringLiteral("I"))
                    .corpo()
                    .contains("\"numero_lacre\":\"NOVO\""));
    {
        // The second statement grants SELECT back, and the braces limit the revoke to this one
        // build.
        testdb::SchemaChange noOrders(QStringLiteral("REVOKE SELECT ON zarlo_ven.pedido FROM zarlo_user"),
                                      QStringLiteral("GRANT SELECT ON zarlo_ven.pedido TO zarlo_user"));
        EXPECT_THROW(expedicao.montarDocumento(QStringLiteral("7009"), QStringLiteral("I")), DatabaseError);
    }
    // After the failed build, the same transaction still answers and still holds its uncommitted
    // "NOVO", so the failure neither ended nor rolled back the save.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT numero_lacre FROM zarlo_ven.romaneio WHERE sequencial_romaneio = 7009"))
                  .toString(),
              QStringLiteral("NOVO"));
    // Rolling back discards "NOVO", so 7009 is again without a seal for the other tests.
    db.rollback();
}

// A save whose commit fails after the peer took the document: the peer hears
// the opposite operation and the user is told, then the commit's error goes on.
TEST_F(ShippingDocumentTest, CommitFailingAfterThePostTellsThePeerTheOpposite)
{
    // The trigger is deferred, so the UPDATE itself succeeds and only the commit raises, after the
    // document has already been accepted.
    testdb::SchemaChange refusingCommit(
        QStringLiteral("CREATE FUNCTION zarlo_ven.recusa_lacre() RETURNS trigger LANGUAGE plpgsql AS "
                       "  $$ BEGIN RAISE EXCEPTION 'lacre recusado na confirmação'; END $$;"
                       "CREATE CONSTRAINT TRIGGER recusa_lacre AFTER UPDATE ON zarlo_ven.romaneio "
                       "  DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION zarlo_ven.recusa_lacre();"),
        QStringLiteral("DROP TRIGGER recusa_lacre ON zarlo_ven.romaneio; DROP FUNCTION zarlo_ven.recusa_lacre();"));

    const struct {
        const char* name;
        int oppositeStatus;
        QString warning;
    } cases[] = {
        {"opposite accepted", 200,
         QStringLiteral("A gravação do romaneio 7008 falhou depois que o WebHooks aceitou o documento. O WebHooks foi "
                        "avisado com a operação contrária (delete).")},
        {"opposite refused", 500,
         QStringLiteral("A gravação do romaneio 7008 falhou depois que o WebHooks aceitou o documento, e o aviso com a "
                        "operação contrária (delete) também falhou:\rfora do ar\rVerifique o log de integração.")},
    };
    // Each case clears requests and dialogs, then queues two replies: the first accepts the insert
    // and the second answers the opposite post.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        ui.dialogs.clear();
        server.enqueue(accepted());
        server.enqueue(c.oppositeStatus == 200 ? accepted() : reply(c.oppositeStatus, "fora do ar"));

        db.begin();
        // This rewrites the seal 7008 already has, so the row fires the trigger while the document
        // still equals kDocumento7008.
        db.exec(QStringLiteral("UPDATE zarlo_ven.romaneio SET numero_lacre = 'LÁ\"CRE-9\\A' "
                               "WHERE sequencial_romaneio = 7008"));
        EnvioExpedicaoWebhook envio(session, QStringLiteral("7008"), QStringLiteral("I"));
        envio.montar();
        // confirmar posts and then runs the callback. The commit's DatabaseError must come out of
        // confirmar only after the opposite post and the warning.
        EXPECT_THROW(envio.confirmar([&] { db.commit(); }), DatabaseError);
        // The failed commit leaves an aborted transaction, which this call clears so the next case
        // can begin a new one.
        db.rollbackFailedTransaction();
        EXPECT_FALSE(db.inTransaction());

        ASSERT_EQ(server.requests().size(), 2);
        EXPECT_EQ(server.requests()[0].body, kDocumento7008);
        // The opposite body is byte for byte the first one with only the operacao value changed.
        QByteArray opposite = kDocumento7008;
        opposite.replace("\"operacao\":\"insert\"", "\"operacao\":\"delete\"");
        EXPECT_EQ(server.requests()[1].body, opposite);
        ASSERT_EQ(ui.dialogs.shown().size(), 1);
        EXPECT_EQ(ui.dialogs.shown().first().kind, seam::MessageKind::Warning);
        EXPECT_EQ(ui.dialogs.shown().first().text, c.warning);
        // The opposite post is logged last, as EXCLUSÃO, whether or not the peer accepted it.
        EXPECT_EQ(logRows().last().identificador, QStringLiteral("EXCLUSÃO"));
    }

    // The session's connection is gone when the commit fails: the opposite
    // still goes out, with what the first post looked up.
    server.clearRequests();
    ui.dialogs.clear();
    server.enqueue(accepted());
    server.enqueue(accepted());
    {
        // No montar() call is made here, so confirmar looks the document up itself before the
        // callback drops the connection.
        EnvioExpedicaoWebhook lost(session, QStringLiteral("7008"), QStringLiteral("I"));
        EXPECT_THROW(lost.confirmar([&] {
            db.detach();
            throw AppError(QStringLiteral("conexão perdida"));
        }),
                     AppError);
    }
    // The test reattaches to the host connection so the rest of the test and the fixture have a
    // database again.
    db.attach(kHostConnection);
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_TRUE(server.requests()[1].body.contains("\"operacao\":\"delete\""));
    ASSERT_EQ(ui.dialogs.shown().size(), 1);
    // Losing the connection yields the same warning as a commit failure whose opposite was
    // accepted.
    EXPECT_EQ(ui.dialogs.shown().first().text, cases[0].warning);

    // A refused post never reaches the commit.
    server.enqueue(reply(500, "fora do ar"));
    bool committed = false;
    EnvioExpedicaoWebhook envio(session, QStringLiteral("7008"), QStringLiteral("I"));
    // The 500 reply makes confirmar throw AppError before it runs the callback, so the commit is
    // never attempted.
    EXPECT_THROW(envio.confirmar([&] { committed = true; }), AppError);
    EXPECT_FALSE(committed);
}

} // namespace
