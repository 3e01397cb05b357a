// The market, shipping-criteria and weight-limit rules of the box reading,
// plugged into the real reading on the demo plant: each refusal by its
// text, font and style (and nothing written), the boxes that pass, and the
// weight band's hand-over to the acceptance's weight options.

#include "BoxReadingSessionTest.h"
#include "CriteriosExpedicao.h"
#include "DateFormat.h"
#include "LimitesPeso.h"
#include "RegraMercado.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <limits>

namespace {

// The rules as the screen plugs them in.
class Regras : public ShippingRules {
public:
    // The market and criteria rules read from the database. The weight rule is built without it
    // and works from the reading state alone.
    explicit Regras(Database& db) : regraMercado(db), regraCriterios(db) {}
    // Each hook hands the reading's state to its rule. An empty optional lets the box pass; a
    // Refusal stops the reading with its text and font.
    std::optional<Refusal> mercado(const BoxReadingState& s) override { return regraMercado.verifica(s); }
    std::optional<Refusal> criterios(const BoxReadingState& s) override { return regraCriterios.verifica(s); }
    std::optional<Refusal> limitesPeso(const BoxReadingState& s) override { return regraPeso.verifica(s); }

    RegraMercado regraMercado;
    CriteriosExpedicao regraCriterios;
    LimitesPeso regraPeso;
};

// Picanha (1001) weighs 20 kg nominally; the band of a box is 50 % below
// (m = 10 kg), 10 % above (M = 22 kg) and a limit of 20 % above (L = 24 kg).
// The picanha item has no destination and no criteria; the product no
// limits of its own.
const QString kRegras = QStringLiteral(R"SQL(
UPDATE zarlo_ven.parametros SET peso_minimo_expedicao = 50, peso_maximo_expedicao = 10, peso_limite_expedicao = 20,
       utiliza_peso_minimo = 1 WHERE codigo_empresa = 1;
UPDATE zarlo_ven.produto SET peso_bruto = 20, validar_limite_peso = 0, tipo_limite_peso = NULL,
       peso_exped_minimo = NULL, peso_exped_maximo = NULL WHERE sequencial_produto = 1001;
UPDATE zarlo_ven.item_pedido SET id_destino_abate = NULL, permite_carregar_producao_dia = 0, peso_minimo_expedicao = NULL
 WHERE sequencial_pedido = 790101;
DELETE FROM zarlo_ven.criterio_expedicao WHERE sequencial_item_pedido IN
    (SELECT sequencial_item_pedido FROM zarlo_ven.item_pedido WHERE sequencial_pedido = 790101);
)SQL");

// Runs the real box reading with these rules against the demo plant. The base fixture records
// prompts, labels and errors for the expect helpers.
class ShippingRulesTest : public BoxReadingSessionTest {
protected:
    void SetUp() override
    {
        // kRegras goes in before the base setup reads the plant. A parameter changed later is only
        // seen after reopening and rereading, as the order-minimum test does.
        testdb::adminExec(kRegras);
        BoxReadingSessionTest::SetUp();
        // The fixture owns the rules, and the reading only holds a plain pointer to them, so they
        // must live as long as the reading does.
        regras = std::make_unique<Regras>(db);
        reading->setRules(regras.get());
    }

    // Reads a new box with `extra` columns after `setup` ran (@ID: the box).
    Box readBox(double peso, const QString& extra, const QString& setup)
    {
        // The box is made before setup runs, so setup SQL can refer to it through @ID.
        const Box box = makeBox(1001, peso, extra);
        if (!setup.isEmpty())
            testdb::adminExec(QString(setup).replace(QStringLiteral("@ID"), QString::number(box.id)));
        // Cleared so that only this reading's prompts are checked.
        ui.dialogs.clear();
        read(box.numero);
        return box;
    }

    // A refusal: its one message, nothing written, the reading ended.
    void expectRefused(const Box& box, const QString& message, int font, bool multiLine)
    {
        // Exactly one prompt, formatted "message @font", with " text" appended when shown as
        // multi-line text.
        EXPECT_EQ(prompts(),
                  QStringList{QStringLiteral("%1 @%2%3").arg(message).arg(font).arg(multiLine ? " text" : "")});
        EXPECT_EQ(labelsOf(box.numero), 0);
        // After a refusal, the last reading recorded nothing and flags an error, and no
        // transaction is left open.
        EXPECT_FALSE(detail->ultimaLeitura().gravou());
        EXPECT_TRUE(detail->ultimaLeitura().erro());
        EXPECT_FALSE(db.inTransaction());
        EXPECT_TRUE(errorsSeen.isEmpty()) << errorsSeen.join(QLatin1Char('\n')).toStdString();
    }

