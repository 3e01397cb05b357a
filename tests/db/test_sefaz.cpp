// The taxpayer status check against a real HTTP server on loopback that plays
// the company's NF-e gateway: the lookup of one registration (replies of the
// registry, failures of the gateway, the request it sends, the cache), the
// check of a manifest with its table and the rows it writes, the dialog that
// runs it, and the release of orders that could not be checked.

#include "ConsultaClienteSefazLogic.h"
#include "Errors.h"
#include "LoopbackHttpServer.h"
#include "SefazLookup.h"
#include "SessionFixture.h"
#include "TF_ExpedicaoLogin.h"
#include "TF_ExpedicaoNovoConsultaClienteSefaz.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <map>

namespace {

using Cor = ConsultaClienteSefazLogic::Cor;
using Linha = ConsultaClienteSefazLogic::Linha;
using Reply = LoopbackHttpServer::Reply;

// Exercises SefazLookup, ConsultaClienteSefazLogic and the TF_ExpedicaoNovoConsultaClienteSefaz
// dialog against a LoopbackHttpServer whose handler answers by the CNPJConsCad query value from
// the fixture's replies map. Each test maps replies per client, runs a lookup, a manifest check or
// the dialog, and then inspects the requests the server received, the result returned and the rows
// written. The suite seeds companies, gateway settings, cities, clients, order categories,
// manifests and orders once. Tests that change shared rows put them back before ending. Every test
// starts with an empty registration cache, fixed time-outs and a fixed clock.
const QString kCompanyCnpj = QStringLiteral("11.222.333/0001-81");
const QString kGroup = QStringLiteral("FRIGORIFICO");
const QString kGatewayUser = QStringLiteral("edoc");
// Checked in the Basic Authorization header of the request, and required never to appear in a
// lookup's MotivoRetorno.
const QString kGatewayPassword = QStringLiteral("s3nh@-do:gateway");
// The read time-out stored on the workstation in SetUp. The slow case delays its answer four times
// this (2400 ms) and still expects the lookup back within three times this (1800 ms).
constexpr int kReadTimeoutMs = 600;

// One infCad entry of a registry reply. Its IE and cSit are what the lookup's walk over several
// registrations examines, and nome fills xNome.
struct Registration {
    QString ie;
    QString cSit;
    QString nome = QStringLiteral("CLIENTE TESTE LTDA");
};

// A reply of the state registry as the gateway passes it on.
QByteArray registryXml(const QString& cStat, const QString& xMotivo, const QList<Registration>& registrations = {},
                       const QString& padding = {})
{
    // Writes the header with cStat and xMotivo, then one infCad per registration, all sharing the
    // same CNPJ, address and city code. Padding goes just before the closing tags, so a test can
    // make the reply long while the registry fields stay the same.
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                 "<retConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"><infCons>"
                                 "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>%1</cStat><xMotivo>%2</xMotivo><UF>SP</UF>"
                                 "<dhCons>2024-03-07T10:00:00-03:00</dhCons><cUF>35</cUF>")
                      .arg(cStat, xMotivo);
    for (const Registration& r : registrations) {
        xml += QStringLiteral("<infCad><IE>%1</IE><CNPJ>12222222000122</CNPJ><UF>SP</UF><cSit>%2</cSit>"
                              "<indCredNFe>1</indCredNFe><xNome>%3</xNome><xRegApur>NORMAL</xRegApur>"
                              "<CNAE>1011201</CNAE><ender><xLgr>RUA DAS FLORES</xLgr><nro>100</nro>"
                              "<xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun>"
                              "<CEP>01001000</CEP></ender></infCad>")
                   .arg(r.ie, r.cSit, r.nome);
    }
    xml += padding + QStringLiteral("</infCons></retConsCad>");
    return xml.toUtf8();
}

// A reply carrying only the given body; status and the other fields keep Reply's defaults, which
// the tests use as a normal answer.
Reply ok(const QByteArray& body)
{
    Reply r;
    r.body = body;
    return r;
}

// One registration with cSit 1, expected to give SefazLookup::Ativo and HABILITADO in a manifest
// table.
Reply active()
{
    return ok(registryXml(QStringLiteral("111"), QStringLiteral("Consulta cadastro com uma ocorrência"),
                          {{QStringLiteral("110042490114"), QStringLiteral("1")}}));
}

// The same as active() but with cSit 0, expected to give Inativo and, in a manifest check, to
// block the client.
Reply inactive()
{
    return ok(registryXml(QStringLiteral("111"), QStringLiteral("Consulta cadastro com uma ocorrência"),
                          {{QStringLiteral("110042490114"), QStringLiteral("0")}}));
}

// A rejection without any infCad, expected to give OutraSituacao and shown as ISENTO in a manifest
// table.
Reply notTaxpayer()
{
    return ok(registryXml(QStringLiteral("259"),
                          QStringLiteral("Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF")));
}

// HTTP 500 with an HTML body. It is also what the fixture's handler returns for any CNPJ missing
// from replies, so an unmapped client behaves as a failing gateway.
Reply failing()
{
    Reply r;
    r.status = 500;
    r.body = "<html><body>Internal error</body></html>";
    r.contentType = "text/html";
    return r;
}

// Reads one value through the admin connection, for asserting on rows the code under test wrote.
int count(const QString& sql)
{
    return testdb::adminScalar(sql).toInt();
}

// Formats table lines for assertion messages, each on its own line, with the colour shown as its
// enum's integer value.
std::string str(const QList<Linha>& lines)
{
    std::string out;
    for (const Linha& l : lines)
        out += "\n  [" + std::to_string(int(l.cor)) + "] " + l.texto.toStdString();
    return out;
}

