// Numbers and strings of the documents sent to the integration API, and the
// judging of replies that a real server is not needed for.

#include "IntegrationReply.h"
#include "OrderedJson.h"

#include <gtest/gtest.h>

#include <ostream>

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Leading zeros, '+', blanks and trailing fraction zeros are dropped, "-0" becomes "0", and
// exponents are expanded. "999999999999999.5" has 16 significant digits; rounding to 15 carries
// into 1000000000000000, which is 1E15 and so leaves plain notation.
TEST(JsonNumberText, DecimalTextBecomesTheDocumentsNumber)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"0012", "12"},
        {" 7008 ", "7008"},
        {"+5", "5"},
        {"1234.500", "1234.5"},
        {"15230.500", "15230.5"},
        {"12.000", "12"},
        {"0.000", "0"},
        {"-0.000", "0"},
        {"-3.25", "-3.25"},
        {".5", "0.5"},
        {"5.", "5"},
        {"1.5E3", "1500"},
        {"2e-2", "0.02"},
        // 15 significant digits, rounded half away from zero
        {"12345678901.234", "12345678901.234"},
        {"0.1234567890123456", "0.123456789012346"},
        {"-0.1234567890123456", "-0.123456789012346"},
        {"1.00000000000000049", "1"},
        {"99999999999999.95", "100000000000000"},
        {"999999999999999", "999999999999999"},
        {"999999999999999.5", "1E15"},
        // plain notation from 1E-5 up to below 1E15
        {"0.00001", "0.00001"},
        {"0.000001", "1E-6"},
        {"0.0000012345", "1.2345E-6"},
        {"1000000000000000", "1E15"},
        {"123456789012345678", "1.23456789012346E17"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const std::optional<QString> out = jsonNumberText(QString::fromLatin1(c.in));
        ASSERT_TRUE(out.has_value());
        EXPECT_EQ(*out, QString::fromLatin1(c.out));
    }
}

TEST(JsonNumberText, TextThatIsNotANumberIsRefused)
{
    // Refused inputs include a sign or point alone, a decimal comma, hex, an inner blank, an
    // exponent with no digits, and exponents too large or too small to hold ("1E-400" is refused,
    // not turned into 0).
    for (const char* in : {"", " ", "-", ".", "1,5", "12a", "A-17", "1e", "1e+", "0x10", "1 2", "1e999999", "5E1999",
                           "1E-400", "NaN", "inf", "1\"}"}) {
        SCOPED_TRACE(in);
        EXPECT_FALSE(jsonNumberText(QString::fromLatin1(in)).has_value());
    }
}

TEST(OrderedJson, PairsKeepTheirOrderAndStringsTheirEscapes)
{
    OrderedJson o = OrderedJson::object();
    o.insert(QStringLiteral("z"), OrderedJson::string(QStringLiteral("aspas \" barra \\ linha\n\ttab \x01 ç €")));
    o.insert(QStringLiteral("a"), OrderedJson::null());
    OrderedJson list = OrderedJson::array();
    list.append(OrderedJson::number(qint64(-7)));
    list.append(OrderedJson::boolean(true));
    o.insert(QStringLiteral("m"), list);
    // Inserting "z" again replaces its value where it already stands, so the output still starts
    // with "z" and has no duplicate key.
    o.insert(QStringLiteral("z"), OrderedJson::string(QStringLiteral("aspas \" barra \\ linha\n\ttab \x01 ç €")));
    EXPECT_EQ(o.toCompactJson(),
              QByteArray("{\"z\":\"aspas \\\" barra \\\\ linha\\n\\ttab \\u0001 \xc3\xa7 \xe2\x82\xac\",\"a\":null,"
                         "\"m\":[-7,true]}"));
    // remove reports whether the key existed, so a second removal of "a" returns false.
    EXPECT_TRUE(o.remove(QStringLiteral("a")));
    EXPECT_FALSE(o.remove(QStringLiteral("a")));
    EXPECT_EQ(o.toCompactJson().count("null"), 0);
}

// Builds a finished reply with its status and body; ok follows the 2xx range, so the judge sees a
// well-formed successful transport.
HttpResponse answered(int status, const QByteArray& body)
{
    HttpResponse r;
    r.replyComplete = true;
    r.status = status;
    r.body = body;
    r.ok = status >= 200 && status <= 299;
    return r;
}

TEST(IntegrationReply, OnlyATopLevelStringOkIsAnAcceptance)
{
    const struct {
        const char* body;
        bool accepted;
        const char* error;
    } cases[] = {
        {R"({"status":"OK","message":"x"})", true, ""},
        {R"({"mensagem":"x","status":"OK","mensagem":"y"})", true, ""},
        {R"({"status":200,"message":"x"})", false, "x"},
        {R"({"status":true})", false,
         "Atenção Json fora do padrão esperado pelo Tolvanic ERP! Campos esperados: "
         "status e message, por favor verifique!"},
        {R"({"status":true,"messages":[]})", false, "O servidor não aceitou o documento (status true)."},
        {R"({"status":"OK ","message":"Aceito com ressalvas"})", false, "Aceito com ressalvas"},
        {R"({"status":"ERRO","message":{"campo":"cnpj"}})", false, R"({"campo":"cnpj"})"},
        {R"({"status":"ERRO","message":"OK"})", false, "O servidor não aceitou o documento (status ERRO)."},
        {R"([{"status":"OK","message":"x"}])", false,
         "Atenção Json fora do padrão esperado pelo Tolvanic ERP! Campos esperados: status e message, por favor "
         "verifique!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const IntegrationReply r = judgeIntegrationReply(answered(200, c.body), true);
        EXPECT_EQ(r.accepted, c.accepted);
        EXPECT_EQ(r.error, QString::fromUtf8(c.error));
        // result is "OK" exactly when the reply is accepted.
        EXPECT_EQ(r.result == QStringLiteral("OK"), c.accepted);
    }
    // Only the first "mensagem" is renamed.
    EXPECT_EQ(judgeIntegrationReply(answered(200, R"({"mensagem":"x","status":"OK","mensagem":"y"})"), true).logReply,
              QStringLiteral(R"({"message":"x","status":"OK","mensagem":"y"})"));
}

TEST(IntegrationReply, OutcomeOfEachStatus)
{
    const struct {
        int status;
        const char* situacao;
        bool pendente;
    } cases[] = {
        {200, "Integração Concluida", false},
        {201, "Integração Concluida", false},
        {299, "Integração Concluida", false},
        {300, "Integração Pendente (Cliente)", true},
        {404, "Integração Pendente (Cliente)", true},
        {414, "Integração Pendente (Cliente)", true},
        {415, "ERRO DESCONHECIDO", true},
        {499, "ERRO DESCONHECIDO", true},
        {500, "Integração Pendente (Servidor)", true},
        {511, "Integração Pendente (Servidor)", true},
        {512, "ERRO DESCONHECIDO", true},
        {10061, "Conexão Recusada (Servidor não está online)", true},
        {0, "ERRO DESCONHECIDO", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(integrationOutcome(c.status).situacao, QString::fromUtf8(c.situacao));
        EXPECT_EQ(integrationOutcome(c.status).pendente, c.pendente);
    }
}

} // namespace
