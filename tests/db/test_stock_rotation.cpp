// Stock rotation in the box reading on the demo plant: the oldest box in
// stock decides (by validity or by production date) with the warning and
// blocking days, the boxes that do not count, the release and the exempt
// client, and the rotation campaigns that reserve boxes for their orders.
// The rule is plugged into the real box reading as the screen plugs it.

#include "BoxReadingSessionTest.h"
#include "LabelDetails.h"
#include "RegraPeps.h"
#include "StatementTrace.h"

namespace {

// Product 9701 on line 9701 (its own rotation settings), ordered on 790101
// as item 79010191; a second order (790102, client 1002) sells it on a
// campaign in the campaign tests.
const QString kPepsFixtures = QStringLiteral(R"SQL(
INSERT INTO zarlo_ven.linha (sequencial_linha, local_embarque, origem, origem_linha_tendal,
                             valida_palletizacao_expedicao, habilita_peps, dias_alerta_peps, dias_bloqueio_peps,
                             produto_terceiro)
VALUES (9701, 1, 'C', NULL, 0, 2, 2, 5, 0);
)SQL") + plantrows::product(9701, QStringLiteral("970101"), QStringLiteral("FRALDINHA BOVINA"), 9701, 20) +
                              plantrows::orderItems({{79010191, 790101, 9701, 100, 'U'}}) +
                              plantrows::order(790102, 7002) +
                              plantrows::orderItems({{79010291, 790102, 9701, 100, 'U'}}) + QStringLiteral(R"SQL(
-- A kit (9703, on the rotating line 9701) of one part (9702, on line 9702,
-- which does not rotate), ordered on 790101 as item 79010192.
INSERT INTO zarlo_ven.linha (sequencial_linha, local_embarque, origem, origem_linha_tendal,
                             valida_palletizacao_expedicao, habilita_peps, dias_alerta_peps, dias_bloqueio_peps,
                             produto_terceiro)
VALUES (9702, 1, 'C', NULL, 0, 0, 2, 5, 0);
)SQL") + plantrows::product(9702, QStringLiteral("970201"), QStringLiteral("ALCATRA DO KIT"), 9702, 20) +
                              plantrows::product(9703, QStringLiteral("970301"), QStringLiteral("KIT ALCATRA"), 9701,
                                                 20) +
                              plantrows::orderItems({{79010192, 790101, 9703, 10, 'U'}}) + QStringLiteral(R"SQL(
UPDATE zarlo_ven.produto SET romaneio_composicao = 1 WHERE sequencial_produto = 9703;
INSERT INTO zarlo_ven.composicao (sequencial_produto, sequencial_produto_filho, quantidade, percentual_peso,
                                  codigo_almoxarifado)
VALUES (9703, 9702, 1, 100, 10);
INSERT INTO zarlo_pcp.parametro_lote (id_parametro_lote, numero_lote, descricao, codigo_empresa, sobra_producao,
                                      permiti_expedir_sobra)
VALUES (9711, 1, 'NORMAL', 1, 0, 0), (9712, 2, 'SOBRA', 1, 1, 0), (9713, 3, 'SOBRA LIBERADA', 1, 1, 1);
INSERT INTO zarlo_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa, terceiros, devolucao, ativo)
VALUES (9792, 'CÂMARA DA OUTRA EMPRESA', 2, 0, 0, 1);
INSERT INTO zarlo_ven.item_lote_devolucao (id_item_lote_devolucao) VALUES (9701);
UPDATE zarlo_ven.parametros SET trava_data_validade_expedicao = 0 WHERE codigo_empresa = 1;
)SQL");