// Fixture holding one suite-wide data set plus, for each test, a loopback gateway and a map from
// the client's CNPJ to the reply it should get.
class SefazTest : public SessionTest {
protected:
    // Runs once for the whole suite, so every test shares these rows. Clients 10 and 22 are
    // natural persons, and client 15 has no name. The two cities share an IBGE code in different
    // states. Manifest 201 is local M while its only order is F. Category 1 has NULL flags but
    // still checks the client.
    static void SetUpTestSuite()
    {
        testdb::adminExec(QStringLiteral(
            "INSERT INTO zarlo_fis.empresa (codigo_empresa, razao_social, cgc) VALUES"
            "  (1, 'Frigorífico Vale Verde Ltda', '11.222.333/0001-81');"
            "INSERT INTO zarlo_nfe.parametros (codigo_empresa, edoc_host, edoc_porta, edoc_grupo, edoc_usuario, "
            "edoc_senha)"
            "  VALUES (1, '127.0.0.1', '1', 'FRIGORIFICO', 'edoc', 's3nh@-do:gateway');"
            "INSERT INTO zarlo_fin.cidade (descricao, codigo_municipio_ibge, uf) VALUES"
            "  ('SÃO PAULO', 3550308, 'SP'), ('SÃO PAULO DAS MISSÕES', 3550308, 'RS');"
            "INSERT INTO zarlo_fin.cliente (codigo_cliente, cgc, nome_fantazia, uf, tipo_pessoa, inscricao_estadual) "
            "VALUES"
            "  (10, '123.456.789-09', 'PEDRO CARNES', 'SP', 'F', NULL),"
            "  (11, '11.111.111/0001-11', 'MERCADO BLOQUEADO', 'SP', 'J', NULL),"
            "  (12, '12.222.222/0001-22', 'SUPERMERCADO BOA COMPRA EXTRA', 'SP', 'J', NULL),"
            "  (13, '13.333.333/0001-33', 'CASA DE CARNES SUL', 'RS', 'J', NULL),"
            "  (14, '14.444.444/0001-44', 'EMPÓRIO MINEIRO', 'MG', 'J', NULL),"
            "  (15, '15.555.555/0001-55', NULL, 'PR', 'J', NULL),"
            "  (16, '16.666.666/0001-66', 'ATACADO VÁRIAS IE', 'SP', 'J', '110.042.490.114'),"
            "  (20, '20.000.000/0001-20', 'SUPERMERCADO BOM PREÇO', 'SP', 'J', NULL),"
            "  (21, '21.000.000/0001-21', 'AÇOUGUE DO ZÉ', 'SP', 'J', NULL),"
            "  (22, '222.333.444-05', 'MARIA DA SILVA', 'SP', 'F', NULL),"
            "  (23, '23.000.000/0001-23', 'RESTAURANTE SABOR', 'PR', 'J', NULL),"
            "  (24, '24.000.000/0001-24', 'CHURRASCARIA GAÚCHA', 'RS', 'J', NULL),"
            "  (25, '25.000.000/0001-25', 'DISTRIBUIDORA NORTE', 'PA', 'J', NULL);"
            // 1: checks the client; 2: checks nobody; 3: the client and the shipment recipient
            "INSERT INTO zarlo_ven.categoria_pedido (sequencial_categoria_pedido, consulta_sit_cliente_sefaz, "
            "gerar_nota_remessa)"
            "  VALUES (1, NULL, NULL), (2, 0, 0), (3, 1, 1);"
            "INSERT INTO zarlo_ven.romaneio (sequencial_romaneio, codigo_empresa, local_expedicao) VALUES"
            "  (100, 1, 'F'), (200, 1, 'F'), (201, 1, 'M'), (202, 1, 'F'), (300, 1, 'F'), (400, 1, 'F');"
            "INSERT INTO zarlo_ven.pedido (sequencial_pedido, sequencial_romaneio, codigo_empresa, codigo_cliente,"
            "                              codigo_cliente_remessa, sequencial_categoria_pedido, local_expedicao) VALUES"
            "  (1001, 100, 1, 10, NULL, 1, 'F'), (1002, 100, 1, 11, NULL, 1, 'F'), (1003, 100, 1, 12, NULL, 1, 'F'),"
            "  (1004, 100, 1, 13, NULL, 1, 'F'), (1005, 100, 1, 14, NULL, 1, 'F'), (1006, 100, 1, 15, NULL, 1, 'F'),"
            "  (1007, 100, 1, 12, 15, 3, 'F'), (1008, 100, 1, 13, 14, 2, 'F'),"
            "  (2001, 200, 1, 12, 13, 2, 'F'), (2002, 200, 1, 13, NULL, 2, 'F'),"
            "  (2011, 201, 1, 12, NULL, 1, 'F'),"
            "  (3001, 300, 1, 20, NULL, 1, 'F'), (3002, 300, 1, 21, NULL, 1, 'F'), (3003, 300, 1, 22, NULL, 1, 'F'),"
            "  (3004, 300, 1, 23, NULL, 1, 'F'), (3005, 300, 1, 20, 25, 3, 'F'),"
            "  (4001, 400, 1, 24, NULL, 1, 'F');"
            // Client 11: blocked by its latest history row, although released before.
            "INSERT INTO zarlo_fin.historico_bloqueio_cliente (id_historico_bloqueio, data, motivo, tipo, "
            "codigo_cliente)"
            "  VALUES (901, '2024-01-10 08:00', 'LIBERADO', 'L', 11), (902, '2024-02-01 08:00', 'FINANCEIRO', 'B', "
            "11);"));
    }

    // Listening starts first so the real port can be stored in zarlo_nfe.parametros. The cache
    // table is emptied because its rows live in the database and would otherwise carry over
    // between tests.
    void SetUp() override
    {
        ASSERT_TRUE(gateway.listen());
        gateway.handler = [this](const LoopbackHttpServer::Request& request) {
            // Matches on the decoded CNPJConsCad parameter. The request test relies on this: its
            // key holds &, +, # and %, and it still has to find its reply.
            const auto it = replies.find(request.queryValue(QStringLiteral("CNPJConsCad")));
            return it != replies.end() ? it->second : failing();
        };
        useGateway(QStringLiteral("127.0.0.1"), QString::number(gateway.port()));
        testdb::adminExec(QStringLiteral("DELETE FROM zarlo.cache_cadastro"));
        // Connect and read time-outs the lookup reads from the workstation. The read value is what
        // the slow case and its failure message depend on.
        ui.workstation.setVariable(QStringLiteral("EXPEDICAO_NFE_CONNECT_TIMEOUT_MS"), QStringLiteral("3000"));
        ui.workstation.setVariable(QStringLiteral("EXPEDICAO_NFE_READ_TIMEOUT_MS"), QString::number(kReadTimeoutMs));
        // A fixed clock keeps the date part of occurrence file names predictable.
        ui.clock.set(QDateTime(QDate(2024, 3, 7), QTime(10, 30)));
        SessionTest::SetUp();
    }

    // Updates every settings row with host and port given as text, so tests can store schemes,
    // paths, stray spaces or a closed port.
    static void useGateway(const QString& host, const QString& port)
    {
        testdb::adminExec(
            QStringLiteral("UPDATE zarlo_nfe.parametros SET edoc_host = '%1', edoc_porta = '%2'").arg(host, port));
    }

    LoopbackHttpServer gateway;
    std::map<QString, Reply> replies; // by the client's CNPJ as stored
};

// ---------------------------------------------------------------------------
// The lookup of one registration
// ---------------------------------------------------------------------------

TEST_F(SefazTest, LookupResultFollowsTheRegistryAndNeverPassesAClientWithoutAnAnswer)
{
    // One reply and what the lookup must make of it: the result, the registry status it records, a
    // fragment its reason must contain, and whether a cache row is left.
    struct Case {
        const char* name;
        Reply reply;
        int result;
        QString cStat;  // empty: no registry answer
        QString reason; // part of MotivoRetorno
        bool cached;
    };
    // Opens infCad without closing it, so the document is not well formed even though cStat and
    // cSit are present.
    Reply malformed = ok("<retConsCad><infCons><cStat>111</cStat><xMotivo>ok</xMotivo><infCad><cSit>1</cSit>"
                         "</infCons></retConsCad>");
    // A text error from the gateway sent with a normal status. The lookup must still report
    // NaoConsultado and pass the message on.
    Reply exception = ok("EspdManNFeException|Erro ao acessar o webservice da SEFAZ-SP;");
    // The server closes the connection without sending anything.
    Reply dropped;
    dropped.closeWithoutAnswer = true;
    Reply slow = active();
    // Answers only after 2400 ms, well past the 600 ms read time-out.
    slow.delayMs = kReadTimeoutMs * 4;
    // An empty body with a normal status, expected to be read as an invalid answer.
    Reply empty = ok(QByteArray());
    // Only replies that carry a registry status leave a cache row. Every failure leaves the cache
    // empty, so the next check asks again.
    const Case cases[] = {
        {"active", active(), SefazLookup::Ativo, QStringLiteral("111"), QStringLiteral("uma ocorrência"), true},
        {"inactive", inactive(), SefazLookup::Inativo, QStringLiteral("111"), QString(), true},
        {"not a taxpayer in the state", notTaxpayer(), SefazLookup::OutraSituacao, QStringLiteral("259"),
         QStringLiteral("não cadastrado"), true},
        {"state without web service",
         ok(registryXml(QStringLiteral("999"), QStringLiteral("Rejeição: UF sem Webservice de consulta"))),
         SefazLookup::OutraSituacao, QStringLiteral("999"), QStringLiteral("UF sem Webservice"), true},
        {"gateway exception", exception, SefazLookup::NaoConsultado, QString(),
         QStringLiteral("Erro ao acessar o webservice da SEFAZ-SP"), false},
        {"malformed XML", malformed, SefazLookup::NaoConsultado, QString(), QStringLiteral("Resposta inválida"), false},
        {"empty reply", empty, SefazLookup::NaoConsultado, QString(), QStringLiteral("Resposta inválida"), false},
        {"HTTP error", failing(), SefazLookup::NaoConsultado, QString(), QStringLiteral("Manager eDoc"), false},
        {"connection dropped", dropped, SefazLookup::NaoConsultado, QString(), QStringLiteral("Manager eDoc"), false},
        {"slower than the read time-out", slow, SefazLookup::NaoConsultado, QString(),
         QStringLiteral("não respondeu em %1 ms").arg(kReadTimeoutMs), false},
    };
    SefazLookup lookup(session);
    const QString cnpj = QStringLiteral("12.222.222/0001-22");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case so every case reaches the gateway, instead of reusing the cached
        // reply of the case before it.
        testdb::adminExec(QStringLiteral("DELETE FROM zarlo.cache_cadastro"));
        replies[cnpj] = c.reply;
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(lookup.ConsultaCNPJ(1, cnpj, QStringLiteral("SP")), c.result);
        // Bounds every case, the slow one included, to 1800 ms: the lookup has to give up at the
        // read time-out rather than wait for the delayed answer.
        EXPECT_LT(clock.elapsed(), kReadTimeoutMs * 3);
        EXPECT_EQ(lookup.cadastro().SituacaoRetorno, c.cStat);
        EXPECT_TRUE(lookup.cadastro().MotivoRetorno.contains(c.reason))
            << lookup.cadastro().MotivoRetorno.toStdString();
        // No failure path may echo the stored credentials into the reason shown to users.
        EXPECT_FALSE(lookup.cadastro().MotivoRetorno.contains(kGatewayPassword));
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM zarlo.cache_cadastro")), c.cached ? 1 : 0);
        // The raw reply is kept in XML whenever one arrived. The dropped and delayed cases have no
        // body to compare.
        if (!c.reply.closeWithoutAnswer && c.reply.delayMs == 0) {
            EXPECT_EQ(lookup.cadastro().XML.toUtf8(), c.reply.body);
        }
    }
}

