// The box reading's checks on the demo plant: an accepted box, the refusals
// (by their text, font and style, and by what they leave in the database:
// nothing), a label read twice, the shelves, the transactions a reading runs
// in, what an accepted label costs and the screen end to end.

#include "BoxChecks.h"
#include "BoxReadingFixture.h"
#include "DateFormat.h"
#include "DetailControls.h"
#include "StatementTrace.h"
#include "TF_ExpedicaoNovoDetalhe.h"

#include <QApplication>
#include <QLabel>
#include <QSqlQuery>
#include <QSqlRecord>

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
    EXPECT_TRUE(detail->ultimaLeitura().gravou());
    EXPECT_FALSE(detail->ultimaLeitura().erro());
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
        EXPECT_FALSE(detail->ultimaLeitura().gravou());
        EXPECT_TRUE(detail->ultimaLeitura().erro());
        EXPECT_EQ(footprint(), antes);
        EXPECT_FALSE(db.inTransaction());
    }
}

TEST_F(BoxReadingTest, ARefusalBeforeTheBoxReadingEndsTheReadingAsEveryRefusalDoes)
{
    // A station that reads its scale from a file: every refused label stops
    // the scale until the operator switches it on again.
    list.arquivo_balanca = QStringLiteral("/tmp/peso-balanca.txt");
    detail->leConfiguracao();
    const Box anterior = makeBox(1001, 20);
    read(anterior.numero);
    ASSERT_TRUE(detail->ultimaLeitura().gravou());

    struct Case {
        const char* name;
        QString code;
        QString prompt;
    };
    const Case cases[] = {
        {"a code no layout describes", QString(121, QLatin1Char('7')),
         QStringLiteral("É necessário parametrizar o Código de Barras no Parâmetros de Código de Barra !\rChave: "
                        "121\rCampo: NUMERO_CAIXA @19 text")},
        {"a product the order does not have", makeBox(1012, 12).numero,
         QStringLiteral("O produto 300101 - FÍGADO BOVINO CONGELADO não Pertence a este Pedido @19 text")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        detail->controls.setEnabled(QStringLiteral("b_Liga"), true);
        detail->controls.setChecked(QStringLiteral("b_Liga"), true);
        ui.dialogs.clear();
        const QString antes = footprint();
        read(c.code);
        EXPECT_EQ(prompts(), QStringList{c.prompt});
        // Nothing says this reading recorded what the one before did.
        EXPECT_FALSE(detail->ultimaLeitura().gravou());
        EXPECT_TRUE(detail->ultimaLeitura().erro());
        EXPECT_FALSE(detail->controls.checked(QStringLiteral("b_Liga")));
        EXPECT_FALSE(detail->controls.enabled(QStringLiteral("b_Liga")));
        EXPECT_EQ(footprint(), antes);
    }
}

TEST_F(BoxReadingTest, ACodeForAReadingThisScreenHasNotIsRefusedSayingSoAndAConnectedRouteReadsIt)
{
    testdb::SchemaChange rastreabilidade(
        QStringLiteral("UPDATE zarlo_ven.parametros SET utiliza_etiqueta_rast = 1 WHERE codigo_empresa = 1"),
        QStringLiteral("UPDATE zarlo_ven.parametros SET utiliza_etiqueta_rast = 0 WHERE codigo_empresa = 1"));
    detail->leConfiguracao();
    detail->controls.setChecked(ctl::rbEmbarqueLeitor, false);
    detail->controls.setChecked(ctl::rbEmbarqueBalanca, true);

    // A hook rack read at the scale, and a pallet: nobody connected them.
    read(QStringLiteral("G4711"));
    read(QStringLiteral("P00000000009001"));
    EXPECT_EQ(prompts(), (QStringList{QStringLiteral("A leitura de Gancheiras não está disponível nesta tela!\rA "
                                                     "etiqueta G4711 não foi lida. @20 text"),
                                      QStringLiteral("A leitura de Pallets não está disponível nesta tela!\rA "
                                                     "etiqueta P00000000009001 não foi lida. @20 text")}));
    EXPECT_EQ(detail->ultimaLeitura().rota(), std::nullopt);

    // Connected in the one table, the route reads the code with the
    // reading's context, and its outcome is applied as any reading's.
    QStringList lidos;
    detail->rotas.connect(Route::HookRack, [&](const ReadingContext& c, const BoxReadingState&) {
        lidos << c.codigo + QLatin1Char(' ') + (c.balanca() ? QStringLiteral("balança") : QStringLiteral("leitor"));
        return std::optional<ReadingOutcome>(
            ReadingOutcome::refused({QStringLiteral("Gancheira vazia!"), 22, false, std::nullopt}));
    });
    ui.dialogs.clear();
    read(QStringLiteral("G4711"));
    EXPECT_EQ(lidos, QStringList{QStringLiteral("G4711 balança")});
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("Gancheira vazia! @22")});
    EXPECT_EQ(detail->ultimaLeitura().rota(), Route::HookRack);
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