// Every test starts without boxes of the product, campaigns, releases or
// exemptions, with the line by validity at 2 warning and 5 blocking days.
const QString kPepsReset = QStringLiteral(R"SQL(
DELETE FROM zarlo_ven.item_pedido_lote WHERE sequencial_item_pedido IN (79010191, 79010291);
DELETE FROM zarlo_pcp.hist_bloqueio_lote_entrada
 WHERE id_lote_entrada IN (SELECT id_lote_entrada FROM zarlo_pcp.lote_entrada WHERE sequencial_produto = 9701);
DELETE FROM zarlo_pcp.lote_entrada WHERE sequencial_produto = 9701;
UPDATE zarlo_ven.item_pedido SET id_campanha_fifo = NULL, expedido = 0, quantidade_expedido = 0, quantidade_peso = 0
 WHERE sequencial_item_pedido IN (79010191, 79010291);
UPDATE zarlo_ven.pedido SET situacao = 'A' WHERE sequencial_pedido = 790102;
DELETE FROM zarlo_ven.campanha_fifo_item WHERE id_campanha_fifo BETWEEN 9700 AND 9799;
DELETE FROM zarlo_ven.campanha_fifo WHERE id_campanha_fifo BETWEEN 9700 AND 9799;
DELETE FROM zarlo_ven.liberacao_peps WHERE sequencial_pedido = 790101;
UPDATE zarlo_ven.linha SET habilita_peps = 2, dias_alerta_peps = 2, dias_bloqueio_peps = 5 WHERE sequencial_linha = 9701;
UPDATE zarlo_ven.parametros SET dias_alerta_peps = NULL, dias_bloqueio_peps = NULL, incluir_devolucao_peps = 0
 WHERE codigo_empresa = 1;
UPDATE zarlo_fin.cliente SET isenta_peps = 0 WHERE codigo_cliente = 1001;
)SQL");

// The rules as the screen plugs them, with only stock rotation in them.
class SoPeps : public ShippingRules {
public:
    explicit SoPeps(Database& db) : regra(db) {}
    std::optional<Refusal> peps(const BoxReadingState& state) override { return regra.verifica(state); }
    RegraPeps regra;
};

class StockRotationTest : public BoxReadingSessionTest {
protected:
    static void SetUpTestSuite()
    {
        BoxReadingSessionTest::SetUpTestSuite();
        loadOnce("stock rotation", kPepsFixtures);
    }

    void SetUp() override
    {
        testdb::adminExec(kPepsReset);
        BoxReadingSessionTest::SetUp();
        rules = std::make_unique<SoPeps>(db);
        reading->setRules(rules.get());
    }

    // A box of the product: validity and printed production dates as days
    // from today, and more columns when given.
    static Box box(int validade, int producao = -3, const QString& extra = {})
    {
        QString set = QStringLiteral("data_validade = current_date + %1, data_impressa = current_date + %2, "
                                     "data_producao = current_date + %2")
                          .arg(validade)
                          .arg(producao);
        if (!extra.isEmpty())
            set += QStringLiteral(", ") + extra;
        return makeBox(9701, 20, set);
    }

    // What the reading showed, with the style and the details flag.
    QStringList shown() const
    {
        QStringList out;
        for (const seam::ShippingPrompt& p : ui.dialogs.prompts())
            out << QStringLiteral("%1 @%2%3%4")
                       .arg(p.text)
                       .arg(p.fontSize)
                       .arg(p.multiLine ? " text" : "")
                       .arg(p.details ? " details" : "");
        return out;
    }
    static QString msg(const QString& text, bool details = true)
    {
        return QStringLiteral("%1 @16 text%2").arg(text, details ? " details" : "");
    }
    static QString campanha(const QString& chave) { return msg(RegraPeps::reservaCampanha(chave).text, false); }

    // Reads a box and tells whether it was shipped, with what was shown.
    struct Outcome {
        bool shipped = false;
        QStringList shown;
    };
    Outcome readBox(const Box& b)
    {
        ui.dialogs.clear();
        read(b.numero);
        EXPECT_TRUE(errorsSeen.isEmpty()) << errorsSeen.join(QLatin1Char('\n')).toStdString();
        return {labelsOf(b.numero) == 1, shown()};
    }

