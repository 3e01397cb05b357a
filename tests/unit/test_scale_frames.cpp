// Scale messages without a device: the interpreter's readings and stability,
// stream framing, packets, the model routines' frames, and the small text
// and settings helpers of the devices.

#include "DivisorPacotes.h"
#include "IniFile.h"
#include "ParametrizacaoPeriferico.h"
#include "PortasSerial.h"
#include "QuadrosBalanca.h"
#include "ScriptedInteraction.h"
#include "TBalanca.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>
#include <vector>

namespace {

// Start-of-text and end-of-text control characters, which frame the scale messages below.
const QChar STX(u'\x02');
const QChar ETX(u'\x03');

// STX, stability character, weight field, CR: the generic scale of the
// plant (stability at 2, weight at 3).
QString quadro(const QString& campo, QChar marca = QLatin1Char('E'))
{
    return QString(STX) + marca + campo + QLatin1Char('\r');
}

// A generic interpreter for fields of `tamanho` characters.
TBalanca balanca(int tamanho = 6, int decimais = 3, int porCaractere = 1, int repeticoes = 0)
{
    // Positions are 1-based. The start character is code 2 (STX), the stability character sits at
    // position 2 and counts as stable when it is "E", and the weight field starts at position 3.
    // porCaractere 1 lets that character decide stability. With 0, the interpreter relies on
    // repeated equal readings, counted by repeticoes.
    TBalanca b;
    b.setCaracterInicioString(2);
    b.setPosicaoCaracterEstabilizacao(2);
    b.setCaracterPesoEstavel(QStringLiteral("E"));
    b.setPosicaoInicioPeso(3);
    b.setTamanhoPeso(tamanho);
    b.setCasasDecimaisPeso(decimais);
    b.setUtilizaEstabilizacaoBalanca(porCaractere);
    b.setQuantidadeVerificacoesPeso(repeticoes);
    return b;
}

std::string texto(const QString& s)
{
    // Control characters below 32 are shown as \xNN (STX as "\x02") so a failure trace of a frame
    // stays readable.
    QString out;
    for (QChar c : s)
        out += c.unicode() < 32 ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0')) : QString(c);
    return out.toStdString();
}

} // namespace

// --- The weight field ------------------------------------------------------

struct CampoPeso {
    const char* campo;
    int decimais;
    // A value means the field must read as that weight. An empty optional means the message must
    // be refused.
    std::optional<double> peso; // nothing: the message is refused
};

class LeituraPosicional : public ::testing::TestWithParam<CampoPeso> {};

TEST_P(LeituraPosicional, le_o_campo_ou_recusa_a_mensagem_sem_mudar_nada)
{
    const CampoPeso& c = GetParam();
    const QString campo = QString::fromUtf8(c.campo);
    // The interpreter's field length matches the case, so each field fills the weight positions
    // exactly.
    TBalanca b = balanca(int(campo.size()), c.decimais);
    // A reading before it: a refused message must leave it as it was.
    ASSERT_TRUE(b.processarString(quadro(QStringLiteral("7").rightJustified(int(campo.size()), QLatin1Char('0')))));
    const double antes = b.Peso();
    const bool estavelAntes = b.PesoEstavel();

    // "M" marks the case as moving. An accepted field must therefore clear stability, while a
    // refused one must leave both the prior weight and the prior stability.
    const bool lida = b.processarString(quadro(campo, QLatin1Char('M')));
    if (c.peso) {
        EXPECT_TRUE(lida);
        EXPECT_TRUE(b.StringProcessada());
        EXPECT_DOUBLE_EQ(b.Peso(), *c.peso);
        EXPECT_FALSE(b.PesoEstavel());
    } else {
        EXPECT_FALSE(lida);
        EXPECT_FALSE(b.StringProcessada());
        EXPECT_DOUBLE_EQ(b.Peso(), antes);
        EXPECT_EQ(b.PesoEstavel(), estavelAntes);
    }
}