// --- At the scale ---

TEST_F(BoxReadingTest, AtTheScaleTheSelectedProductionLineGivesTheWarehouseOfALabelWithoutABox)
{
    // Two hanging-meat lines of different rooms; the second is the
    // company's default. The user's own lines are put aside first.
    const QString usuario = testdb::loginRole().toUpper();
    testdb::SchemaChange linhas(
        QStringLiteral("CREATE TABLE public.linhas_do_usuario AS SELECT * FROM zarlo_pcp.usuario_linha_producao "
                       " WHERE usuario = '%1';"
                       "DELETE FROM zarlo_pcp.usuario_linha_producao WHERE usuario = '%1';"
                       "UPDATE zarlo_pcp.linha_producao SET padrao = 0 WHERE id_linha_producao = 1;"
                       "UPDATE zarlo_pcp.linha_producao SET padrao = 1, codigo_almoxarifado_producao = 10 "
                       " WHERE id_linha_producao = 2;"
                       "UPDATE zarlo_ven.parametros SET utiliza_etiqueta_rast = 0 WHERE codigo_empresa = 1;")
            .arg(usuario),
        QStringLiteral("DELETE FROM zarlo_pcp.usuario_linha_producao WHERE usuario = '%1';"
                       "INSERT INTO zarlo_pcp.usuario_linha_producao SELECT * FROM public.linhas_do_usuario;"
                       "DROP TABLE public.linhas_do_usuario;"
                       "UPDATE zarlo_pcp.linha_producao SET padrao = 1 WHERE id_linha_producao = 1;"
                       "UPDATE zarlo_pcp.linha_producao SET padrao = 0, codigo_almoxarifado_producao = 11 "
                       " WHERE id_linha_producao = 2;")
            .arg(usuario));
    const auto openAtTheScale = [this] {
        // Stock control 1: the station chooses between the reader and the scale.
        list.versao_controle_estoque = 1;
        list.especieEmbarque = 1;
        detail = std::make_unique<ShippingDetail>(list);
        detail->controls.setChecked(ctl::rbEmbarqueLeitor, false);
        detail->controls.setChecked(ctl::rbEmbarqueBalanca, true);
        detail->FormCreate();
        detail->FormShow();
        reading = std::make_unique<BoxReading>(detail->servicosLeitura(), readingScreens());
        detail->leitor = reading.get();
    };

    // Without a line of the user's, the screen says so, as text.
    ui.dialogs.clear();
    openAtTheScale();
    EXPECT_TRUE(prompts().contains(
        QStringLiteral("\r\nUsuário sem permissão nas Linhas de Produção do Tipo Tendal!  @20 text")))
        << prompts().join(QLatin1Char('\n')).toStdString();

    testdb::adminExec(QStringLiteral("INSERT INTO zarlo_pcp.usuario_linha_producao (id_linha_producao, usuario) "
                                     "VALUES (1, '%1'), (2, '%1')")
                          .arg(usuario));
    openAtTheScale();
    ASSERT_EQ(detail->Q_LinhaProducao.rowCount(), 2);
    EXPECT_EQ(detail->Q_LinhaProducao.value(QStringLiteral("id_linha_producao")).toInt(), 2);
    selectItem(79010103);

    // A foreign label of picanha (no box of the plant): its label takes the
    // selected line's warehouse.
    const QString producao = QDate::currentDate().addDays(-3).toString(QStringLiteral("yyMMdd"));
    struct Case {
        qint64 linha; // chosen on the screen; 0: as the screen was shown
        QString caixa;
        int almoxarifado;
    } cases[] = {{0, QStringLiteral("7961000001"), 10}, {1, QStringLiteral("7961000002"), 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.linha);
        if (c.linha)
            detail->selecionaLinhaProducao(c.linha);
        ui.dialogs.clear();
        errors::guard([&] {
            detail->ExecutaLeituraManual(c.caixa + QStringLiteral("7891234567895") + QStringLiteral("001") +
                                         QStringLiteral("002000") + producao);
        });
        ASSERT_TRUE(detail->ultimaLeitura().gravou()) << prompts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(testdb::adminScalar(QStringLiteral("SELECT peso || '|' || codigo_almoxarifado FROM "
                                                     "zarlo_ven.item_pedido_lote WHERE numero_caixa = '%1'")
                                          .arg(c.caixa))
                      .toString(),
                  QStringLiteral("20.000|%1").arg(c.almoxarifado));
    }
}