TEST_F(SefazTest, SeveralRegistrationsPassWhenOneIsActiveElseTheClientsOwnDecides)
{
    const QString cnpj = QStringLiteral("16.666.666/0001-66"); // client 16, state registration 110.042.490.114
    SefazLookup lookup(session);
    struct Case {
        const char* name;
        QList<Registration> registrations;
        int result;
        QString ieExamined;
    };
    // ieExamined is the IE left in the record after the walk: the one it stopped at, or the last
    // one when nothing stopped it.
    const Case cases[] = {
        {"second one active",
         {{QStringLiteral("220000000001"), QStringLiteral("0")},
          {QStringLiteral("330000000001"), QStringLiteral("1")},
          {QStringLiteral("110042490114"), QStringLiteral("0")}},
         SefazLookup::Ativo,
         QStringLiteral("330000000001")},
        // The walk stops at the client's own registration: a later active one
        // of another establishment does not let it pass.
        {"client's own registration first and inactive",
         {{QStringLiteral("110.042.490.114"), QStringLiteral("0")},
          {QStringLiteral("220000000001"), QStringLiteral("0")},
          {QStringLiteral("330000000001"), QStringLiteral("1")}},
         SefazLookup::Inativo,
         QStringLiteral("110.042.490.114")},
        {"none active, none the client's",
         {{QStringLiteral("220000000001"), QStringLiteral("0")}, {QStringLiteral("330000000001"), QStringLiteral("2")}},
         SefazLookup::Inativo,
         QStringLiteral("330000000001")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case because every case asks for the same CNPJ and state.
        testdb::adminExec(QStringLiteral("DELETE FROM zarlo.cache_cadastro"));
        replies[cnpj] = ok(registryXml(
            QStringLiteral("112"), QStringLiteral("Consulta cadastro com mais de uma ocorrência"), c.registrations));
        // In the first case the walk passes 220000000001 (cSit 0), stops at 330000000001 (cSit 1)
        // with Ativo, and never reaches the client's own entry. In the third case nothing is
        // active and nothing matches, so the last entry's cSit 2 still gives Inativo.
        EXPECT_EQ(lookup.ConsultaCNPJ(1, cnpj, QStringLiteral("SP")), c.result);
        EXPECT_EQ(lookup.cadastro().IE, c.ieExamined);
        // The registry status is recorded as received, whatever the walk decides.
        EXPECT_EQ(lookup.cadastro().SituacaoRetorno, QStringLiteral("112"));
    }
}

TEST_F(SefazTest, RegistrationFieldsAreReadWithTheirCharacterReferencesDecoded)
{
    const QString cnpj = QStringLiteral("20.000.000/0001-20");
    // Namespaced, with the gateway's doubly escaped names and a state that
    // gives only the city's code.
    replies[cnpj] = ok(
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<nfe:retConsCad xmlns:nfe=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"><nfe:infCons>"
                       "<nfe:cStat>111</nfe:cStat><nfe:xMotivo>Consulta cadastro com uma ocorr&#234;ncia</nfe:xMotivo>"
                       "<nfe:infCad><nfe:IE>110042490114</nfe:IE><nfe:CNPJ>20000000000120</nfe:CNPJ><nfe:UF>SP</nfe:UF>"
                       "<nfe:cSit>1</nfe:cSit><nfe:xNome>BOM PRE&amp;Ccedil;O COM&#201;RCIO &amp;amp; CIA</nfe:xNome>"
                       "<nfe:xFant>A&amp;ccedil;ougue &lt;Central&gt;</nfe:xFant><nfe:xRegApur>NORMAL</nfe:xRegApur>"
                       "<nfe:CNAE>4722901</nfe:CNAE><nfe:ender><nfe:xLgr>AV PAULISTA</nfe:xLgr><nfe:nro>1000</nfe:nro>"
                       "<nfe:xCpl>SALA 2</nfe:xCpl><nfe:xBairro>BELA VISTA</nfe:xBairro><nfe:cMun>3550308</nfe:cMun>"
                       "<nfe:xMun>-</nfe:xMun><nfe:CEP>01310-100</nfe:CEP></nfe:ender></nfe:infCad>"
                       "</nfe:infCons></nfe:retConsCad>")
            .toUtf8());
    SefazLookup lookup(session);
    ASSERT_EQ(lookup.ConsultaCNPJ(1, cnpj, QStringLiteral("SP")), SefazLookup::Ativo);
    const TXMLCadastro& r = lookup.cadastro();
    EXPECT_EQ(r.MotivoRetorno, QStringLiteral("Consulta cadastro com uma ocorrência"));
    // The name was escaped twice, so XML parsing alone leaves &Ccedil; and &amp; in it. Decoding
    // the HTML references as well turns &amp;amp; into &amp; and then into a single &.
    EXPECT_EQ(r.Nome, QStringLiteral("BOM PREÇO COMÉRCIO & CIA"));
    EXPECT_EQ(r.Fantasia, QStringLiteral("Açougue <Central>"));
    // The complement is added to the street after a comma, and the number stays in its own field.
    EXPECT_EQ(r.Endereco, QStringLiteral("AV PAULISTA, SALA 2"));
    EXPECT_EQ(r.Numero, QStringLiteral("1000"));
    EXPECT_EQ(r.Bairro, QStringLiteral("BELA VISTA"));
    EXPECT_EQ(r.Cidade, QStringLiteral("SÃO PAULO")); // by code and state
    // Punctuation is removed from the postcode.
    EXPECT_EQ(r.CEP, QStringLiteral("01310100"));
    EXPECT_EQ(r.UF, QStringLiteral("SP"));
    EXPECT_EQ(r.IE, QStringLiteral("110042490114"));
    EXPECT_EQ(r.CNPJ, QStringLiteral("20000000000120"));
    EXPECT_EQ(r.RegimeApuracao, QStringLiteral("NORMAL"));
    EXPECT_EQ(r.CNAE, QStringLiteral("4722901"));

    // Inicializa switches the company and clears the previous lookup's record, as its XML, name
    // and city show.
    lookup.Inicializa(2);
    EXPECT_EQ(lookup.codigoEmpresa(), 2);
    EXPECT_TRUE(lookup.cadastro().XML.isEmpty() && lookup.cadastro().Nome.isEmpty() &&
                lookup.cadastro().Cidade.isEmpty());
}