// Without a separator, the decimals are implied: "001250" with 3 decimals is 1.250, and "000125"
// with 2 is 1.25. With a separator, the typed one wins.
INSTANTIATE_TEST_SUITE_P(Campos, LeituraPosicional,
                         ::testing::Values(CampoPeso{"001250", 3, 1.25}, CampoPeso{"000125", 2, 1.25},
                                           CampoPeso{"1,25", 2, 1.25},      // decimal comma
                                           CampoPeso{"1.25", 2, 1.25},      // decimal point
                                           CampoPeso{"1.234,5", 1, 1234.5}, // thousands point and decimal comma
                                           CampoPeso{"  1250", 3, 1.25},    // blanks in front
                                           CampoPeso{"12.5.0", 3, 0.125},   // a second point stays the decimal point
                                           CampoPeso{"-00125", 3, -0.125},  // below zero after taking a load off
                                           CampoPeso{"000000", 3, 0.0},
                                           CampoPeso{"12A450", 3, std::nullopt}, // a letter
                                           CampoPeso{"12 450", 3, std::nullopt}, // a blank inside the number
                                           CampoPeso{"      ", 3, std::nullopt}, // no digit
                                           CampoPeso{"1.2.3.", 3, std::nullopt}, // three points
                                           CampoPeso{"0-1250", 3, std::nullopt},
                                           CampoPeso{"\x02\x02\x02\x02", 3, std::nullopt}));

// Line-break characters ahead of STX must not shift the 1-based positions.
TEST(LeituraPosicional, quebras_de_linha_nao_contam_nas_posicoes)
{
    TBalanca b = balanca();
    // CR LF in front of the message moves nothing.
    ASSERT_TRUE(b.processarString(QStringLiteral("\r\n") + quadro(QStringLiteral("012345"))));
    EXPECT_DOUBLE_EQ(b.Peso(), 12.345);
}

// A buffer size of 9 is STX, mark, six digits and CR. Extra characters after it are cut off. A
// shorter message is refused and the last weight stays.
TEST(LeituraPosicional, tamanho_do_quadro_corta_o_excesso_e_recusa_o_curto)
{
    TBalanca b = balanca();
    b.setTamanhoBuffer(9);
    EXPECT_TRUE(b.processarString(quadro(QStringLiteral("012345")) + QStringLiteral("lixo")));
    EXPECT_DOUBLE_EQ(b.Peso(), 12.345);
    EXPECT_FALSE(b.processarString(QString(STX) + QStringLiteral("E0123")));
    EXPECT_DOUBLE_EQ(b.Peso(), 12.345);
}

// --- Stability -------------------------------------------------------------

struct Sequencia {
    const char* nome;
    int porCaractere; // UtilizaEstabilizacaoBalanca
    int repeticoes;   // QuantidadeVerificacaoPeso
    bool prt1;
    // Each message: a weight field ("012345"), "E"/"M" in front for its
    // stability character, or "x" for a message that is refused.
    std::vector<const char*> mensagens;
    // Same length as mensagens (asserted at 627). Entry i states the stability expected after
    // message i.
    std::vector<int> estavel; // per message: 1 stable, 0 moving, -1 refused
};

class Estabilidade : public ::testing::TestWithParam<Sequencia> {};

TEST_P(Estabilidade, por_repeticoes_ou_pelo_caractere)
{
    const Sequencia& s = GetParam();
    TBalanca b = balanca(6, 3, s.porCaractere, s.repeticoes);
    b.setUtilizaProtocoloPrt1(s.prt1);
    ASSERT_EQ(s.mensagens.size(), s.estavel.size());
    for (std::size_t i = 0; i < s.mensagens.size(); ++i) {
        const QString m = QString::fromUtf8(s.mensagens[i]);
        // "x" builds a field with a letter, which the field test shows is refused. Otherwise, the
        // first character is the mark and the rest is the weight field.
        const QString msg = m == QLatin1String("x") ? quadro(QStringLiteral("1x2345")) : quadro(m.mid(1), m.at(0));
        const bool lida = b.processarString(msg);
        SCOPED_TRACE("message " + std::to_string(i) + " " + s.mensagens[i]);
        if (s.estavel[i] < 0) {
            EXPECT_FALSE(lida);
        } else {
            EXPECT_TRUE(lida);
            EXPECT_EQ(b.PesoEstavel(), s.estavel[i] == 1);
        }
    }
}

