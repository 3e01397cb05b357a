// The box reading's checks on the demo plant: an accepted box, the refusals
// (by their text, font and style, and by what they leave in the database:
// nothing), a label read twice, the shelves, the transactions a reading runs
// in, what an accepted label costs and the screen end to end.

#include "BoxReadingFixture.h"
#include "DateFormat.h"
#include "StatementTrace.h"
#include "TF_ExpedicaoNovoDetalhe.h"

#include <QApplication>
#include <QLabel>

#include <cstdio>
#include <cstdlib>

namespace {

// --- An accepted box ---

TEST_F(BoxReadingTest, APlantBoxIsShippedOnItsItemWithTheBoxAndTheItemKeptUpToDate)
{
    const Box box = makeBox(1001, 20.4);
    const int before = detail->contador_caixas;
    read(box.numero);
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errorsSeen.isEmpty()) << errorsSeen.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(detail->gravou);
    EXPECT_FALSE(detail->vErro);
    EXPECT_EQ(detail->contador_caixas, before + 1);
    EXPECT_TRUE(detail->CodBarra.isEmpty());

    // The label, the box and the item as the database keeps them.
    const QString label = QStringLiteral(
        "SELECT sequencial_item_pedido || '|' || id_lote || '|' || peso || '|' || quantidade || '|' || "
        "       sequencial_produto || '|' || codigo_almoxarifado || '|' || importado || '|' || "
        "       (data_producao = current_date - 3) || '|' || (data_movimentacao > now() - interval '1 minute') "
        "  FROM zarlo_ven.item_pedido_lote WHERE numero_caixa = '%1'");
    EXPECT_EQ(testdb::adminScalar(label.arg(box.numero)).toString(),
              QStringLiteral("79010103|%1|20.400|1.00|1001|10|0|true|true").arg(box.numero));
    EXPECT_EQ(testdb::adminScalar(QStringLiteral("SELECT expedido || '|' || (id_item_pedido_lote IS NOT NULL) FROM "
                                                 "zarlo_pcp.lote_entrada WHERE id_lote_entrada = %1")
                                      .arg(box.id))
                  .toString(),
              QStringLiteral("1|true"));
    EXPECT_EQ(itemValue(79010103, "quantidade_expedido").toDouble(), 1);
    EXPECT_DOUBLE_EQ(itemValue(79010103, "quantidade_peso").toDouble(), 20.4);
    EXPECT_EQ(itemValue(79010103, "expedido").toInt(), 0);

    // The screen: the item shows its box, the order is still the current one.
    EXPECT_EQ(detail->Q_Pedidos.value(QStringLiteral("sequencial_pedido")).toLongLong(), 790101);
    ASSERT_TRUE(detail->Q_Itens.locate(QStringLiteral("sequencial_item_pedido"), 79010103));
    EXPECT_EQ(detail->Q_Itens.value(QStringLiteral("pesado")).toDouble(), 1);
    EXPECT_EQ(detail->Q_Itens.value(QStringLiteral("tem_item_lote")).toInt(), 1);
    EXPECT_TRUE(detail->controls.visible(QStringLiteral("pnlEtiquetaExpedida")));
    EXPECT_FALSE(db.inTransaction());
}

// --- Refusals ---