// The gateway is asked for encoded replies, and encodes names as web pages
// do: HTML references and a bare "&" read as the search between tags reads
// them. A declaration of entities is refused, however small.
TEST_F(SefazTest, HtmlReferencesAndBareAmpersandsAreReadAndDeclarationsRefused)
{
    const QString cnpj = QStringLiteral("20.000.000/0001-21");
    // %1 sits right after the XML declaration. The first lookup leaves it empty, and the loop
    // below fills it with a document type declaration.
    const QString reply =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>%1"
                       "<retConsCad versao=\"2.00\"><infCons><cStat>111</cStat><xMotivo>Consulta cadastro com uma "
                       "ocorr&ecirc;ncia</xMotivo><infCad><IE>110042490114</IE><cSit>1</cSit>"
                       "<xNome>A&ccedil;ougue Irm&atilde;os & Cia &naoexiste; &#0; &#231;</xNome>"
                       "<xFant><![CDATA[P&B]]> &amp; &Ccedil;</xFant></infCad></infCons></retConsCad>");
    SefazLookup lookup(session);
    replies[cnpj] = ok(reply.arg(QString()).toUtf8());
    ASSERT_EQ(lookup.ConsultaCNPJ(1, cnpj, QStringLiteral("SP")), SefazLookup::Ativo)
        << lookup.cadastro().MotivoRetorno.toStdString();
    EXPECT_EQ(lookup.cadastro().MotivoRetorno, QStringLiteral("Consulta cadastro com uma ocorrência"));
    // Only known references are decoded. The unknown name, the zero character reference and the
    // bare ampersand stay as typed.
    EXPECT_EQ(lookup.cadastro().Nome, QStringLiteral("Açougue Irmãos & Cia &naoexiste; &#0; ç"));
    // CDATA content is taken as is, and the &amp; outside it is read as one &.
    EXPECT_EQ(lookup.cadastro().Fantasia, QStringLiteral("P&B & Ç"));

    for (const QString& declaration :
         {QStringLiteral("<!DOCTYPE retConsCad [<!ENTITY a \"&#38;b;&#38;b;\"><!ENTITY b \"x\">]>"),
          QStringLiteral("<!DOCTYPE retConsCad SYSTEM \"file:///etc/passwd\">")}) {
        // Cleared because the well-formed reply above was cached for this CNPJ and state and would
        // otherwise be returned without asking.
        testdb::adminExec(QStringLiteral("DELETE FROM zarlo.cache_cadastro"));
        replies[cnpj] = ok(reply.arg(declaration).toUtf8());
        EXPECT_EQ(lookup.ConsultaCNPJ(1, cnpj, QStringLiteral("SP")), SefazLookup::NaoConsultado);
        EXPECT_EQ(lookup.cadastro().MotivoRetorno,
                  QStringLiteral("Resposta inválida do Manager eDoc: declaração de tipo de documento (DTD) não é "
                                 "aceita"));
    }
    // Refused replies leave no cache row behind.
    EXPECT_EQ(testdb::adminScalar(QStringLiteral("SELECT count(*) FROM zarlo.cache_cadastro")).toInt(), 0);
}

TEST_F(SefazTest, TextUtilitiesKeepTheirPlainSemantics)
{
    const QString xml = QStringLiteral("<a><cStat>111</cStat><x>1</x><cStat>222</cStat><e></e></a>");
    // With a repeated tag, the first occurrence is returned.
    EXPECT_EQ(SefazLookup::GetValueTag(QStringLiteral("cStat"), xml), QStringLiteral("111"));
    EXPECT_EQ(SefazLookup::GetValueTag(QStringLiteral("e"), xml), QString());
    EXPECT_EQ(SefazLookup::GetValueTag(QStringLiteral("nada"), xml), QString());
    EXPECT_EQ(SefazLookup::GetValueTag(QStringLiteral("x"), QStringLiteral("<x>sem fim")), QString());
    // Only the bare opening tag is matched; a tag that carries attributes is not found.
    EXPECT_EQ(SefazLookup::GetValueTag(QStringLiteral("x"), QStringLiteral("<x a=\"1\">v</x>")), QString());
    EXPECT_TRUE(SefazLookup::FindString(QStringLiteral("EXCEPTION"), QStringLiteral("java EXCEPTION:")));
    // FindString is case-sensitive.
    EXPECT_FALSE(SefazLookup::FindString(QStringLiteral("EXCEPTION"), QStringLiteral("Exception")));
    // Named, decimal and hexadecimal references are decoded in one pass, so &amp;c becomes &c and
    // is not decoded again. Unknown names and a lone & are left alone.
    EXPECT_EQ(SefazLookup::decodeHtmlReferences(QStringLiteral("S&atilde;o Jo&#227;o &#x26; &amp;c &naoexiste; & fim")),
              QStringLiteral("São João & &c &naoexiste; & fim"));
}

TEST_F(SefazTest, RequestCarriesTheSettingsEncodedSoThatNoStoredValueChangesIt)
{
    // Stored values with the query's and the URL's own delimiters.
    const QString group = QStringLiteral("GRUPO A&cnpj=00000000000000#x");
    // Carries an ampersand, a second CNPJConsCad key, a plus, a space, a hash and a percent, each
    // of which would change the query if sent unencoded.
    const QString cnpj = QStringLiteral("1&CNPJConsCad=2+3 #%");
    // Stores the same text as group. It is set back to the seeded value right after the lookup.
    testdb::adminExec(QStringLiteral("UPDATE zarlo_nfe.parametros SET edoc_grupo = 'GRUPO A&cnpj=00000000000000#x'"));
    replies[cnpj] = active();
    SefazLookup lookup(session);
    // The state also carries an ampersand. replies is keyed by the raw CNPJ, so an Ativo result
    // already shows that the server decoded the parameter back to the stored text.
    EXPECT_EQ(lookup.ConsultaCNPJ(1, cnpj, QStringLiteral("S&")), SefazLookup::Ativo);
    testdb::adminExec(QStringLiteral("UPDATE zarlo_nfe.parametros SET edoc_grupo = 'FRIGORIFICO'"));

    ASSERT_EQ(gateway.requests().size(), 1);
    const LoopbackHttpServer::Request& r = gateway.requests().first();
    EXPECT_EQ(r.method, QByteArray("GET"));
    EXPECT_EQ(r.path, QStringLiteral("/ManagerAPIWeb/nfe/conscad"));
    const QList<std::pair<QString, QString>> expected{{QStringLiteral("grupo"), group},
                                                      {QStringLiteral("cnpj"), kCompanyCnpj},
                                                      {QStringLiteral("CNPJConsCad"), cnpj},
                                                      {QStringLiteral("UF"), QStringLiteral("S&")}};
    // Decoding the received query must give exactly these four items in this order, which shows
    // that no value split into, or added, a parameter.
    EXPECT_EQ(r.query.queryItems(QUrl::FullyDecoded), expected) << r.target.toStdString();
    EXPECT_EQ(r.header("encode"), QByteArray("true"));
    EXPECT_EQ(r.header("cnpj"), kCompanyCnpj.toUtf8());
    EXPECT_EQ(r.header("grupo"), group.toUtf8());
    // Credentials go with the first request, not after a challenge.
    EXPECT_EQ(r.header("Authorization"), "Basic " + (kGatewayUser + ':' + kGatewayPassword).toUtf8().toBase64());

    // A stored value that would start a header of its own is not sent at all.
    testdb::adminExec(QStringLiteral("UPDATE zarlo_nfe.parametros SET edoc_grupo = E'GRUPO\\r\\nX-Injetado: 1'"));
    // Cleared so the lookup cannot be answered from the cached Ativo reply and has to try to build
    // a request.
    testdb::adminExec(QStringLiteral("DELETE FROM zarlo.cache_cadastro"));
    EXPECT_EQ(lookup.ConsultaCNPJ(1, cnpj, QStringLiteral("S&")), SefazLookup::NaoConsultado);
    EXPECT_TRUE(lookup.cadastro().MotivoRetorno.contains(QStringLiteral("cabeçalho")));
    // Still one request: the bad value stops the lookup before anything reaches the gateway.
    EXPECT_EQ(gateway.requests().size(), 1);
    testdb::adminExec(QStringLiteral("UPDATE zarlo_nfe.parametros SET edoc_grupo = 'FRIGORIFICO'"));
}