// With three repetitions, a reading turns stable on its fourth equal arrival (index 3). A new
// weight resets the count.
INSTANTIATE_TEST_SUITE_P(
    Casos, Estabilidade,
    ::testing::Values(
        // Three repetitions after the first make it stable; a different
        // reading starts over.
        Sequencia{"tres_repeticoes",
                  0,
                  3,
                  false,
                  {"M005000", "M005000", "M005000", "M005000", "M005000", "M005100", "M005100"},
                  {0, 0, 0, 1, 1, 0, 0}},
        // A refused message is no repetition and breaks none.
        Sequencia{"recusada_nao_conta",
                  0,
                  3,
                  false,
                  {"M005000", "M005000", "x", "x", "M005000", "M005000"},
                  {0, 0, -1, -1, 0, 1}},
        // No count and no character: never stable...
        Sequencia{"nunca_estavel", 0, 0, false, {"E005000", "E005000", "E005000", "E005000"}, {0, 0, 0, 0}},
        // ...unless every reading counts as stable.
        Sequencia{"prt1", 0, 0, true, {"M005000", "M007000"}, {1, 1}},
        // The stability character decides, whatever the repetitions.
        Sequencia{"caractere",
                  1,
                  3,
                  false,
                  {"E005000", "M005000", "M005000", "M005000", "M005000", "E009000"},
                  {1, 0, 0, 0, 0, 1}}),
    [](const auto& caso) { return std::string(caso.param.nome); });

// --- Weighing sequence numbers and the delimited protocol -----------------

TEST(SequenciaPesagem, cada_numero_novo_e_uma_pesagem_com_o_peso_da_propria_mensagem)
{
    // Sequence-number mode: the weighing number starts at position 1 and ends at a blank, and the
    // weight follows. Each new number is a weighing, so the message is stable at once.
    TBalanca b;
    b.setFormaEnvioPeso(1);
    b.setUtilizaEstabilizacaoBalanca(1);
    b.setPosicaoInicioIndicadorPesagem(1);
    b.setTamanhoPeso(6);
    b.setCasasDecimaisPeso(3);
    // "0012 012345": weighing 12 of 12.345 kg.
    ASSERT_TRUE(b.processarString(QStringLiteral("0012 012345\r\n")));
    EXPECT_DOUBLE_EQ(b.seqPesagemAnterior(), 12);
    EXPECT_DOUBLE_EQ(b.Peso(), 12.345);
    EXPECT_TRUE(b.PesoEstavel());
    // The weight start is reported as position 6, right after "0012 " in the first message.
    EXPECT_EQ(b.PosicaoInicioPeso(), 6);
    // The same weight on the next weighing is that weighing's weight.
    ASSERT_TRUE(b.processarString(QStringLiteral("13 012345")));
    EXPECT_DOUBLE_EQ(b.seqPesagemAnterior(), 13);
    EXPECT_DOUBLE_EQ(b.Peso(), 12.345);
    EXPECT_EQ(b.quantidadeVezesPesoVerificado(), 0);
    // A message without a readable number is refused.
    EXPECT_FALSE(b.processarString(QStringLiteral("0014012345")));
    EXPECT_FALSE(b.processarString(QStringLiteral("00A4 012345")));
    EXPECT_DOUBLE_EQ(b.seqPesagemAnterior(), 13);
}

