// Label decoding on the demo plant with a few barcode layouts of its own, and
// the two ways a code enters the shipping detail screen (the barcode field,
// the manual shipping screen) with a scripted reading chain behind them.

#include "DetailControls.h"
#include "LabelDecoder.h"
#include "LabelReader.h"
#include "ManifestList.h"
#include "SessionFixture.h"
#include "ShippingDetail.h"
#include "TF_ExpedicaoNovoDetalhe.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <optional>
#include <set>

namespace {

// Layouts by code length (id 91xx), label-number settings of both companies,
// EANs, boxes in stock, a production order with its item, a composite
// reception and two pallets.
const QString kFixtures = QStringLiteral(R"SQL(
-- The test's own layouts and label settings replace the demo plant's.
DELETE FROM zarlo_pcp.item_parametro_codigo_barras;
DELETE FROM zarlo_pcp.parametro_codigo_barras;
DELETE FROM zarlo_pcp.parametro_numero_etiqueta;
DELETE FROM zarlo_ven.produto_ean;
INSERT INTO zarlo_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave) VALUES
    (9101, 10), (9102, 20), (9103, 14), (9104, 12), (9105, 30), (9106, 28), (9107, 21), (9108, 16), (9109, 13);
INSERT INTO zarlo_pcp.item_parametro_codigo_barras (id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos) VALUES
    (9101, 'NUMERO_CAIXA', 1, 10),
    (9102, 'NUMERO_CAIXA', 3, 10), (9102, 'CODIGO_FABRICA', 13, 3), (9102, 'QUANTIDADE', 16, 3),
    (9103, 'NUMERO_CAIXA', 1, 12), (9103, 'CODIGO_FABRICA', 13, 3),
    (9104, 'NUMERO_CAIXA', 5, 10),
    (9105, 'EAN13', 1, 13), (9105, 'CODIGO_FABRICA', 14, 3), (9105, 'PESO_LIQUIDO', 17, 6),
    (9105, 'DATA_PRODUCAO', 23, 6), (9105, 'NUMERO_DECIMAIS', 29, 1), (9105, 'QUANTIDADE', 30, 1),
    (9106, 'EAN13', 1, 13), (9106, 'CODIGO_FABRICA', 14, 3), (9106, 'PESO_LIQUIDO', 17, 6),
    (9106, 'DATA_PRODUCAO', 23, 6),
    (9107, 'NUMERO_CAIXA', 1, 9),
    (9108, 'NUMERO_CAIXA', 1, 16),
    (9109, 'EAN13', 1, 13);
-- Company 2 prints its plant code after the box number.
INSERT INTO zarlo_pcp.parametro_numero_etiqueta (codigo_empresa, formato_numero_caixa, imprime_empresa) VALUES
    (1, '0000000000', 0), (2, '0000000000', 1);

-- The test's login may type labels by hand (no typing guard).
DELETE FROM zarlo_rh.funcionario WHERE username = 'TESTE';
INSERT INTO zarlo_rh.funcionario (codigo_funcionario, username, nome, codbar_manual_expedicao, encerrar_item_expedicao,
                                  permite_expedicao_manual) VALUES (990, 'TESTE', 'Teste', 1, 1, 1);

UPDATE zarlo_ven.produto SET sexo = 'M' WHERE sequencial_produto = 1001;
INSERT INTO zarlo_ven.produto (sequencial_produto, codigo_produto, descricao, tipo_classificacao, dias_validade,
                               movimentacao_producao, forma_movimentacao) VALUES
    (9501, '950101', 'CARCAÇA DE TESTE', 'CCO', 5, NULL, NULL),
    (9502, '950102', 'MIÚDOS A GRANEL', NULL, 30, 'A', 'S');
INSERT INTO zarlo_ven.produto_ean (sequencial_produto, codigo_ean, codigo_empresa) VALUES
    (1001, '07891234567895', 1),
    (1002, '78955500011122', 1);

INSERT INTO zarlo_pcp.parametro_lote (id_parametro_lote, numero_lote, descricao, codigo_empresa, sobra_producao,
                                      permiti_expedir_sobra) VALUES (9801, 98, 'SOBRA', 1, 1, 0);
INSERT INTO zarlo_pcp.tabela_pcp (id_tabela_pcp, origem, id_ordem_venda) VALUES (9901, 'E', 51), (9902, 'D', NULL);
INSERT INTO zarlo_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, id_ordem_venda) VALUES
    (9911, 9901, 1001, 52), (9912, 9902, 1002, NULL);
INSERT INTO zarlo_ven.item_recepcao_produto (id_item_recepcao_produto, numero_caixa, sequencial_produto_origem) VALUES
    (9701, 'LD00000004', 1003);

INSERT INTO zarlo_pcp.pallet (id_pallet, desmontar_automatico, tipo) VALUES (9001, 0, 'M'), (9002, 0, 'N');
INSERT INTO zarlo_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, peso_expedido, tara_total,
       quantidade, data_producao, data_impressa, data_validade, data_etiqueta, codigo_almoxarifado,
       id_endereco_almoxarifado, id_pallet, id_pallet_expedicao, cancelado, bloqueado, expedido, codigo_sif,
       numero_lote, id_parametro_lote, id_ordem_venda, id_tabela_pcp, id_item_tabela_pcp, id_item_recepcao_produto,
       origem) VALUES
    -- The newest unshipped row of company 1 is the one read; the shipped one
    -- and the one of company 2 are not.
    (990001, 'LD00000001', 1001, 20.000, 0, 1.2, 2, DATE '2024-03-01', NULL, NULL, TIMESTAMP '2024-03-01 10:00', 10,
     101, NULL, NULL, 0, 0, 0, '3125', 98, 9801, NULL, 9901, 9911, NULL, NULL),
    (990002, 'LD00000001', 1002, 30.000, 0, 0, 1, DATE '2024-02-01', NULL, NULL, TIMESTAMP '2024-02-01 10:00', 10,
     NULL, NULL, NULL, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'P'),
    (990003, 'LD00000001', 1003, 40.000, 0, 0, 1, DATE '2024-04-01', NULL, NULL, TIMESTAMP '2024-04-01 10:00', 10,
     NULL, NULL, NULL, 0, 0, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'P'),
    (990004, 'LD00000001', 1004, 50.000, 0, 0, 1, DATE '2024-05-01', NULL, NULL, TIMESTAMP '2024-05-01 10:00', 20,
     NULL, NULL, NULL, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'P'),
    -- A carcass with a shipped weight and its own dates; a box whose sales
    -- order is its own; a box of a composite reception.
    (990005, 'LD00000002', 9501, 95.000, 93.500, 0, 1, DATE '2024-03-01', DATE '2024-03-02', DATE '2024-03-20',
     TIMESTAMP '2024-03-02 10:00', 11, NULL, NULL, NULL, 1, 1, 0, NULL, NULL, NULL, NULL, 9902, 9912, NULL, 'E'),
    (990006, 'LD00000003', 1002, 25.000, 0, 0, 1, DATE '2024-03-01', NULL, NULL, NULL, 10,
     NULL, NULL, NULL, 0, 0, 0, NULL, NULL, NULL, 53, 9901, 9911, NULL, 'P'),
    (990007, 'LD00000004', 1003, 22.000, 0, 0, 1, DATE '2024-03-01', NULL, NULL, NULL, 10,
     NULL, NULL, NULL, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, 9701, 'P'),
    -- Pallet 9001: one box on it, one shipped on it. Pallet 9002 is empty.
    (990011, 'LD00000011', 1001, 20.000, 0, 0, 1, DATE '2024-03-01', NULL, NULL, NULL, 10,
     NULL, 9001, NULL, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'P'),
    (990012, 'LD00000012', 1002, 25.000, 0, 0, 1, DATE '2024-03-01', NULL, NULL, NULL, 10,
     NULL, NULL, 9001, 0, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'P');
)SQL");