TEST_F(SefazTest, GatewayAddressFormsReachTheSameService)
{
    const QString port = QString::number(gateway.port());
    struct Case {
        QString host;
        QString port;
        QString path;
    };
    // Each case pairs a stored host form with the path the server must see. Surrounding spaces and
    // a scheme in either case come down to the bare host with the service path. When the host
    // names its own port, the stored port 1 is not used.
    const Case cases[] = {
        {QStringLiteral("  127.0.0.1 "), port, QStringLiteral("/ManagerAPIWeb/nfe/conscad")},
        {QStringLiteral("http://127.0.0.1"), port, QStringLiteral("/ManagerAPIWeb/nfe/conscad")},
        {QStringLiteral("HTTP://127.0.0.1"), port, QStringLiteral("/ManagerAPIWeb/nfe/conscad")},
        // A host that carries its own port and a path keeps both.
        {QStringLiteral("http://127.0.0.1:") + port + QStringLiteral("/edoc/"), QStringLiteral("1"),
         QStringLiteral("/edoc/ManagerAPIWeb/nfe/conscad")},
    };
    const QString cnpj = QStringLiteral("12.222.222/0001-22");
    replies[cnpj] = active();
    SefazLookup lookup(session);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host.toStdString());
        useGateway(c.host, c.port);
        testdb::adminExec(QStringLiteral("DELETE FROM zarlo.cache_cadastro"));
        // Cleared for each case so the one request checked belongs to this case.
        gateway.clearRequests();
        EXPECT_EQ(lookup.ConsultaCNPJ(1, cnpj, QStringLiteral("SP")), SefazLookup::Ativo)
            << lookup.cadastro().MotivoRetorno.toStdString();
        ASSERT_EQ(gateway.requests().size(), 1);
        EXPECT_EQ(gateway.requests().first().path, c.path);
    }
}

TEST_F(SefazTest, WithoutAGatewayToTalkToTheClientIsNotConsulted)
{
    const QString cnpj = QStringLiteral("12.222.222/0001-22");
    replies[cnpj] = active();
    SefazLookup lookup(session);

    // Nothing listens at the port.
    useGateway(QStringLiteral("127.0.0.1"), QString::number(LoopbackHttpServer::closedPort()));
    // A refused connection comes back as NaoConsultado with a communication-failure reason, not as
    // an exception.
    EXPECT_EQ(lookup.ConsultaCNPJ(1, cnpj, QStringLiteral("SP")), SefazLookup::NaoConsultado);
    EXPECT_TRUE(lookup.cadastro().MotivoRetorno.startsWith(QStringLiteral("Falha na comunicação com o Manager eDoc")));

    // A secure address is spoken to over TLS only: a plain server never sees
    // an HTTP request, and the lookup fails rather than fall back.
    useGateway(QStringLiteral("https://127.0.0.1"), QString::number(gateway.port()));
    EXPECT_EQ(lookup.ConsultaCNPJ(1, cnpj, QStringLiteral("SP")), SefazLookup::NaoConsultado);
    EXPECT_TRUE(gateway.requests().isEmpty());
    // The server records bytes it could not parse as HTTP, which shows that a connection was made
    // and something other than HTTP was sent.
    ASSERT_FALSE(gateway.unreadable().isEmpty());
    EXPECT_EQ(gateway.unreadable().first().left(1), QByteArray("\x16")); // a TLS handshake record

    // No settings for the company.
    testdb::adminExec(QStringLiteral("UPDATE zarlo_nfe.parametros SET codigo_empresa = 2"));
    // After the settings row moves to company 2, company 1 has none, and the lookup gives up with
    // a fixed reason.
    EXPECT_EQ(lookup.ConsultaCNPJ(1, cnpj, QStringLiteral("SP")), SefazLookup::NaoConsultado);
    EXPECT_EQ(lookup.cadastro().MotivoRetorno, QStringLiteral("Parametros NFE não configurado para a empresa"));
    testdb::adminExec(QStringLiteral("UPDATE zarlo_nfe.parametros SET codigo_empresa = 1"));
    // No HTTP request reached the server in any of the three attempts.
    EXPECT_TRUE(gateway.requests().isEmpty());
}

TEST_F(SefazTest, RepliesAreReusedForADayWhenTheyFitTheCache)
{
    SefazLookup lookup(session);
    const QString cnpj = QStringLiteral("12.222.222/0001-22");
    replies[cnpj] = active();
    EXPECT_EQ(lookup.ConsultaCNPJ(1, cnpj, QStringLiteral("SP")), SefazLookup::Ativo);
    replies[cnpj] = inactive(); // the registry changed its mind, but the cached reply stands
    // Answered from the cache row written by the first call, so the result stays Ativo and only
    // one request was made.
    EXPECT_EQ(lookup.ConsultaCNPJ(1, cnpj, QStringLiteral("SP")), SefazLookup::Ativo);
    EXPECT_EQ(gateway.requests().size(), 1);
    // The stored XML is the reply body byte for byte.
    EXPECT_EQ(
        testdb::adminScalar(QStringLiteral("SELECT xml FROM zarlo.cache_cadastro WHERE cnpj = '12.222.222/0001-22'"
                                           " AND uf = 'SP'"))
            .toString()
            .toUtf8(),
        active().body);
    // Another state is another registration.
    EXPECT_EQ(lookup.ConsultaCNPJ(1, cnpj, QStringLiteral("RS")), SefazLookup::Inativo);
    // The cache is keyed by CNPJ and state, so RS misses, and the current inactive reply is
    // fetched.
    EXPECT_EQ(gateway.requests().size(), 2);

    // A reply longer than the cache's column is used, never stored.
    const QString big = QStringLiteral("13.333.333/0001-33");
    // About 4000 characters of padding make the reply longer than the cache keeps; the reply is
    // still parsed to Ativo.
    replies[big] =
        ok(registryXml(QStringLiteral("111"), QStringLiteral("ok"), {{QStringLiteral("1"), QStringLiteral("1")}},
                       QStringLiteral("<obs>%1</obs>").arg(QString(4000, QLatin1Char('x')))));
    gateway.clearRequests();
    EXPECT_EQ(lookup.ConsultaCNPJ(1, big, QStringLiteral("RS")), SefazLookup::Ativo);
    EXPECT_EQ(lookup.ConsultaCNPJ(1, big, QStringLiteral("RS")), SefazLookup::Ativo);
    // Both calls went to the gateway because nothing was stored.
    EXPECT_EQ(gateway.requests().size(), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM zarlo.cache_cadastro WHERE cnpj = '13.333.333/0001-33'")), 0);

    // A day-old reply is asked again and replaced; rows older than two days
    // go; a reply without a registry status is never reused.
    const QString stale = QStringLiteral("14.444.444/0001-44");
    const QString junk = QStringLiteral("15.555.555/0001-55");
    // Four rows: one 25 hours old for MG, one three days old, one 25 hours old for a CNPJ no test
    // asks about, and a fresh PR row whose xml has no cStat.
    testdb::adminExec(QStringLiteral("INSERT INTO zarlo.cache_cadastro (cnpj, uf, xml, data) VALUES"
                                     "  ('14.444.444/0001-44', 'MG', '%1', LOCALTIMESTAMP(0) - INTERVAL '25 hours'),"
                                     "  ('99.999.999/0001-99', 'SP', '%1', LOCALTIMESTAMP(0) - INTERVAL '3 days'),"
                                     "  ('98.888.888/0001-88', 'SP', '%1', LOCALTIMESTAMP(0) - INTERVAL '25 hours'),"
                                     "  ('15.555.555/0001-55', 'PR', '<erro>sem status</erro>', LOCALTIMESTAMP(0))")
                          .arg(QString::fromUtf8(active().body)));
    replies[stale] = inactive();
    replies[junk] = notTaxpayer();
    gateway.clearRequests();
    // The 25-hour row is too old to reuse, so the gateway is asked, and its inactive answer wins
    // over the cached active one.
    EXPECT_EQ(lookup.ConsultaCNPJ(1, stale, QStringLiteral("MG")), SefazLookup::Inativo);
    // The fresh PR row is passed over because it holds no registry status.
    EXPECT_EQ(lookup.ConsultaCNPJ(1, junk, QStringLiteral("PR")), SefazLookup::OutraSituacao);
    EXPECT_EQ(gateway.requests().size(), 2);
    // A row for this CNPJ stamped within the last minute exists, so the stale entry was renewed.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM zarlo.cache_cadastro WHERE cnpj = '14.444.444/0001-44'"
                                   " AND data >= LOCALTIMESTAMP(0) - INTERVAL '1 minute'")),
              1);
    // The three-day row is gone while the 25-hour row of an unasked CNPJ stays, so only rows over
    // two days old are purged.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM zarlo.cache_cadastro WHERE cnpj = '99.999.999/0001-99'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM zarlo.cache_cadastro WHERE cnpj = '98.888.888/0001-88'")), 1);
    // One row remains for the PR client after its reply was fetched again.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM zarlo.cache_cadastro WHERE cnpj = '15.555.555/0001-55'")), 1);
}