// Protocol 2 reads a bracketed weight. A value is only taken on its third equal reading, so the
// first two calls return false. A "U" after the bracket marks the weight as not stable.
TEST(ProtocoloDelimitado, aceita_a_terceira_leitura_igual_e_recusa_mensagens_mal_formadas)
{
    TBalanca b;
    b.setProtocoloCapturaPeso(2);
    b.setUtilizaEstabilizacaoBalanca(1);
    EXPECT_FALSE(b.processarString(QStringLiteral("[12.345]\r\n")));
    EXPECT_FALSE(b.processarString(QStringLiteral("[12.345]\r\n")));
    ASSERT_TRUE(b.processarString(QStringLiteral("[12.345]\r\n")));
    EXPECT_DOUBLE_EQ(b.Peso(), 12.345);
    EXPECT_TRUE(b.PesoEstavel());

    // A new weight is not taken before its own three readings: meanwhile
    // the reading before stands, weight and stability together.
    EXPECT_FALSE(b.processarString(QStringLiteral("[U13.000]")));
    EXPECT_DOUBLE_EQ(b.Peso(), 12.345);
    EXPECT_TRUE(b.PesoEstavel());
    EXPECT_FALSE(b.processarString(QStringLiteral("[U13.000]")));
    ASSERT_TRUE(b.processarString(QStringLiteral("[U13.000]")));
    EXPECT_DOUBLE_EQ(b.Peso(), 13.0);
    EXPECT_FALSE(b.PesoEstavel());

    // Doubled brackets, a second point, a misplaced or doubled U, no digits and letters are all
    // refused. The accepted 13.0 stays.
    for (const char* mal : {"[[13.000]", "[13.000]]", "[13.0.00]", "[1U3.000]", "[UU13.000]", "[U]", "[abc]"}) {
        SCOPED_TRACE(mal);
        EXPECT_FALSE(b.processarString(QString::fromLatin1(mal)));
        EXPECT_DOUBLE_EQ(b.Peso(), 13.0);
    }
}

// --- Stream framing --------------------------------------------------------

namespace {

// Every frame the input gives, fed in pieces of `pedaco` characters.
QStringList quadros(TBalanca& b, const QString& entrada, int pedaco)
{
    // geraStringLeitura returns at most one frame per call. After each chunk, the loop keeps
    // calling with an empty view until nothing more comes, so a chunk holding several frames
    // yields them all in order.
    QStringList out;
    for (qsizetype i = 0; i < entrada.size(); i += pedaco) {
        for (QString q = b.geraStringLeitura(QStringView(entrada).mid(i, pedaco)); !q.isEmpty();
             q = b.geraStringLeitura(QStringView()))
            out << q;
    }
    return out;
}

QString corpo(int tamanho, QChar c)
{
    return QString(tamanho, c);
}

} // namespace

// With no frame size set, a frame is the 25 characters after STX. "ruido" before STX is dropped,
// and nothing is left pending.
TEST(Enquadramento, vinte_e_cinco_caracteres_apos_o_stx_e_o_ruido_antes_dele_se_perde)
{
    TBalanca b;
    b.setCaracterInicioString(2);
    const QString q = corpo(25, QLatin1Char('a'));
    EXPECT_EQ(quadros(b, QStringLiteral("ruido") + STX + q, 100), QStringList{q});
    EXPECT_EQ(b.tamanhoPendente(), 0);
}

// A frame size of 8 covers mark, six digits and CR. The "xx" between frames is discarded. Chunk
// sizes from 1 to 64 must give the same frames.
TEST(Enquadramento, quadros_chegam_inteiros_e_em_ordem_qualquer_que_seja_o_pedaco)
{
    const QString a = QStringLiteral("E012345\r");
    const QString c = QStringLiteral("M000100\r");
    const QString entrada = STX + a + STX + c + QStringLiteral("xx") + STX + a;
    for (int pedaco : {1, 2, 3, 5, 7, 64}) {
        SCOPED_TRACE(pedaco);
        TBalanca b;
        b.setCaracterInicioString(2);
        b.setTamanhoBuffer(8);
        EXPECT_EQ(quadros(b, entrada, pedaco), (QStringList{a, c, a}));
    }
}

// A new STX inside an unfinished frame drops the partial "E01" and starts over, so only the whole
// frame is returned.
TEST(Enquadramento, quadro_cortado_e_descartado_e_o_seguinte_e_lido)
{
    TBalanca b;
    b.setCaracterInicioString(2);
    b.setTamanhoBuffer(8);
    // The connection dropped after "E01"; the scale then sent a whole frame.
    EXPECT_EQ(quadros(b, STX + QStringLiteral("E01") + STX + QStringLiteral("E012345\r"), 4),
              QStringList{QStringLiteral("E012345\r")});
}

