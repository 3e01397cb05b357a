// The loading report: what it reads for the chosen manifests (item lines in
// loading order, what an item not yet shipped amounts to, the summary by
// product, the manifest's people and departure time), the family and group
// filters kept in the session's IN-lists, the manifests it leaves out, and
// the pages it lays out.

#include "Errors.h"
#include "RelatorioExpedicao.h"
#include "RelatorioExpedicaoLayout.h"
#include "SessionFixture.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include <algorithm>

namespace {

// Rows the tests below count on. Product 9904 shares material 9901, so it falls in family 20 and
// group 201 like product 9901, while 9903's material sits in family 10 and group 103. Item
// 99010103 carries the 'CANCELADO' label and stays out of both lines and summary. The two items
// with mode 'B' are the ones printed with "(S/LEITOR)". Product 1001, the clients, family 10 and
// group 103 are not inserted here; they must already exist from the demo plant.
const char* const kFixture = R"SQL(
INSERT INTO zarlo_mat.familia (codigo_familia, nome) VALUES (20, 'SUÍNOS');
INSERT INTO zarlo_mat.grupo (codigo_grupo, descricao, codigo_familia) VALUES
    (201, 'CORTES SUÍNOS', 20), (202, 'COSTELAS SUÍNAS', 20);
INSERT INTO zarlo_mat.material (codigo_material, codigo_familia, codigo_grupo, tipo_material) VALUES
    (9901, 20, 201, 'P'), (9902, 20, 202, 'P'), (9903, 10, 103, 'P');
-- 9902 has a net weight of 0 and 9904 none at all, nor a kind of volume.
INSERT INTO zarlo_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material, peso_liquido,
                               especie_volume) VALUES
    (9901, '880101', 'PERNIL SUÍNO CONGELADO',        9901, 10,   'CX'),
    (9902, '880102', 'COSTELA SUÍNA SEM PESO PADRÃO', 9902, 0,    'CX'),
    (9903, '880103', 'MEIA CARCAÇA SUÍNA',            9903, 50,   'PC'),
    (9904, '880104', 'LOMBO SUÍNO',                   9901, NULL, NULL);
INSERT INTO zarlo_ven.romaneio (sequencial_romaneio, codigo_empresa, data, data_saida, situacao_romaneio,
                                local_expedicao, expedido, placa_veiculo, id_pesagem, observacoes,
                                sequencial_transportadora, codigo_motorista, codigo_entregador, codigo_entregador2)
VALUES
    (9901, 1, current_date, current_date, 'A', 'L', 1, 'ABC 1D23', 9006, 'Carga de teste',
           31, 201, 202, NULL),
    (9902, 1, current_date, NULL, 'A', 'L', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    (9903, 1, current_date, NULL, 'A', 'L', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
-- 9901: four representatives; a cancelled order (would be first to load)
-- and one under review (last) stay out. 9903: no representative.
INSERT INTO zarlo_ven.pedido (sequencial_pedido, numero_pedido, sequencial_romaneio, codigo_empresa, codigo_cliente,
                              codigo_representante, situacao, expedido, ordem_carregamento, observacao) VALUES
    (990101, '990101', 9901, 1, 1001, 501, 'A', 0, 2, E'Entregar cedo,\r\nantes das 7h.'),
    (990102, '990102', 9901, 1, 1002, 502, 'A', 0, 5, NULL),
    (990103, '990103', 9901, 1, 1003, 503, 'C', 0, 1, NULL),
    (990104, '990104', 9901, 1, 1004, 504, 'E', 0, 9, NULL),
    (990201, '990201', 9902, 1, 1003, 503, 'A', 0, 7, NULL),
    (990301, '990301', 9903, 1, 1005, NULL, 'A', 0, 1, NULL);
INSERT INTO zarlo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, expedido, rotulo,
                                   modo_embarque, quantidade, quantidade_expedido, quantidade_peso,
                                   tipo_unidade_medida) VALUES
    (99010101, 990101, 9901, 0, NULL,        'L', 25,  0,   0,     'P'),
    (99010102, 990101, 9902, 0, NULL,        'L', 40,  0,   0,     'P'),
    (99010103, 990101, 9901, 0, 'CANCELADO', 'L', 4,   0,   0,     'U'),
    (99010201, 990102, 9903, 1, NULL,        'L', 2,   2,   101.5, 'U'),
    (99010202, 990102, 1001, 0, NULL,        'B', 3,   0,   0,     'U'),
    (99010203, 990102, 9904, 0, NULL,        'B', 2,   1.5, NULL,  'U'),
    (99010301, 990103, 1001, 0, NULL,        'L', 9,   0,   0,     'U'),
    (99020101, 990201, 1001, 0, NULL,        'L', 2,   0,   0,     'U'),
    (99030101, 990301, 1001, 0, NULL,        'L', 1,   0,   0,     'U');
)SQL";