// ---------------------------------------------------------------------------
// The check of a manifest
// ---------------------------------------------------------------------------

const QString kBorder = QStringLiteral("+--------+-------------------------------+-----------------+------------+");
const QString kHeading = QStringLiteral("| PEDIDO | CLIENTE                       | SITUAÇÃO SEFAZ  |  BLOQUEADO |");

TEST_F(SefazTest, ManifestCheckWritesEachOutcomeAndListsItInTheTable)
{
    replies[QStringLiteral("12.222.222/0001-22")] = active();
    replies[QStringLiteral("13.333.333/0001-33")] = inactive();
    replies[QStringLiteral("14.444.444/0001-44")] = notTaxpayer();
    replies[QStringLiteral("15.555.555/0001-55")] = failing();

    // Manifest 100 has orders in checking categories, so there is something to check.
    ConsultaClienteSefazLogic check(session);
    ASSERT_TRUE(check.PossuiPedidoParaConsulta(100));
    check.ConsultaRomaneio(100);

    // Client 10 is a natural person and passes without a lookup, and client 11 is blocked by its
    // history and is not looked up. Order 1007 is in category 3, so it lists both its client and
    // its recipient. Order 1008's category checks nobody, so it has no line. Long names are cut to
    // the column.
    const QList<Linha> expected{
        {kBorder, Cor::Preto},
        {kHeading, Cor::Preto},
        {kBorder, Cor::Preto},
        {QStringLiteral("|    1001|      10-PEDRO CARNES          | HABILITADO      |     NÃO    |"), Cor::Verde},
        {QStringLiteral("|    1002|      11-MERCADO BLOQUEADO     | NAO CONSULTADO  |     SIM    |"), Cor::Vermelho},
        {QStringLiteral("|    1003|      12-SUPERMERCADO BOA COMPR| HABILITADO      |     NÃO    |"), Cor::Verde},
        {QStringLiteral("|    1004|      13-CASA DE CARNES SUL    | BLOQUEADO       |     SIM    |"), Cor::Vermelho},
        {QStringLiteral("|    1005|      14-EMPÓRIO MINEIRO       | ISENTO          |     NÃO    |"), Cor::Verde},
        {QStringLiteral("|    1006|      15-                      | NAO CONSULTADO  |     NÃO    |"), Cor::Preto},
        {QStringLiteral("|    1007|      12-SUPERMERCADO BOA COMPR| HABILITADO      |     NÃO    |"), Cor::Verde},
        {QStringLiteral("|    1007|      15-                      | NAO CONSULTADO  |     NÃO    |"), Cor::Preto},
        {kBorder, Cor::Preto},
    };
    ASSERT_EQ(check.linhas().size(), expected.size()) << str(check.linhas());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(check.linhas().at(i).texto.size(), kBorder.size()) << "line " << i; // the columns line up
        EXPECT_EQ(check.linhas().at(i).texto, expected.at(i).texto) << "line " << i;
        EXPECT_EQ(check.linhas().at(i).cor, expected.at(i).cor) << "line " << i;
    }
    EXPECT_EQ(check.estado(), ConsultaClienteSefazLogic::Estado::Concluida);
    // bloqueado and sMsg report the blocked clients, one per line: 11 by its history and 13 newly
    // inactive.
    EXPECT_TRUE(check.bloqueado());
    EXPECT_EQ(check.sMsg(), QStringLiteral("11\n13"));
    // Counts the two failed lookups of client 15. The rerun below lists one more NAO CONSULTADO
    // line, for the now-blocked client 13, yet the count stays 2, so blocked orders are not
    // counted.
    EXPECT_EQ(check.qtdeNaoConsultado(), 2);

    // Only legal entities without a block reach the gateway; the second order
    // of client 12 uses the cached reply; failures are not cached.
    QStringList asked;
    for (const auto& r : gateway.requests())
        asked << r.queryValue(QStringLiteral("CNPJConsCad"));
    // Client 12 is asked once though it appears on two orders, while client 15 is asked for both
    // of its orders. The column check that follows shows 1001 marked H without a lookup, 1007
    // split between the client's column and the recipient's, and 1002 and 1008 left NULL.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("12.222.222/0001-22"), QStringLiteral("13.333.333/0001-33"),
                                  QStringLiteral("14.444.444/0001-44"), QStringLiteral("15.555.555/0001-55"),
                                  QStringLiteral("15.555.555/0001-55")}));

    // Each kind writes its own column; a blocked-by-history order is untouched.
    EXPECT_EQ(testdb::adminScalar(
                  QStringLiteral(
                      "SELECT string_agg(sequencial_pedido || ':' || COALESCE(situacao_sefaz_expedicao, '-') || '/' ||"
                      " COALESCE(situacao_sefaz_remessa, '-'), ' ' ORDER BY sequencial_pedido)"
                      " FROM zarlo_ven.pedido WHERE sequencial_romaneio = 100"))
                  .toString(),
              QStringLiteral("1001:H/- 1002:-/- 1003:H/- 1004:B/- 1005:H/- 1006:N/- 1007:H/N 1008:-/-"));

    // Occurrences: one per lookup outcome, with the reply attached.
    QSqlQuery occ(QSqlDatabase::database(kHostConnection));
    // Read in insertion order. Each lookup adds a row, including the cached second one for client
    // 12, while the natural person and the history-blocked client add none.
    ASSERT_TRUE(occ.exec(QStringLiteral(
        "SELECT codigo_cliente, historico, tipo_consulta, tipo_ocorrencia, usuario, nome_arquivo, arquivo,"
        "       data IS NOT NULL AND data_criacao IS NOT NULL"
        "  FROM zarlo_fin.ocorrencia_cliente ORDER BY sequencial_ocorrencia_cliente")));
    struct Occurrence {
        int cliente;
        QString historico;
        QString arquivo;
    };
    // Failed lookups get a different history text from answered ones.
    const QString naoConsultado = ConsultaClienteSefazLogic::kHistoricoNaoConsultado;
    const QString consulta = ConsultaClienteSefazLogic::kHistoricoConsulta;
    const QList<Occurrence> occurrences{
        {12, consulta, QString::fromUtf8(active().body)},      {13, consulta, QString::fromUtf8(inactive().body)},
        {14, consulta, QString::fromUtf8(notTaxpayer().body)}, {15, naoConsultado, QString::fromUtf8(failing().body)},
        {12, consulta, QString::fromUtf8(active().body)},      {15, naoConsultado, QString::fromUtf8(failing().body)},
    };
    const QMap<int, QString> cgc{{12, QStringLiteral("12.222.222/0001-22")},
                                 {13, QStringLiteral("13.333.333/0001-33")},
                                 {14, QStringLiteral("14.444.444/0001-44")},
                                 {15, QStringLiteral("15.555.555/0001-55")}};
    for (const Occurrence& o : occurrences) {
        ASSERT_TRUE(occ.next());
        SCOPED_TRACE(o.cliente);
        EXPECT_EQ(occ.value(0).toInt(), o.cliente);
        EXPECT_EQ(occ.value(1).toString(), o.historico);
        // Every occurrence has consultation type Z and occurrence type 0.
        EXPECT_EQ(occ.value(2).toString(), QStringLiteral("Z"));
        EXPECT_EQ(occ.value(3).toInt(), 0);
        // The user is the session's login role in upper case.
        EXPECT_EQ(occ.value(4).toString(), testdb::loginRole().toUpper());
        // The file name is the client's stored CNPJ followed by the clock's date as two-digit day,
        // two-digit month and four-digit year, with no separators.
        EXPECT_EQ(occ.value(5).toString(), cgc.value(o.cliente) + QStringLiteral("07032024.xml"));
        // The attached file is the raw reply, which for failures is the HTML error page.
        EXPECT_EQ(occ.value(6).toString(), o.arquivo);
        EXPECT_TRUE(occ.value(7).toBool());
    }
    // Exactly six occurrence rows.
    EXPECT_FALSE(occ.next());

    // The inactive taxpayer is blocked from now on.
    EXPECT_EQ(testdb::adminScalar(
                  QStringLiteral(
                      "SELECT string_agg(codigo_cliente || '|' || motivo || '|' || tipo || '|' || tipo_motivo || '|' ||"
                      " usuario || '|' || (data IS NOT NULL), ',') FROM zarlo_fin.historico_bloqueio_cliente"
                      " WHERE id_historico_bloqueio NOT IN (901, 902)"))
                  .toString(),
              QStringLiteral("13|NEGATIVADO - INATIVO NA SEFAZ|B|7|%1|true").arg(testdb::loginRole().toUpper()));

    // Checking again: client 13 is now blocked without asking, the cached
    // replies stand, and only the failing gateway is asked again.
    replies[QStringLiteral("13.333.333/0001-33")] = active();
    gateway.clearRequests();
    // Client 13's reply was switched to active, so its NAO CONSULTADO line shows that the new
    // history block, not a lookup, decided.
    check.ConsultaRomaneio(100);
    // Index 6 is order 1004: three heading lines come first, then orders 1001 to 1003.
    EXPECT_EQ(check.linhas().at(6).texto,
              QStringLiteral("|    1004|      13-CASA DE CARNES SUL    | NAO CONSULTADO  |     SIM    |"));
    EXPECT_EQ(check.linhas().at(6).cor, Cor::Vermelho);
    EXPECT_EQ(check.sMsg(), QStringLiteral("11\n13"));
    EXPECT_EQ(check.qtdeNaoConsultado(), 2);
    // Two requests, both for client 15, whose failures were never cached.
    EXPECT_EQ(gateway.requests().size(), 2);
}