// The code of a foreign label of the 28-character layout (no decimals
// field) or, with `decimais`, of the 30-character one.
QString foreignLabel(const QString& ean, const QString& planta, const QString& peso, const QString& data,
                     const QString& decimais = {}, const QString& quantidade = QStringLiteral("1"))
{
    // Joins a 13-character EAN, 3-character plant code, 6-digit weight and 6-digit YYMMDD date
    // into the 28-character layout. With decimals, one decimals character and one quantity
    // character are added for the 30-character layout. The quantity is dropped when no decimals
    // are given.
    return ean + planta + peso + data + (decimais.isEmpty() ? QString() : decimais + quantidade);
}

// The suite runs on the demo plant with the fixture layouts loaded once. campo_chave is the code
// length that selects a layout. Each layout item gives a field's 1-based start position and width:
// the 20-character layout 9102, for example, puts the box number at 3 (10 characters), the plant
// code at 13 (3) and the quantity at 16 (3).
class LabelDecodingTest : public SessionTest {
protected:
    static void SetUpTestSuite()
    {
        // once and loadOnce run their work only the first time they are called with each name, so
        // the suites sharing a database do not reload it.
        once("demo plant", testdb::loadDemoPlant);
        loadOnce("label layouts", kFixtures);
    }

    void SetUp() override
    {
        SessionTest::SetUp();
        // Every test starts under company 1, because some tests switch company and the box number
        // depends on it.
        services.setCompany(1);
    }

    // The decoder reads layouts and boxes through the session's database connection.
    LabelDecoder decoder{db};
};

// --- Layouts ---

TEST_F(LabelDecodingTest, ALayoutIsFoundByTheCodesLengthAndItsFieldByName)
{
    // Each case gives a code length and field name, the position and width expected back, and
    // whether a layout of that length exists.
    struct Case {
        int length;
        const char* field;
        BarcodeField expected;
        bool exists;
    } cases[] = {
        {20, "NUMERO_CAIXA", {3, 10}, true},
        {20, "codigo_fabrica", {13, 3}, true},
        {20, "", {3, 10}, true},             // every row: the first one is current
        {20, "EAN13", {0, 0}, true},         // the layout lacks the field
        {19, "NUMERO_CAIXA", {0, 0}, false}, // no layout for the length
        {19, "", {0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.length).arg(QLatin1String(c.field)).toStdString());
        // LocalizaParametros returns the field's start and width from the layout chosen by length.
        // The field name is matched regardless of case, and an empty name gives the layout's first
        // row. A missing field and a missing layout both give {0, 0}; only layoutExists tells them
        // apart.
        EXPECT_EQ(decoder.LocalizaParametros(c.length, QString::fromLatin1(c.field)), c.expected);
        EXPECT_EQ(decoder.layoutExists(c.length), c.exists);
        // layout() reports the length that was looked up even when no layout has it, as with 19.
        EXPECT_EQ(decoder.layout().length(), c.length);
    }
    // The message names the length as "Chave" and the field as "Campo", separated by carriage
    // returns. The 19 and true come out in the entry tests' prompts as the font size and the
    // multi-line flag.
    EXPECT_EQ(LabelDecoder::missingLayout(19, QStringLiteral("NUMERO_CAIXA")),
              (LabelMessage{QStringLiteral("É necessário parametrizar o Código de Barras no Parâmetros de Código de "
                                           "Barra !\rChave: 19\rCampo: NUMERO_CAIXA"),
                            19, true}));
}

TEST_F(LabelDecodingTest, LayoutsAreReadAgainAtEachReading)
{
    EXPECT_FALSE(decoder.layoutExists(11));
    // Inserts a layout for length 11 now and removes it when the test ends.
    testdb::SchemaChange layout(
        QStringLiteral("INSERT INTO zarlo_pcp.parametro_codigo_barras VALUES (9199, 11);"
                       "INSERT INTO zarlo_pcp.item_parametro_codigo_barras VALUES (9199, 'NUMERO_CAIXA', 1, 11)"),
        QStringLiteral("DELETE FROM zarlo_pcp.item_parametro_codigo_barras WHERE id_parametro_codigo_barras = 9199;"
                       "DELETE FROM zarlo_pcp.parametro_codigo_barras WHERE id_parametro_codigo_barras = 9199"));
    // Layouts are read once per reading, so the new row is invisible until beginReading starts
    // another one.
    EXPECT_FALSE(decoder.layoutExists(11)); // the same reading
    decoder.beginReading();
    EXPECT_TRUE(decoder.layoutExists(11));
}

// --- Box number, side and quantity ---

