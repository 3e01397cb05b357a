// Whether an item takes a box and what becomes of the item, on the demo
// plant: the weight and unit bands with their dialogs, the release of a full
// item by a supervisor, a product exchanged through the lookup, a capote's
// parts, the pallet dismantled by itself and the truck's capacity.

#include "BoxReadingFixture.h"
#include "TF_ExpedicaoNovoJustificativaLiberacaoCarga.h"
#include "TF_PesquisaGlobal.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// --- Acceptance of weight and unit items ---

TEST_F(BoxReadingTest, AWeightItemTakesLabelsByItsBand)
{
    // 100 kg ordered with a band of 5 kg (95 to 105), 90 kg shipped.
    struct Case {
        // The box's weight, added to the 90 kg already shipped.
        double peso;
        int answer;         // tag of the dialog's button, -1: no dialog expected
        const char* dialog; // the dialog shown
        // Whether the box's label was kept, and the expected value of the item's expedido.
        bool recorded;
        int closed;
    } cases[] = {
        {3, -1, nullptr, true, 0},         {6, 0, "LimiteMinimo", true, 0},   // "Deseja Continuar ?"
        {6, 1, "LimiteMinimo", true, 1},                                      // "Deseja Encerrar ?"
        {12, -1, nullptr, true, 1},        {20, 1, "LimiteMaximo", false, 0}, // "Não aceita o produto e Continua ?"
        {20, 2, "LimiteMaximo", false, 1},                                    // "Não aceita o produto e Encerra ?"
        {20, 3, "LimiteMaximo", true, 1},                                     // "Aceita o produto e Encerra ?"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 kg, answer %2").arg(c.peso).arg(c.answer).toStdString());
        // Each case starts from the reset order with 90 kg of the item shipped; the grid is
        // refreshed so it sees them.
        testdb::adminExec(kResetOrder);
        shipped(79010102, 1, 90);
        detail->Q_Itens.refresh();
        selectItem(79010102);
        ui.dialogs.clear();
        // An answer is queued only when a dialog is expected; pendingPromptAnswers being 0 then
        // proves it was used.
        if (c.answer >= 0)
            ui.dialogs.answerPrompt(c.answer);
        const Box box = makeBox(9601, c.peso);
        read(box.numero);
        QStringList kinds;
        for (const seam::ShippingPrompt& p : ui.dialogs.prompts())
            kinds << QString::number(int(p.kind));
        // Worked: 90+6 = 96 reaches 95 but not 100, so LimiteMinimo asks; 90+12 = 102 is within
        // the band and closes without asking; 90+20 = 110 passes 105, so LimiteMaximo asks.
        const QStringList expected =
            c.dialog ? QStringList{QString::number(int(QString::fromLatin1(c.dialog) == QLatin1String("LimiteMinimo")
                                                           ? seam::ShippingPrompt::Kind::LimiteMinimo
                                                           : seam::ShippingPrompt::Kind::LimiteMaximo))}
                     : QStringList{};
        EXPECT_EQ(kinds, expected);
        EXPECT_EQ(labelsOf(box.numero), c.recorded ? 1 : 0);
        EXPECT_EQ(itemValue(79010102, "expedido").toInt(), c.closed);
        // The item's weight grows only by a kept label, e.g. 90 + 6 = 96.
        EXPECT_DOUBLE_EQ(itemValue(79010102, "quantidade_peso").toDouble(), 90 + (c.recorded ? c.peso : 0));
        EXPECT_EQ(ui.dialogs.pendingPromptAnswers(), 0);
        // Only the 20 kg case answered 2 closes without its label.
        if (c.closed && !c.recorded) {
            // Closed without the label: said in the item log.
            EXPECT_EQ(testdb::adminScalar(QStringLiteral("SELECT descricao FROM zarlo_ven.item_pedido_log "
                                                         "WHERE sequencial_item_pedido = 79010102"))
                          .toString(),
                      QStringLiteral("(ENCERRAMENTO) - PRODUTO : 960101 - PEDIDO : 790101"));
        }
    }
}