// Builds on SessionTest's db, session and ui. The helpers turn report structures into short
// strings, so a whole manifest compares in one assertion and a mismatch shows every line at once.
class ShippingReportTest : public SessionTest {
protected:
    // Runs once for the suite rather than per test, so every test shares these rows. The demo
    // plant goes first because the fixture refers to its products, clients and families.
    static void SetUpTestSuite()
    {
        once("demo plant", testdb::loadDemoPlant);
        loadOnce("report", QString::fromUtf8(kFixture));
    }

    // Reads the report data straight from the database, without RelatorioExpedicao and its
    // dialogs. A default FiltroRelatorio applies no family or group filter: the first test gets
    // lines of every family, 9903's family 10 and product 1001 included.
    RelatorioExpedicaoDados load(const QList<qint64>& romaneios, const FiltroRelatorio& filtro = {})
    {
        return carregarRelatorioExpedicao(db, romaneios, filtro);
    }

    // Finds a manifest by its number. When it is missing, it records a non-fatal failure and
    // returns an empty static manifest, so the calling test carries on and reports its other
    // mismatches instead of dereferencing nothing.
    static const RomaneioRelatorio& manifest(const RelatorioExpedicaoDados& d, qint64 n)
    {
        for (const RomaneioRelatorio& r : d.romaneios) {
            if (r.sequencialRomaneio == n)
                return r;
        }
        ADD_FAILURE() << "manifest " << n << " not in the report";
        // Static, so the returned reference still points at a live object after the call.
        static const RomaneioRelatorio none;
        return none;
    }

    // "item: position | client | quantity | weight | way" of every line.
    static QStringList lines(const RomaneioRelatorio& r)
    {
        // A null quantity or weight prints as "-", so a missing value cannot be mistaken for a
        // zero. The client column shows the code held in the line, not a name.
        QStringList out;
        for (const LinhaRelatorio& l : r.linhas)
            out << QStringLiteral("%1: %2 | %3 | %4 | %5 | %6")
                       .arg(l.sequencialItemPedido)
                       .arg(l.descricaoOrdemCarregamento, l.codigoCliente.toString(),
                            l.quantidade.isNull() ? QStringLiteral("-") : QString::number(l.quantidade.toDouble()),
                            l.peso.isNull() ? QStringLiteral("-") : QString::number(l.peso.toDouble()), l.tipoEmbarque);
        return out;
    }

    // Renders each product as "code quantity weight line", with "-" for null values, then a final
    // "total quantity weight" row from the accumulated fields. For example, product 880101 yields
    // "880101 2.5 25 1".
    static QStringList summary(const ResumoRelatorio& s)
    {
        QStringList out;
        for (const ProdutoResumo& p : s.produtos)
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(p.codigoProduto,
                            p.quantidade.isNull() ? QStringLiteral("-") : QString::number(p.quantidade.toDouble()),
                            p.peso.isNull() ? QStringLiteral("-") : QString::number(p.peso.toDouble()))
                       .arg(p.linha);
        out << QStringLiteral("total %1 %2").arg(s.quantidadeAcumulada).arg(s.pesoAcumulado);
        return out;
    }