TEST_F(LabelDecodingTest, TheBoxNumberIsCutByTheLayoutAndLengthenedByThePlantCodeWhereTheCompanyPrintsIt)
{
    // Company 1 does not print its plant code; company 2 does. The "company" value selects which
    // rule applies.
    struct Case {
        int empresa;
        const char* code;
        std::optional<const char*> numeroCaixa; // none: refused as too short
    } cases[] = {
        {1, "XX0000012345123003ZZ", "0000012345"},
        {2, "XX0000012345123003ZZ", "0000012345123"}, // 10 + 3 characters from the same place
        {1, "  XX0000012345123003ZZ ", "0000012345"}, // the code is trimmed
        {1, "00000000123456", "000000001234"},
        {2, "00000000123456", std::nullopt}, // 12 + 3 characters do not fit in 14
        {1, "AB0000012345", std::nullopt},   // 10 characters from the 5th do not fit in 12
        {2, "AB0000012345", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 '%2'").arg(c.empresa).arg(QLatin1String(c.code)).toStdString());
        // beginReading follows each company switch, so the reading starts fresh under that
        // company.
        services.setCompany(c.empresa);
        decoder.beginReading();
        // The 20-character code uses layout 9102: characters 3 to 12 give "0000012345". For
        // company 2 the same cut is widened by the plant code's 3 characters to "0000012345123".
        // The 14-character code uses layout 9103 (12 characters from position 1), so company 2's
        // 15 characters do not fit. The 12-character code's layout asks for 10 characters from
        // position 5, which ends past its last character.
        const Decoded<BoxNumber> box = decoder.boxNumber(QString::fromLatin1(c.code));
        ASSERT_EQ(box.ok(), c.numeroCaixa.has_value());
        if (box)
            EXPECT_EQ(box->numeroCaixa, QString::fromLatin1(*c.numeroCaixa));
        else
            EXPECT_EQ(box.refusal(), (LabelMessage{QStringLiteral("Código de barra inválido !"), 28, false}));
    }
}

TEST_F(LabelDecodingTest, TheSideIsTheFifteenthCharacterWhenItIsADigit)
{
    // Codes of 16 characters use layout 9108, which takes the whole code as the box number.
    // Character 15 is '2' in the first code, giving side 2. A letter, a space or a code too short
    // to have a 15th character gives 1.
    const std::pair<const char*, int> cases[] = {
        {"R000000001234521", 2}, {"R0000000012345B1", 1}, {"R0000000012345 1", 1}, {"0000012345", 1}};
    for (const auto& [code, banda] : cases) {
        SCOPED_TRACE(code);
        const Decoded<BoxNumber> box = decoder.boxNumber(QString::fromLatin1(code));
        ASSERT_TRUE(box.ok());
        EXPECT_EQ(box->banda, banda);
    }
}

// The quantity is read from the layout's quantity field and trimmed: " 12" gives 12. Zero, a
// non-number or a layout without the field gives 1. The foreign case uses the 30-character layout,
// whose last character is the quantity.
TEST_F(LabelDecodingTest, TheQuantityIsTheLabelsPiecesAboveZeroElseOne)
{
    const std::pair<QString, double> cases[] = {
        {QStringLiteral("XX0000012345123003ZZ"), 3},
        {QStringLiteral("XX0000012345123000ZZ"), 1},  // 0 pieces
        {QStringLiteral("XX00000123451230A3ZZ"), 1},  // not a number
        {QStringLiteral("XX0000012345123 12ZZ"), 12}, // spaces around the digits
        {foreignLabel(QStringLiteral("7891234567895"), QStringLiteral("012"), QStringLiteral("000975"),
                      QStringLiteral("240315"), QStringLiteral("2"), QStringLiteral("7")),
         7},
        {QStringLiteral("0000012345"), 1}, // the layout has no quantity
    };
    for (const auto& [code, quantity] : cases) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_EQ(decoder.quantity(code), quantity);
    }
}

// --- Plant labels ---

TEST_F(LabelDecodingTest, APlantLabelReadsTheNewestUnshippedBoxInAWarehouseOfTheCompany)
{
    // The second argument is the company whose warehouses are searched. Among the four rows of
    // LD00000001, row 990003 is shipped and 990004 lies in warehouse 20, which company 2 reaches.
    // Of the two left, 990001 has the newest data_etiqueta.
    ASSERT_TRUE(decoder.openLoteEntrada(QStringLiteral("LD00000001"), 1));
    const PlantLabel p = decoder.plantLabel();
    EXPECT_EQ(p.idLoteEntrada, 990001);
    EXPECT_EQ(p.codigoProduto, QStringLiteral("100101"));
    EXPECT_EQ(p.peso, 20.0);
    EXPECT_EQ(p.taraTotal, 1.2);
    EXPECT_EQ(p.quantidade, 2);
    // No printed date, so the production date is used. No stored expiry, so it is computed:
    // 01/03/2024 + 60 days = 30/04/2024 (30 days to the end of March, then 30 in April).
    EXPECT_EQ(p.dataProducao, QDate(2024, 3, 1));  // no printed date
    EXPECT_EQ(p.dataValidade, QDate(2024, 4, 30)); // none stored: + the product's 60 days
    EXPECT_EQ(p.numeroLote, 98);
    EXPECT_EQ(p.codigoAlmoxarifado, 10);
    EXPECT_EQ(p.idEnderecoAlmoxarifado, 101);
    EXPECT_EQ(p.codigoSif, QStringLiteral("3125"));
    // "E" is the origem of production table 9901. A null origem on the box reads as "X".
    EXPECT_EQ(p.origemOp, QStringLiteral("E"));
    EXPECT_EQ(p.origemEtiqueta, QStringLiteral("X"));
    // Q_LoteEntrada also brings in the lot parameter's leftover flags, from parameter 9801.
    EXPECT_EQ(decoder.Q_LoteEntrada.value(QStringLiteral("sobra_producao")).toInt(), 1);
    EXPECT_EQ(decoder.Q_LoteEntrada.value(QStringLiteral("permiti_expedir_sobra")).toInt(), 0);

    // In the other company's warehouse only its own row is seen.
    ASSERT_TRUE(decoder.openLoteEntrada(QStringLiteral("LD00000001"), 2));
    EXPECT_EQ(decoder.plantLabel().idLoteEntrada, 990004);
    // LD00000012 is marked shipped, so no row is found.
    EXPECT_FALSE(decoder.openLoteEntrada(QStringLiteral("LD00000012"), 1)); // shipped
    // A "%" in the code matches only itself, so this finds nothing. After a failed open,
    // plantLabel reports id 0.
    EXPECT_FALSE(decoder.openLoteEntrada(QStringLiteral("LD0000000%"), 1));
    EXPECT_EQ(decoder.plantLabel().idLoteEntrada, 0);
}