TEST_F(BoxReadingTest, ARefusedBoxShowsItsMessageAndWritesNothing)
{
    // Extra rows a case needs, made before its box is read.
    testdb::adminExec(QStringLiteral(
        "INSERT INTO zarlo_mat.camara (id_camara, descricao) VALUES (9401, 'CÂMARA 09 - NÃO DISPONÍVEL PARA VENDA') "
        "  ON CONFLICT DO NOTHING;"
        "INSERT INTO zarlo_mat.endereco_almoxarifado (id_endereco_almoxarifado, codigo_almoxarifado, descricao, "
        "id_camara) "
        "  VALUES (9401, 10, 'RUA Z - BLOQUEADA', 9401) ON CONFLICT DO NOTHING;"
        "INSERT INTO zarlo_pcp.parametro_lote (id_parametro_lote, numero_lote, descricao, codigo_empresa, "
        "  sobra_producao, permiti_expedir_sobra) VALUES (9801, 98, 'SOBRA', 1, 1, 0) ON CONFLICT DO NOTHING;"
        "INSERT INTO zarlo_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa, terceiros, devolucao, ativo) "
        "  VALUES (91, 'TERCEIRO ARMAZÉM', 1, 1, 0, 1), (92, 'OUTRA EMPRESA', 2, 0, 0, 1) ON CONFLICT DO NOTHING;"));

    struct Case {
        const char* name;
        qint64 produto;
        double peso;
        QString extra;
        QString setup; // @ID = the box id, @NUMERO = its number
        QString message;
        int font;
        bool multiLine;
    };
    const QString semHistorico = QStringLiteral("bloqueado = 1");
    const Case cases[] = {
        {"chamber not for sale",
         1001,
         20,
         QStringLiteral("id_endereco_almoxarifado = 9401"),
         {},
         QStringLiteral("Esta etiqueta não pode ser expedida, pois está endereçada em uma câmara marcada como "
                        "\"Não disponível para venda\". Verifique Cadastro de Camara!"),
         18,
         true},
        {"not released by production",
         1001,
         20,
         QStringLiteral("liberado = 0"),
         {},
         QStringLiteral("Esta etiqueta não pode ser expedida, pois não atingiu o tempo de liberação para venda "
                        "(Bloqueio Produção). Verifique o cadastro de produtos, aba Informações "
                        "Complementares/Produção!"),
         18,
         true},
        {"hook rack",
         1001,
         20,
         QStringLiteral("id_gancheira = 55"),
         {},
         QStringLiteral("Esta etiqueta pertence a uma gancheira, desmonte a mesma ou informe a etiqueta da gancheira!"),
         12,
         false},
        {"third-party warehouse",
         1001,
         20,
         QStringLiteral("codigo_almoxarifado = 91"),
         {},
         QStringLiteral("\r\rAtenção! Etiqueta pertence ao Almoxarifado de Terceiro 91-TERCEIRO ARMAZÉM Utilize "
                        "Categoria de Pedido configurada como \"Retorno Beneficiamento para Terceiros\""),
         16,
         true},
        {"other company's warehouse",
         1001,
         20,
         QStringLiteral("codigo_almoxarifado = 92"),
         {},
         QStringLiteral("A caixa não pode ser expedida! Pertence ao Almoxarifado 92-OUTRA EMPRESA da empresa 2 !"),
         10,
         false},
        {"laboratory analysis pending",
         1001,
         20,
         {},
         QStringLiteral(
             "INSERT INTO zarlo_pcp.tabela_pcp (id_tabela_pcp, origem) VALUES (9951, 'D');"
             "INSERT INTO zarlo_ven.invoice (id_invoice, id_ordem_venda) VALUES (9951, 8001);"
             "INSERT INTO zarlo_ven.container (id_container, sequencial_pedido, id_invoice) "
             "  VALUES (9951, 790101, 9951);"
             "INSERT INTO zarlo_pcp.analise_tipo (id_analise_tipo, descricao) VALUES (9951, 'MICROBIOLÓGICA');"
             "INSERT INTO zarlo_pcp.analise_tipo_destino (id_analise_tipo, id_destino_abate) VALUES (9951, 1);"
             "INSERT INTO zarlo_pcp.analise_laboratorial (id_analise_laboratorial, id_analise_tipo, resultado) "
             "  VALUES (9951, 9951, 'P');"
             "INSERT INTO zarlo_pcp.analise_laboratorial_op (id_analise_laboratorial, id_tabela_pcp) "
             "  VALUES (9951, 9951);"
             "UPDATE zarlo_pcp.lote_entrada SET id_tabela_pcp = 9951 WHERE id_lote_entrada = @ID"),
         QStringLiteral("A caixa não pode ser expedida! A OP 9951 está em processo de Análise Laboratorial "
                        "[MICROBIOLÓGICA] para o destino UNIÃO EUROPEIA !"),
         14,
         true},
        {"leftover",
         1001,
         20,
         QStringLiteral("id_parametro_lote = 9801"),
         {},
         QStringLiteral(
             "Não é possível expedir este produto, ele foi produzido como \"Sobra de Produção\", só pode ser "
             "lido na Entrada da Desossa!"),
         20,
         true},
        {"cancelled",
         1001,
         20,
         QStringLiteral("cancelado = 1"),
         {},
         QStringLiteral(
             "Esta etiqueta está cancelada no sistema. Será necessário fazer o reprocessamento desta caixa!"),
         20,
         true},
        {"blocked by production",
         1001,
         20,
         semHistorico,
         {},
         QStringLiteral("Operação não permitida! Esse produto foi bloqueado pelo processo de Bloqueio Produção! "
                        "Verifique!"),
         20,
         true},
        {"blocked by a sector", 1001, 20, semHistorico,
         QStringLiteral("INSERT INTO zarlo_pcp.hist_bloqueio_lote_entrada (id_lote_entrada, data_operacao, bloqueado, "
                        "id_setor, id_motivo) VALUES (@ID, now() - interval '2 days', 0, 1, 1), "
                        "(@ID, now() - interval '1 day', 1, 7, 12)"),
         QStringLiteral(
             "Operação não permitida! Esse produto foi bloqueado pelo Setor: 7! Pelo motivo: 12! Verifique!"),
         20, true},
        {"weightless", 1001, 0, {}, {}, QStringLiteral("Peso do produto deve ser maior que zero !"), 26, false},
        {"made today",
         1001,
         20,
         QStringLiteral("data_producao = current_date, data_impressa = current_date"),
         {},
         QStringLiteral("Não carregar produtos produzidos hoje !"),
         28,
         false},
        {"open return",
         1001,
         20,
         {},
         QStringLiteral("INSERT INTO zarlo_ven.lote_devolucao (id_lote_devolucao) VALUES (@ID);"
                        "INSERT INTO zarlo_ven.item_lote_devolucao (id_item_lote_devolucao, id_lote_devolucao) "
                        "VALUES (@ID, @ID);"
                        "UPDATE zarlo_pcp.lote_entrada SET id_item_lote_devolucao = @ID, liberado = 0 "
                        "WHERE id_lote_entrada = @ID"),
         QStringLiteral("Operação não permitida! Esta etiqueta é de origem \"Devolução\" e a mesma encontra-se em "
                        "aberto! É necessário concluir a Devolução para efetuar a saida desta etiqueta!"),
         20,
         true},
        {"sales order of its own",
         1001,
         20,
         QStringLiteral("id_ordem_venda = 8001"),
         {},
         QStringLiteral("Etiqueta não pode ser expedida pois pertence a Ordem de Venda 8001"),
         20,
         true},
        {"product not in the order",
         1012,
         12,
         {},
         {},
         QStringLiteral("O produto 300101 - FÍGADO BOVINO CONGELADO não Pertence a este Pedido"),
         19,
         true},
        {"already on this order",
         1001,
         20,
         {},
         QStringLiteral("INSERT INTO zarlo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, id_lote, "
                        "peso, numero_caixa, quantidade) VALUES (nextval('zarlo_ven.sq_item_pedido_lote'), 79010101, "
                        "'@NUMERO', 20, '@NUMERO', 1)"),
         QStringLiteral("Este produto já foi expedido no Pedido: 790101 !"),
         12,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Box box = makeBox(c.produto, c.peso, c.extra);
        if (!c.setup.isEmpty())
            testdb::adminExec(QString(c.setup)
                                  .replace(QStringLiteral("@ID"), QString::number(box.id))
                                  .replace(QStringLiteral("@NUMERO"), box.numero));
        const QString antes = footprint();
        ui.dialogs.clear();
        read(box.numero);
        EXPECT_EQ(prompts(),
                  QStringList{QStringLiteral("%1 @%2%3").arg(c.message).arg(c.font).arg(c.multiLine ? " text" : "")});
        EXPECT_TRUE(errorsSeen.isEmpty()) << errorsSeen.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(detail->gravou);
        EXPECT_TRUE(detail->vErro);
        EXPECT_EQ(footprint(), antes);
        EXPECT_FALSE(db.inTransaction());
    }
}

TEST_F(BoxReadingTest, AnOrderNotClosedForEditingOrWithAStoppageIsHandledFirst)
{
    // An open stoppage ends with the next label read, even a refused one.
    testdb::adminExec(QStringLiteral(
        "INSERT INTO zarlo_pcp.motivo_paralisacao (id_motivo_paralisacao, descricao_motivo) VALUES (9501, 'CHUVA') "
        "  ON CONFLICT DO NOTHING;"
        "INSERT INTO zarlo_pcp.paralisacao (id_paralisacao, id_motivo_paralisacao, sequencial_romaneio, data_inicial) "
        "VALUES (9501, 9501, 7001, now() - interval '1 hour');"
        "UPDATE zarlo_ven.pedido SET fechado = 0 WHERE sequencial_pedido = 790101"));
    const QDateTime agora = QDateTime(QDate::currentDate(), QTime(11, 30, 0));
    ui.clock.set(agora);
    const Box box = makeBox(1001, 20);
    read(box.numero);
    EXPECT_EQ(prompts(),
              QStringList{QStringLiteral("Atenção o pedido não esta fechado, varifique o Cadastro do Pedido! @14")});
    EXPECT_EQ(labelsOf(box.numero), 0);
    // The order's check comes before the stoppage's: it is still open.
    EXPECT_TRUE(
        testdb::adminScalar(QStringLiteral("SELECT data_final FROM zarlo_pcp.paralisacao WHERE id_paralisacao = 9501"))
            .isNull());

    testdb::adminExec(QStringLiteral("UPDATE zarlo_ven.pedido SET fechado = 1 WHERE sequencial_pedido = 790101"));
    ui.dialogs.clear();
    const Box blocked = makeBox(1001, 20, QStringLiteral("cancelado = 1"));
    read(blocked.numero);
    EXPECT_EQ(prompts().size(), 1);
    // It ends at the server's time, whatever the workstation's clock says.
    const QDateTime fim =
        testdb::adminScalar(QStringLiteral("SELECT data_final FROM zarlo_pcp.paralisacao WHERE id_paralisacao = 9501"))
            .toDateTime();
    const QDateTime servidor = testdb::adminScalar(QStringLiteral("SELECT LOCALTIMESTAMP(0)")).toDateTime();
    EXPECT_LE(std::abs(fim.secsTo(servidor)), 5) << fim.toString(Qt::ISODate).toStdString();
}

// --- Already shipped ---

TEST_F(BoxReadingTest, TheSameLabelReadTwiceIsSilentForTenSecondsThenNamesItsShipment)
{
    const Box box = makeBox(1001, 20);
    read(box.numero);
    ASSERT_TRUE(detail->gravou);
    const QDateTime quando =
        testdb::adminScalar(
            QStringLiteral("SELECT data_movimentacao FROM zarlo_ven.item_pedido_lote WHERE numero_caixa = '%1'")
                .arg(box.numero))
            .toDateTime();
    const QString antes = footprint();

    struct Case {
        int segundos;
        bool mensagem;
    } cases[] = {{0, false}, {10, false}, {11, true}, {3600, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.segundos);
        ui.dialogs.clear();
        ui.clock.set(quando.addSecs(c.segundos));
        read(box.numero);
        const QStringList expected =
            c.mensagem ? QStringList{QStringLiteral(
                                         "Este produto já foi expedido no Pedido: 790101, Romaneio: 7001 em: %1! @12")
                                         .arg(datefmt::dateTime(quando))}
                       : QStringList{};
        EXPECT_EQ(prompts(), expected);
        EXPECT_TRUE(detail->vErro);
        EXPECT_FALSE(detail->gravou);
        EXPECT_EQ(footprint(), antes);
    }
}

TEST_F(BoxReadingTest, ABoxConsumedByAProductReceptionNamesTheRequisition)
{
    const Box box = makeBox(1001, 20);
    read(box.numero);
    ASSERT_TRUE(detail->gravou);
    testdb::adminExec(QStringLiteral("INSERT INTO zarlo_ven.requisicao_produto (numero_caixa, documento, data) "
                                     "VALUES ('%1', 'REQ-7731', DATE '2024-05-06')")
                          .arg(box.numero));
    ui.dialogs.clear();
    read(box.numero);
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("Esta Etiqueta foi consumida na Recepção de Produto Documento : "
                                                    "REQ-7731 Data: 06/05/2024! @12")});
}