    // Builds the report the way the screen does, over the session. clausulaIn carries the
    // comma-separated manifest numbers, and the company text is what each page prints after
    // "Empresa:".
    RelatorioExpedicao relatorio(const QString& clausulaIn)
    {
        return RelatorioExpedicao(session, clausulaIn, QStringLiteral("(01) Frigorífico Vale do Paranapanema S.A."));
    }

    // Counts what zarlo.clausula_in holds under one key as the session's db sees it. Key 8 is
    // where family codes land, as the filter tests show after each montar or prepararGrupos call.
    int inListRows(int chave)
    {
        return db.scalar(QStringLiteral("SELECT count(*) FROM zarlo.clausula_in WHERE chave = :C"), {{"C", chave}})
            .toInt();
    }
};

TEST_F(ShippingReportTest, ItemLinesFollowTheLoadingOrderAndWorkOutWhatIsStillToShip)
{
    const RelatorioExpedicaoDados d = load({9902, 9901});
    ASSERT_EQ(d.romaneios.size(), 2);
    EXPECT_EQ(d.romaneios.first().sequencialRomaneio, 9901); // by number, whatever the order chosen

    // Position 2 is the back of the truck, 5 the door (the cancelled order's
    // 1 and the one under review's 9 do not count). Weight items not yet
    // shipped: boxes rounded up (25 kg of 10 kg boxes: 3), none when the
    // product has no net weight; the cancelled item is left out.
    EXPECT_EQ(lines(manifest(d, 9901)), (QStringList{
                                            QStringLiteral("99010101: 2 - FUNDO | 1001 | 3 | 25 | "),
                                            QStringLiteral("99010102: 2 - FUNDO | 1001 | - | 40 | "),
                                            QStringLiteral("99010201: 5 - PORTA | 1002 | 2 | 101.5 | "),
                                            QStringLiteral("99010202: 5 - PORTA | 1002 | 3 | 60 | (S/LEITOR)"),
                                            QStringLiteral("99010203: 5 - PORTA | 1002 | 1.5 | - | (S/LEITOR)"),
                                        }));
    // A manifest loading from one position only: the back.
    EXPECT_EQ(lines(manifest(d, 9902)), QStringList{QStringLiteral("99020101: 7 - FUNDO | 1003 | 2 | 40 | ")});

    // Item 99010101 is order 990101's first line, in loading position 2.
    const LinhaRelatorio& first = manifest(d, 9901).linhas.first();
    // The order's remark is stored with CRLF and comes back with the carriage return dropped.
    EXPECT_EQ(first.observacaoExpedicao, QStringLiteral("Entregar cedo,\nantes das 7h."));
    // The line carries the client's trade name and the product's description, both joined in from
    // other tables, not stored on the item.
    EXPECT_EQ(first.nomeFantazia, QStringLiteral("BOM PREÇO PAULISTA"));
    EXPECT_EQ(first.descricaoProduto, QStringLiteral("PERNIL SUÍNO CONGELADO"));
    // An item of measure type 'P' reports the unit code KG.
    EXPECT_EQ(first.codigoUnidadeMedida, QStringLiteral("KG"));
}

TEST_F(ShippingReportTest, SummarySeparatesBoxesAndPiecesAndCopesWithoutNetWeights)
{
    // Box totals add only the non-null values: 1.5 + 2.5 + 3 = 7 units and 40 + 25 + 60 = 125 kg.
    // Product 880101 shows 2.5 boxes (25 kg over 10 kg boxes), left unrounded here although its
    // item line rounds up to 3.
    const RelatorioExpedicaoDados dados = load({9901});
    const RomaneioRelatorio& r = manifest(dados, 9901);
    // By description; a product of no kind of volume counts as a box; the
    // rib without a net weight has no boxes but its ordered kilos, the loin
    // without one its shipped units but no weight.
    EXPECT_EQ(summary(r.caixas), (QStringList{
                                     QStringLiteral("880102 - 40 1"),
                                     QStringLiteral("880104 1.5 - 0"),
                                     QStringLiteral("880101 2.5 25 1"),
                                     QStringLiteral("100101 3 60 0"),
                                     QStringLiteral("total 7 125"),
                                 }));
    // Only product 9903 has the kind 'PC', so the pieces hold its single shipped line: 2 units and
    // 101.5 kg, and the same figures as their total.
    EXPECT_EQ(summary(r.pecas), (QStringList{QStringLiteral("880103 2 101.5 1"), QStringLiteral("total 2 101.5")}));
}