TEST_F(LabelDecodingTest, APlantLabelCarriesWhatTheBoxReadingChecks)
{
    // The columns the box reading's checks read, by name.
    ASSERT_TRUE(decoder.openLoteEntrada(QStringLiteral("LD00000001"), 1));
    // Each column must exist in the opened query, even where the box leaves it null.
    for (const char* column : {"id_lote_entrada",
                               "numero_caixa",
                               "data_producao",
                               "data_impressa",
                               "data_validade",
                               "peso",
                               "peso_expedido",
                               "tara_total",
                               "quantidade",
                               "codigo_almoxarifado",
                               "id_endereco_almoxarifado",
                               "id_pallet",
                               "cancelado",
                               "bloqueado",
                               "liberado",
                               "id_item_lote_devolucao",
                               "codigo_sif",
                               "numero_lote",
                               "id_ordem_venda",
                               "id_tabela_pcp",
                               "id_parametro_lote",
                               "sobra_producao",
                               "permiti_expedir_sobra",
                               "codigo_produto",
                               "descricao",
                               "dias_validade",
                               "apuracao_quantidade_expedida",
                               "multiplas_etq_expedicao",
                               "emitir_etiqueta",
                               "produto_sem_etiqueta",
                               "origem_op",
                               "origem_etiqueta",
                               "produto_composto"})
        EXPECT_GE(decoder.Q_LoteEntrada.fieldIndex(QString::fromLatin1(column)), 0) << column;

    // Each case gives a box and the sales order, origins, composite flag, weight and dates its
    // plant label must carry.
    struct Case {
        const char* box;
        qint64 idOrdemVenda;
        const char* origemOp;
        const char* origemEtiqueta;
        bool composto;
        double peso;
        QDate producao;
        QDate validade;
    } cases[] = {
        // The production order item's sales order when the box has none.
        {"LD00000001", 52, "E", "X", false, 20.0, {2024, 3, 1}, {2024, 4, 30}},
        // A carcass: origin 'T' whatever its order says; the shipped weight;
        // the printed and stored dates; the production order's (null) order.
        {"LD00000002", 0, "T", "E", false, 93.5, {2024, 3, 2}, {2024, 3, 20}},
        // The box's own sales order comes first.
        {"LD00000003", 53, "E", "P", false, 25.0, {2024, 3, 1}, {2024, 4, 30}},
        {"LD00000004", 0, "", "P", true, 22.0, {2024, 3, 1}, {2024, 4, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        // Every case opens with company 1. LD00000002 is cancelled, blocked and in warehouse 11,
        // yet it still opens; judging those flags is left to the box reading.
        ASSERT_TRUE(decoder.openLoteEntrada(QString::fromLatin1(c.box), 1));
        const PlantLabel p = decoder.plantLabel();
        // The sales order comes from the box, or else from its production table item: 9911 gives
        // 52 rather than table 9901's 51. When neither has one, it reads 0.
        EXPECT_EQ(decoder.Q_LoteEntrada.value(QStringLiteral("id_ordem_venda")).toLongLong(), c.idOrdemVenda);
        // The carcass product has classification 'CCO' and reads origin "T", although its table
        // 9902 has origin 'D'. A box with no production table reads "".
        EXPECT_EQ(p.origemOp, QString::fromLatin1(c.origemOp));
        EXPECT_EQ(p.origemEtiqueta, QString::fromLatin1(c.origemEtiqueta));
        // LD00000004 is composite because a reception item with the same box number names an
        // origin product.
        EXPECT_EQ(p.produtoComposto, c.composto);
        // The carcass shows its shipped weight, 93.5, instead of the 95 it weighed.
        EXPECT_EQ(p.peso, c.peso);
        EXPECT_EQ(p.dataProducao, c.producao);
        EXPECT_EQ(p.dataValidade, c.validade);
    }
}

// --- Foreign labels ---

TEST_F(LabelDecodingTest, AForeignLabelsWeightHasItsDecimalsAndPlant90PrintsThousandths)
{
    const QString ean = QStringLiteral("7891234567895");
    const QString data = QStringLiteral("240315");
    // Each case gives a code, the weight it must give and, when refused, the message.
    struct Case {
        QString code;
        std::optional<double> peso;
        LabelMessage refusal;
    } cases[] = {
        {foreignLabel(ean, QStringLiteral("012"), QStringLiteral("000975"), data), 9.75, {}}, // 2 decimals unless said
        {foreignLabel(ean, QStringLiteral("090"), QStringLiteral("000975"), data), 97.5, {}},
        {foreignLabel(ean, QStringLiteral("090"), QStringLiteral("000975"), data, QStringLiteral("1")), 97.5, {}},
        {foreignLabel(ean, QStringLiteral("090"), QStringLiteral("000975"), data, QStringLiteral("3")), 0.975, {}},
        {foreignLabel(ean, QStringLiteral("012"), QStringLiteral("000975"), data, QStringLiteral("1")), 97.5, {}},
        {foreignLabel(ean, QStringLiteral("012"), QStringLiteral("000975"), data, QStringLiteral("0")), 975, {}},
        {foreignLabel(ean, QStringLiteral("012"), QStringLiteral("000975"), data, QStringLiteral("X")), 975, {}},
        {foreignLabel(ean, QStringLiteral("ABC"), QStringLiteral("000975"), data), 9.75, {}}, // plant 0
        {foreignLabel(ean, QStringLiteral("012"), QStringLiteral("0009A5"), data),
         std::nullopt,
         {QStringLiteral("Peso do produto inválido !"), 28, false}},
        {foreignLabel(ean, QStringLiteral("012"), QStringLiteral("-00975"), data),
         std::nullopt,
         {QStringLiteral("Peso do produto inválido !"), 28, false}},
        {foreignLabel(ean, QStringLiteral("012"), QStringLiteral("000000"), data),
         std::nullopt,
         {QStringLiteral("Peso do produto deve ser maior que zero !"), 26, false}},
        {ean, std::nullopt, {QStringLiteral("Peso do produto inválido !"), 28, false}}, // no weight field
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        // The weight field is 6 digits, scaled by the decimals character. Without that character,
        // plant 090 uses 1 decimal and other plants 2: "000975" gives 97.5 and 9.75. An explicit
        // digit wins even for plant 090, and a non-digit counts as 0 decimals. A non-numeric plant
        // code reads as plant 0. A weight with letters or a sign, and a code whose layout has no
        // weight field, are refused. A zero weight gets its own message at size 26.
        const Decoded<double> peso = decoder.externalWeight(c.code);
        ASSERT_EQ(peso.ok(), c.peso.has_value());
        if (peso)
            EXPECT_EQ(peso.value(), *c.peso);
        else
            EXPECT_EQ(peso.refusal(), c.refusal);
    }
}

TEST_F(LabelDecodingTest, AForeignLabelsDateIsReadAsYearMonthDay)
{
    const QDate today(2025, 6, 30);
    const QString ean = QStringLiteral("7891234567895");
    struct Case {
        QString code;
        QDate date; // invalid: refused
    } cases[] = {
        {foreignLabel(ean, QStringLiteral("012"), QStringLiteral("000975"), QStringLiteral("240315")), {2024, 3, 15}},
        {foreignLabel(ean, QStringLiteral("012"), QStringLiteral("000975"), QStringLiteral("240229")), {2024, 2, 29}},
        {foreignLabel(ean, QStringLiteral("012"), QStringLiteral("000975"), QStringLiteral("240230")), {}},
        {foreignLabel(ean, QStringLiteral("012"), QStringLiteral("000975"), QStringLiteral("231301")), {}},
        {foreignLabel(ean, QStringLiteral("012"), QStringLiteral("000975"), QStringLiteral("2403AB")), {2024, 3, 1}},
        {foreignLabel(ean, QStringLiteral("012"), QStringLiteral("000975"), QStringLiteral("XX0315")), {2001, 3, 15}},
        {ean, today}, // the layout has no date: today
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        // The date field is YYMMDD. Impossible dates (30 February, month 13) are refused. A
        // non-numeric day reads as 1 and a non-numeric year gives 2001. When the layout has no
        // date field, the date passed in is returned.
        const Decoded<QDate> date = decoder.productionDate(c.code, today);
        ASSERT_EQ(date.ok(), c.date.isValid());
        if (date)
            EXPECT_EQ(date.value(), c.date);
        else
            EXPECT_EQ(date.refusal(), (LabelMessage{QStringLiteral("Data inválida !"), 28, false}));
    }
}

TEST_F(LabelDecodingTest, AForeignLabelsProductIsTheOneWhoseEanEndsOrElseStartsWithTheDigits)
{
    // Builds a 28-character label around an EAN, with fixed plant, weight and date.
    const auto label = [](const QString& ean) {
        return foreignLabel(ean, QStringLiteral("012"), QStringLiteral("000975"), QStringLiteral("240315"));
    };
    // This message, at size 18, is used whenever no product has a matching EAN.
    const LabelMessage semEan{QStringLiteral("É necessário informar o Código EAN no Cadastro de Produtos !"), 18,
                              false};
    // Each case gives a label, the product code it must find or null, and the refusal expected
    // otherwise.
    struct Case {
        QString code;
        const char* produto; // null: refused
        LabelMessage refusal;
    } cases[] = {
        {label(QStringLiteral("7891234567895")), "100101", {}}, // stored with a leading 0
        {label(QStringLiteral("7895550001112")), "100102", {}}, // only the beginning of the stored EAN
        {label(QStringLiteral("7890000000000")), nullptr, semEan},
        // Wildcards on a label match only themselves.
        {label(QStringLiteral("%%%%%%%%%%%%%")), nullptr, semEan},
        {label(QStringLiteral("_____________")), nullptr, semEan},
        // A layout without an EAN names no product.
        {QStringLiteral("XX0000012345123003ZZ"), nullptr, {QStringLiteral("Código do produto inválido !"), 28, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        // The label's 13 digits match a stored EAN that ends with them ("07891234567895") or,
        // failing that, one that starts with them ("78955500011122"). "%" and "_" count only as
        // themselves. A layout without an EAN field is refused as an invalid product code.
        const Decoded<ExternalProduct> p = decoder.externalProduct(c.code);
        ASSERT_EQ(p.ok(), c.produto != nullptr);
        if (p)
            EXPECT_EQ(p->codigoProduto, QString::fromLatin1(c.produto));
        else
            EXPECT_EQ(p.refusal(), c.refusal);
    }
    // Product 1001's sex 'M' reads back as "MACHO"; its validity days come from the product (60).
    const Decoded<ExternalProduct> picanha = decoder.externalProduct(label(QStringLiteral("7891234567895")));
    ASSERT_TRUE(picanha.ok());
    EXPECT_EQ(picanha->sexo, QStringLiteral("MACHO"));
    EXPECT_EQ(picanha->diasValidade, 60);
    // Product 1002 reads "FEMEA".
    const Decoded<ExternalProduct> contrafile = decoder.externalProduct(label(QStringLiteral("7895550001112")));
    ASSERT_TRUE(contrafile.ok());
    EXPECT_EQ(contrafile->sexo, QStringLiteral("FEMEA"));
}

// --- Label kinds ---

TEST_F(LabelDecodingTest, KindsAreToldByTheFirstCharacter)
{
    // The kind comes from the first character after trimming, and the letter is case-sensitive: "
    // P1" is a pallet, "p1" a box. An empty code is a box.
    const std::pair<const char*, LabelKind> cases[] = {{"P00000000009001", LabelKind::Pallet},
                                                       {" P1", LabelKind::Pallet},
                                                       {"p1", LabelKind::Box},
                                                       {"G123", LabelKind::HookRack},
                                                       {"R0000000012345B1", LabelKind::Traceability},
                                                       {"0000012345", LabelKind::Box},
                                                       {"", LabelKind::Box}};
    for (const auto& [code, kind] : cases)
        EXPECT_EQ(LabelDecoder::kind(QString::fromLatin1(code)), kind) << code;
    // The hook-rack key is the number after "G". Any non-digit, or nothing at all, gives no key.
    EXPECT_EQ(LabelDecoder::hookRackKey(QStringLiteral("G123")), 123);
    EXPECT_EQ(LabelDecoder::hookRackKey(QStringLiteral("G12A")), std::nullopt);
    EXPECT_EQ(LabelDecoder::hookRackKey(QStringLiteral("G")), std::nullopt);
    EXPECT_EQ(LabelDecoder::palletTendalKey(QStringLiteral("P000123")), 123);
    // palletKey keeps the 14 characters after "P" and drops the rest.
    EXPECT_EQ(LabelDecoder::palletKey(QStringLiteral("P00000000009001XYZ")), QStringLiteral("00000000009001"));
}

TEST_F(LabelDecodingTest, APalletCodeNamesAPalletWithBoxes)
{
    // Pallet 9001 is found by its 14-digit id. It lists the box on it (by id_pallet) and the box
    // shipped from it (by id_pallet_expedicao), in that order.
    const Decoded<QList<labeldata::PalletBox>> boxes = decoder.palletBoxes(QStringLiteral("P00000000009001"));
    ASSERT_TRUE(boxes.ok());
    // On the pallet, and shipped on it.
    ASSERT_EQ(boxes->size(), 2);
    EXPECT_EQ(boxes->at(0).numeroCaixa, QStringLiteral("LD00000011"));
    EXPECT_EQ(boxes->at(1).numeroCaixa, QStringLiteral("LD00000012"));
    EXPECT_EQ(boxes->at(1).bloqueado, 1);

    // An existing pallet with no boxes gets its own message. An unknown id, an id with a letter
    // and a bare "P" are all "Pallet inválido !".
    const std::pair<const char*, const char*> refused[] = {
        {"P00000000009002", "Pallet Vazio !"},
        {"P00000000009999", "Pallet inválido !"},
        {"P0000000000900A", "Pallet inválido !"},
        {"P", "Pallet inválido !"},
    };
    for (const auto& [code, text] : refused) {
        SCOPED_TRACE(code);
        const Decoded<QList<labeldata::PalletBox>> r = decoder.palletBoxes(QString::fromLatin1(code));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.refusal(), (LabelMessage{QString::fromUtf8(text), 28, false}));
    }
}

TEST_F(LabelDecodingTest, ATraceabilityLabelIsRecordSideAndPiece)
{
    // Characters 2 to 14 are the slaughter record (12345), character 15 the side ('B' gives 2) and
    // character 16 the piece (1, named "Traseiro"). This differs from boxNumber, which reads 'B'
    // in the same place as side 1.
    const Decoded<Traceability> t = LabelDecoder::traceability(QStringLiteral("R0000000012345B1"));
    ASSERT_TRUE(t.ok());
    EXPECT_EQ(t->idRegistroAbate, 12345);
    EXPECT_EQ(t->banda, 2);
    EXPECT_EQ(t->tipoPeca, 1);
    EXPECT_EQ(LabelDecoder::pieceName(t->tipoPeca), QStringLiteral("Traseiro"));

    const QString prefix = QStringLiteral("Código de Barras Inválido! ");
    // Each case gives a code, whether the prefix is dropped, the side expected (0 when refused)
    // and the refusal's text and font size.
    struct Case {
        const char* code;
        bool withoutPrefix;
        int banda; // 0: refused
        QString message;
        int fontSize;
    } cases[] = {
        {"R0000000012345A3", false, 1, {}, 0},
        {"R000000001234513", false, 1, {}, 0},
        {"R000000001234522", false, 2, {}, 0},
        {"X000000001234522", true, 2, {}, 0}, // the traceability window's unprefixed labels
        {"R0000000012345C1", false, 0,
         prefix + QStringLiteral("Permitido somente os caracteres 1, 2, A e B para o campo banda"), 12},
        {"R00000000123X5B1", false, 0, prefix + QStringLiteral("Informe somente números para o campo registro abate."),
         12},
        {"R0000000012345BX", false, 0, prefix + QStringLiteral("Informe somente números para o campo peça"), 12},
        {"R0000000012345B", false, 0, QStringLiteral("Código de Barras Inválido!"), 18},
        {"X000000001234522", false, 0, QStringLiteral("Código de Barras Inválido!"), 18},
        {"X000000001234524", true, 0, QStringLiteral("Código de Barras Inválido!"), 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // With withoutPrefix, a first letter other than "R" is accepted. Errors in the side,
        // record or piece field get a prefixed, field-specific message at size 12. Other failures
        // get the plain message at size 18: a 15-character code, a wrong first letter without the
        // flag, or piece 4 where piece 3 is accepted.
        const Decoded<Traceability> r = LabelDecoder::traceability(QString::fromLatin1(c.code), c.withoutPrefix);
        ASSERT_EQ(r.ok(), c.banda != 0);
        if (r)
            EXPECT_EQ(r->banda, c.banda);
        else
            EXPECT_EQ(r.refusal(), (LabelMessage{c.message, c.fontSize, false}));
    }
}

// --- Where codes enter the detail screen ---

// Records what the detail screen hands on, to its reader and to the routes
// of pallets and label-less reversals; each step can be given a hand in what
// the reading would do (select an item, refuse, change the check box).
class ScriptedChain : public LabelReader {
public:
    explicit ScriptedChain(ShippingDetail& d) : detail(d)
    {
        // Builds a route handler that records "name code". It returns nullopt when its flag says
        // the route does not take the code, so the detail moves on to its next step. Otherwise it
        // reports the code as handled with nothing further to do. A null flag pointer means the
        // route always takes the code.
        const auto route = [this](const char* name, const bool* takes) {
            return
                [this, name, takes](const ReadingContext& c, const BoxReadingState&) -> std::optional<ReadingOutcome> {
                    calls << QString::fromLatin1(name) + QLatin1Char(' ') + c.codigo;
                    if (takes && !*takes)
                        return std::nullopt;
                    return ReadingOutcome::nothing();
                };
        };
        // The flags are read when a route runs, so tests can change them between readings.
        d.rotas.connect(Route::TendalPallet, route("leituraPalletTendal", &palletTendal));
        d.rotas.connect(Route::Pallet, route("leituraPallet", nullptr));
        d.rotas.connect(Route::LabelLessReversal, route("estornoSemEtiqueta", &estorno));
    }

    // Records the item selection. Then it runs the scripted hook, if any, which can refuse the
    // reading or tick or untick the pallet box while the selection happens.
    ReadingOutcome selecionaItem(const ReadingContext& c) override
    {
        calls << QStringLiteral("SetaItemPedido ") + c.codigo;
        return onSetaItemPedido ? onSetaItemPedido() : ReadingOutcome::nothing();
    }
    // The detail calls this after a successful item selection, with the cut box number or the
    // whole code.
    ReadingOutcome codigoLido(const ReadingContext& c) override
    {
        calls << QStringLiteral("leituraCodigoLido ") + c.codigo;
        return ReadingOutcome::nothing();
    }
    // The manual reading hands the whole trimmed code here, without an item selection.
    ReadingOutcome caixa(const ReadingContext& c) override
    {
        calls << QStringLiteral("leituraCaixa ") + c.codigo;
        return ReadingOutcome::nothing();
    }

    ShippingDetail& detail;
    QStringList calls;
    // Empty by default, in which case the item selection succeeds without side effects.
    std::function<ReadingOutcome()> onSetaItemPedido;
    // Whether the hanging-meat pallet route takes the code; when it declines, the plain pallet
    // route follows.
    bool palletTendal = false;
    // Whether the label-less reversal route takes a code that has no layout; when it declines, the
    // missing-layout prompt is shown.
    bool estorno = false;
};

class LabelEntryTest : public LabelDecodingTest {
protected:
    void SetUp() override
    {
        LabelDecodingTest::SetUp();
        // The list must be shown and refreshed with concluded manifests before manifest 7001 of
        // the demo plant can be found.
        list.formShow();
        list.concluido = true;
        list.atualizaRomaneio();
        ASSERT_TRUE(list.Q_Romaneio.locate(QStringLiteral("sequencial_romaneio"), 7001));
        // The detail is built on the list's current manifest, then FormCreate and FormShow run in
        // that order.
        detail = std::make_unique<ShippingDetail>(list);
        detail->FormCreate();
        detail->FormShow();
        // Focus requests are recorded by control name instead of moving real widgets.
        detail->focus = [this](const QString& control) { focused << control; };
        // The chain connects its routes to this detail, so it is built after the detail. As a
        // later member it is destroyed first, while the detail it refers to still exists.
        chain = std::make_unique<ScriptedChain>(*detail);
        detail->leitor = chain.get();
        // Clears prompts raised while the detail was being set up.
        ui.dialogs.clear();
    }

    // Writes each prompt as "text @size", with " text" added for multi-line prompts, so text, size
    // and layout are compared as one string.
    QStringList prompts() const
    {
        QStringList out;
        for (const seam::ShippingPrompt& p : ui.dialogs.prompts())
            out << QStringLiteral("%1 @%2%3").arg(p.text).arg(p.fontSize).arg(p.multiLine ? " text" : "");
        return out;
    }

    // Counts log rows with exactly this code, which is spliced into the SQL as given.
    static int logRows(const QString& code)
    {
        return testdb::adminScalar(
                   QStringLiteral("SELECT count(*) FROM zarlo.log_leitura_etiqueta WHERE codbar = '%1'").arg(code))
            .toInt();
    }

    bool pallets() const { return detail->controls.checked(ctl::cbLeituraDePallets); }

    ManifestList list{session};
    std::unique_ptr<ShippingDetail> detail;
    std::unique_ptr<ScriptedChain> chain;
    QStringList focused;
};

TEST_F(LabelEntryTest, ACodeLeftInTheBarcodeFieldIsLoggedCutToItsBoxNumberAndRead)
{
    // The leading space is trimmed before the code is cut, but the log keeps it.
    const QString typed = QStringLiteral(" XX0000012345123003ZZ");
    detail->controls.setText(QStringLiteral("EditCodBarra"), typed);
    detail->controls.setText(QStringLiteral("Edit_Carcaca"), QStringLiteral("123"));
    // The box and the mode are set to pallet reading first, to show that a box code turns both
    // back.
    detail->controls.setChecked(ctl::cbLeituraDePallets, true);
    detail->modo = ReadingMode::TendalPallet;

    // The 20-character code is cut by layout 9102 to "0000012345". Both the item selection and the
    // reading receive that number.
    detail->EditCodBarraExit(typed);
    EXPECT_EQ(chain->calls, (QStringList{QStringLiteral("SetaItemPedido 0000012345"),
                                         QStringLiteral("leituraCodigoLido 0000012345")}));
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join(QLatin1Char('\n')).toStdString();
    // A box code unticks pallet reading and leaves the hanging-meat pallet mode.
    EXPECT_FALSE(pallets());
    EXPECT_NE(detail->modo, ReadingMode::TendalPallet);
    // The code as it was typed, under the selected order, by this terminal.
    EXPECT_EQ(testdb::adminScalar(QStringLiteral("SELECT chave || ' ' || terminal || ' ' || processo "
                                                 "  FROM zarlo.log_leitura_etiqueta WHERE codbar = '%1'")
                                      .arg(typed))
                  .toString(),
              QStringLiteral("%1 %2 EXPEDICAO")
                  .arg(detail->Q_Pedidos.value(QStringLiteral("sequencial_pedido")).toString(),
                       detail->estacao().nomeTerminal));
    // Ready for the next code.
    EXPECT_TRUE(detail->CodBarra.isEmpty());
    // The code field and the carcass field are both emptied, and focus returns to the code field.
    EXPECT_TRUE(detail->controls.text(QStringLiteral("EditCodBarra")).isEmpty());
    EXPECT_TRUE(detail->controls.text(QStringLiteral("Edit_Carcaca")).isEmpty());
    EXPECT_EQ(focused.value(focused.size() - 1), QStringLiteral("EditCodBarra"));

    // Without the log setting nothing is logged; an empty field reads nothing.
    testdb::SchemaChange noLog(
        QStringLiteral("UPDATE zarlo_ven.parametros SET ativa_controle_log_etiqueta = 0 WHERE codigo_empresa = 1"),
        QStringLiteral("UPDATE zarlo_ven.parametros SET ativa_controle_log_etiqueta = 1 WHERE codigo_empresa = 1"));
    // leConfiguracao reads the settings again, so the log switch-off takes effect at once.
    detail->leConfiguracao();
    chain->calls.clear();
    detail->EditCodBarraExit(QStringLiteral("XX0000054321123003ZZ"));
    EXPECT_EQ(logRows(QStringLiteral("XX0000054321123003ZZ")), 0);
    // Without logging, the reading still proceeds; the second call still gets the cut number.
    EXPECT_EQ(chain->calls.value(1), QStringLiteral("leituraCodigoLido 0000054321"));
    chain->calls.clear();
    // Blank input counts as empty after trimming, so no step runs at all.
    detail->EditCodBarraExit(QStringLiteral("   "));
    EXPECT_TRUE(chain->calls.isEmpty());
}

TEST_F(LabelEntryTest, ACodeWithoutALayoutIsRefusedNamingTheKeyThatLacksOne)
{
    // A scale file is configured and re-read, so a refused code also switches the scale off.
    list.arquivo_balanca = QStringLiteral("/tmp/peso.txt");
    detail->leConfiguracao();
    detail->controls.setChecked(QStringLiteral("b_Liga"), true);
    // The shared start of the missing-layout text; each case adds its key and field.
    const QString missing =
        QStringLiteral("É necessário parametrizar o Código de Barras no Parâmetros de Código de Barra !");
    // Each case gives a code, the calls the chain must record and the single prompt expected.
    struct Case {
        const char* code;
        QStringList calls;
        QString prompt;
    } cases[] = {
        // No layout for the code's length: nothing to cut the box number with.
        {"XX0000012345123003Z", {}, missing + QStringLiteral("\rChave: 19\rCampo: NUMERO_CAIXA @19 text")},
        // A box number (of 9 characters) whose own length has no layout.
        {"123456789XXXXXXXXXXXX",
         {QStringLiteral("SetaItemPedido 123456789")},
         missing + QStringLiteral("\rChave: 9\rCampo:  @19 text")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ui.dialogs.clear();
        chain->calls.clear();
        // The scale switch is re-enabled before each case, since the previous refusal disabled it.
        detail->controls.setEnabled(QStringLiteral("b_Liga"), true);
        // A 19-character code has no layout, so nothing is called. A 21-character code uses layout
        // 9107: its 9-character box number goes to item selection, then fails because no layout
        // has length 9. That prompt names key 9 with an empty field.
        detail->EditCodBarraExit(QString::fromLatin1(c.code));
        EXPECT_EQ(chain->calls, c.calls);
        EXPECT_EQ(prompts(), QStringList{c.prompt});
        // With a scale file the scale switch goes off.
        EXPECT_FALSE(detail->controls.checked(QStringLiteral("b_Liga")));
        EXPECT_FALSE(detail->controls.enabled(QStringLiteral("b_Liga")));
        EXPECT_TRUE(detail->CodBarra.isEmpty());
    }
    // Traceability and hook-rack codes go on whole to be routed by kind.
    chain->calls.clear();
    ui.dialogs.clear();
    // A hook-rack code is not cut: it needs no layout and goes whole to item selection and
    // reading.
    detail->EditCodBarraExit(QStringLiteral("G123"));
    EXPECT_EQ(chain->calls,
              (QStringList{QStringLiteral("SetaItemPedido G123"), QStringLiteral("leituraCodigoLido G123")}));
    EXPECT_TRUE(prompts().isEmpty());
}

TEST_F(LabelEntryTest, ThePalletCheckBoxFollowsTheCodeAndDecidesItsRoute)
{
    const QString pallet = QStringLiteral("P00000000009001");
    const QString box = QStringLiteral("0000012345");
    // Builds an item-selection hook that sets the pallet box and lets the selection succeed.
    const auto setPallets = [this](bool on) {
        return [this, on] {
            detail->controls.setChecked(ctl::cbLeituraDePallets, on);
            return ReadingOutcome::nothing();
        };
    };
    // Each case gives the code, the box state before, the item-selection hook, whether the tendal
    // route takes the code, the calls after selection, the prompt and the box state after.
    struct Case {
        const char* name;
        QString code;
        bool checkedBefore;
        std::function<ReadingOutcome()> duringItemSelection;
        bool palletTendal;
        QStringList reading; // after the item selection
        QString prompt;
        bool checkedAfter;
    } cases[] = {
        {"pallet of boxes",
         pallet,
         false,
         {},
         false,
         {QStringLiteral("leituraPalletTendal ") + pallet, QStringLiteral("leituraPallet ") + pallet},
         {},
         true},
        {"hanging-meat pallet", pallet, true, {}, true, {QStringLiteral("leituraPalletTendal ") + pallet}, {}, true},
        {"box", box, true, {}, false, {QStringLiteral("leituraCodigoLido ") + box}, {}, false},
        // The item selected for the code unticked the box (a product without labels).
        {"pallet, box unticked",
         pallet,
         false,
         setPallets(false),
         false,
         {},
         QStringLiteral("É necessário habilitar a opção \"Leitura de Pallets\" ! @20"),
         false},
        {"box, box ticked",
         box,
         false,
         setPallets(true),
         false,
         {},
         QStringLiteral("Código de barra inválido ! @28"),
         true},
    };
    // The box is first set from the code's kind. After the item selection it is checked again: if
    // it no longer matches the code (a pallet with the box unticked, a box with it ticked), the
    // reading is refused before any route runs. The prompt differs by which side changed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.dialogs.clear();
        chain->calls.clear();
        // When the tendal route declines, the plain pallet route takes the code.
        chain->palletTendal = c.palletTendal;
        chain->onSetaItemPedido = c.duringItemSelection;
        detail->controls.setChecked(ctl::cbLeituraDePallets, c.checkedBefore);
        detail->EditCodBarraExit(c.code);
        EXPECT_EQ(chain->calls, QStringList{QStringLiteral("SetaItemPedido ") + c.code} + c.reading);
        EXPECT_EQ(prompts(), c.prompt.isEmpty() ? QStringList() : QStringList{c.prompt});
        EXPECT_EQ(pallets(), c.checkedAfter);
    }
}

// A refused item selection stops the reading: no reading step runs, its message is the only prompt
// and the code is cleared.
TEST_F(LabelEntryTest, AnItemSelectionThatFailsEndsTheReading)
{
    chain->onSetaItemPedido = [] {
        return ReadingOutcome::refused(
            {QStringLiteral("O produto 100101 - PICANHA não Pertence a este Pedido"), 19, true, std::nullopt});
    };
    detail->EditCodBarraExit(QStringLiteral("XX0000012345123003ZZ"));
    EXPECT_EQ(chain->calls, QStringList{QStringLiteral("SetaItemPedido 0000012345")});
    EXPECT_EQ(prompts().size(), 1);
    EXPECT_TRUE(detail->CodBarra.isEmpty());
}

TEST_F(LabelEntryTest, ATypedLabelIsReadWhole)
{
    const QString missing =
        QStringLiteral("É necessário parametrizar o Código de Barras no Parâmetros de Código de Barra !");
    // Each case gives a code, whether the reversal route takes it, the calls expected, the prompt
    // and the box state after.
    struct Case {
        const char* code;
        bool estorno;
        QStringList calls;
        QString prompt;
        bool pallets;
    } cases[] = {
        {" XX0000012345123003ZZ ", false, {QStringLiteral("leituraCaixa XX0000012345123003ZZ")}, {}, false},
        {"p00000000009001",
         false,
         {QStringLiteral("leituraPalletTendal p00000000009001"), QStringLiteral("leituraPallet p00000000009001")},
         {},
         true},
        // No layout: perhaps the lot of a label-less shipment to reverse.
        {"4711", true, {QStringLiteral("estornoSemEtiqueta 4711")}, {}, false},
        {"4711",
         false,
         {QStringLiteral("estornoSemEtiqueta 4711")},
         missing + QStringLiteral("\rChave: 4\rCampo:  @19 text"),
         false},
    };
    // Log rows before the manual readings, to show that none are added.
    const int logged = logRows(QStringLiteral("XX0000012345123003ZZ"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ui.dialogs.clear();
        chain->calls.clear();
        chain->estorno = c.estorno;
        // The box starts opposite to the state expected, so each case proves the reading sets it.
        detail->controls.setChecked(ctl::cbLeituraDePallets, !c.pallets);
        // A manual reading trims the code and passes it whole, with no item selection and no
        // cutting. A lower-case "p", which LabelDecoder::kind takes for a box, is routed here as a
        // pallet. A 4-character code has no layout, so the reversal route is tried first; the
        // missing-layout prompt appears only when that route declines.
        detail->ExecutaLeituraManual(QString::fromLatin1(c.code));
        EXPECT_EQ(chain->calls, c.calls);
        EXPECT_EQ(prompts(), c.prompt.isEmpty() ? QStringList() : QStringList{c.prompt});
        EXPECT_EQ(pallets(), c.pallets);
        EXPECT_TRUE(detail->CodBarra.isEmpty());
    }
    // Nothing is logged for a typed label.
    EXPECT_EQ(logRows(QStringLiteral("XX0000012345123003ZZ")), logged);
}

TEST_F(LabelEntryTest, AReaderThatEndsTheCodeWithEnterReadsItOnceAndTheFieldWaitsForTheNext)
{
    // The real screen with its own chain, so keys go through the actual line edit.
    TF_ExpedicaoNovoDetalhe screen(list);
    ScriptedChain screenChain(screen.detail());
    screen.detail().leitor = &screenChain;
    // Showing and processing events makes the code field visible and able to take focus.
    screen.show();
    QApplication::processEvents();
    ASSERT_TRUE(screen.EditCodBarra->isVisible());
    // The carcass field is filled to check that a reading clears it.
    screen.Edit_Carcaca->setText(QStringLiteral("999"));

    screen.EditCodBarra->setFocus();
    QTest::keyClicks(screen.EditCodBarra, QStringLiteral("XX0000012345123003ZZ"));
    // Return ends the code: one reading with the cut box number, both fields emptied and focus
    // kept on the code field.
    QTest::keyClick(screen.EditCodBarra, Qt::Key_Return);
    EXPECT_EQ(screenChain.calls, (QStringList{QStringLiteral("SetaItemPedido 0000012345"),
                                              QStringLiteral("leituraCodigoLido 0000012345")}));
    EXPECT_TRUE(screen.EditCodBarra->text().isEmpty());
    EXPECT_TRUE(screen.Edit_Carcaca->text().isEmpty());
    EXPECT_EQ(screen.focusWidget(), screen.EditCodBarra);

    // Leaving the emptied field reads nothing more.
    screen.DBGrid1->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(screenChain.calls.size(), 2);
    EXPECT_TRUE(errorsSeen.isEmpty()) << errorsSeen.join(QLatin1Char('\n')).toStdString();
}

} // namespace