    static void sql(const QString& text) { testdb::adminExec(text); }

    std::unique_ptr<SoPeps> rules;
};

// --- The oldest box decides ---

TEST_F(StockRotationTest, AYoungerBoxIsWarnedWithinTheAlertDaysAndRefusedFromTheBlockDays)
{
    struct Case {
        const char* name;
        QString setup; // line and sales parameters
        int habilita;  // 2 by validity, 1 by production date
        int oldest;    // the oldest box's date (days from today)
        int read;      // the read box's date
        bool shipped;
        QString message; // empty: nothing shown
    };
    const QString line = QStringLiteral("UPDATE zarlo_ven.linha SET habilita_peps = %1, dias_alerta_peps = %2, "
                                        "dias_bloqueio_peps = %3 WHERE sequencial_linha = 9701;");
    const QString sales =
        QStringLiteral("UPDATE zarlo_ven.parametros SET dias_alerta_peps = %1, dias_bloqueio_peps = %2 "
                       "WHERE codigo_empresa = 1;");
    const Case cases[] = {
        {"validity: the oldest itself", line.arg(2).arg(2).arg(5), 2, 10, 10, true, {}},
        {"validity: a day younger", line.arg(2).arg(2).arg(5), 2, 10, 11, true, {}},
        {"validity: 3 days, warned", line.arg(2).arg(2).arg(5), 2, 10, 13, true, msg(RegraPeps::mensagemValidade())},
        {"validity: 5 days, blocked", line.arg(2).arg(2).arg(5), 2, 10, 15, false, msg(RegraPeps::mensagemValidade())},
        {"validity: older than the oldest counted", line.arg(2).arg(2).arg(5), 2, 10, 8, true, {}},
        {"production: 3 days, warned", line.arg(1).arg(2).arg(5), 1, -10, -7, true,
         msg(RegraPeps::mensagemProducao() + "\r\nAlerta!")},
        {"production: 5 days, blocked", line.arg(1).arg(2).arg(5), 1, -10, -5, false,
         msg(RegraPeps::mensagemProducao())},
        {"line without days: the sales parameters", line.arg(2).arg("NULL").arg("NULL") + sales.arg(2).arg(5), 2, 10,
         15, false, msg(RegraPeps::mensagemValidade())},
        {"sales parameters warn", line.arg(2).arg("NULL").arg("NULL") + sales.arg(2).arg(5), 2, 10, 13, true,
         msg(RegraPeps::mensagemValidade())},
        {"no days anywhere: every younger box blocked", line.arg(2).arg("NULL").arg("NULL"), 2, 10, 11, false,
         msg(RegraPeps::mensagemValidade())},
        {"line without rotation", line.arg(0).arg(2).arg(5), 2, 10, 40, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sql(kPepsReset + c.setup);
        const Box oldest = c.habilita == 2 ? box(c.oldest) : box(40, c.oldest);
        const Box lido = c.habilita == 2 ? box(c.read) : box(40, c.read);
        const QString before = footprint();
        const Outcome o = readBox(lido);
        EXPECT_EQ(o.shipped, c.shipped);
        EXPECT_EQ(o.shown, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        if (!c.shipped) {
            EXPECT_EQ(footprint(), before);
            EXPECT_TRUE(detail->ultimaLeitura().erro());
            // The details button lists the older boxes in stock.
            const LabelDetailsRequest request = detail->labelDetailsRequest();
            EXPECT_EQ(request.codigoProduto, QStringLiteral("970101"));
            EXPECT_EQ(request.habilitaPeps, c.habilita);
            LabelDetails details(db);
            details.open(request);
            ASSERT_EQ(details.qryEtiqueta.rowCount(), 1);
            EXPECT_EQ(details.qryEtiqueta.value(QStringLiteral("data")).toDate(),
                      QDate::currentDate().addDays(c.oldest));
            EXPECT_EQ(details.qryEtiquetaDetalhe.value(QStringLiteral("numero_caixa")).toString(), oldest.numero);
        }
    }
}

TEST_F(StockRotationTest, OnlyBoxesThatCouldShipInsteadCountAsOlder)
{
    // An older box 10 days before the read one; it counts when it blocks.
    struct Case {
        const char* name;
        QString extra; // columns of the older box
        QString setup; // @ID = the older box
        bool counts;
    };
    const Case cases[] = {
        {"an ordinary box", {}, {}, true},
        {"on an ordinary lot", QStringLiteral("id_parametro_lote = 9711"), {}, true},
        {"on a leftover lot that may ship", QStringLiteral("id_parametro_lote = 9713"), {}, true},
        {"on a leftover lot that may not ship", QStringLiteral("id_parametro_lote = 9712"), {}, false},
        {"shipped", QStringLiteral("expedido = 1"), {}, false},
        {"cancelled", QStringLiteral("cancelado = 1"), {}, false},
        {"on an order", QStringLiteral("id_item_pedido_lote = 1"), {}, false},
        {"expired",
         {},
         QStringLiteral(
             "UPDATE zarlo_pcp.lote_entrada SET data_validade = current_date - 1 WHERE id_lote_entrada = @ID"),
         false},
        {"of another company", QStringLiteral("codigo_almoxarifado = 9792"), {}, false},
        {"from a return", QStringLiteral("id_item_lote_devolucao = 9701"), {}, false},
        {"from a return, returns counted", QStringLiteral("id_item_lote_devolucao = 9701"),
         QStringLiteral("UPDATE zarlo_ven.parametros SET incluir_devolucao_peps = 1 WHERE codigo_empresa = 1"), true},
        {"blocked",
         {},
         QStringLiteral("INSERT INTO zarlo_pcp.hist_bloqueio_lote_entrada (id_lote_entrada, data_operacao, bloqueado) "
                        "VALUES (@ID, now() - interval '2 days', 1)"),
         false},
        {"blocked, then released",
         {},
         QStringLiteral("INSERT INTO zarlo_pcp.hist_bloqueio_lote_entrada (id_lote_entrada, data_operacao, bloqueado) "
                        "VALUES (@ID, now() - interval '2 days', 1), (@ID, now() - interval '1 day', 0)"),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sql(kPepsReset);
        // Validity 20 days ahead, so that "expired" is the only date rule.
        const Box older = box(20, -13, c.extra);
        if (!c.setup.isEmpty())
            sql(QString(c.setup).replace(QStringLiteral("@ID"), QString::number(older.id)));
        list.Q_Parametros.refresh();
        detail->leConfiguracao();
        const Outcome o = readBox(box(30, -3));
        EXPECT_EQ(o.shipped, !c.counts);
        EXPECT_EQ(o.shown, c.counts ? QStringList{msg(RegraPeps::mensagemValidade())} : QStringList());
    }
}

TEST_F(StockRotationTest, TheItemsShippingCriterionStartsTheProductionDatesThatCount)
{
    sql(QStringLiteral("UPDATE zarlo_ven.linha SET habilita_peps = 1 WHERE sequencial_linha = 9701;"
                       "INSERT INTO zarlo_ven.criterio_expedicao (id_criterio_expedicao, sequencial_item_pedido, "
                       "  criterio, data_inicial, data_final, quantidade) "
                       "VALUES (97001, 79010191, 'P', current_date - 20, current_date, 100)"));
    box(40, -30); // before the criterion: does not count
    const Outcome o = readBox(box(40, -3));
    sql(QStringLiteral("DELETE FROM zarlo_ven.criterio_expedicao WHERE id_criterio_expedicao = 97001"));
    EXPECT_TRUE(o.shipped);
    EXPECT_TRUE(o.shown.isEmpty()) << o.shown.join(QLatin1Char('\n')).toStdString();
}

TEST_F(StockRotationTest, AReleaseOfTheProductForTheOrderOrAnExemptClientSkipsTheRule)
{
    struct Case {
        const char* name;
        QString setup;
    };
    const Case cases[] = {
        {"release", QStringLiteral("INSERT INTO zarlo_ven.liberacao_peps (sequencial_pedido, sequencial_produto) "
                                   "VALUES (790101, 9701)")},
        {"exempt client", QStringLiteral("UPDATE zarlo_fin.cliente SET isenta_peps = 1 WHERE codigo_cliente = 1001")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sql(kPepsReset + c.setup);
        box(10);
        const Outcome o = readBox(box(40));
        EXPECT_TRUE(o.shipped);
        EXPECT_TRUE(o.shown.isEmpty()) << o.shown.join(QLatin1Char('\n')).toStdString();
    }
    // Without either, the same box is blocked.
    sql(kPepsReset);
    box(10);
    EXPECT_FALSE(readBox(box(40)).shipped);
}

// --- Rotation campaigns ---

// Campaign 9701 "FRALDINHA PROMOÇÃO" in force, reserving `quantidade` boxes of
// the product whose validity lies 30 to 40 days ahead.
void campaign(int quantidade, const QString& tipo = QStringLiteral("F"), int vigencia = 10)
{
    testdb::adminExec(
        QStringLiteral("INSERT INTO zarlo_ven.campanha_fifo (id_campanha_fifo, descricao, data_vigencia_final, "
                       "  quantidade_disponivel, tipo_faixa, codigo_empresa) "
                       "VALUES (9701, 'FRALDINHA PROMOÇÃO', current_date + %2, %1, '%3', 1);"
                       "INSERT INTO zarlo_ven.campanha_fifo_item (id_campanha_fifo, sequencial_produto, "
                       "  data_validade_inicial, data_validade_final, data_producao_inicial, data_producao_final) "
                       "VALUES (9701, 9701, current_date + 30, current_date + 40, current_date - 5, current_date - 1)")
            .arg(quantidade)
            .arg(vigencia)
            .arg(tipo));
}

TEST_F(StockRotationTest, ABoxACampaignNeedsIsRefusedOnAnItemWithoutCampaign)
{
    struct Case {
        const char* name;
        int reservadas;
        QString setup;
        bool shipped;
    };
    const QString abertas = QStringLiteral(
        "UPDATE zarlo_ven.item_pedido SET id_campanha_fifo = 9701 WHERE sequencial_item_pedido = 79010291;"
        "INSERT INTO zarlo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, id_lote, peso, "
        "  numero_caixa, quantidade, data_movimentacao, importado) "
        "VALUES (nextval('zarlo_ven.sq_item_pedido_lote'), 79010291, 'X', 20, 'CAMPANHA-1', 1, now(), 0);");
    const Case cases[] = {
        {"as many reserved as in stock", 2, {}, false},
        {"more reserved than in stock", 3, {}, false},
        {"fewer reserved than in stock", 1, {}, true},
        {"a label already shipped on an open order of the campaign", 2, abertas, true},
        {"that order invoiced", 2,
         abertas + "UPDATE zarlo_ven.pedido SET situacao = 'F' WHERE sequencial_pedido = 790102", false},
        {"campaign out of force", 2,
         QStringLiteral("UPDATE zarlo_ven.campanha_fifo SET data_vigencia_final = "
                        "current_date - 1 WHERE id_campanha_fifo = 9701"),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sql(kPepsReset);
        campaign(c.reservadas);
        sql(c.setup.isEmpty() ? QStringLiteral("SELECT 1") : c.setup);
        const Box a = box(32);
        box(35);
        const Outcome o = readBox(a);
        EXPECT_EQ(o.shipped, c.shipped);
        EXPECT_EQ(o.shown,
                  c.shipped ? QStringList() : QStringList{campanha(QStringLiteral("9701-FRALDINHA PROMOÇÃO"))});
    }

    // A line without rotation still keeps the campaign's boxes for it; a
    // box outside the campaign's range is free.
    sql(kPepsReset + QStringLiteral("UPDATE zarlo_ven.linha SET habilita_peps = 0 WHERE sequencial_linha = 9701;"));
    campaign(5);
    const Box fora = box(50);
    const Box dentro = box(32);
    EXPECT_TRUE(readBox(fora).shipped);
    const Outcome o = readBox(dentro);
    EXPECT_FALSE(o.shipped);
    EXPECT_EQ(o.shown, QStringList{campanha(QStringLiteral("9701-FRALDINHA PROMOÇÃO"))});
}

TEST_F(StockRotationTest, CampaignBoxesRotateApartFromTheRest)
{
    // Campaign boxes (validity 30 to 40 days ahead) with an ordinary box
    // older than all of them and one younger.
    sql(kPepsReset);
    campaign(10);
    const Box livre = box(20);
    const Box campanhaVelha = box(31);
    const Box campanhaNova = box(39);
    const Box livreNova = box(45);

    // An item without campaign: campaign boxes neither count as older nor
    // may be shipped; the free boxes rotate among themselves.
    Outcome o = readBox(livreNova);
    EXPECT_FALSE(o.shipped);
    EXPECT_EQ(o.shown, QStringList{msg(RegraPeps::mensagemValidade())});
    LabelDetails details(db);
    details.open(detail->labelDetailsRequest());
    ASSERT_EQ(details.qryEtiqueta.rowCount(), 1); // the campaign boxes are not listed
    EXPECT_EQ(details.qryEtiquetaDetalhe.value(QStringLiteral("numero_caixa")).toString(), livre.numero);
    EXPECT_TRUE(readBox(livre).shipped);

    // The item sold on the campaign: only campaign boxes count, so the
    // oldest free box does not hold the campaign's boxes back, and the
    // campaign's own rotation applies.
    sql(QStringLiteral(
        "UPDATE zarlo_ven.item_pedido SET id_campanha_fifo = 9701 WHERE sequencial_item_pedido = 79010191"));
    box(21); // a free box older than every campaign box
    o = readBox(campanhaNova);
    EXPECT_FALSE(o.shipped);
    EXPECT_EQ(o.shown, QStringList{msg(RegraPeps::mensagemValidade())});
    o = readBox(campanhaVelha);
    EXPECT_TRUE(o.shipped);
    EXPECT_TRUE(o.shown.isEmpty()) << o.shown.join(QLatin1Char('\n')).toStdString();
    // The list is the session's own: another session sees none of it.
    const QString lista = QStringLiteral("SELECT count(*) FROM zarlo.clausula_in WHERE chave = 97");
    EXPECT_EQ(db.scalar(lista).toInt(), 2);
    EXPECT_EQ(count(lista), 0);
}

TEST_F(StockRotationTest, TheCampaignRoutineFillsTheSessionsListUnderKey97)
{
    sql(kPepsReset);
    campaign(10);
    const Box a = box(31);
    const Box b = box(38);
    box(50);                                                 // outside the range
    box(33, -3, QStringLiteral("id_parametro_lote = 9713")); // a leftover lot is never reserved
    box(34, -3, QStringLiteral("expedido = 1"));
    const QString lista = QStringLiteral("SELECT string_agg(numero::bigint::text, ',' ORDER BY numero) FROM "
                                         "zarlo.clausula_in WHERE chave = 97");
    const QString esperado = QStringLiteral("%1,%2").arg(a.id).arg(b.id);
    const QString fill = QStringLiteral("SELECT zarlo_pcp.pkg_lote_entrada__etiquetas_campanha_fifo(1, 9701, %1)");

    EXPECT_EQ(db.scalar(fill.arg(9701)).toInt(), 2);
    EXPECT_EQ(db.scalar(lista).toString(), esperado);
    // Without campaign: the boxes of every campaign in force whose
    // reservation is not used up; the list is emptied first.
    db.exec(QStringLiteral("INSERT INTO zarlo.clausula_in (chave, numero) VALUES (97, -1)"));
    EXPECT_EQ(db.scalar(fill.arg(0)).toInt(), 2);
    EXPECT_EQ(db.scalar(lista).toString(), esperado);
    sql(QStringLiteral("UPDATE zarlo_ven.campanha_fifo SET quantidade_disponivel = 0 WHERE id_campanha_fifo = 9701"));
    EXPECT_EQ(db.scalar(fill.arg(0)).toInt(), 0);
    // By production date and for the whole stock.
    sql(QStringLiteral("UPDATE zarlo_ven.campanha_fifo SET quantidade_disponivel = 5, tipo_faixa = 'P' "
                       "WHERE id_campanha_fifo = 9701"));
    EXPECT_EQ(db.scalar(fill.arg(0)).toInt(), 3); // printed 3 days ago: all but the leftover and the shipped
    sql(QStringLiteral("UPDATE zarlo_ven.campanha_fifo SET tipo_faixa = 'C' WHERE id_campanha_fifo = 9701"));
    EXPECT_EQ(db.scalar(fill.arg(9701)).toInt(), 3);
}

TEST_F(StockRotationTest, ACompositionItemRotatesByTheLineOfItsComposite)
{
    // A part 10 days younger than the oldest part in stock, read on the kit.
    struct Case {
        const char* name;
        int linhaKit;   // rotation of the kit's line
        int linhaParte; // of the part's
        bool shipped;
    } cases[] = {{"the kit's line rotates", 2, 0, false}, {"only the part's line rotates", 0, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sql(kPepsReset + QStringLiteral("DELETE FROM zarlo_pcp.lote_entrada WHERE sequencial_produto = 9702;"
                                        "UPDATE zarlo_ven.linha SET habilita_peps = %1 WHERE sequencial_linha = 9701;"
                                        "UPDATE zarlo_ven.linha SET habilita_peps = %2 WHERE sequencial_linha = 9702;")
                             .arg(c.linhaKit)
                             .arg(c.linhaParte));
        makeBox(9702, 20, QStringLiteral("data_validade = current_date + 10"));
        const Box lida = makeBox(9702, 20, QStringLiteral("data_validade = current_date + 20"));
        selectItem(79010192);
        ASSERT_TRUE(detail->selecao.composicao);
        const Outcome o = readBox(lida);
        EXPECT_EQ(o.shipped, c.shipped);
        EXPECT_EQ(o.shown, c.shipped ? QStringList() : QStringList{msg(RegraPeps::mensagemValidade())});
    }
    sql(QStringLiteral("UPDATE zarlo_ven.linha SET habilita_peps = 0 WHERE sequencial_linha = 9702"));
}

// --- Cost ---

TEST_F(StockRotationTest, TheRuleCostsOneStatementWithoutRotationAndTwoWithIt)
{
    sql(kPepsReset);
    box(10);
    const Box b = box(11);
    readBox(b);
    ASSERT_FALSE(reading->estado().item.row.isEmpty());
    RegraPeps regra(db);
    {
        StatementTrace trace(db);
        regra.verifica(reading->estado());
        EXPECT_EQ(trace.statements().size(), 2) << trace.statements().join(QLatin1Char('\n')).toStdString();
    }
    sql(QStringLiteral("UPDATE zarlo_ven.linha SET habilita_peps = 0 WHERE sequencial_linha = 9701"));
    {
        StatementTrace trace(db);
        regra.verifica(reading->estado());
        EXPECT_EQ(trace.statements().size(), 1) << trace.statements().join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