// With the standard frame, 201 characters without STX exceed the 200 limit, and only the last 50
// are kept.
TEST(Enquadramento, o_limite_do_acumulado_segue_o_tamanho_do_quadro)
{
    // The standard frame: past 200 characters without a frame, the last 50.
    TBalanca padrao;
    padrao.setCaracterInicioString(2);
    EXPECT_TRUE(padrao.geraStringLeitura(corpo(201, QLatin1Char('x'))).isEmpty());
    EXPECT_EQ(padrao.tamanhoPendente(), 50);
    EXPECT_EQ(padrao.limiteBuffer(), 200);

    // A 60-character frame: a burst of five of them all comes out (a fixed
    // 200/50 would have cut into them).
    TBalanca longo;
    longo.setCaracterInicioString(2);
    longo.setTamanhoBuffer(60);
    QString rajada;
    QStringList esperados;
    for (char c : {'a', 'b', 'c', 'd', 'e'}) {
        esperados << corpo(60, QLatin1Char(c));
        rajada += STX + esperados.constLast();
    }
    EXPECT_EQ(quadros(longo, rajada, int(rajada.size())), esperados);
    EXPECT_TRUE(longo.geraStringLeitura(corpo(481, QLatin1Char('x'))).isEmpty());
    EXPECT_EQ(longo.tamanhoPendente(), 120);
}

// Two equal readings before the reset would have counted toward stability. After reiniciar, the
// half frame, the weight (now 0) and that count are gone. With repeticoes 2, stability needs the
// first reading plus two repeats.
TEST(Enquadramento, reiniciar_esquece_o_quadro_pela_metade_e_o_historico)
{
    TBalanca b = balanca(6, 3, 0, 2);
    b.setTamanhoBuffer(8);
    const QString cinco = QString(STX) + QStringLiteral("E005000");
    ASSERT_TRUE(b.processarString(cinco));
    ASSERT_TRUE(b.processarString(cinco));
    EXPECT_TRUE(b.geraStringLeitura(STX + QStringLiteral("E01")).isEmpty());
    b.reiniciar();
    EXPECT_EQ(b.tamanhoPendente(), 0);
    EXPECT_DOUBLE_EQ(b.Peso(), 0);
    // The count starts over: one more equal reading is not yet stable.
    ASSERT_TRUE(b.processarString(cinco));
    EXPECT_FALSE(b.PesoEstavel());
    ASSERT_TRUE(b.processarString(cinco));
    ASSERT_TRUE(b.processarString(cinco));
    EXPECT_TRUE(b.PesoEstavel());
}

// --- Packets ---------------------------------------------------------------

struct CasoPacotes {
    const char* nome;
    const char* inicio;
    const char* fim;
    int maximo;
    std::vector<const char*> pedacos;
    // Each entry is a packet's text, markers included when a start marker is set, or "!" for a
    // packet refused as too long.
    std::vector<const char*> pacotes; // "!" for a packet refused as too long
};

class Pacotes : public ::testing::TestWithParam<CasoPacotes> {};

TEST_P(Pacotes, separa_o_fluxo_em_pacotes)
{
    const CasoPacotes& c = GetParam();
    DivisorPacotes::Configuracao cfg;
    cfg.inicio = QString::fromLatin1(c.inicio);
    cfg.fim = QString::fromLatin1(c.fim);
    cfg.tamanhoMaximo = c.maximo;
    // Markers are kept in the packet text only when a start marker exists. The CRLF reader cases
    // therefore get bare lines.
    cfg.incluirMarcadores = !cfg.inicio.isEmpty();
    DivisorPacotes d(cfg);
    QStringList obtidos;
    for (const char* p : c.pedacos) {
        // adicionar returns every packet completed by that chunk. An unfinished one waits for the
        // next chunk.
        for (const DivisorPacotes::Pacote& pk : d.adicionar(QString::fromLatin1(p)))
            obtidos << (pk.longoDemais ? QStringLiteral("!") : pk.texto);
    }
    QStringList esperados;
    for (const char* p : c.pacotes)
        esperados << QString::fromLatin1(p);
    EXPECT_EQ(obtidos, esperados);
    // Whatever the input, the unfinished tail never grows beyond the maximum plus four characters.
    EXPECT_LE(d.pendente(), qsizetype(c.maximo) + 4);
}