// The item takes 10 boxes; the ninth shipped plus this one makes 10 and closes it.
TEST_F(BoxReadingTest, AUnitItemClosesOnItsLastBoxAndAFullItemNeedsARelease)
{
    // 9 of 10 shipped: the tenth closes the item.
    shipped(79010101, 9, 25);
    detail->Q_Itens.refresh();
    const Box decima = makeBox(1002, 25.2);
    read(decima.numero);
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(labelsOf(decima.numero), 1);
    EXPECT_EQ(itemValue(79010101, "expedido").toInt(), 1);
    EXPECT_EQ(itemValue(79010101, "quantidade_expedido").toInt(), 10);

    // The item is complete: one more box is a release.
    struct Case {
        // Answer 0 stops at the question; with answer 1 the password form follows, cancelled when
        // no user is given.
        const char* name;
        int answer;   // to "Deseja liberar expedição deste produto ?"
        QString user; // who proves the release (empty: the dialog is cancelled)
        bool recorded;
        QStringList errors;
    } cases[] = {
        {"cancelled at the question", 0, {}, false, {}},
        {"cancelled at the password", 1, {}, false, {}},
        {"a user without the permission",
         1,
         clerkRole(),
         false,
         {QStringLiteral("Usuário não tem permissão para executar essa operação!")}},
        {"the supervisor", 1, supervisorRole(), true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.dialogs.clear();
        ui.dialogs.answerPrompt(c.answer);
        // With no user the password form is rejected at once; otherwise it is answered with the
        // supervisor password for the given user.
        if (c.user.isEmpty())
            ui.dialogs.onModal([](QDialog&) { return int(QDialog::Rejected); });
        else
            answerRelease(c.user, kSupervisorPassword);
        const Box box = makeBox(1002, 25);
        // A refused label must leave the same footprint as before the read.
        const QString antes = footprint();
        read(box.numero);
        // Stops the case before at(0) is read from an empty list.
        ASSERT_EQ(ui.dialogs.prompts().size(), 1);
        EXPECT_EQ(ui.dialogs.prompts().at(0).kind, seam::ShippingPrompt::Kind::LiberacaoQuantidade);
        QStringList errors;
        for (const seam::Message& m : ui.dialogs.shown())
            errors << m.text;
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(labelsOf(box.numero), c.recorded ? 1 : 0);
        if (!c.recorded) {
            EXPECT_EQ(footprint(), antes);
            continue;
        }
        // The release is logged under the supervisor who gave it.
        EXPECT_EQ(
            testdb::adminScalar(
                QStringLiteral("SELECT descricao || '|' || username || '|' || liberacao "
                               "  FROM zarlo_ven.item_pedido_log WHERE sequencial_item_pedido = 79010101"))
                .toString(),
            QStringLiteral("(LIBERACAO) - PRODUTO : 100102 - PEDIDO : 790101|%1|1").arg(supervisorRole().toUpper()));
        // Only the supervisor's case adds a box, taking the item from 10 to 11.
        EXPECT_EQ(itemValue(79010101, "quantidade_expedido").toInt(), 11);
    }
}

// The item is full and the 140 kg label passes the box's maximum: answer 1 to the release
// question, then 2 to the weight question.
TEST_F(BoxReadingTest, AReleaseGivenForAHeavyLabelStaysLoggedWhenTheItemIsThenClosedWithoutIt)
{
    // The item is complete, and the label is above the box's maximum: the
    // supervisor releases the item, then the operator closes it without the
    // label. The release was given: its row stays, beside the closing.
    shipped(79010101, 10, 25, true);
    detail->Q_Itens.refresh();
    selectItem(79010101);
    ui.dialogs.answerPrompt(1); // "Deseja liberar expedição deste produto ?"
    answerRelease(supervisorRole(), kSupervisorPassword);
    ui.dialogs.answerPrompt(2); // "Não aceita o produto e Encerra ?"
    const Box box = makeBox(1002, 140);
    read(box.numero);
    QStringList kinds;
    for (const seam::ShippingPrompt& p : ui.dialogs.prompts())
        kinds << QString::number(int(p.kind));
    EXPECT_EQ(kinds, (QStringList{QString::number(int(seam::ShippingPrompt::Kind::LiberacaoQuantidade)),
                                  QString::number(int(seam::ShippingPrompt::Kind::PesoForaFaixa))}));
    // No label and no box added, but the release row written before stays in the log.
    EXPECT_EQ(labelsOf(box.numero), 0);
    EXPECT_EQ(itemValue(79010101, "quantidade_expedido").toInt(), 10);
    EXPECT_EQ(
        testdb::adminScalar(QStringLiteral("SELECT string_agg(descricao || '|' || username || '|' || liberacao, ' / ' "
                                           "ORDER BY id_item_pedido_log) FROM zarlo_ven.item_pedido_log "
                                           "WHERE sequencial_item_pedido = 79010101"))
            .toString(),
        QStringLiteral("(LIBERACAO) - PRODUTO : 100102 - PEDIDO : 790101|%1|1 / "
                       "(ENCERRAMENTO) - PRODUTO : 100102 - PEDIDO : 790101|%2|0")
            .arg(supervisorRole().toUpper(), testdb::loginRole().toUpper()));
    // The reading's outcome reports the item as closed.
    EXPECT_EQ(detail->ultimaLeitura().kind(), ReadingOutcome::Kind::ItemClosed);
}

// --- Product exchange ---

TEST_F(BoxReadingTest, AProductTheOrderDoesNotHaveMayBeExchangedThroughTheLookup)
{
    // Coxão duro (1 box, already shipped) may be replaced by patinho or acém.
    shipped(79010104, 1, 27);
    detail->Q_Itens.refresh();
    selectItem(79010104);
    // Installs a handler that picks the product in the lookup's rows; it rejects when the dialog
    // is not the lookup or the product is not found.
    const auto choose = [this](const QString& produto) {
        ui.dialogs.onModal([produto](QDialog& d) {
            auto* lookup = qobject_cast<TF_PesquisaGlobal*>(&d);
            EXPECT_NE(lookup, nullptr);
            if (!lookup || !lookup->Query().locate(QStringLiteral("Produto"), produto))
                return int(QDialog::Rejected);
            return int(QDialog::Accepted);
        });
    };
    // Prompt answers in the order asked, the product chosen in the lookup, and the prompt kinds
    // expected, as numbers.
    struct Case {
        const char* name;
        QList<int> answers;
        QString chosen;
        QStringList kinds;
        bool recorded;
    } cases[] = {
        {"cancelled", {0}, {}, {QStringLiteral("3")}, false},
        {"another product chosen", {1, 0}, QStringLiteral("100108"), {QStringLiteral("3"), QStringLiteral("6")}, false},
        {"the box's product chosen",
         {1, 3},
         QStringLiteral("100107"),
         {QStringLiteral("3"), QStringLiteral("1")},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.dialogs.clear();
        // Queued in order: the first answer is for the first prompt, the second for the one after
        // the lookup.
        for (const int a : c.answers)
            ui.dialogs.answerPrompt(a);
        choose(c.chosen);
        const Box box = makeBox(1007, 26);
        read(box.numero);
        QStringList kinds;
        for (const seam::ShippingPrompt& p : ui.dialogs.prompts())
            kinds << QString::number(int(p.kind));
        // Cancelled at the first prompt, no lookup follows; choosing another product leads to a
        // prompt answered 0 and no label; choosing the box's own product and answering 3 keeps it.
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_EQ(labelsOf(box.numero), c.recorded ? 1 : 0);
    }
    // Taken above the order (accepted and closed), as an exchange.
    EXPECT_EQ(itemValue(79010104, "expedido").toInt(), 1);
    EXPECT_EQ(
        testdb::adminScalar(QStringLiteral("SELECT string_agg(descricao, ' | ' ORDER BY id_item_pedido_log) "
                                           "  FROM zarlo_ven.item_pedido_log WHERE sequencial_item_pedido = 79010104"))
            .toString(),
        QStringLiteral("(TROCA PRODUTO) - PRODUTO PEDIDO : 100106 - PRODUTO EXPEDIDO : 100107 - PEDIDO : 790101"));
}

TEST_F(BoxReadingTest, ALabelAboveTheBoxsMaximumIsTakenOnlyByChoiceAndLogged)
{
    shipped(79010102, 1, 40);
    detail->Q_Itens.refresh();
    // Worked: 5 kg plus 400 % is 25 kg, and 26.5 kg is above it.
    selectItem(79010102);
    // The box's band: 5 kg nominal, 400 % above it at most (25 kg).
    ui.dialogs.answerPrompt(3); // "Aceita o produto e Continua ?"
    const Box box = makeBox(9601, 26.5);
    read(box.numero);
    ASSERT_EQ(ui.dialogs.prompts().size(), 1);
    EXPECT_EQ(ui.dialogs.prompts().at(0).kind, seam::ShippingPrompt::Kind::PesoForaFaixa);
    EXPECT_EQ(labelsOf(box.numero), 1);
    // Accepted and continued: the label is kept and the item stays open.
    EXPECT_EQ(itemValue(79010102, "expedido").toInt(), 0);
    EXPECT_EQ(
        testdb::adminScalar(QStringLiteral("SELECT descricao || '|' || username || '|' || liberacao "
                                           "  FROM zarlo_ven.item_pedido_log WHERE sequencial_item_pedido = 79010102"))
            .toString(),
        QStringLiteral("(PESO FORA DA FAIXA) - PRODUTO : 960101 - PEDIDO : 790101 - PESO_MEDIO : 5 - PESO : 26,5|%1|0")
            .arg(testdb::loginRole().toUpper()));
}

// --- Capote ---

TEST_F(BoxReadingTest, ACapoteLabelShipsItsThreePartsSharingTheWeight)
{
    // The capote's three quarters of one side, read by the hindquarter's
    // traceability label, weighed whole at 211 kg.
    const QString base = QStringLiteral("R0000000424242A");
    // The three labels share a base number with suffixes 1, 2 and 3; only the hindquarter carries
    // production and validity dates.
    const Box traseiro = makeBox(1010, 211,
                                 QStringLiteral("codigo_almoxarifado = 11, data_producao = current_date - 1, "
                                                "data_impressa = current_date - 1, data_validade = current_date + 6"),
                                 base + QLatin1Char('1'));
    const Box pa = makeBox(1015, 35, QStringLiteral("codigo_almoxarifado = 11"), base + QLatin1Char('2'));
    const Box dianteiro = makeBox(1011, 80, QStringLiteral("codigo_almoxarifado = 11"), base + QLatin1Char('3'));
    selectItem(70010502, 700105);
    // The item chosen is marked as a capote composition, else the rest of the test means nothing.
    ASSERT_TRUE(detail->selecao.composicaoCapote);
    // Only the hindquarter's label is read; its two other parts are taken with it.
    read(traseiro.numero);
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errorsSeen.isEmpty()) << errorsSeen.join(QLatin1Char('\n')).toStdString();

    // Shares of 45.238 %, 16.667 % and 38.095 % to the gram (95.452, 35.167,
    // 80.380: 210.999 kg); the first part takes the gram the rounding left.
    const QString rows =
        testdb::adminScalar(QStringLiteral("SELECT string_agg(numero_caixa || '=' || peso || ':' || "
                                           "  (id_item_pedido_lote_capote IS NULL), ' ' ORDER BY id_item_pedido_lote) "
                                           "  FROM zarlo_ven.item_pedido_lote WHERE sequencial_item_pedido = 70010502"))
            .toString();
    // Worked: 95.453 + 35.167 + 80.380 = 211.000; only the first part's row has no link to a
    // capote row.
    EXPECT_EQ(rows, QStringLiteral("%1=95.453:true %2=35.167:false %3=80.380:false")
                        .arg(traseiro.numero, pa.numero, dianteiro.numero));
    EXPECT_DOUBLE_EQ(itemValue(70010502, "quantidade_peso").toDouble(), 211);
    // One capote of two: the item stays open.
    EXPECT_EQ(itemValue(70010502, "quantidade_expedido").toInt(), 1);
    EXPECT_EQ(itemValue(70010502, "expedido").toInt(), 0);
    // All three parts' boxes are marked shipped, not only the one read.
    for (const Box& b : {traseiro, pa, dianteiro})
        EXPECT_EQ(
            testdb::adminScalar(
                QStringLiteral("SELECT expedido FROM zarlo_pcp.lote_entrada WHERE id_lote_entrada = %1").arg(b.id))
                .toInt(),
            1);

    // The second capote of the two leaves nothing of the item: it closes.
    const QString outro = QStringLiteral("R0000000424243A");
    const QString dataTendal = QStringLiteral("codigo_almoxarifado = 11, data_producao = current_date - 1, "
                                              "data_impressa = current_date - 1, data_validade = current_date + 6");
    const Box segundo = makeBox(1010, 205, dataTendal, outro + QLatin1Char('1'));
    makeBox(1015, 34, QStringLiteral("codigo_almoxarifado = 11"), outro + QLatin1Char('2'));
    makeBox(1011, 79, QStringLiteral("codigo_almoxarifado = 11"), outro + QLatin1Char('3'));
    // The item is selected again before the second read.
    selectItem(70010502, 700105);
    read(segundo.numero);
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join(QLatin1Char('\n')).toStdString();
    // Two capotes shipped of two: the item closes.
    EXPECT_EQ(itemValue(70010502, "quantidade_expedido").toInt(), 2);
    EXPECT_EQ(itemValue(70010502, "expedido").toInt(), 1);
}

TEST_F(BoxReadingTest, ABoxOfAPalletDismantledOnShippingTakesItsPalletApart)
{
    // Pallet 9701 is dismantled on shipping, 9702 is not.
    testdb::adminExec(QStringLiteral("INSERT INTO zarlo_pcp.pallet (id_pallet, desmontar_automatico, tipo) "
                                     "VALUES (9701, 1, 'N'), (9702, 0, 'N')"));
    // Box b is on 9701 but never read; it still leaves the pallet when a does.
    const Box a = makeBox(1001, 20, QStringLiteral("id_pallet = 9701"));
    const Box b = makeBox(1001, 21, QStringLiteral("id_pallet = 9701"));
    const Box c = makeBox(1001, 22, QStringLiteral("id_pallet = 9702"));
    read(a.numero);
    read(c.numero);
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(labelsOf(a.numero) + labelsOf(c.numero), 2);
    // Both boxes of the first pallet left it, with their log; the other
    // pallet is kept.
    EXPECT_EQ(testdb::adminScalar(
                  QStringLiteral("SELECT string_agg(id_lote_entrada || ':' || operacao, ' ' "
                                 "ORDER BY id_lote_entrada) FROM zarlo_pcp.pallet_log WHERE id_pallet = 9701"))
                  .toString(),
              QStringLiteral("%1:3 %2:3").arg(a.id).arg(b.id));
    // No box is left on 9701, while 9702 keeps its one unread box... and c's row still points to
    // it.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM zarlo_pcp.lote_entrada WHERE id_pallet = 9701")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM zarlo_pcp.lote_entrada WHERE id_pallet = 9702")), 1);

    // A dismantling that fails is said, and the label it followed stays.
    testdb::adminExec(QStringLiteral("INSERT INTO zarlo_pcp.pallet (id_pallet, desmontar_automatico, tipo) "
                                     "VALUES (9703, 1, 'N')"));
    // A trigger that makes every pallet log insert fail, dropped again when `falha` goes out of
    // scope, however the test ends.
    testdb::SchemaChange falha(
        QStringLiteral("CREATE FUNCTION zarlo_pcp.teste_falha() RETURNS trigger LANGUAGE plpgsql AS "
                       "$$ BEGIN RAISE EXCEPTION 'pallet em inventário'; END $$;"
                       "CREATE TRIGGER teste_falha BEFORE INSERT ON zarlo_pcp.pallet_log FOR EACH ROW "
                       "EXECUTE FUNCTION zarlo_pcp.teste_falha()"),
        QStringLiteral("DROP TRIGGER teste_falha ON zarlo_pcp.pallet_log; DROP FUNCTION zarlo_pcp.teste_falha()"));
    const Box d = makeBox(1001, 20, QStringLiteral("id_pallet = 9703"));
    read(d.numero);
    // Exactly one error, carrying the database's text and the dismantling line at its end.
    ASSERT_EQ(errorsSeen.size(), 1);
    EXPECT_TRUE(errorsSeen.at(0).contains(QStringLiteral("pallet em inventário")));
    EXPECT_TRUE(errorsSeen.at(0).endsWith(QStringLiteral("\r\nDesmontagem de Pallet comprometida.")));
    // The label is kept and the reading counts as written, while the box stays on its pallet.
    EXPECT_EQ(labelsOf(d.numero), 1);
    EXPECT_TRUE(detail->ultimaLeitura().gravou());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM zarlo_pcp.lote_entrada WHERE id_pallet = 9703")), 1);
}

TEST_F(BoxReadingTest, TheTrucksCapacityStopsALabelUntilTheLoadIsReleased)
{
    // Capacity 30 and employee 991 allowed to release; the undo also clears the weighing and the
    // release log this test writes.
    testdb::SchemaChange caminhao(
        QStringLiteral("UPDATE zarlo_fro.equipamento SET capacidade_carga = 30 WHERE codigo_equipamento = 301;"
                       "UPDATE zarlo_rh.funcionario SET permite_liberar_carga_exp = 1 WHERE codigo_funcionario = 991"),
        QStringLiteral(
            "UPDATE zarlo_fro.equipamento SET capacidade_carga = 27000 WHERE codigo_equipamento = 301;"
            "UPDATE zarlo_rh.funcionario SET permite_liberar_carga_exp = NULL WHERE codigo_funcionario = 991;"
            "UPDATE zarlo_ven.romaneio SET id_pesagem = NULL WHERE sequencial_romaneio = 7001;"
            "DELETE FROM zarlo_ven.log_permissao_carga_exp WHERE sequencial_romaneio = 7001"));
    // Turns the capacity check on for the manifest list the detail is opened from.
    list.utilizaValidacaoCapacidadeCarga = true;

    // Without a weighing of the truck the manifest cannot load at all.
    openDetail();
    Box box = makeBox(1001, 20);
    read(box.numero);
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("ATENÇÃO! Pesagem Balanção não foi informado no Romaneio !\r"
                                                    "Por favor verifique. @28 text")});
    EXPECT_EQ(labelsOf(box.numero), 0);

    // Weighed: 20 kg fit in 30 kg (and its 2 %), 20 more do not.
    testdb::adminExec(
        QStringLiteral("UPDATE zarlo_ven.romaneio SET id_pesagem = 9001 WHERE sequencial_romaneio = 7001"));
    // Reopened after the weighing is set so the detail sees it.
    openDetail();
    read(box.numero);
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(labelsOf(box.numero), 1);

    // The release asked on the reading opens the manifest list's own: the
    // supervisor's password, then the reason.
    QStringList abertos;
    QString usuario;
    // Records the name of each form opened; the password form is rejected when no user is set, the
    // reason form is filled and confirmed, and any other form fails the test.
    ui.dialogs.onModal([&](QDialog& d) {
        abertos << d.objectName();
        if (auto* senha = qobject_cast<TF_Verifica_Senha*>(&d)) {
            if (usuario.isEmpty())
                return int(QDialog::Rejected);
            senha->Usuario->setText(usuario);
            QTest::keyClicks(senha->Senha, kSupervisorPassword);
            QTest::keyClick(senha->Senha, Qt::Key_Return);
            QCoreApplication::processEvents();
            return d.result();
        }
        if (auto* j = qobject_cast<TF_ExpedicaoNovoJustificativaLiberacaoCarga*>(&d)) {
            QTest::keyClicks(j->DBMemoMotivo, QStringLiteral("Carga liberada pelo supervisor"));
            QTest::mouseClick(j->B_Confirmar, Qt::LeftButton);
            return d.result();
        }
        ADD_FAILURE() << "unexpected form " << d.objectName().toStdString();
        return int(QDialog::Rejected);
    });
    // Answer to the capacity prompt, user for the password form, and forms expected to open.
    struct Case {
        const char* name;
        int answer;
        QString usuario;
        QStringList forms;
    } cases[] = {
        {"back", 1, {}, {}},
        {"release without a password", 2, {}, {QStringLiteral("F_Verifica_Senha")}},
    };
    // Going back opens nothing; asking for the release but giving no password opens only the
    // password form; neither keeps the label.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.dialogs.clear();
        abertos.clear();
        usuario = c.usuario;
        ui.dialogs.answerPrompt(c.answer);
        const Box mais = makeBox(1001, 20);
        read(mais.numero);
        ASSERT_FALSE(ui.dialogs.prompts().isEmpty());
        EXPECT_EQ(ui.dialogs.prompts().at(0).kind, seam::ShippingPrompt::Kind::CargaMaxima);
        EXPECT_EQ(abertos, c.forms);
        EXPECT_TRUE(ui.dialogs.texts().isEmpty()) << ui.dialogs.texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(labelsOf(mais.numero), 0);
    }
    // Neither case wrote a release.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM zarlo_ven.log_permissao_carga_exp WHERE "
                                   "sequencial_romaneio = 7001")),
              0);

    // Released by the supervisor: this label and the next ones load.
    ui.dialogs.clear();
    abertos.clear();
    // The supervisor now proves the release, so the reason form follows the password form.
    usuario = supervisorRole();
    ui.dialogs.answerPrompt(2);
    const Box liberada = makeBox(1001, 20);
    read(liberada.numero);
    EXPECT_EQ(abertos, (QStringList{QStringLiteral("F_Verifica_Senha"),
                                    QStringLiteral("F_ExpedicaoNovoJustificativaLiberacaoCarga")}));
    EXPECT_TRUE(ui.dialogs.texts().isEmpty()) << ui.dialogs.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(labelsOf(liberada.numero), 1);
    // One release row for weighing 9001 with the reason typed into the form.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM zarlo_ven.log_permissao_carga_exp WHERE id_pesagem = 9001 "
                                   "AND sequencial_romaneio = 7001 AND motivo_liberacao = 'Carga liberada pelo "
                                   "supervisor'")),
              1);
    ui.dialogs.clear();
    // After the release the next label loads with no prompt.
    const Box seguinte = makeBox(1001, 20);
    read(seguinte.numero);
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(labelsOf(seguinte.numero), 1);
}

} // namespace