TEST_F(ShippingReportTest, ManifestDataNamesItsPeopleAgentsAndDeparture)
{
    // Demo manifests 7002 and 7005 join the fixture's two so that every departure case below is in
    // one read.
    const RelatorioExpedicaoDados d = load({9901, 9902, 7002, 7005});
    const RomaneioRelatorio& r = manifest(d, 9901);
    EXPECT_EQ(r.pedido, 2); // neither cancelled nor under review
    // Counts all four representatives on 9901's orders, including those of the cancelled order and
    // the one under review, even though those orders are left out of pedido.
    EXPECT_EQ(r.quantidadeAgente, 4);
    // With more than one representative, the code is 0 and the name is the generic "DIVERSOS".
    EXPECT_EQ(r.codigoRepresentante.toInt(), 0);
    EXPECT_EQ(r.nomeFantasia, QStringLiteral("DIVERSOS"));
    EXPECT_EQ(r.cidadeAgente, QStringLiteral("PRESIDENTE PRUDENTE")); // the lowest code's
    // Only the start of the agents' text is checked: one representative's name and region.
    EXPECT_TRUE(r.agente.startsWith(QStringLiteral("Menezes Representações Comerciais Ltda, Norte Paraná")))
        << r.agente.toStdString();
    // Carrier, driver and first deliverer come from 9901's codes 31, 201 and 202. Its second
    // deliverer is NULL, so that name stays empty.
    EXPECT_EQ(r.transportadora, QStringLiteral("Transportes Rodofrio Paulista Ltda"));
    EXPECT_EQ(r.nomeMotorista, QStringLiteral("José Aparecido da Silva"));
    EXPECT_EQ(r.nomeEntregador1, QStringLiteral("Antônio Marcos Pereira"));
    EXPECT_TRUE(r.nomeEntregador2.isEmpty());
    // Only checks that the user field is filled, whatever its value.
    EXPECT_FALSE(r.usuario.isEmpty());

    // 9902's only order has representative 503, so the manifest takes that code and name instead
    // of the generic one.
    const RomaneioRelatorio& one = manifest(d, 9902);
    EXPECT_EQ(one.codigoRepresentante.toInt(), 503);
    EXPECT_EQ(one.nomeFantasia, QStringLiteral("TRIÂNGULO REPRES."));

    // Departure: the gross weighing; else the latest invoice; else the
    // latest box shipped; else nothing.
    const QDateTime ultimaCaixa =
        testdb::adminScalar(QStringLiteral("SELECT max(l.data_movimentacao) FROM zarlo_ven.item_pedido_lote l "
                                           "JOIN zarlo_ven.item_pedido i USING (sequencial_item_pedido) "
                                           "JOIN zarlo_ven.pedido p USING (sequencial_pedido) "
                                           "WHERE p.sequencial_romaneio = 7002"))
            .toDateTime();
    // 9901 has weighing 9006, so its departure is that weighing's time three days back. 7005 falls
    // to its invoice. 7002 falls to its latest shipped box, read from the database rather than
    // fixed here. 9902 has none of the three and gets a null date-time.
    const QDate today = QDate::currentDate();
    const struct {
        qint64 romaneio;
        QDateTime saida;
    } cases[] = {
        {9901, QDateTime(today.addDays(-3), QTime(15, 20))},
        {7005, QDateTime(today.addDays(-4), QTime(11, 47))},
        {7002, ultimaCaixa},
        {9902, QDateTime()},
    };
    // SCOPED_TRACE names the manifest in any failure from this loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.romaneio);
        EXPECT_EQ(manifest(d, c.romaneio).dataHoraSaida, c.saida);
    }
}