// Cases: noise before a start and after the last end is dropped. A start inside a packet restarts
// it. An overlong packet is reported once as "!", and its remainder up to the next end is skipped.
// CR and LF may arrive in different chunks, and an empty line is an empty packet. With only a
// start marker, the next start ends the packet. Without markers, each chunk is a packet.
INSTANTIATE_TEST_SUITE_P(
    Casos, Pacotes,
    ::testing::Values(
        CasoPacotes{"inicio_e_fim",
                    "\x02",
                    "\r",
                    16,
                    {"ru\x02", "E0123", "45\r\x02M0", "00100\rlixo"},
                    {"\x02"
                     "E012345\r",
                     "\x02M000100\r"}},
        CasoPacotes{"inicio_dentro_do_pacote",
                    "\x02",
                    "\x03",
                    16,
                    {"\x02"
                     "E01\x02"
                     "E012345\x03"},
                    {"\x02"
                     "E012345\x03"}},
        CasoPacotes{"longo_demais_uma_vez",
                    "\x02",
                    "\x03",
                    8,
                    {"\x02"
                     "0123456789",
                     "0123456789",
                     "\x03\x02"
                     "E1\x03"},
                    {"!", "\x02"
                          "E1\x03"}},
        CasoPacotes{"leitor_crlf", "", "\r\n", 10, {"789123", "\r", "\n12\r\n", "\r\n"}, {"789123", "12", ""}},
        CasoPacotes{"leitor_codigo_longo", "", "\r\n", 10, {"01234567890123", "456\r\n78\r\n"}, {"!", "78"}},
        CasoPacotes{"so_inicio",
                    "\x02",
                    "",
                    16,
                    {"\x02"
                     "E01",
                     "2\x02"
                     "E3"},
                    {"\x02"
                     "E012"}},
        CasoPacotes{"sem_marcadores", "", "", 16, {"abc", "de"}, {"abc", "de"}}),
    [](const auto& caso) { return std::string(caso.param.nome); });

// --- The model routines' frames ------------------------------------------

namespace {

// LIDER fields are seven characters ("  12.50", with blanks and a point) and the other models'
// six. All three use STX/ETX framing and "E"/"M" as the stable and moving characters.
TParametrizacaoPeriferico modelo(const char* nome)
{
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.TipoRotinaBalanca = QStringLiteral("F");
    p.Balanca = QString::fromLatin1(nome);
    p.CaracterInicio = 2;
    p.CaracterFim = 3;
    p.CaracterEstab = QStringLiteral("E");
    p.CaracterOsc = QStringLiteral("M");
    p.PosicoesInicioEstab = 2;
    p.PosicoesInicioPeso = 3;
    p.TamanhoString = QByteArray(nome) == "LIDER" ? 7 : 6;
    p.NumeroDecimais = 3;
    return p;
}

} // namespace

struct QuadroModelo {
    const char* modelo;
    const char* mensagem;
    int estado; // -1 refused, 0 moving, 1 stable
    double peso;
};

class QuadrosModelo : public ::testing::TestWithParam<QuadroModelo> {};

TEST_P(QuadrosModelo, leitura)
{
    const QuadroModelo& q = GetParam();
    const TParametrizacaoPeriferico p = modelo(q.modelo);
    const QString m = QString::fromLatin1(q.mensagem);
    const QByteArray nome(q.modelo);
    const LeituraQuadro l = nome == "LIDER"    ? lerQuadroLider(m, p)
                            : nome == "TOLEDO" ? lerQuadroToledo(m, p)
                                               : lerQuadroDigitron(m, p);
    SCOPED_TRACE(texto(m));
    // The reading's state is compared after subtracting one. Its values 0, 1 and 2 therefore
    // correspond to refused, moving and stable.
    EXPECT_EQ(int(l.estado) - 1, q.estado);
    if (q.estado >= 0) {
        EXPECT_DOUBLE_EQ(l.peso, q.peso);
    }
}