// --- Shelves ---

TEST_F(BoxReadingTest, TheOldestBoxOnTheShelvesLeavesFirst)
{
    const Box velha =
        makeBox(1001, 20, QStringLiteral("data_validade = current_date + 40"), QStringLiteral("79100000001"));
    const Box igual =
        makeBox(1001, 20, QStringLiteral("data_validade = current_date + 50"), QStringLiteral("79100000002"));
    const Box gemea =
        makeBox(1001, 20, QStringLiteral("data_validade = current_date + 50"), QStringLiteral("79100000003"));
    testdb::adminExec(QStringLiteral("INSERT INTO zarlo_pcp.item_prateleira (id_item_prateleira, id_prateleira, "
                                     "id_lote_entrada, nivel, posicao) VALUES (93011, 9301, %1, 'N1', '01'), "
                                     "(93012, 9301, %2, 'N1', '02'), (93013, 9301, %3, 'N2', '01')")
                          .arg(velha.id)
                          .arg(igual.id)
                          .arg(gemea.id));

    // A box with a later validity than one on the shelves is refused.
    read(igual.numero);
    EXPECT_EQ(prompts(),
              QStringList{QStringLiteral("Esta Etiqueta não pode ser expedida porque existe caixa com data de "
                                         "validade menor.\r\n\r\nVerifique a caixa 79100000001 em C1/P2/N1/01 ! "
                                         "@20 text")});
    EXPECT_EQ(labelsOf(igual.numero), 0);

    // The oldest box ships and frees its slot.
    ui.dialogs.clear();
    read(velha.numero);
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(
        testdb::adminScalar(QStringLiteral("SELECT (i.id_lote_entrada IS NULL) || '|' || l.id_item_prateleira "
                                           "  FROM zarlo_pcp.item_prateleira i, zarlo_ven.item_pedido_lote l "
                                           " WHERE i.id_item_prateleira = 93011 AND l.numero_caixa = '79100000001'"))
            .toString(),
        QStringLiteral("true|93011"));

    // Of two boxes of the same validity, the other one was made before:
    // said, and the box ships.
    ui.dialogs.clear();
    read(gemea.numero);
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("A caixa 79100000002 em C1/P2/N1/02 foi produzida anteriormente. "
                                                    "Verifique! @14")});
    EXPECT_EQ(labelsOf(gemea.numero), 1);
}