// --- Already shipped ---

// The label of a box shipped `segundos` ago by the server's clock.
void shippedAgo(const QString& numero, int segundos)
{
    testdb::adminExec(QStringLiteral("UPDATE zarlo_ven.item_pedido_lote "
                                     "   SET data_movimentacao = LOCALTIMESTAMP(0) - %2 * INTERVAL '1 second' "
                                     " WHERE numero_caixa = '%1'")
                          .arg(numero)
                          .arg(segundos));
}

QDateTime shippedAt(const QString& numero)
{
    return testdb::adminScalar(
               QStringLiteral("SELECT data_movimentacao FROM zarlo_ven.item_pedido_lote WHERE numero_caixa = '%1'")
                   .arg(numero))
        .toDateTime();
}

QString alreadyShipped(const QDateTime& quando)
{
    return QStringLiteral("Este produto já foi expedido no Pedido: 790101, Romaneio: 7001 em: %1! @12")
        .arg(datefmt::dateTime(quando));
}

TEST_F(BoxReadingTest, TheSameLabelReadTwiceIsSilentForTenSecondsThenNamesItsShipment)
{
    const Box box = makeBox(1001, 20);
    read(box.numero);
    ASSERT_TRUE(detail->ultimaLeitura().gravou());
    const QString antes = footprint();

    // Read again a while after its shipment (a second or two of slack for
    // the time the reading itself takes).
    struct Case {
        int segundos;
        bool mensagem;
    } cases[] = {{0, false}, {8, false}, {13, true}, {3600, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.segundos);
        shippedAgo(box.numero, c.segundos);
        ui.dialogs.clear();
        read(box.numero);
        EXPECT_EQ(prompts(), c.mensagem ? QStringList{alreadyShipped(shippedAt(box.numero))} : QStringList{});
        EXPECT_TRUE(detail->ultimaLeitura().erro());
        EXPECT_FALSE(detail->ultimaLeitura().gravou());
        EXPECT_EQ(footprint(), antes);
    }

    // The ten seconds to the second, on the state the reading hands its
    // checks: both times are the server's.
    const QDateTime agora(QDate(2024, 5, 6), QTime(10, 0, 0));
    const ReadingContext contexto = detail->contexto(box.numero);
    for (const int segundos : {10, 11}) {
        SCOPED_TRACE(segundos);
        BoxReadingState s = reading->estado();
        s.contextoLeitura = &contexto;
        s.agora = agora;
        QSqlQuery q = db.exec(QStringLiteral("SELECT 1 AS expedida_id, :D::timestamp AS expedida_data"),
                              {{"D", agora.addSecs(-segundos)}});
        ASSERT_TRUE(q.next());
        s.dados = ReadingRow(q.record());
        const std::optional<Refusal> r = verifica::caixaAindaNaoExpedida(s);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->silent(), segundos == 10);
    }
}