// LIDER: among several frames, the last complete one counts, and an unfinished trailing frame is
// ignored. TOLEDO: one character, the mark, a blank, then six digits; a mark that is neither E nor
// M is refused. DIGITRON: noise before STX is skipped, and an unknown mark reads as moving. An M
// inside the field marks oscillation; its digits "01245" with 3 decimals give 1.245.
INSTANTIATE_TEST_SUITE_P(Casos, QuadrosModelo,
                         ::testing::Values(QuadroModelo{"LIDER",
                                                        "\x02"
                                                        "E  12.50\x03",
                                                        1, 12.5},
                                           QuadroModelo{"LIDER", "\x02M  12.50\x03", 0, 12.5},
                                           // The last whole frame of the message counts.
                                           QuadroModelo{"LIDER",
                                                        "\x02"
                                                        "E  10.00\x03\x02"
                                                        "E  11.00\x03\x02"
                                                        "E  1",
                                                        1, 11.0},
                                           QuadroModelo{"LIDER",
                                                        "\x02"
                                                        "E  1x.00\x03",
                                                        -1, 0},
                                           QuadroModelo{"LIDER",
                                                        "\x02"
                                                        "E  12.50",
                                                        -1, 0},
                                           QuadroModelo{"TOLEDO",
                                                        "\x02"
                                                        "0E 012345\x03",
                                                        1, 12.345},
                                           QuadroModelo{"TOLEDO",
                                                        "\x02"
                                                        "0M 012000\x03",
                                                        0, 12.0},
                                           QuadroModelo{"TOLEDO",
                                                        "\x02"
                                                        "0E 01234\x03",
                                                        -1, 0}, // five characters
                                           QuadroModelo{"TOLEDO",
                                                        "\x02"
                                                        "0E 01A345\x03",
                                                        -1, 0},
                                           QuadroModelo{"TOLEDO",
                                                        "\x02"
                                                        "0X 012345\x03",
                                                        -1, 0}, // neither character
                                           QuadroModelo{"DIGITRON",
                                                        "lixo\x02"
                                                        "E012345\x03",
                                                        1, 12.345},
                                           QuadroModelo{"DIGITRON", "\x02X012345\x03", 0, 12.345},
                                           QuadroModelo{"DIGITRON",
                                                        "\x02"
                                                        "E012M45\x03",
                                                        0, 1.245}, // oscillating
                                           QuadroModelo{"DIGITRON",
                                                        "\x02"
                                                        "E01 345\x03",
                                                        -1, 0}, // short stable field
                                           QuadroModelo{"DIGITRON",
                                                        "\x02"
                                                        "E012345",
                                                        -1, 0}));

// --- Helpers of the devices ------------------------------------------------

TEST(TextoPeriferico, digitos_e_troca_de_caractere)
{
    // Only digits are kept, whatever the other characters are. The replacement changes every
    // occurrence, not just the first.
    EXPECT_EQ(somenteDigitos(u"A1-2.3 4\x02"), QStringLiteral("1234"));
    EXPECT_EQ(substituirCaractere(QStringLiteral("1.234.5"), QLatin1Char('.'), QLatin1Char(',')),
              QStringLiteral("1,234,5"));
}

// Table texts match without regard to case, accented letters included. An unknown parity falls
// back to ppEspaco, and an unknown flow control such as "RTS" to cfNenhum.
TEST(TextoPeriferico, paridade_e_fluxo_das_tabelas_em_qualquer_caixa)
{
    EXPECT_EQ(paridadePeriferico(QStringLiteral("Nenhum")), TParidadePeriferico::ppNenhum);
    EXPECT_EQ(paridadePeriferico(QStringLiteral("par")), TParidadePeriferico::ppPar);
    EXPECT_EQ(paridadePeriferico(QStringLiteral("Ímpar")), TParidadePeriferico::ppImpar);
    EXPECT_EQ(paridadePeriferico(QStringLiteral("MARCA")), TParidadePeriferico::ppMarca);
    EXPECT_EQ(paridadePeriferico(QStringLiteral("qualquer")), TParidadePeriferico::ppEspaco);
    EXPECT_EQ(controleFluxoPeriferico(QStringLiteral("Hardware")), TControleFluxo::cfHardware);
    EXPECT_EQ(controleFluxoPeriferico(QStringLiteral("SOFTWARE")), TControleFluxo::cfSoftware);
    EXPECT_EQ(controleFluxoPeriferico(QStringLiteral("RTS")), TControleFluxo::cfNenhum);
}