TEST_F(ShippingReportTest, AManifestWithoutRepresentativeIsLeftOutAndNamed)
{
    // 9903's only order has no representative, and neither does 7018, so both drop out and only
    // 9901 remains in the report.
    const RelatorioExpedicaoDados d = load({9903, 9901, 7018});
    ASSERT_EQ(d.romaneios.size(), 1);
    // The left-out numbers come back sorted ascending, whatever order they were asked in.
    EXPECT_EQ(d.semRepresentante, (QList<qint64>{7018, 9903}));

    // With 9902 still left, the document is built, and one singular message names 9903 alone.
    RelatorioExpedicao r = relatorio(QStringLiteral("9903,9902"));
    ASSERT_NE(r.montar({}, {}), nullptr);
    EXPECT_EQ(ui.dialogs.texts(),
              QStringList{
                  QStringLiteral("O romaneio 9903 não tem representante em seus pedidos e ficou fora do relatório.")});

    // Nothing left to print: said, and nothing previewed.
    ui.dialogs.clear();
    // When every manifest drops out, the plural message lists them all, and visualiza opens no
    // print job.
    RelatorioExpedicao none = relatorio(QStringLiteral("9903,7018"));
    none.visualiza({}, {});
    EXPECT_EQ(ui.dialogs.texts(),
              QStringList{QStringLiteral(
                  "Os romaneios 7018, 9903 não têm representante em seus pedidos e ficaram fora do relatório.")});
    EXPECT_TRUE(ui.printing.jobs.isEmpty());
}

TEST_F(ShippingReportTest, FamiliesAndGroupsFilterThroughTheSessionsOwnLists)
{
    // Collects the item numbers of a manifest's lines, in their printed order.
    const auto items = [](const RomaneioRelatorio& r) {
        QList<qint64> out;
        for (const LinhaRelatorio& l : r.linhas)
            out << l.sequencialItemPedido;
        return out;
    };
    // One report object is reused for every montar call below. Each call sets the lists and the
    // filter texts again, so no earlier call leaks into the next.
    RelatorioExpedicao r = relatorio(QStringLiteral("9901"));

    // Families only; blank lines and repeats do not matter.
    auto doc = r.montar({QStringLiteral(" 20 "), QString(), QStringLiteral("20")}, {});
    ASSERT_NE(doc, nullptr);
    // The filter text pairs each family's code with its name.
    EXPECT_EQ(r.textoFamilias(), QStringLiteral("20 - SUÍNOS"));
    EXPECT_EQ(r.textoGrupos(), QStringLiteral("< Todos > "));
    // The three family lines leave a single row.
    EXPECT_EQ(inListRows(8), 1);
    // Reading through the family list keeps 99010101 (product 9901), 99010102 (9902) and 99010203
    // (9904, material 9901). It drops 99010201 (9903, family 10) and 99010202 (product 1001).
    EXPECT_EQ(items(manifest(load({9901}, {true, false, false}), 9901)), (QList<qint64>{99010101, 99010102, 99010203}));

    // A group of those families.
    doc = r.montar({QStringLiteral("20")}, {QStringLiteral("202")});
    EXPECT_EQ(r.textoGrupos(), QStringLiteral("202 - COSTELAS SUÍNAS"));
    // Group 202 keeps only product 9902's line, 99010102. Group 201's products 9901 and 9904 drop
    // out.
    EXPECT_EQ(items(manifest(load({9901}, {true, true, false}), 9901)), QList<qint64>{99010102});

    // The lists belong to this session: another workstation sees none of it.
    {
        // Opened under its own connection name, so the count runs outside the session's
        // connection.
        QSqlDatabase other = testdb::openHostConnection(QStringLiteral("other"));
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM zarlo.clausula_in WHERE chave IN (8, 9)")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 0);
    }
    // Closed after the block, once the query and the database handle that used the connection are
    // gone.
    testdb::closeConnection(QStringLiteral("other"));

    // Groups without families are dropped: every family, every group.
    doc = r.montar({}, {QStringLiteral("202")});
    EXPECT_EQ(r.textoFamilias(), QStringLiteral("< Todas > "));
    EXPECT_EQ(r.textoGrupos(), QStringLiteral("< Todos > "));
    // No rows remain under either key, so the group-only call also removed the families written by
    // the previous call.
    EXPECT_EQ(inListRows(8) + inListRows(9), 0);
    // Dropping the groups raises no dialog.
    EXPECT_TRUE(ui.dialogs.texts().isEmpty());
}