TEST_F(BoxReadingTest, AWorkstationClockOffByHoursNeitherHidesNorInventsAShipment)
{
    struct Case {
        const char* name;
        int horas; // the workstation's clock against the server's
    } cases[] = {{"behind", -3}, {"ahead", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.clock.set(QDateTime::currentDateTime().addSecs(c.horas * 3600));
        const Box box = makeBox(1001, 20);
        read(box.numero);
        ASSERT_TRUE(detail->ultimaLeitura().gravou());

        // At once: the same label read twice, whatever the workstation says.
        ui.dialogs.clear();
        read(box.numero);
        EXPECT_EQ(prompts(), QStringList{});

        // A minute later by the server: the shipment is named.
        shippedAgo(box.numero, 60);
        ui.dialogs.clear();
        read(box.numero);
        EXPECT_EQ(prompts(), QStringList{alreadyShipped(shippedAt(box.numero))});
        EXPECT_EQ(labelsOf(box.numero), 1);
    }
}

TEST_F(BoxReadingTest, ABoxConsumedByAProductReceptionNamesTheRequisition)
{
    const Box box = makeBox(1001, 20);
    read(box.numero);
    ASSERT_TRUE(detail->ultimaLeitura().gravou());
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
        EXPECT_TRUE(detail->ultimaLeitura().gravou());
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
        EXPECT_TRUE(detail->ultimaLeitura().gravou());
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(labelsOf(c.numero), 0);
    EXPECT_EQ(testdb::adminScalar(
                  QStringLiteral("SELECT expedido FROM zarlo_pcp.lote_entrada WHERE id_lote_entrada = %1").arg(c.id))
                  .toInt(),
              0);
}

TEST_F(BoxReadingTest, InsideAUnitAReadingRefusedPartWayTakesBackOnlyItsOwnRows)
{
    // An open stoppage: the unit's first label ends it, whatever becomes of
    // the unit.
    testdb::adminExec(QStringLiteral(
        "INSERT INTO zarlo_pcp.motivo_paralisacao (id_motivo_paralisacao, descricao_motivo) VALUES (9502, 'FALTA') "
        "  ON CONFLICT DO NOTHING;"
        "DELETE FROM zarlo_pcp.paralisacao WHERE id_paralisacao = 9502;"
        "INSERT INTO zarlo_pcp.paralisacao (id_paralisacao, id_motivo_paralisacao, sequencial_romaneio, data_inicial) "
        "VALUES (9502, 9502, 7001, now() - interval '1 hour')"));
    const auto paralisacaoAberta = [] {
        return testdb::adminScalar(
                   QStringLiteral("SELECT data_final FROM zarlo_pcp.paralisacao WHERE id_paralisacao = 9502"))
            .isNull();
    };

    // A capote whose second part is already on its order, without its box
    // shipped: the capote is refused after its first part was written.
    const QString base = QStringLiteral("R0000000515151A");
    const QString tendal = QStringLiteral("codigo_almoxarifado = 11, data_producao = current_date - 1, "
                                          "data_impressa = current_date - 1, data_validade = current_date + 6");
    const Box traseiro = makeBox(1010, 211, tendal, base + QLatin1Char('1'));
    const Box pa = makeBox(1015, 35, QStringLiteral("codigo_almoxarifado = 11"), base + QLatin1Char('2'));
    makeBox(1011, 80, QStringLiteral("codigo_almoxarifado = 11"), base + QLatin1Char('3'));
    testdb::adminExec(QStringLiteral("INSERT INTO zarlo_ven.item_pedido_lote (id_item_pedido_lote, "
                                     "sequencial_item_pedido, id_lote, peso, numero_caixa, quantidade) VALUES "
                                     "(nextval('zarlo_ven.sq_item_pedido_lote'), 70010502, 'ANTES', 35, '%1', 1)")
                          .arg(pa.numero));

    const Box antes = makeBox(1001, 20);
    const Box recusada = makeBox(1001, 20, QStringLiteral("cancelado = 1"));
    const Box depois = makeBox(1001, 21);
    QStringList commits;
    {
        ReadingUnit unit(*reading);
        StatementTrace trace(db);
        read(antes.numero);
        read(recusada.numero);
        selectItem(70010502, 700105);
        ui.dialogs.clear();
        read(traseiro.numero);
        EXPECT_EQ(prompts(), QStringList{QStringLiteral("Este produto já foi expedido no Pedido: 700105 ! @12")});
        selectItem(79010103);
        read(depois.numero);
        EXPECT_TRUE(db.inTransaction());
        unit.commit();
        for (const QString& st : trace.statements()) {
            if (st.startsWith(QLatin1String("\"COMMIT"), Qt::CaseInsensitive))
                commits << st;
        }
    }
    // The unit's owner commits once; its readings never do. The stoppage
    // was closed outside the unit.
    EXPECT_EQ(commits.size(), 1) << commits.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(paralisacaoAberta());
    EXPECT_EQ(labelsOf(antes.numero) + labelsOf(depois.numero), 2);
    EXPECT_EQ(labelsOf(recusada.numero), 0);
    EXPECT_EQ(labelsOf(traseiro.numero), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM zarlo_ven.item_pedido_lote WHERE sequencial_item_pedido = "
                                   "70010502")),
              1); // the row the fixture put there
    EXPECT_EQ(itemValue(79010103, "quantidade_expedido").toInt(), 2);
}