// --- Transactions ---

TEST_F(BoxReadingTest, ReadingsInsideAUnitCommitOnlyWithTheUnit)
{
    const Box a = makeBox(1001, 20);
    const Box b = makeBox(1001, 21);
    {
        ReadingUnit unit(*reading);
        read(a.numero);
        read(b.numero);
        EXPECT_TRUE(detail->gravou);
        EXPECT_TRUE(db.inTransaction());
        // Nothing is seen outside the unit before it commits.
        EXPECT_EQ(labelsOf(a.numero) + labelsOf(b.numero), 0);
        unit.commit();
    }
    EXPECT_EQ(labelsOf(a.numero) + labelsOf(b.numero), 2);

    // A unit left without commit takes its readings back.
    const Box c = makeBox(1001, 20);
    {
        ReadingUnit unit(*reading);
        read(c.numero);
        EXPECT_TRUE(detail->gravou);
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(labelsOf(c.numero), 0);
    EXPECT_EQ(testdb::adminScalar(
                  QStringLiteral("SELECT expedido FROM zarlo_pcp.lote_entrada WHERE id_lote_entrada = %1").arg(c.id))
                  .toInt(),
              0);
}

TEST_F(BoxReadingTest, AnErrorOrALostConnectionMidReadingLeavesNothingAndTheNextReadingWorks)
{
    // The item's totals fail to update: the label written before in the same
    // call goes with them.
    {
        testdb::SchemaChange falha(
            QStringLiteral("CREATE FUNCTION zarlo_ven.teste_falha() RETURNS trigger LANGUAGE plpgsql AS "
                           "$$ BEGIN RAISE EXCEPTION 'falha simulada'; END $$;"
                           "CREATE TRIGGER teste_falha BEFORE UPDATE ON zarlo_ven.item_pedido FOR EACH ROW "
                           "EXECUTE FUNCTION zarlo_ven.teste_falha()"),
            QStringLiteral("DROP TRIGGER teste_falha ON zarlo_ven.item_pedido; DROP FUNCTION zarlo_ven.teste_falha()"));
        const Box box = makeBox(1001, 20);
        const QString antes = footprint();
        read(box.numero);
        ASSERT_EQ(errorsSeen.size(), 1);
        EXPECT_TRUE(errorsSeen.at(0).contains(QStringLiteral("falha simulada")));
        EXPECT_EQ(footprint(), antes);
        EXPECT_FALSE(detail->gravou);
        EXPECT_TRUE(detail->CodBarra.isEmpty());
        EXPECT_FALSE(db.inTransaction());
    }
    errorsSeen.clear();
    const Box depois = makeBox(1001, 20);
    read(depois.numero);
    EXPECT_TRUE(errorsSeen.isEmpty()) << errorsSeen.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(labelsOf(depois.numero), 1);

    // The connection is lost while the label is being written.
    {
        testdb::SchemaChange queda(
            QStringLiteral("CREATE FUNCTION zarlo_ven.teste_queda() RETURNS trigger LANGUAGE plpgsql AS "
                           "$$ BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $$;"
                           "CREATE TRIGGER teste_queda BEFORE INSERT ON zarlo_ven.item_pedido_lote FOR EACH ROW "
                           "EXECUTE FUNCTION zarlo_ven.teste_queda()"),
            QStringLiteral(
                "DROP TRIGGER teste_queda ON zarlo_ven.item_pedido_lote; DROP FUNCTION zarlo_ven.teste_queda()"));
        const Box box = makeBox(1001, 20);
        const QString antes = footprint();
        errorsSeen.clear();
        read(box.numero);
        EXPECT_EQ(errorsSeen.size(), 1);
        EXPECT_EQ(footprint(), antes);
        EXPECT_FALSE(detail->gravou);
        EXPECT_TRUE(detail->CodBarra.isEmpty());
    }
    // The host connects again and shows the screen again; it reads on.
    errorsSeen.clear();
    db.detach();
    testdb::closeConnection(QStringLiteral("host"));
    testdb::openHostConnection(QStringLiteral("host"));
    db.attach(QStringLiteral("host"));
    openManifest();
    const Box ultima = makeBox(1001, 20);
    read(ultima.numero);
    EXPECT_TRUE(errorsSeen.isEmpty()) << errorsSeen.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(labelsOf(ultima.numero), 1);
}

// --- What an accepted label costs ---

TEST_F(BoxReadingTest, ACommonLabelTakesAtMostTwentyStatementsWithTheRefresh)
{
    // As on the dock: the screen's grids follow the datasets.
    ASSERT_TRUE(list.Q_Romaneio.locate(QStringLiteral("sequencial_romaneio"), 7001));
    TF_ExpedicaoNovoDetalhe screen(list);
    screen.show();
    QApplication::processEvents();
    ShippingDetail& d = screen.detail();
    ASSERT_TRUE(d.Q_Pedidos.locate(QStringLiteral("sequencial_pedido"), 790101));
    ASSERT_TRUE(d.Q_Itens.locate(QStringLiteral("sequencial_item_pedido"), 79010103));
    const Box warmUp = makeBox(1001, 20);
    screen.EditCodBarra->setText(warmUp.numero);
    screen.EditCodBarraExit();
    ASSERT_EQ(labelsOf(warmUp.numero), 1);

    const Box box = makeBox(1001, 20.7);
    QStringList statements;
    {
        StatementTrace trace(db);
        screen.EditCodBarra->setText(box.numero);
        screen.EditCodBarraExit();
        statements = trace.statements();
    }
    EXPECT_EQ(labelsOf(box.numero), 1);
    EXPECT_LE(statements.size(), 20) << statements.join(QLatin1Char('\n')).toStdString();
    std::printf("[ statements of an accepted label: %d ]\n", int(statements.size()));
}

// --- End to end on the screen ---

TEST_F(BoxReadingTest, ACodeTypedIntoTheBarcodeFieldShipsTheBoxAndTheScreenFollows)
{
    ASSERT_TRUE(list.Q_Romaneio.locate(QStringLiteral("sequencial_romaneio"), 7001));
    TF_ExpedicaoNovoDetalhe screen(list);
    screen.show();
    QApplication::processEvents();
    ShippingDetail& d = screen.detail();
    ASSERT_TRUE(d.Q_Pedidos.locate(QStringLiteral("sequencial_pedido"), 790101));
    ASSERT_TRUE(d.Q_Itens.locate(QStringLiteral("sequencial_item_pedido"), 79010103));
    const QString pesoAntes = screen.LabelRomaneioPeso->text();
    ui.dialogs.clear();

    const Box box = makeBox(1001, 19.85);
    screen.EditCodBarra->setFocus();
    QTest::keyClicks(screen.EditCodBarra, box.numero);
    QTest::keyClick(screen.EditCodBarra, Qt::Key_Return);
    QApplication::processEvents();

    EXPECT_TRUE(ui.dialogs.prompts().isEmpty());
    EXPECT_TRUE(errorsSeen.isEmpty()) << errorsSeen.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(labelsOf(box.numero), 1);
    EXPECT_EQ(screen.LabelContador->text(), QStringLiteral("000001"));
    EXPECT_TRUE(screen.EditCodBarra->text().isEmpty());
    EXPECT_TRUE(screen.pnlEtiquetaExpedida->isVisible());
    EXPECT_NE(screen.LabelRomaneioPeso->text(), pesoAntes);
    EXPECT_GE(ui.sounds.beeps, 1);
    ASSERT_TRUE(d.Q_Itens.locate(QStringLiteral("sequencial_item_pedido"), 79010103));
    EXPECT_EQ(d.Q_Itens.value(QStringLiteral("pesado")).toInt(), 1);
}

} // namespace