// The file is written with CRLF lines, a leading comment line and backslashed paths. Section and
// key lookups ignore case, and backslashes are kept literally. A new section is added and a key is
// added to an existing section. The comment, the original section spelling and the other section
// survive the rewrite. A missing key returns the given default.
TEST(ArquivoIni, secoes_e_chaves_sem_caixa_barras_mantidas_e_linhas_alheias_preservadas)
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("PORT.INI"));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("; impressora\r\n[F_ExpedicaoNovo]\r\nPORT=\\\\servidor\\zebra\r\n\r\n[Outra]\r\nChave=1\r\n");
    f.close();

    bool lido = false;
    IniFile ini = IniFile::read(caminho, &lido);
    ASSERT_TRUE(lido);
    EXPECT_EQ(ini.value(QStringLiteral("f_expedicaonovo"), QStringLiteral("port")),
              QStringLiteral("\\\\servidor\\zebra"));
    ini.setValue(QStringLiteral("COMPORTBALANCA"), QStringLiteral("Port"), QStringLiteral("\\\\.\\COM3"));
    ini.setValue(QStringLiteral("f_expedicaonovo"), QStringLiteral("Velocidade"), QStringLiteral("9600"));
    ASSERT_TRUE(ini.write(caminho));

    const IniFile relido = IniFile::read(caminho, &lido);
    ASSERT_TRUE(lido);
    EXPECT_EQ(relido.value(QStringLiteral("ComPortBalanca"), QStringLiteral("PORT")), QStringLiteral("\\\\.\\COM3"));
    EXPECT_EQ(relido.value(QStringLiteral("F_ExpedicaoNovo"), QStringLiteral("velocidade")), QStringLiteral("9600"));
    EXPECT_EQ(relido.value(QStringLiteral("Outra"), QStringLiteral("Chave")), QStringLiteral("1"));
    EXPECT_TRUE(relido.text().startsWith(QStringLiteral("; impressora\r\n[F_ExpedicaoNovo]\r\nPORT=")));
    EXPECT_EQ(relido.value(QStringLiteral("Nada"), QStringLiteral("x"), QStringLiteral("padrão")),
              QStringLiteral("padrão"));
}

// Without settings, COM1 to COM4 map to ttyS0 to ttyS3, and from COM5 on to ttyUSB(n-5), so COM20
// becomes ttyUSB15. Port names ignore case.
TEST(PortasSerial, com_pelo_padrao_ou_pela_configuracao_e_dispositivo_sem_caixa)
{
    FakeWorkstation estacao;
    EXPECT_EQ(portas_serial::caminhoDispositivo(QStringLiteral("COM1"), estacao), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(portas_serial::caminhoDispositivo(QStringLiteral("com4"), estacao), QStringLiteral("/dev/ttyS3"));
    EXPECT_EQ(portas_serial::caminhoDispositivo(QStringLiteral("COM5"), estacao), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(portas_serial::caminhoDispositivo(QStringLiteral("COM20"), estacao), QStringLiteral("/dev/ttyUSB15"));

    QTemporaryDir pasta;
    QFile dispositivo(pasta.filePath(QStringLiteral("ttyACM0")));
    ASSERT_TRUE(dispositivo.open(QIODevice::WriteOnly));
    dispositivo.close();
    // The variable maps ports through "name=path" entries separated by ";" with optional blanks.
    // Mapped ports take that path, and unmapped ones keep the default.
    estacao.setVariable(QStringLiteral("EXPEDICAO_SERIAL_PORTS"),
                        QStringLiteral("COM1=%1/ttyACM0; com7=/dev/ttyUSB9").arg(pasta.path()));
    EXPECT_EQ(portas_serial::caminhoDispositivo(QStringLiteral("COM1"), estacao), dispositivo.fileName());
    EXPECT_EQ(portas_serial::caminhoDispositivo(QStringLiteral("COM7"), estacao), QStringLiteral("/dev/ttyUSB9"));
    EXPECT_EQ(portas_serial::caminhoDispositivo(QStringLiteral("COM2"), estacao), QStringLiteral("/dev/ttyS1"));
    // The tables upper-case device names.
    EXPECT_EQ(portas_serial::caminhoDispositivo(pasta.path() + QStringLiteral("/TTYACM0"), estacao),
              dispositivo.fileName());
    // Twenty port names are offered for detection.
    EXPECT_EQ(portas_serial::nomesDeteccao().size(), 20);
}