TEST_F(BoxReadingTest, AUnitInsideAUnitAndAUnitLeftWithoutCommitKeepTheStoppageClosed)
{
    testdb::adminExec(QStringLiteral(
        "INSERT INTO zarlo_pcp.motivo_paralisacao (id_motivo_paralisacao, descricao_motivo) VALUES (9503, 'CHUVA') "
        "  ON CONFLICT DO NOTHING;"
        "DELETE FROM zarlo_pcp.paralisacao WHERE id_paralisacao = 9503;"
        "INSERT INTO zarlo_pcp.paralisacao (id_paralisacao, id_motivo_paralisacao, sequencial_romaneio, data_inicial) "
        "VALUES (9503, 9503, 7001, now() - interval '1 hour')"));
    const Box a = makeBox(1001, 20);
    const Box b = makeBox(1001, 21);
    const Box c = makeBox(1001, 22);
    {
        ReadingUnit unit(*reading);
        read(a.numero);
        {
            // An inner unit left without commit takes back only its own.
            ReadingUnit interna(*reading);
            read(b.numero);
            EXPECT_TRUE(detail->ultimaLeitura().gravou());
        }
        {
            ReadingUnit interna(*reading);
            read(c.numero);
            interna.commit();
        }
        EXPECT_TRUE(db.inTransaction());
        EXPECT_EQ(labelsOf(a.numero) + labelsOf(c.numero), 0); // not before the owner commits
    }
    // The owner left without commit: every label of it goes, the stoppage
    // its first label ended stays ended.
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(labelsOf(a.numero) + labelsOf(b.numero) + labelsOf(c.numero), 0);
    // Ended on the server's clock, whatever the workstation's says.
    EXPECT_TRUE(testdb::adminScalar(QStringLiteral("SELECT data_final BETWEEN now() - interval '5 minutes' AND now() "
                                                   "FROM zarlo_pcp.paralisacao WHERE id_paralisacao = 9503"))
                    .toBool());

    // The same, committed: the inner unit's labels stand with the owner's.
    {
        ReadingUnit unit(*reading);
        read(a.numero);
        {
            ReadingUnit interna(*reading);
            read(b.numero);
        }
        {
            ReadingUnit interna(*reading);
            read(c.numero);
            interna.commit();
        }
        unit.commit();
    }
    EXPECT_EQ(labelsOf(a.numero), 1);
    EXPECT_EQ(labelsOf(b.numero), 0);
    EXPECT_EQ(labelsOf(c.numero), 1);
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
        EXPECT_FALSE(detail->ultimaLeitura().gravou());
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
        EXPECT_FALSE(detail->ultimaLeitura().gravou());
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