TEST_F(SefazTest, LatestBlockHistoryRowDecides)
{
    ConsultaClienteSefazLogic check(session);
    struct Case {
        const char* name;
        const char* rows; // (id, data, tipo)
        const char* expected;
    };
    // Rows are written for client 25 only, and with none the result is N.
    const Case cases[] = {
        {"no history", "", "N"},
        {"latest date wins over a higher id", "(951, '2024-03-01', 'B'), (950, '2024-03-02', 'L')", "L"},
        {"same date: highest id", "(952, '2024-03-01', 'L'), (953, '2024-03-01', 'B')", "B"},
        {"an undated row is never the latest", "(954, '2024-03-01', 'B'), (955, NULL, 'L')", "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testdb::adminExec(QStringLiteral("DELETE FROM zarlo_fin.historico_bloqueio_cliente WHERE codigo_cliente = 25"));
        if (*c.rows) {
            QString values = QString::fromLatin1(c.rows);
            // Each tuple ends with its tipo literal, so replacing the closing "')" adds client
            // code 25 before the parenthesis.
            values.replace(QLatin1String("')"), QLatin1String("', 25)"));
            testdb::adminExec(QStringLiteral("INSERT INTO zarlo_fin.historico_bloqueio_cliente"
                                             " (id_historico_bloqueio, data, tipo, codigo_cliente) VALUES ") +
                              values);
        }
        // In the second case the row with the later date has the lower id, 950, and still decides,
        // giving L.
        EXPECT_EQ(check.RetornaTipoBloqueio(25), QString::fromLatin1(c.expected));
    }
    // Removed again so client 25 enters the later tests without history.
    testdb::adminExec(QStringLiteral("DELETE FROM zarlo_fin.historico_bloqueio_cliente WHERE codigo_cliente = 25"));
}

TEST_F(SefazTest, ManifestsWithNothingToCheckShowNoDialogOrSayThereIsNothing)
{
    TF_ExpedicaoNovoConsultaClienteSefaz dialog(session);
    // Categories without checks, and a manifest without orders.
    for (const qint64 romaneio : {qint64(200), qint64(202)}) {
        dialog.gerenciaConsultaClienteSefaz(romaneio);
        EXPECT_EQ(dialog.romaneioConsulta(), romaneio);
        EXPECT_FALSE(dialog.bloqueado());
        EXPECT_EQ(dialog.qtdeNaoConsultado(), 0);
    }
    EXPECT_TRUE(ui.dialogs.modalForms().isEmpty());

    // A manifest of the market whose orders are loaded elsewhere: the dialog
    // opens and says there is nothing to check.
    QString shown;
    // Captures the text while the modal dialog is open, then accepts it.
    ui.dialogs.onModal([&](QDialog&) {
        shown = dialog.redtResultado->toPlainText();
        return int(QDialog::Accepted);
    });
    dialog.gerenciaConsultaClienteSefaz(201);
    // Manifest 201 is local M while its order is F, so no order qualifies, and the dialog shows
    // kSemPedidos instead of a table.
    EXPECT_EQ(shown, ConsultaClienteSefazLogic::kSemPedidos);
    EXPECT_FALSE(dialog.bloqueado());
    EXPECT_EQ(dialog.qtdeNaoConsultado(), 0);
    EXPECT_TRUE(gateway.requests().isEmpty());
    // No order of either manifest was marked.
    EXPECT_EQ(
        count(QStringLiteral("SELECT count(*) FROM zarlo_ven.pedido WHERE sequencial_romaneio IN (200, 201)"
                             " AND (situacao_sefaz_expedicao IS NOT NULL OR situacao_sefaz_remessa IS NOT NULL)")),
        0);
}

TEST_F(SefazTest, DialogRunsTheCheckOncePerShowingAndColoursTheTable)
{
    replies[QStringLiteral("20.000.000/0001-20")] = active();
    replies[QStringLiteral("21.000.000/0001-21")] = inactive();
    replies[QStringLiteral("23.000.000/0001-23")] = failing();
    replies[QStringLiteral("25.000.000/0001-25")] = notTaxpayer();

    TF_ExpedicaoNovoConsultaClienteSefaz dialog(session);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Consulta Cliente Sefaz"));
    int showings = 0;
    QStringList table;
    QList<QColor> colours;
    // Runs while the dialog is modal, after the check has finished, as the full progress bar below
    // confirms.
    ui.dialogs.onModal([&](QDialog& form) {
        ++showings;
        EXPECT_EQ(&form, &dialog);
        const qsizetype asked = gateway.requests().size();
        // Activated again while it is open (the user switched windows).
        for (int i = 0; i < 3; ++i) {
            // Activation events sent again and again must not start the check anew, so the request
            // count stays as it was.
            QEvent activate(QEvent::WindowActivate);
            QApplication::sendEvent(&form, &activate);
            form.activateWindow();
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(gateway.requests().size(), asked);
        EXPECT_TRUE(dialog.B_Sair->isEnabled());
        EXPECT_EQ(dialog.lblConsultandoRomaneio->text(), QStringLiteral("Consultando o Romaneio... 300"));
        // The progress bar is full by the time the dialog appears.
        EXPECT_EQ(dialog.barraProgressoConsulta->value(), dialog.barraProgressoConsulta->maximum());
        table = dialog.redtResultado->toPlainText().split(QLatin1Char('\n'));
        colours.clear();
        // Records the foreground colour of each block's first fragment, one per table line.
        for (QTextBlock b = dialog.redtResultado->document()->begin(); b.isValid(); b = b.next())
            colours << b.begin().fragment().charFormat().foreground().color();
        // Saves a picture of the first showing only when EXPEDICAO_SCREENSHOTS names a folder.
        const QByteArray folder = qgetenv("EXPEDICAO_SCREENSHOTS");
        if (showings == 1 && !folder.isEmpty()) {
            QDir().mkpath(QString::fromLocal8Bit(folder));
            form.resize(form.sizeHint());
            QCoreApplication::processEvents();
            form.grab().save(
                QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("consulta_cliente_sefaz.png")));
        }
        return int(QDialog::Accepted);
    });

    dialog.gerenciaConsultaClienteSefaz(300);
    EXPECT_EQ(showings, 1);
    EXPECT_EQ(gateway.requests().size(), 4); // 20 (then cached), 21, 23, 25; not the natural person
    QStringList lines;
    for (const Linha& l : dialog.logic().linhas())
        lines << l.texto;
    EXPECT_EQ(table, lines);
    // Three heading lines, six order lines (3005 lists its client and its recipient) and the
    // closing border make ten.
    ASSERT_EQ(colours.size(), 10);
    const QColor black(0, 0, 0), red(255, 0, 0), green(0, 128, 0);
    // In order, the six order lines are: 3001 active; 3002 inactive, in red; 3003 the natural
    // person; 3004 failed, in black; 3005's client from the cache; 3005's recipient without
    // registration, treated as exempt in green.
    EXPECT_EQ(colours, (QList<QColor>{black, black, black, green, red, green, black, green, green, black}));
    EXPECT_TRUE(dialog.bloqueado());
    EXPECT_EQ(dialog.sMsg(), QStringLiteral("21"));
    // Only the failed lookup of 3004 counts.
    EXPECT_EQ(dialog.qtdeNaoConsultado(), 1);

    // A new showing checks again (client 21 is now blocked by its history).
    gateway.clearRequests();
    dialog.gerenciaConsultaClienteSefaz(300);
    EXPECT_EQ(showings, 2);
    EXPECT_EQ(gateway.requests().size(), 1); // only the failing one; the rest are cached or blocked
    // Client 21 is still the only blocked client, now because of its history.
    EXPECT_EQ(dialog.sMsg(), QStringLiteral("21"));
}

TEST_F(SefazTest, ACheckThatFailsHalfwayNeverLetsTheManifestGo)
{
    replies[QStringLiteral("24.000.000/0001-24")] = active();
    // Takes insert rights on occurrences away from the session's role, so the check fails at the
    // first occurrence write; the paired statement grants the right back.
    testdb::SchemaChange noOccurrences(QStringLiteral("REVOKE INSERT ON zarlo_fin.ocorrencia_cliente FROM zarlo_user"),
                                       QStringLiteral("GRANT INSERT ON zarlo_fin.ocorrencia_cliente TO zarlo_user"));
    TF_ExpedicaoNovoConsultaClienteSefaz dialog(session);
    ui.dialogs.onModal([](QDialog&) { return int(QDialog::Accepted); });
    // The failure reaches the caller as ActionAborted rather than as a finished check.
    EXPECT_THROW(dialog.gerenciaConsultaClienteSefaz(400), ActionAborted);
    ASSERT_EQ(errorsSeen.size(), 1); // the error reached the user once
    EXPECT_TRUE(errorsSeen.first().contains(QStringLiteral("ocorrencia_cliente"))) << errorsSeen.first().toStdString();
    EXPECT_EQ(dialog.logic().estado(), ConsultaClienteSefazLogic::Estado::Falhou);
    // Client 24's reply was active, yet order 4001 carries no status, so the failed check leaves
    // nothing marked.
    EXPECT_TRUE(testdb::adminScalar(QStringLiteral("SELECT situacao_sefaz_expedicao FROM zarlo_ven.pedido"
                                                   " WHERE sequencial_pedido = 4001"))
                    .isNull());
}

// ---------------------------------------------------------------------------
// Release of orders not consulted
// ---------------------------------------------------------------------------

TEST_F(SefazTest, OrdersNotConsultedAreReleasedOnlyByAPermittedUserWhoProvesThePassword)
{
    // Shown once for each of the two refusals below.
    const QString warning = QStringLiteral("Usuário sem permissão para Liberar Romaneio");
    TF_ExpedicaoNovoConsultaClienteSefaz dialog(session);

    // No employee row, then a row without the flag.
    EXPECT_THROW(dialog.validarPedidosSemConsulta(), ActionAborted);
    // The username is stored with a space on each side. Once the flag is set, the same row lets
    // the check go on to the login, so the match ignores the padding.
    testdb::adminExec(QStringLiteral("INSERT INTO zarlo_rh.funcionario (codigo_funcionario, username, nome,"
                                     " libera_pedido_sem_sintegra) VALUES (1, ' %1 ', 'Expedidor', 0)")
                          .arg(testdb::loginRole()));
    // A row with the flag at 0 is refused just like a missing row.
    EXPECT_THROW(dialog.validarPedidosSemConsulta(), ActionAborted);
    EXPECT_EQ(ui.dialogs.texts(), (QStringList{warning, warning}));
    EXPECT_EQ(ui.dialogs.shown().first().kind, seam::MessageKind::Warning);
    // Neither refusal opened the login.
    EXPECT_TRUE(ui.dialogs.modalForms().isEmpty());

    // With the flag: the shipping login decides.
    testdb::adminExec(QStringLiteral("UPDATE zarlo_rh.funcionario SET libera_pedido_sem_sintegra = 1"));
    ui.dialogs.clear();
    // The right password first, then a wrong one, each in a separate login.
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right);
        ui.dialogs.onModal([&](QDialog& form) {
            auto* login = qobject_cast<TF_ExpedicaoLogin*>(&form);
            EXPECT_NE(login, nullptr);
            if (!login)
                return int(QDialog::Rejected);
            if (right) {
                // Typed and confirmed with Enter, as at the dock: the check's
                // own window does not take the key from the login it opened.
                form.activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
                QTest::keyClicks(login->Senha, testdb::loginPassword());
                QTest::keyClick(login->Senha, Qt::Key_Return);
                QCoreApplication::processEvents();
                EXPECT_FALSE(form.isVisible()) << "Enter did not confirm the password";
            } else {
                // Clicking OK with a wrong password leaves the login rejected, so
                // validarPedidosSemConsulta returns false.
                login->Senha->setText(QStringLiteral("errada"));
                login->B_OK->click();
            }
            // The login's own result is what the modal seam hands back to the dialog.
            return login->result();
        });
        EXPECT_EQ(dialog.validarPedidosSemConsulta(), right);
    }
    EXPECT_EQ(ui.dialogs.modalForms(), (QStringList{QStringLiteral("Login"), QStringLiteral("Login")}));
    // Only the wrong password produced a message.
    EXPECT_EQ(ui.dialogs.texts(), QStringList{QStringLiteral("Senha e usuário não combinam !")});
    // Removes the employee row so that later tests find none.
    testdb::adminExec(QStringLiteral("DELETE FROM zarlo_rh.funcionario"));
}

} // namespace