    // Shipped means no prompt at all and exactly one label for the box.
    void expectShipped(const Box& box)
    {
        EXPECT_EQ(prompts(), QStringList{});
        EXPECT_EQ(labelsOf(box.numero), 1);
        EXPECT_TRUE(errorsSeen.isEmpty()) << errorsSeen.join(QLatin1Char('\n')).toStdString();
    }

    std::unique_ptr<Regras> regras;
};

QString dias(int n)
{
    // The date n days from today, in the format the messages print, so expected messages follow
    // the current date.
    return datefmt::date(QDate::currentDate().addDays(n));
}

// --- Weight limits ---

const QString kInvalidoCauda = QStringLiteral(".\r\nVerifique Cadastro de Produtos aba \"Geral\" - \"Expedição\", ou o "
                                              "Percentual de Tolerância nos Parâmetros de "
                                              "Vendas, aba \"Expedição\"");

QString produtoLimite(const char* tipo, const char* sentido, const char* limite)
{
    // Builds the product-limit message. The limit is passed already formatted with a decimal
    // comma, e.g. "21,00".
    return QStringLiteral("Produto com Peso %1 %2 do limite de %3 KG \r\nestipulado no cadastro de produtos!")
        .arg(QLatin1String(tipo), QLatin1String(sentido), QLatin1String(limite));
}

// With kRegras, nominal 20 kg gives a band from 10 to 22 kg and a limit of 24 kg. Weights above 22
// up to 24 go to the weight options; weights below 10 or above 24 are refused.
TEST_F(ShippingRulesTest, WeightsAroundTheBandAndTheProductsOwnLimits)
{
    const QString semSobra = QStringLiteral(
        "INSERT INTO zarlo_pcp.parametro_lote (id_parametro_lote, numero_lote, descricao, codigo_empresa, "
        "  sobra_producao, permiti_expedir_sobra) VALUES (9802, 99, 'SOBRA LIBERADA', 1, 0, 1) ON CONFLICT DO NOTHING");
    // Lot parameter 9802 allows leftovers to ship. ON CONFLICT lets the insert repeat without
    // failing.
    testdb::adminExec(semSobra);
    // Product limits: gross or net, between 15 and 21 kg (boxes weigh 0.95 kg
    // of tare); "both" sets them the wrong way round.
    const QString bruto = QStringLiteral("validar_limite_peso = 1, tipo_limite_peso = 'B', peso_exped_minimo = 15, "
                                         "peso_exped_maximo = 21");
    // Gross limits add the 0.95 kg tare. A 20 kg box is 20.95 gross, inside 21, while 20.1 is
    // 21.05, above it. A 14.1 kg box is 15.05 gross, inside the gross limits, though the net check
    // refuses 14.1.
    const QString liquido = QStringLiteral("validar_limite_peso = 1, tipo_limite_peso = 'L', peso_exped_minimo = 15, "
                                           "peso_exped_maximo = 21");
    const QString soMaximo = QStringLiteral("validar_limite_peso = 1, tipo_limite_peso = 'L', peso_exped_maximo = 21");
    // The minimum 22 lies above the maximum 21, so 21.5 fails both, and only the minimum is
    // reported.
    const QString invertido = QStringLiteral("validar_limite_peso = 1, tipo_limite_peso = 'L', peso_exped_minimo = 22, "
                                             "peso_exped_maximo = 21");
    struct Case {
        const char* name;
        QString produto; // the product's own limits
        double peso;
        QString extra;   // more columns of the box
        QString message; // empty: no refusal
        int font;
        bool options; // handed to the weight options (answered "accept")
    };
    // 24 equals the limit and 22.5 exceeds the maximum; both reach the weight options. 22 and 10
    // sit on the band's ends and pass without a prompt. 9.999 and 24.001 are refused with font 19,
    // and 21.5 stays inside the band.
    const Case cases[] = {
        {"on the limit", {}, 24, {}, {}, 0, true},
        {"above the limit",
         {},
         24.001,
         {},
         QStringLiteral("PESO INVÁLIDO !\rAcima do Limite de 24,00") + kInvalidoCauda,
         19,
         false},
        {"on the maximum", {}, 22, {}, {}, 0, false},
        {"above the maximum", {}, 22.5, {}, {}, 0, true},
        {"on the minimum", {}, 10, {}, {}, 0, false},
        {"below the minimum",
         {},
         9.999,
         {},
         QStringLiteral("PESO INVÁLIDO !\rAbaixo do Limite de 10,00") + kInvalidoCauda,
         19,
         false},
        {"below the minimum, leftovers may ship", {}, 9.999, QStringLiteral("id_parametro_lote = 9802"), {}, 0, false},
        {"gross within", bruto, 20, {}, {}, 0, false},
        {"gross above", bruto, 20.1, {}, produtoLimite("Bruto", "acima", "21,00"), 18, false},
        {"gross within, net below", bruto, 14.1, {}, {}, 0, false},
        {"net above", liquido, 21.01, {}, produtoLimite("Liquido", "acima", "21,00"), 18, false},
        {"net on the limits", liquido, 21, {}, {}, 0, false},
        {"net below", liquido, 14.1, {}, produtoLimite("Liquido", "abaixo", "15,00"), 18, false},
        {"no minimum set", soMaximo, 12, {}, {}, 0, false},
        {"both fail: the minimum is told", invertido, 21.5, {}, produtoLimite("Liquido", "abaixo", "22,00"), 18, false},
    };
    // Each case restarts from the reset order and the base rules, so labels and product limits
    // from the previous case do not carry over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testdb::adminExec(kResetOrder);
        testdb::adminExec(kRegras);
        if (!c.produto.isEmpty())
            testdb::adminExec(
                QStringLiteral("UPDATE zarlo_ven.produto SET %1 WHERE sequencial_produto = 1001").arg(c.produto));
        ui.dialogs.clear();
        // Queued before the read so that the weight-options prompt finds its answer waiting.
        if (c.options)
            ui.dialogs.answerPrompt(3);
        const Box box = makeBox(1001, c.peso, c.extra);
        read(box.numero);
        if (!c.message.isEmpty()) {
            expectRefused(box, c.message, c.font, true);
            continue;
        }
        QStringList kinds;
        for (const seam::ShippingPrompt& p : ui.dialogs.prompts())
            kinds << QString::number(int(p.kind));
        // A case handed to the weight options sees exactly one PesoForaFaixa prompt; every other
        // case sees none.
        EXPECT_EQ(kinds, c.options ? QStringList{QString::number(int(seam::ShippingPrompt::Kind::PesoForaFaixa))}
                                   : QStringList{});
        EXPECT_EQ(labelsOf(box.numero), 1);
        // The queued answer must have been used.
        EXPECT_EQ(ui.dialogs.pendingPromptAnswers(), 0);
        EXPECT_TRUE(errorsSeen.isEmpty()) << errorsSeen.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(ShippingRulesTest, TheOrdersMinimumWeightAppliesToProductsWithoutLimitsOfTheirOwn)
{
    // The reading refuses a box under the item's minimum before this rule
    // (among the item's own limits); composition items reach it directly.
    // The state is the one the reading hands over, with the screen's context.
    ReadingContext contexto = detail->contexto(QString());
    // A one-row query shapes a product-item row with the validar flag, type 'L', no limits of its
    // own, and the order's minimum. The band runs open from 0 to infinity, so only the order
    // minimum can refuse.
    const auto estado = [&](int validar, double minimoPedido, double peso) {
        QSqlQuery q =
            db.exec(QStringLiteral("SELECT %1 AS p_validar_limite_peso, 'L' AS p_tipo_limite_peso, "
                                   "NULL::numeric AS p_peso_exped_minimo, NULL::numeric AS p_peso_exped_maximo, "
                                   "%2::numeric AS peso_minimo_expedicao")
                        .arg(validar)
                        .arg(minimoPedido));
        EXPECT_TRUE(q.next());
        BoxReadingState s;
        s.produtoItem = ReadingRow(q.record());
        s.item.row = s.produtoItem;
        s.peso = peso;
        s.pesoBruto = peso + 1;
        s.minimo = 0;
        s.maximo = s.limite = std::numeric_limits<double>::infinity();
        // Points at contexto, which the lambda captures by reference, so rebuilding it below
        // changes the states made after that.
        s.contextoLeitura = &contexto;
        return s;
    };
    LimitesPeso regra;
    const auto texto = [](const std::optional<Refusal>& r) {
        return r ? QStringLiteral("%1 @%2").arg(r->text).arg(r->fontSize) : QStringLiteral("passes");
    };
    // 29.99 kg under a 30 kg order minimum is refused at font 18.
    EXPECT_EQ(texto(regra.verifica(estado(0, 30, 29.99))),
              QStringLiteral("O PESO MÍNIMO PARA ESTE PRODUTO É 30,00 KG! @18"));
    // Reaching the minimum exactly passes. A minimum of 0 sets none at all.
    EXPECT_EQ(texto(regra.verifica(estado(0, 30, 30))), QStringLiteral("passes"));
    EXPECT_EQ(texto(regra.verifica(estado(0, 0, 1))), QStringLiteral("passes"));
    // A product with limits of its own is measured by them instead.
    EXPECT_EQ(texto(regra.verifica(estado(1, 30, 29.99))), QStringLiteral("passes"));
    // Plants that do not use the order's minimum weight.
    testdb::adminExec(
        QStringLiteral("UPDATE zarlo_ven.parametros SET utiliza_peso_minimo = 0 WHERE codigo_empresa = 1"));
    // The parameter change only shows once the query is reopened, the configuration reread and the
    // context rebuilt.
    list.Q_Parametros.open();
    detail->leConfiguracao();
    contexto = detail->contexto(QString());
    EXPECT_EQ(texto(regra.verifica(estado(0, 30, 29.99))), QStringLiteral("passes"));
}

TEST_F(ShippingRulesTest, ACompositionItemMeasuresItsPartsByTheComposite)
{
    // A picanha box (the part, 1001) read on the kit item (the composite,
    // 1017, two picanhas a kit): the band and the limits are the kit's.
    const QString kitDaPlanta = QStringLiteral("UPDATE zarlo_ven.produto SET peso_bruto = 105.750, "
                                               "validar_limite_peso = 0, tipo_limite_peso = NULL, "
                                               "peso_exped_maximo = NULL WHERE sequencial_produto = 1017;");
    testdb::SchemaChange kit(kitDaPlanta, kitDaPlanta);
    struct Case {
        const char* name;
        QString composto; // the kit's settings
        QString parte;    // the picanha's
        QString message;  // empty: shipped
        int font;
    };
    // The first and last cases ship because the kit has neither a nominal weight nor limits of its
    // own, even though the picanha has them. The middle two apply the kit's 20 kg band (limit 24)
    // and its own 25 kg maximum.
    const Case cases[] = {
        {"a composite without a nominal weight has no band, not the part's",
         QStringLiteral("peso_bruto = 0"),
         QStringLiteral("peso_bruto = 20"),
         {},
         0},
        {"the composite's band", QStringLiteral("peso_bruto = 20"), QStringLiteral("peso_bruto = 0"),
         QStringLiteral("PESO INVÁLIDO !\rAcima do Limite de 24,00") + kInvalidoCauda, 19},
        {"the composite's own limits",
         QStringLiteral("peso_bruto = 0, validar_limite_peso = 1, tipo_limite_peso = 'L', peso_exped_maximo = 25"),
         QStringLiteral("peso_bruto = 20"), produtoLimite("Liquido", "acima", "25,00"), 18},
        {"not the part's own limits",
         QStringLiteral("peso_bruto = 0"),
         QStringLiteral("validar_limite_peso = 1, tipo_limite_peso = 'L', peso_exped_maximo = 25"),
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testdb::adminExec(kResetOrder);
        testdb::adminExec(kRegras);
        // Each case first puts the kit's base settings back, then applies the case's settings to
        // the kit and to the part.
        testdb::adminExec(kitDaPlanta +
                          QStringLiteral("UPDATE zarlo_ven.produto SET %1 WHERE sequencial_produto = 1017;"
                                         "UPDATE zarlo_ven.produto SET %2 WHERE sequencial_produto = 1001")
                              .arg(c.composto, c.parte));
        // Item 70010501 of order 700105 is a composition item, and the assert below stops the case
        // if it is not.
        selectItem(70010501, 700105);
        ASSERT_TRUE(detail->selecao.composicao);
        // A 30 kg box is above both the 24 kg limit of a 20 kg band and a 25 kg maximum, so it
        // passes only where neither applies.
        const Box box = readBox(30, {}, {});
        if (c.message.isEmpty())
            expectShipped(box);
        else
            expectRefused(box, c.message, c.font, true);
    }
}

// --- Shipping criteria ---

TEST_F(ShippingRulesTest, ABoxMustFallInACriterionWithRoomLeft)
{
    // Criterion rows of the picanha item; @L(n, d) = n labels already shipped
    // with a production date d days back.
    const auto criterio = [](const char* tipo, const QString& inicio, const QString& fim, const QString& quantidade,
                             const QString& lote = QStringLiteral("NULL")) {
        // Static, so ids keep rising across every call and each inserted row gets its own.
        static int id = 97000;
        return QStringLiteral(
                   "INSERT INTO zarlo_ven.criterio_expedicao (id_criterio_expedicao, sequencial_item_pedido, "
                   "criterio, data_inicial, data_final, quantidade, numero_lote) VALUES "
                   "(%1, 79010103, '%2', %3, %4, %5, %6);")
            .arg(++id)
            .arg(QLatin1String(tipo), inicio, fim, quantidade, lote);
    };
    // Inserts n one-hour-old labels on item 79010103 with a production date diasAtras days back,
    // then runs the package call on that item.
    const auto etiquetas = [](int n, int diasAtras) {
        return QStringLiteral("INSERT INTO zarlo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, "
                              "id_lote, peso, numero_caixa, quantidade, data_producao, data_movimentacao, importado) "
                              "SELECT nextval('zarlo_ven.sq_item_pedido_lote'), 79010103, 'ANTES', 20, "
                              "'CRIT-%2-' || g, 1, current_date - %2, now() - interval '1 hour', 0 "
                              "FROM generate_series(1, %1) g;"
                              "SELECT zarlo_ven.pkg_item_pedido_lote__atualiza_item_pedido(79010103, 1);")
            .arg(n)
            .arg(diasAtras);
    };
    const QString d3 = QStringLiteral("current_date - 3");
    const QString hoje = QStringLiteral("current_date");
    const QString fora = QStringLiteral("Produto com Data de Produção fora da especificação dos critérios do pedido!");
    const QString hojeNao = QStringLiteral("Data de Produção da caixa fora do \"Critério de Expedição\" e não está "
                                           "permitido carregar produtos produzidos hoje !");
    const QString feitaHoje = QStringLiteral("data_producao = current_date, data_impressa = current_date");
    struct Case {
        const char* name;
        QString setup;
        QString extra; // more columns of the box (made 3 days ago, lot 7)
        QString message;
        int font;
        bool multiLine;
    };
    // Room counts labels already shipped against a row's quantity: 1 of 2 leaves room, 2 of 2 does
    // not. A label 7 days back fills only the row covering it, leaving the 3-day row open. A NULL
    // or 0 quantity takes no box. The validity message names the box's date 57 days ahead.
    const Case cases[] = {
        {"production date, room left", criterio("P", d3, d3, "2") + etiquetas(1, 3), {}, {}, 0, false},
        {"production date, full",
         criterio("P", d3, d3, "2") + etiquetas(2, 3),
         {},
         QStringLiteral("Caixas excedidas na Data de Produção %1!").arg(dias(-3)),
         20,
         false},
        {"a full row does not fill another one",
         criterio("P", "current_date - 10", "current_date - 5", "1") + criterio("P", d3, d3, "1") + etiquetas(1, 7),
         {},
         {},
         0,
         false},
        {"a row without quantity takes nothing",
         criterio("P", d3, d3, "NULL"),
         {},
         QStringLiteral("Caixas excedidas na Data de Produção %1!").arg(dias(-3)),
         20,
         false},
        {"production date outside", criterio("P", "current_date - 20", "current_date - 10", "5"), {}, fora, 15, true},
        {"made today outside, not allowed", criterio("P", "current_date - 20", "current_date - 10", "5"), feitaHoje,
         hojeNao, 26, true},
        {"made today outside, allowed",
         criterio("P", "current_date - 20", "current_date - 10", "5") +
             "UPDATE zarlo_ven.item_pedido SET permite_carregar_producao_dia = 1 WHERE sequencial_item_pedido = "
             "79010103;",
         feitaHoje,
         {},
         0,
         false},
        {"made today inside", criterio("P", hoje, hoje, "5"), feitaHoje, {}, 0, false},
        {"validity inside, full",
         criterio("V", "current_date + 50", "current_date + 60", "0"),
         {},
         QStringLiteral("Caixas excedidas na Data de Validade %1!").arg(dias(57)),
         20,
         false},
        {"validity inside, room left", criterio("V", "current_date + 50", "current_date + 60", "3"), {}, {}, 0, false},
        {"validity outside",
         criterio("V", "current_date + 60", "current_date + 90", "3"),
         {},
         QStringLiteral("Produto com Data de Validade fora da especificação dos critérios do pedido!"),
         15,
         true},
        {"lot, full",
         criterio("L", "NULL", "NULL", "NULL", "7"),
         {},
         QStringLiteral("Caixas excedidas no Número de Lote 7!"),
         20,
         false},
        {"lot, room left", criterio("L", "NULL", "NULL", "4", "7"), {}, {}, 0, false},
        {"another lot",
         criterio("L", "NULL", "NULL", "4", "8"),
         {},
         QStringLiteral("Produto com Número de Lote fora da especificação dos critérios do pedido!"),
         15,
         true},
        // Criteria replace the rule of today's production for items without
        // them: a box made today inside a row passes even when the item does
        // not allow today's production.
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testdb::adminExec(kResetOrder);
        testdb::adminExec(kRegras);
        testdb::adminExec(c.setup);
        // Every box carries lot 7, and a case may append more columns.
        QString extra = QStringLiteral("numero_lote = 7");
        if (!c.extra.isEmpty())
            extra += QStringLiteral(", ") + c.extra;
        // Taken before the read and compared after a refusal, showing that the refused box changed
        // nothing.
        const QString antes = footprint();
        // 20 kg sits inside the band, so only the criteria decide.
        const Box box = readBox(20, extra, {});
        if (c.message.isEmpty()) {
            expectShipped(box);
        } else {
            expectRefused(box, c.message, c.font, c.multiLine);
            EXPECT_EQ(footprint(), antes);
        }
    }
}

TEST_F(ShippingRulesTest, TodaysProductionOutsideTheCriteriaShipsForAThirdPartysProductTypedByHand)
{
    // A production-date row covering 20 to 10 days back, which a box made today falls outside.
    testdb::adminExec(QStringLiteral(
        "INSERT INTO zarlo_ven.criterio_expedicao (id_criterio_expedicao, sequencial_item_pedido, criterio, "
        "data_inicial, "
        "data_final, quantidade) VALUES (97900, 79010103, 'P', current_date - 20, current_date - 10, 5)"));
    const QString feitaHoje = QStringLiteral("data_producao = current_date, data_impressa = current_date");
    // Until the manual screen says its last product is a third party's, the
    // rule refuses.
    expectRefused(readBox(20, feitaHoje, {}),
                  QStringLiteral("Data de Produção da caixa fora do \"Critério de Expedição\" e não está permitido "
                                 "carregar produtos produzidos hoje !"),
                  26, true);
    // Marks the manual screen's last product as a third party's. With that set, today's box ships.
    detail->selecao.ultimoProdutoManualTerceiro = true;
    expectShipped(readBox(20, feitaHoje, {}));
    // Other days are still outside the criteria.
    expectRefused(readBox(20, {}, {}),
                  QStringLiteral("Produto com Data de Produção fora da especificação dos critérios do pedido!"), 15,
                  true);
    // Put back so the flag ends with the test.
    detail->selecao.ultimoProdutoManualTerceiro = false;
}

// --- Market of the item's destination ---

// Destination 9701 (EUA) takes carcasses enabled for 9702 (BR); carcass
// 97010000001 of slaughter lot 9701, 24 to 30 months old, Chile
// classification "U" on side 1, is such a carcass. Nothing else is required
// until a case asks for it.
const QString kMercado = QStringLiteral(R"SQL(
INSERT INTO zarlo_pec.destino_abate (id_destino_abate, sigla, descricao) VALUES
    (9701, 'EUA', 'ESTADOS UNIDOS'), (9702, 'BR', 'BRASIL'), (9703, 'CN', 'CHINA CONTINENTAL') ON CONFLICT DO NOTHING;
INSERT INTO zarlo_pec.lote_abate (id_lote_abate) VALUES (9701) ON CONFLICT DO NOTHING;
INSERT INTO zarlo_pec.registro_abate (id_registro_abate, id_lote_abate) VALUES (97010000001, 9701) ON CONFLICT DO NOTHING;
INSERT INTO zarlo_pec.carcaca_pesagem (id_carcaca_pesagem, id_registro_abate) VALUES (9701, 97010000001)
    ON CONFLICT DO NOTHING;
UPDATE zarlo_pec.carcaca_pesagem SET classificacao = 'B', idade_minima = 24, idade_maxima = 30,
       classificacao_chile_a = 'U', classificacao_chile_b = 'V', id_destino_abate_origem = 9702
 WHERE id_carcaca_pesagem = 9701;
UPDATE zarlo_pec.destino_abate SET ph = 0, minimo_ph = 5.5, limite_ph = 5.8, minimo_ph_maturado = 5.5,
       limite_ph_maturado = 6.2, modelo_rastreabilidade = 2, tempo_maturacao = 0, qtde_tempo_maturacao = 24,
       exigencia_cronologia = 0, mes_minino_cronologia = 0, mes_maximo_cronologia = 30, classificado_abate = 0
 WHERE id_destino_abate = 9701;
UPDATE zarlo_pec.parametros SET habilitado_ue = 0 WHERE codigo_empresa = 1;
DELETE FROM zarlo_pec.desclassificacao_abate WHERE id_destino_abate = 9701;
DELETE FROM zarlo_pec.digitacao_ph WHERE id_registro_abate = 97010000001;
DELETE FROM zarlo_pec.destino_abate_classif_chile WHERE id_destino_abate = 9701;
DELETE FROM zarlo_pec.destino_abate_procedencia WHERE id_destino_abate = 9701;
INSERT INTO zarlo_pec.destino_abate_procedencia (id_destino_abate, id_destino_abate_origem, permitir) VALUES
    (9701, 9702, 1), (9701, 9703, 0);
INSERT INTO zarlo_pec.destino_abate_classif_chile (id_destino_abate, classificacao) VALUES (9701, 'U');
UPDATE zarlo_ven.item_pedido SET id_destino_abate = 9701 WHERE sequencial_item_pedido = 79010103;
)SQL");

// Links the box (@ID) to carcass 97010000001, side 1, through a quarter row. Without this row the
// market rule refuses with the "no quarter" message.
const QString kQuarteio =
    QStringLiteral("INSERT INTO zarlo_pcp.quarteio (id_quarteio, id_lote_entrada, id_registro_abate, banda) "
                   "VALUES (@ID, @ID, 97010000001, 1);");

QString leituraPH(const QString& ph, int maturacao, const QString& resultado, int maturada, int horas)
{
    // pH reading for the carcass, with the chamber closed horas hours ago and opened now, so its
    // maturation span is horas. Against 24 hours required, 30 passes, 24 just passes and 20 fails.
    return QStringLiteral(
               "INSERT INTO zarlo_pec.digitacao_ph (id_registro_abate, ph, maturacao, resultado_classificacao, "
               "id_camara, camara_maturada, data_fechamento, data_abertura) VALUES (97010000001, %1, %2, %3, "
               "NULL, %4, now() - interval '%5 hours', now());")
        .arg(ph)
        .arg(maturacao)
        .arg(resultado)
        .arg(maturada)
        .arg(horas);
}

TEST_F(ShippingRulesTest, ACarcassMustMeetEveryRequirementOfItsMarket)
{
    // Template that switches one requirement on for destination 9701.
    const QString destino = QStringLiteral("UPDATE zarlo_pec.destino_abate SET %1 WHERE id_destino_abate = 9701;");
    // Marks the plant European; only the two pH-range cases add it.
    const QString ue = QStringLiteral("UPDATE zarlo_pec.parametros SET habilitado_ue = 1 WHERE codigo_empresa = 1;");
    const QString exigePH =
        QStringLiteral(" \rE o destino informado no Item do Pedido exige que o PH seja verificado.!!");
    struct Case {
        const char* name;
        QString setup; // after the quarter was made (unless "no quarter")
        bool quarteio;
        QString message;
        int font;
    };
    // Origin 9703 is set to permitir 0 in kMercado. Chronology 24–30 fails a maximum of 29. A
    // matured pH of 6.3 fails the range 5.5–6.2. With no pH typed, the message quotes the
    // unmatured range 5.5–5.8.
    const Case cases[] = {
        {"meets every requirement",
         destino.arg("ph = 1, tempo_maturacao = 1, exigencia_cronologia = 1, classificado_abate = 1") +
             leituraPH("5.6", 0, "'EX'", 1, 30),
         true,
         {},
         0},
        {"no quarter",
         {},
         false,
         QStringLiteral(
             "A etiqueta lida não foi gerada pela pesagem de Quarteio!\rNão é possível obter dados necessários "
             "para validação de exigências do destino informado no Item do Pedido !\rEsta etiqueta não pode "
             "ser expedida!"),
         16},
        {"slaughter lot disqualified",
         QStringLiteral("INSERT INTO zarlo_pec.desclassificacao_abate (id_lote_abate, id_destino_abate, motivo) "
                        "VALUES (9701, 9701, 'LOTE');"),
         true,
         QStringLiteral("Operação não permitida!\rEsta carcaça pertence a um lote desclassificado para o Mercado de "
                        "Destino EUA!"),
         16},
        {"no origins set up",
         QStringLiteral("DELETE FROM zarlo_pec.destino_abate_procedencia WHERE id_destino_abate = 9701;"), true,
         QStringLiteral(
             "Não está parametrizado as procedências do Mercado Destino Informado no Item deste Pedido.\rAcesse "
             "o cadastro de \"Destino Abate\" e informe as procedências permitidas!!!"),
         18},
        {"origin refused",
         QStringLiteral(
             "UPDATE zarlo_pec.carcaca_pesagem SET id_destino_abate_origem = 9703 WHERE id_carcaca_pesagem = 9701;"),
         true,
         QStringLiteral(
             "O Mercado Destino \"EUA\" - ESTADOS UNIDOS da O.V. não permite carcaça habilitada para \"CN\" - "
             "CHINA CONTINENTAL"),
         16},
        {"Chile classification of the side",
         QStringLiteral(
             "UPDATE zarlo_pec.destino_abate_procedencia SET exige_classificacao_chile = 1 "
             " WHERE id_destino_abate = 9701;"
             "UPDATE zarlo_pec.carcaca_pesagem SET classificacao_chile_a = 'X' WHERE id_carcaca_pesagem = 9701;"),
         true, QStringLiteral("O Mercado Destino \"ESTADOS UNIDOS\" da O.V. não permite a Classificação Chile \"X\""),
         16},
        {"Chile classification taken",
         QStringLiteral("UPDATE zarlo_pec.destino_abate_procedencia SET exige_classificacao_chile = 1 "
                        " WHERE id_destino_abate = 9701;"),
         true,
         {},
         0},
        {"pH out of range (European plant)",
         destino.arg("ph = 1") + ue + leituraPH("5.6", 0, "'EX'", 1, 30) + leituraPH("6.3", 1, "'EX'", 1, 30), true,
         QStringLiteral(
             "Esta carcaça não está classificada por PH!\rPH Carcaça = 6,30\r\nPH Mercado Destino = 5,50 e 6,20"),
         16},
        {"pH not typed (European plant)", destino.arg("ph = 1") + ue, true,
         QStringLiteral(
             "Esta carcaça não está classificada por PH!\rPH Carcaça = \r\nPH Mercado Destino = 5,50 e 5,80"),
         16},
        {"pH not exportable", destino.arg("ph = 1") + leituraPH("5.6", 0, "'NR'", 1, 30), true,
         QStringLiteral("Esta carcaça não está classificada como \"EX\" - Exportável na Digitação de PH.") + exigePH,
         16},
        {"pH not exportable, first traceability model",
         destino.arg("ph = 1, modelo_rastreabilidade = 1") + leituraPH("5.6", 0, "'NE'", 1, 30), true,
         QStringLiteral("Esta carcaça não está classificada como \"EX\" ou \"NR\" - Exportável ou Não Exportável na "
                        "Digitação de PH.") +
             exigePH,
         16},
        {"pH NR passes the first traceability model",
         destino.arg("ph = 1, modelo_rastreabilidade = 1") + leituraPH("5.6", 0, "'NR'", 1, 30),
         true,
         {},
         0},
        {"chamber not matured", destino.arg("tempo_maturacao = 1") + leituraPH("5.6", 0, "'EX'", 0, 30), true,
         QStringLiteral("A Carcaça pertence a uma Câmara que NÃO está marcada como Maturada na Digitação de PH!!\rE o "
                        "destino informado no Item do Pedido exige o tempo de maturação!"),
         16},
        {"matured too short", destino.arg("tempo_maturacao = 1") + leituraPH("5.6", 0, "'EX'", 1, 20), true,
         QStringLiteral(
             "A quantidade de tempo de maturação - 24 hora(s) -  é maior que o intervalo entre o fechamento e a "
             "abertura da câmara () - 20 hora(s) -. \r\nE o destino informado no Item do Pedido exige que "
             "seja maior ou igual.!!"),
         16},
        {"matured exactly long enough",
         destino.arg("tempo_maturacao = 1") + leituraPH("5.6", 0, "'EX'", 1, 24),
         true,
         {},
         0},
        {"too old", destino.arg("exigencia_cronologia = 1, mes_maximo_cronologia = 29"), true,
         QStringLiteral(
             "Esta carcaça possui uma cronologia(24 - 30) não válida para o Destino informado no Item do "
             "Pedido que prevê Cronologia de \"0 à 29\". \r\nO destino informado no Item do Pedido exige que "
             "a Cronologia seja válida!!"),
         16},
        {"carcass disqualified",
         destino.arg("classificado_abate = 1") +
             QStringLiteral(
                 "INSERT INTO zarlo_pec.desclassificacao_abate (id_registro_abate, id_destino_abate, motivo) "
                 "VALUES (97010000001, 9701, 'HEMATOMA'), (97010000001, 9701, 'CONTUSÃO');"),
         true,
         QStringLiteral(
             "Esta carcaça foi desclassificada para o Mercado Destino \"EUA\" !\r\nMotivos: HEMATOMA, CONTUSÃO"),
         16},
        {"carcass disqualified, market without that requirement",
         QStringLiteral("INSERT INTO zarlo_pec.desclassificacao_abate (id_registro_abate, id_destino_abate, motivo) "
                        "VALUES (97010000001, 9701, 'HEMATOMA');"),
         true,
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testdb::adminExec(kResetOrder);
        // kMercado runs again for each case, so each starts with habilitado_ue at 0 and with no pH
        // readings, no disqualifications and no Chile classifications beyond 'U'.
        testdb::adminExec(kMercado);
        const QString antes = footprint();
        // The quarter goes in before the case's setup, except in the "no quarter" case.
        const Box box = readBox(20, {}, (c.quarteio ? kQuarteio : QString()) + c.setup);
        if (c.message.isEmpty()) {
            expectShipped(box);
        } else {
            expectRefused(box, c.message, c.font, true);
            EXPECT_EQ(footprint(), antes);
        }
    }
    // Leaves the European flag off after the last case, whatever that case set.
    testdb::adminExec(QStringLiteral("UPDATE zarlo_pec.parametros SET habilitado_ue = 0 WHERE codigo_empresa = 1"));
}

} // namespace