TEST_F(ShippingReportTest, ALineThatIsNotACodeIsRefusedBeforeAnythingRuns)
{
    // Each case holds the manifest text, the family lines, the group lines, and the single dialog
    // expected.
    const struct {
        QString clausula;
        QStringList familias;
        QStringList grupos;
        QString message;
    } cases[] = {
        {QStringLiteral("9901"),
         {QStringLiteral("20"), QStringLiteral("2O")},
         {},
         QStringLiteral("Atenção! \"2O\" não é um código de família. Informe um código por linha.")},
        {QStringLiteral("9901"),
         {QStringLiteral("20")},
         {QStringLiteral("201; DELETE")},
         QStringLiteral("Atenção! \"201; DELETE\" não é um código de grupo. Informe um código por linha.")},
        {QStringLiteral("9901) OR (1=1"),
         {},
         {},
         QStringLiteral("Atenção! \"9901) OR (1=1\" não é um número de romaneio.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        ui.dialogs.clear();
        RelatorioExpedicao r = relatorio(c.clausula);
        // Each bad input is refused with ActionAborted after one warning that quotes the offending
        // line, and before any print job.
        EXPECT_THROW(r.visualiza(c.familias, c.grupos), ActionAborted);
        EXPECT_EQ(ui.dialogs.texts(), QStringList{c.message});
        EXPECT_TRUE(ui.printing.jobs.isEmpty());
    }
    // Before the group lookup: families are required, and must be codes.
    ui.dialogs.clear();
    RelatorioExpedicao r = relatorio(QStringLiteral("9901"));
    // Family lines that are all blank fail with the family warning.
    EXPECT_FALSE(r.prepararGrupos({QString(), QStringLiteral("  ")}));
    EXPECT_EQ(ui.dialogs.texts(), QStringList{QStringLiteral("Atenção! Informe a Família")});
    // Two valid codes pass, and each gets its own row under key 8.
    EXPECT_TRUE(r.prepararGrupos({QStringLiteral("20"), QStringLiteral("10")}));
    EXPECT_EQ(inListRows(8), 2);
}

// What is painted on each page.
QStringList pagesOf(const ReportPages& doc)
{
    // One string per painted page, with lines separated by '\n', which is how the tests split
    // them.
    return paintedText(doc);
}

TEST_F(ShippingReportTest, PagesCarryTheManifestTheFiltersAndTheDriversLines)
{
    // A fixed clock makes the printing time in the footer predictable.
    ui.clock.set(QDateTime(QDate(2024, 3, 15), QTime(17, 5)));
    RelatorioExpedicao r = relatorio(QStringLiteral("9901,9902"));
    // With this flag set, an order that has a remark also prints the arrival and departure time
    // lines.
    r.imprimeLinhasObservacao = true;
    const auto doc = r.montar({}, {});
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->title(), QStringLiteral("Relatório Expedição"));
    const QStringList pages = pagesOf(*doc);
    // Each manifest fits on one page, so two manifests make two pages.
    ASSERT_EQ(pages.size(), 2);

    // Each expected string below is matched against a whole painted line, not a substring.
    const QStringList first = pages.at(0).split(QLatin1Char('\n'));
    for (const QString& expected : {
             QStringLiteral("Expedição - Romaneio: 9901"),
             QStringLiteral("Empresa: (01) Frigorífico Vale do Paranapanema S.A."),
             QStringLiteral("Família: < Todas > "),
             QStringLiteral("Grupo: < Todos > "),
             QStringLiteral("ABC 1D23"),
             QStringLiteral("15:20:00"),
             QStringLiteral("2 - FUNDO"),
             QStringLiteral("5 - PORTA"),
             QStringLiteral("Hora Chegada:     _____:_____:_____"),
             QStringLiteral("Hora Saída:     _____:_____:_____"),
             QStringLiteral("Resumo por Produto"),
             QStringLiteral("Total Caixas"),
             QStringLiteral("Total Peças"),
             QStringLiteral("Total Geral"),
             QStringLiteral("9,00"),    // 7 boxes and 2 pieces
             QStringLiteral("226,500"), // 125 kg and 101.5 kg
             QStringLiteral("Motorista:"),
             QStringLiteral("Placa Veículo"),
             QStringLiteral("TOLVANIC Software"),
             QStringLiteral("15/03/2024 17:05"),
             QStringLiteral("Página 1 de 2"),
         })
        EXPECT_TRUE(first.contains(expected)) << expected.toStdString() << "\n" << pages.at(0).toStdString();
    // The position and its client are printed on the first line of the
    // position only; the order's number on its first line.
    EXPECT_EQ(first.count(QStringLiteral("2 - FUNDO")), 1);
    // Two lines share position 2 and order 990101, yet the client's name and the order number each
    // print once.
    EXPECT_EQ(first.count(QStringLiteral("BOM PREÇO PAULISTA")), 1);
    EXPECT_EQ(first.count(QStringLiteral("990101")), 1);
    // One "(S/LEITOR)" for each of order 990102's two 'B' items.
    EXPECT_EQ(first.count(QStringLiteral("(S/LEITOR)")), 2);
    // The remark of the order that has one; the time lines go with it.
    EXPECT_EQ(first.count(QStringLiteral("Observação:")), 2); // the manifest's and the order's
    // Only order 990101 has a remark, so there is a single pair of time lines.
    EXPECT_EQ(first.count(QStringLiteral("Hora Chegada:     _____:_____:_____")), 1);

    const QStringList second = pages.at(1).split(QLatin1Char('\n'));
    EXPECT_TRUE(second.contains(QStringLiteral("Expedição - Romaneio: 9902")));
    EXPECT_TRUE(second.contains(QStringLiteral("7 - FUNDO")));
    EXPECT_TRUE(second.contains(QStringLiteral("Página 2 de 2")));
    EXPECT_FALSE(second.contains(QStringLiteral("Hora Chegada:     _____:_____:_____"))); // no remark

    // Without the tick, no time lines.
    r.imprimeLinhasObservacao = false;
    // Each montar call lays out a new document, which picks up the cleared flag.
    EXPECT_FALSE(pagesOf(*r.montar({}, {})).first().contains(QStringLiteral("Hora Chegada")));
}

TEST_F(ShippingReportTest, CriteriaArePrintedWhenAskedWithTheColumnsOfTheirKind)
{
    // Demo manifest 7004 has shipping criteria, but they are printed only when imprimeCriterio is
    // set.
    RelatorioExpedicao r = relatorio(QStringLiteral("7004"));
    EXPECT_FALSE(pagesOf(*r.montar({}, {})).join(QLatin1Char('\n')).contains(QStringLiteral("Critérios")));

    r.imprimeCriterio = true;
    const QStringList text = pagesOf(*r.montar({}, {})).join(QLatin1Char('\n')).split(QLatin1Char('\n'));
    // The heading must occur exactly twice in the whole text.
    EXPECT_EQ(text.count(QStringLiteral("Critérios de Expedição")), 2);
    for (const QString& expected :
         {QStringLiteral("Qualidade"), QStringLiteral("Classificação"), QStringLiteral("ACABAMENTO UNIFORME"),
          QStringLiteral("NOVILHO PRECOCE"), QStringLiteral("Data Inicial"), QStringLiteral("Data Final"),
          QDate::currentDate().addDays(-12).toString(QStringLiteral("dd/MM/yyyy"))})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    // The lot-number column is not printed for these criteria.
    EXPECT_FALSE(text.contains(QStringLiteral("Número do Lote")));
}

TEST(ShippingReportLayout, ALongManifestRunsOnWithItsTitlesOnEveryPage)
{
    // Built in memory without the database: 150 lines of one manifest, with a new order and
    // position every 10 lines, giving 15 positions.
    RelatorioExpedicaoDados d;
    RomaneioRelatorio r;
    r.sequencialRomaneio = 4242;
    for (int i = 0; i < 150; ++i) {
        LinhaRelatorio l;
        l.sequencialPedido = 100 + i / 10;
        l.ordemCarregamento = i / 10;
        l.descricaoOrdemCarregamento = QStringLiteral("POSIÇÃO %1").arg(i / 10);
        l.codigoProduto = QString::number(1000 + i);
        // Every seventh description is too long for one line of its column, so line heights vary.
        l.descricaoProduto = i % 7 == 0 ? QStringLiteral("DESCRIÇÃO MUITO LONGA DE UM PRODUTO QUE NÃO CABE EM UMA "
                                                         "LINHA SÓ DA COLUNA")
                                        : QStringLiteral("PRODUTO");
        l.quantidade = i;
        l.peso = i * 1.5;
        r.linhas << l;
    }
    ProdutoResumo p;
    p.codigoProduto = QStringLiteral("1000");
    p.quantidade = 150;
    p.peso = 100;
    // A one-product box summary; the last page must end with the totals.
    r.caixas.produtos << p;
    d.romaneios << r;

    // A default header; only the lines and summary matter here.
    const auto doc = montarRelatorioExpedicao(d, CabecalhoRelatorio{});
    const QStringList pages = paintedText(*doc);
    // 150 lines must spill onto at least three pages.
    ASSERT_GE(pages.size(), 3);
    QStringList seen;
    int positions = 0;
    for (int i = 0; i < pages.size(); ++i) {
        const QStringList page = pages.at(i).split(QLatin1Char('\n'));
        // Each position once, and again at the top of a page it runs on to.
        const qsizetype onPage =
            std::count_if(page.begin(), page.end(), [](const QString& t) { return t.startsWith(u"POSIÇÃO "); });
        // Every page except the last shows at least one position, because a position carried over
        // is printed again at the top of the next page.
        EXPECT_GE(onPage, i + 1 < pages.size() ? 1 : 0) << i;
        positions += int(onPage);
        EXPECT_TRUE(page.contains(QStringLiteral("Expedição - Romaneio: 4242"))) << i;
        EXPECT_TRUE(page.contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(pages.size()))) << i;
        // The titles again at the top of every page the lines run on to.
        EXPECT_EQ(page.count(QStringLiteral("Carreg.")), i + 1 < pages.size() ? 1 : int(page.size() > 0)) << i;
        for (const QString& t : page) {
            // Product codes run from 1000 to 1149, so a four-character line starting with '1' is
            // taken as one of them.
            if (t.startsWith(QLatin1Char('1')) && t.size() == 4)
                seen << t;
        }
    }
    // 15 distinct positions, plus at most one repeat for each page break. With 3 pages, that is
    // between 15 and 17.
    EXPECT_GE(positions, 15);
    EXPECT_LE(positions, 15 + pages.size() - 1);
    // Every line once, none lost at a page break.
    for (int i = 0; i < 150; ++i)
        EXPECT_TRUE(seen.contains(QString::number(1000 + i))) << i;
    // The grand total goes after the last line.
    EXPECT_TRUE(pages.last().contains(QStringLiteral("Total Geral")));
}

} // namespace
