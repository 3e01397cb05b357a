// The closing actions of the manifest list against the suite database, the
// shipping webhook on loopback and the Protheus stubs: closing and reopening
// a manifest's shipping, the load closing with its detail's save, and the
// reversal of a closing; what two stations acting on one manifest meet.

#include "ClosingFixture.h"
#include "EncerramentoRomaneio.h"
#include "Errors.h"
#include "EstornoFechamento.h"
#include "FechamentoCarga.h"
#include "RecordEditor.h"
#include "RomaneioDetalhe.h"

namespace {

using Reply = LoopbackHttpServer::Reply;

// Adds to ClosingTest a way to run the closing detail's save without its screen, and the seal
// values a valid save needs. The session, ui, db, server, campo, romaneio and the other helpers
// the tests call come from ClosingTest.
class ManifestClosingTest : public ClosingTest {
protected:
    // The closing detail as its screen saves it, without the screen: the
    // values typed, then "&Grava". The error of a refused save, empty when
    // it saved.
    QString salva(ManifestList& list, const QString& usuario, const SqlParams& valores)
    {
        // The detail and the editor are both local, so the lambdas below can capture them by
        // reference: neither outlives this call.
        RomaneioDetalhe detalhe(list);
        // Set before FormShow, so the detail has the user it records from the moment it is shown.
        detalhe.usuario = usuario;
        // The editor is bound to Q_Romaneio, so grava saves the manifest row that the list is on.
        RecordEditor editor(session);
        editor.setMainTable(&list.Q_Romaneio);
        // OnCommit hands the commit type to the detail's own save step.
        editor.OnCommit = [&](int tipo) { detalhe.aoGravar(tipo); };
        // AroundCommit gives the detail the commit as a callable, so confirmarGravacao decides
        // what runs around it. The tests show the webhook post going out before the commit, and a
        // delete sent after a commit that fails.
        editor.AroundCommit = [&](const std::function<void()>& commit) { detalhe.confirmarGravacao(commit); };
        // The row is put into edit before FormShow, and the values are set after it, in the order
        // a user meets an open screen and then types.
        list.Q_Romaneio.edit();
        detalhe.FormShow();
        for (const auto& [campo, valor] : valores)
            list.Q_Romaneio.setValue(campo, valor);
        QString erro;
        try {
            // ActionAborted is caught before AppError, so an aborted save always yields the fixed
            // marker "(interrompido)" and not the exception's message.
            editor.grava();
        } catch (const ActionAborted&) {
            erro = QStringLiteral("(interrompido)");
        } catch (const AppError& e) {
            erro = e.message();
        }
        // Closing the screen without saving drops what was typed.
        if (!erro.isEmpty())
            editor.discard();
        // The tests' detail callbacks use this string both as the error and as the saved/not-saved
        // flag.
        return erro;
    }

    // The uppercase field names are Q_Romaneio's. The test reads these values back as numero_lacre
    // "L-0001", horario_lacre "17:45" and id_cte_pedido 501.
    static SqlParams lacre(const QString& numero = QStringLiteral("L-0001"))
    {
        return {{QStringLiteral("NUMERO_LACRE"), numero},
                {QStringLiteral("HORARIO_LACRE"), QStringLiteral("17:45")},
                {QStringLiteral("ID_CTE_PEDIDO"), 501}};
    }
};

// --- Closing a manifest's shipping ---

TEST_F(ManifestClosingTest, ClosingSeveralManifestsIsOneUnitOfWorkThatNamesTheOneThatFails)
{
    // abrirLista opens the list with no manifest given, so both 8008 and 8009 can be located in
    // it.
    ManifestList list(session);
    abrirLista(list);
    // The EXPECT inside flags a manifest that is missing from the list. The row it returns is
    // whatever row the list is on after locate.
    const auto linha = [&](qint64 numero) {
        EXPECT_TRUE(list.Q_Romaneio.locate(QStringLiteral("sequencial_romaneio"), numero));
        return list.Q_Romaneio.currentRow();
    };
    // The two rows that play the user's selection, 8008 first.
    const QList<int> rows{linha(8008), linha(8009)};
    // Counts the items still unshipped (expedido = 0) on the orders of both manifests: 3 before
    // any closing and 0 after a full one.
    const auto abertos = [&] {
        return campo(
                   QStringLiteral("SELECT count(*) FROM zarlo_ven.item_pedido i JOIN zarlo_ven.pedido p USING "
                                  "(sequencial_pedido) WHERE p.sequencial_romaneio IN (8008, 8009) AND i.expedido = 0"))
            .toInt();
    };

    // 8009 cannot be closed: everything stays open, and the error says which.
    {
        // The first statement adds a trigger that raises 'item bloqueado' on any update of order
        // 800901's items. The second statement removes it. The block limits how long the trigger
        // lives.
        testdb::SchemaChange recusa(
            QStringLiteral("CREATE FUNCTION zarlo_ven.recusa_8009() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                           "IF NEW.sequencial_pedido = 800901 THEN RAISE EXCEPTION 'item bloqueado'; END IF; "
                           "RETURN NEW; END $$; CREATE TRIGGER recusa_8009 BEFORE UPDATE ON zarlo_ven.item_pedido "
                           "FOR EACH ROW EXECUTE FUNCTION zarlo_ven.recusa_8009();"),
            QStringLiteral(
                "DROP TRIGGER recusa_8009 ON zarlo_ven.item_pedido; DROP FUNCTION zarlo_ven.recusa_8009();"));
        // Queues the answer to the confirmation dialog that the closing shows first.
        ui.dialogs.answer(seam::Button::Ok);
        try {
            // The second argument false means closing. The later call with true is the undo, as
            // its confirmation text shows.
            EncerramentoRomaneio(list).B_EncerrarRomaneioClick(rows, false);
            ADD_FAILURE() << "closed";
        } catch (const AppError& e) {
            // The error names the manifest that failed ("Romaneio 8009: ") and keeps the server's
            // own text after it.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Romaneio 8009: "))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("item bloqueado")));
        }
        // Still 3 open: 8008's items, closed first in the same run, were rolled back with 8009's
        // failure.
        EXPECT_FALSE(db.inTransaction());
        EXPECT_EQ(abertos(), 3);
    }

    // Another station is closing the load of 8008: nothing is closed, and the
    // user learns why.
    {
        // OutraEstacao holds the manifest's lock as another station would. Leaving the block frees
        // it again.
        OutraEstacao outra;
        outra.trava(8008);
        ui.dialogs.clear();
        ui.dialogs.answer(seam::Button::Ok);
        // Refused before anything changes: the message names 8008, and the count stays at 3.
        EXPECT_THROW(EncerramentoRomaneio(list).B_EncerrarRomaneioClick(rows, false), ActionAborted);
        EXPECT_EQ(ui.dialogs.texts().last(),
                  QStringLiteral("O Romaneio 8008 está sendo alterado em outra estação (fechamento de carga em "
                                 "andamento). Aguarde o término e tente novamente."));
        EXPECT_EQ(abertos(), 3);
    }

    // Both close together; the list stands on the same manifest after it.
    list.Q_Romaneio.locate(QStringLiteral("sequencial_romaneio"), 8009);
    ui.dialogs.clear();
    ui.dialogs.answer(seam::Button::Ok);
    // Now both close. The first dialog is the confirmation, with Ok and Cancel.
    EncerramentoRomaneio(list).B_EncerrarRomaneioClick(rows, false);
    EXPECT_EQ(ui.dialogs.shown().first().text,
              QStringLiteral("Confirma Encerramento do(s) Romaneio(s) selecionado(s)?"));
    EXPECT_EQ(ui.dialogs.shown().first().buttons, seam::Button::Ok | seam::Button::Cancel);
    EXPECT_EQ(abertos(), 0);
    // The orders are marked too, one "1" for each order, in order of sequencial_pedido.
    EXPECT_EQ(campo(QStringLiteral("SELECT string_agg(expedido::text, ',' ORDER BY sequencial_pedido) FROM "
                                   "zarlo_ven.pedido WHERE sequencial_romaneio IN (8008, 8009)"))
                  .toString(),
              QStringLiteral("1,1"));
    // The list is back on 8009, the manifest it was on before the action, even after it refreshes.
    EXPECT_EQ(list.currentManifest(), 8009);
    // After the closing, the row action to undo it is offered.
    EXPECT_TRUE(list.rowActions().desfazerEncerramento);
}

// Closes 8008 and 8009 one at a time, then undoes with both selected and checks that only the
// current one is reopened.
TEST_F(ManifestClosingTest, ReopeningActsOnTheCurrentManifestAndItsItemsClosedShort)
{
    ManifestList list(session);
    abrirLista(list);
    ui.dialogs.answer(seam::Button::Ok);
    list.Q_Romaneio.locate(QStringLiteral("sequencial_romaneio"), 8008);
    // Despite its name, this holds only 8008's row.
    const QList<int> both{list.Q_Romaneio.currentRow()};
    EncerramentoRomaneio(list).B_EncerrarRomaneioClick(both, false);
    list.Q_Romaneio.locate(QStringLiteral("sequencial_romaneio"), 8009);
    ui.dialogs.answer(seam::Button::Ok);
    EncerramentoRomaneio(list).B_EncerrarRomaneioClick({list.Q_Romaneio.currentRow()}, false);

    // Both selected, 8008 current: only 8008 reopens, and only its item that
    // had not shipped everything.
    list.Q_Romaneio.locate(QStringLiteral("sequencial_romaneio"), 8009);
    const int row8009 = list.Q_Romaneio.currentRow();
    list.Q_Romaneio.locate(QStringLiteral("sequencial_romaneio"), 8008);
    ui.dialogs.clear();
    ui.dialogs.answer(seam::Button::Ok);
    // true asks for the undo. Both rows are passed, but 8008 is the current one.
    EncerramentoRomaneio(list).B_EncerrarRomaneioClick({list.Q_Romaneio.currentRow(), row8009}, true);
    EXPECT_EQ(ui.dialogs.texts(),
              QStringList{QStringLiteral("Confirma a ação Desfazer Encerramento do(s) Romaneio(s) selecionado(s)?")});
    // Only 80080101 goes back to 0. 80080102 stays shipped, and 8009's item 80090101 is untouched.
    EXPECT_EQ(
        campo(QStringLiteral(
                  "SELECT string_agg(sequencial_item_pedido || '=' || expedido, ',' ORDER BY sequencial_item_pedido) "
                  "FROM zarlo_ven.item_pedido WHERE sequencial_pedido IN (800801, 800901)"))
            .toString(),
        QStringLiteral("80080101=0,80080102=1,80090101=1"));
    // The order on the reopened manifest goes back to 0 as well.
    EXPECT_EQ(campo(QStringLiteral("SELECT expedido FROM zarlo_ven.pedido WHERE sequencial_pedido = 800801")).toInt(),
              0);
    EXPECT_FALSE(db.inTransaction());

    // Cancel leaves everything; no permission or no selection says so.
    ui.dialogs.answer(seam::Button::Cancel);
    // The answer to the confirmation is Cancel, so item 80080101 keeps the 0 it has after the
    // undo.
    EncerramentoRomaneio(list).B_EncerrarRomaneioClick({list.Q_Romaneio.currentRow()}, false);
    EXPECT_EQ(campo(QStringLiteral("SELECT expedido FROM zarlo_ven.item_pedido WHERE sequencial_item_pedido = "
                                   "80080101"))
                  .toInt(),
              0);
    // Cleared here, so the next two refusals are the only texts left to compare.
    ui.dialogs.clear();
    // An empty selection is refused with the "selecionar" message.
    EXPECT_THROW(EncerramentoRomaneio(list).B_EncerrarRomaneioClick({}, false), ActionAborted);
    // Takes the closing permission away from TESTE. The second statement gives it back.
    testdb::SchemaChange semPermissao(
        QStringLiteral("UPDATE zarlo_rh.funcionario SET permite_encerrar_romaneio_exp = 0 WHERE username = 'TESTE'"),
        QStringLiteral("UPDATE zarlo_rh.funcionario SET permite_encerrar_romaneio_exp = 1 WHERE username = 'TESTE'"));
    // A row is selected, so this time the refusal is the permission one. Both messages build up in
    // texts().
    EXPECT_THROW(EncerramentoRomaneio(list).B_EncerrarRomaneioClick({0}, false), ActionAborted);
    EXPECT_EQ(ui.dialogs.texts(),
              (QStringList{QStringLiteral("ATENÇÃO: É necessário selecionar o(s) romaneio(s) !"),
                           QStringLiteral("OPERAÇÃO NÃO PERMITIDA! O usuário (TESTE) não possui permissão para esta "
                                          "operação. Por favor verifique.")}));
}

// --- Closing the load ---

TEST_F(ManifestClosingTest, LoadClosingWritesTheSealExportsItAndPostsItJustBeforeTheCommit)
{
    // Sets up the ERP stubs whose calls chamadasProtheus() reports.
    configurarProtheus();
    ManifestList list(session);
    abrirLista(list, 8001);
    // Telas supplies the screens the closing opens and records each one's name in abertas. Its
    // detalhe callback runs where the detail screen would.
    Telas telas;
    QString erro;
    bool bloqueadaDuranteEdicao = false;
    // While the detail is open, checks that another station cannot take 8001. It then saves the
    // default seal and reports whether the save worked.
    telas.detalhe = [&](ManifestList& l, const QString& usuario) {
        // While the screen is open the manifest is this station's.
        bloqueadaDuranteEdicao = !OutraEstacao().consegueTravar(8001);
        erro = salva(l, usuario, lacre());
        return erro.isEmpty();
    };
    // The login approval screen comes first, then the detail screen with the user's name.
    FechamentoCarga(list, telas.screens()).b_fechamentoClick();
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    EXPECT_TRUE(bloqueadaDuranteEdicao);
    EXPECT_EQ(telas.abertas, (QStringList{QStringLiteral("TF_Login_Aprovacao"),
                                          QStringLiteral("TF_ExpedicaoNovoRomaneioDetalhe TESTE")}));

    // The seal and its time are written, with the carrier the company uses
    // by default gone (none configured) and the transport data of the screen.
    EXPECT_EQ(romaneio(8001, QStringLiteral("numero_lacre")).toString(), QStringLiteral("L-0001"));
    EXPECT_EQ(romaneio(8001, QStringLiteral("horario_lacre")).toString(), QStringLiteral("17:45"));
    EXPECT_EQ(romaneio(8001, QStringLiteral("frete")).toString(), QStringLiteral("E"));
    EXPECT_EQ(romaneio(8001, QStringLiteral("tipo_transporte")).toString(), QStringLiteral("TE"));
    EXPECT_EQ(romaneio(8001, QStringLiteral("id_cte_pedido")).toInt(), 501);

    // The ERP heard of it, the peer got the document, the record is stamped
    // and the orders released for billing.
    EXPECT_EQ(chamadasProtheus(),
              (QStringList{QStringLiteral("ROMANEIO 8001 I"), QStringLiteral("RECLASSIFICACAO 8001 I EX")}));
    // Exactly one post reached the webhook. It carries an Idempotency-Key and an insert document
    // for id 8001 that holds the seal.
    ASSERT_EQ(server.requests().size(), 1);
    const LoopbackHttpServer::Request& post = server.requests().first();
    EXPECT_EQ(post.method, QByteArray("POST"));
    EXPECT_FALSE(post.header("Idempotency-Key").isEmpty());
    EXPECT_TRUE(post.body.startsWith("{\"documento\":\"Expedicao\",\"operacao\":\"insert\",\"id_integracao\":8001,"))
        << post.body.toStdString();
    EXPECT_TRUE(post.body.contains("\"numero_lacre\":\"L-0001\""));
    // The closing stamps romaneio_log with the user and the end date.
    EXPECT_EQ(campo(QStringLiteral("SELECT usuario_termino FROM zarlo_ven.romaneio_log WHERE sequencial_romaneio = "
                                   "8001"))
                  .toString(),
              QStringLiteral("TESTE"));
    EXPECT_FALSE(campo(QStringLiteral("SELECT data_termino FROM zarlo_ven.romaneio_log WHERE sequencial_romaneio = "
                                      "8001"))
                     .isNull());
    // The closing leaves no transaction open.
    EXPECT_FALSE(db.inTransaction());
    // Billing per manifest: a closed load leaves the list.
    EXPECT_FALSE(list.Q_Romaneio.locate(QStringLiteral("sequencial_romaneio"), 8001));

    // A second closing of the same load is refused.
    ManifestList outra(session);
    // With forma_faturamento set to 'P' the closed load is listed again, so a second closing can
    // be tried on it. The second statement restores 'R'.
    testdb::SchemaChange porPedido(QStringLiteral("UPDATE zarlo.config_zarlo SET forma_faturamento = 'P'"),
                                   QStringLiteral("UPDATE zarlo.config_zarlo SET forma_faturamento = 'R'"));
    abrirLista(outra, 8001);
    ui.dialogs.clear();
    EXPECT_THROW(FechamentoCarga(outra, telas.screens()).b_fechamentoClick(), ActionAborted);
    // The refusal quotes the seal already written.
    EXPECT_EQ(ui.dialogs.texts(), QStringList{QStringLiteral("O Romaneio 8001 já foi fechado (Lacre L-0001).")});
}

TEST_F(ManifestClosingTest, LoadClosingRefusalsLeaveTheManifestOpen)
{
    configurarProtheus();
    ManifestList list(session);
    Telas telas;
    QStringList erros;
    // Keeps every save's error, so a case can tell whether the detail was reached and how its save
    // ended.
    telas.detalhe = [&](ManifestList& l, const QString& usuario) {
        erros << salva(l, usuario, lacre());
        return erros.last().isEmpty();
    };
    // Resets the dialogs, the webhook requests and the errors, then reopens the list on the
    // manifest. ActionAborted is swallowed so that each case checks its own effects.
    const auto fecha = [&](qint64 numero) {
        ui.dialogs.clear();
        server.clearRequests();
        erros.clear();
        abrirLista(list, numero);
        try {
            FechamentoCarga(list, telas.screens()).b_fechamentoClick();
        } catch (const ActionAborted&) {
        }
    };

    // An order still shipping: named, and nothing opens.
    telas.abertas.clear();
    // Order 800402 on 8004 is still shipping. This is checked before the password, since no screen
    // opens.
    fecha(8004);
    EXPECT_EQ(ui.dialogs.texts(), QStringList{QStringLiteral("Atenção! Operação não permitida!\rA Expedição do pedido "
                                                             "800402 não foi encerrada!")});
    EXPECT_TRUE(telas.abertas.isEmpty());

    // The password not proved: silently nothing.
    telas.senha.provada = false;
    fecha(8001);
    EXPECT_TRUE(ui.dialogs.shown().isEmpty());
    EXPECT_EQ(telas.abertas, QStringList{QStringLiteral("TF_Login_Aprovacao")});
    telas.senha.provada = true;

    // Another station holds the load.
    {
        // The lock held elsewhere stops the closing before the detail: erros stays empty.
        OutraEstacao outra;
        outra.trava(8001);
        fecha(8001);
        EXPECT_EQ(ui.dialogs.texts(),
                  QStringList{QStringLiteral("O Romaneio 8001 está sendo alterado em outra estação (fechamento de "
                                             "carga em andamento). Aguarde o término e tente novamente.")});
        EXPECT_TRUE(erros.isEmpty());
    }

    // The ERP refuses: its message, no seal, no document, the screen stays.
    testdb::adminExec(QStringLiteral("INSERT INTO zarlo_mat.protheus_recusa VALUES ('RECLASSIFICACAO', '8001')"));
    fecha(8001);
    EXPECT_EQ(erros, QStringList{QStringLiteral("(interrompido)")});
    ASSERT_FALSE(ui.dialogs.texts().isEmpty());
    EXPECT_TRUE(ui.dialogs.texts().first().contains(QStringLiteral("Protheus: reclassificação 8001 recusada")));
    EXPECT_TRUE(romaneio(8001, QStringLiteral("numero_lacre")).isNull());
    // No post: the ERP refusal ended the save before the webhook was reached.
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(chamadasProtheus().isEmpty()); // undone with the save
    // The refusal is taken away so the next case reaches the webhook.
    testdb::adminExec(QStringLiteral("DELETE FROM zarlo_mat.protheus_recusa"));

    // The peer refuses: the seal is not written either.
    server.enqueue(reply(500, "fora do ar"));
    fecha(8001);
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros.first().startsWith(QStringLiteral("Erro ao comunicar com o WebHooks \r")))
        << erros.first().toStdString();
    EXPECT_TRUE(romaneio(8001, QStringLiteral("numero_lacre")).isNull());
    EXPECT_TRUE(chamadasProtheus().isEmpty());
    EXPECT_FALSE(db.inTransaction());
    // The closing's other steps ran all the same.
    EXPECT_FALSE(campo(QStringLiteral("SELECT data_termino FROM zarlo_ven.romaneio_log WHERE sequencial_romaneio = "
                                      "8001"))
                     .isNull());
}

// A failed save keeps the manifest locked for the screen still open on it;
// a commit that fails after the peer took the document tells the peer the
// opposite.
TEST_F(ManifestClosingTest, SaveFailuresKeepTheLockAndACommitFailureIsUndoneAtThePeer)
{
    ManifestList list(session);
    abrirLista(list, 8001);
    Telas telas;
    QStringList erros;
    bool travadaDepoisDoErro = false;
    telas.detalhe = [&](ManifestList& l, const QString& usuario) {
        // Saves with an empty seal, then checks the lock while the screen would still be open.
        // Returning false means the screen is closed without saving.
        erros << salva(l, usuario, {{QStringLiteral("NUMERO_LACRE"), QString()}});
        travadaDepoisDoErro = !OutraEstacao().consegueTravar(8001);
        return false;
    };
    FechamentoCarga(list, telas.screens()).b_fechamentoClick();
    EXPECT_EQ(erros, QStringList{QStringLiteral("(interrompido)")});
    // The empty seal is refused with its own message, and the save is interrupted.
    EXPECT_EQ(ui.dialogs.texts().last(), QStringLiteral("É necessário digitar o Lacre !"));
    EXPECT_TRUE(travadaDepoisDoErro);
    EXPECT_TRUE(OutraEstacao().consegueTravar(8001)); // free once the screen is gone

    // A deferred constraint trigger lets the seal's update through and raises only at commit,
    // which is after the webhook took the insert. The second statement drops it.
    testdb::SchemaChange recusaNaConfirmacao(
        QStringLiteral("CREATE FUNCTION zarlo_ven.recusa_lacre() RETURNS trigger LANGUAGE plpgsql AS "
                       "  $$ BEGIN RAISE EXCEPTION 'lacre recusado na confirmação'; END $$;"
                       "CREATE CONSTRAINT TRIGGER recusa_lacre AFTER UPDATE ON zarlo_ven.romaneio "
                       "  DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION zarlo_ven.recusa_lacre();"),
        QStringLiteral("DROP TRIGGER recusa_lacre ON zarlo_ven.romaneio; DROP FUNCTION zarlo_ven.recusa_lacre();"));
    erros.clear();
    ui.dialogs.clear();
    abrirLista(list, 8001);
    // Saves a valid seal this time. The commit is what fails.
    telas.detalhe = [&](ManifestList& l, const QString& usuario) {
        erros << salva(l, usuario, lacre());
        return false;
    };
    FechamentoCarga(list, telas.screens()).b_fechamentoClick();
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros.first().contains(QStringLiteral("lacre recusado na confirmação"))) << erros.first().toStdString();
    // The insert is answered by a delete once the commit fails, and the user is told so.
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_TRUE(server.requests()[0].body.contains("\"operacao\":\"insert\""));
    EXPECT_TRUE(server.requests()[1].body.contains("\"operacao\":\"delete\""));
    EXPECT_TRUE(ui.dialogs.texts().contains(
        QStringLiteral("A gravação do romaneio 8001 falhou depois que o WebHooks aceitou o documento. O WebHooks foi "
                       "avisado com a operação contrária (delete).")));
    // The seal is not kept, and no transaction is left open.
    EXPECT_TRUE(romaneio(8001, QStringLiteral("numero_lacre")).isNull());
    EXPECT_FALSE(db.inTransaction());
}

// --- Reversing a closing ---

TEST_F(ManifestClosingTest, ReversalLookupOffersClosedUninvoicedManifestsOfEveryCompany)
{
    ManifestList list(session);
    abrirLista(list);
    Telas telas;
    // Without a chosen manifest, the action opens login approval and then the lookup, and keeps
    // the lookup's SQL in telas.sqlPesquisa.
    EstornoFechamento(list, telas.screens()).B_EstornarFechamentoClick();
    EXPECT_EQ(telas.abertas, (QStringList{QStringLiteral("TF_Login_Aprovacao"), QStringLiteral("TF_PesquisaGlobal2")}));
    QStringList oferecidos;
    // Runs the lookup's SQL as a subquery and joins its Romaneio, Região de Venda and Lacre
    // columns. A missing region shows as '-'.
    QSqlQuery q = db.exec(QStringLiteral("SELECT \"Romaneio\" || ' ' || COALESCE(\"Região de Venda\", '-') || ' ' || "
                                         "\"Lacre\" FROM (") +
                          telas.sqlPesquisa + QStringLiteral(") x ORDER BY 1"));
    while (q.next())
        oferecidos << q.value(0).toString();
    // Only 8005 and 8006 are offered.
    EXPECT_EQ(oferecidos, (QStringList{QStringLiteral("8005 CAPITAL L-8005"), QStringLiteral("8006 INTERIOR L-8006")}));

    // Who may not reverse is told before any lookup.
    const struct {
        const char* flag;
        QString texto;
    } cases[] = {
        {"permite_estorno_fech_expedicao", QStringLiteral("Usuário não possui permissão para estornar o fechamento !")},
        {"alterar_nota_saida", QStringLiteral("Usuário sem permissão para esta operação!")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        // Turns the flag off for TESTE for this pass of the loop only. The second statement turns
        // it back on.
        testdb::SchemaChange sem(QStringLiteral("UPDATE zarlo_rh.funcionario SET %1 = 0 WHERE username = 'TESTE'")
                                     .arg(QString::fromLatin1(c.flag)),
                                 QStringLiteral("UPDATE zarlo_rh.funcionario SET %1 = 1 WHERE username = 'TESTE'")
                                     .arg(QString::fromLatin1(c.flag)));
        ui.dialogs.clear();
        telas.abertas.clear();
        // Refused at once, and the lookup screen was never opened.
        EXPECT_THROW(EstornoFechamento(list, telas.screens()).B_EstornarFechamentoClick(), ActionAborted);
        EXPECT_EQ(ui.dialogs.texts(), QStringList{c.texto});
        EXPECT_FALSE(telas.abertas.contains(QStringLiteral("TF_PesquisaGlobal2")));
    }
}

TEST_F(ManifestClosingTest, ReversalIsOneUnitOfWorkAndAWebhookFailureKeepsTheLoadClosed)
{
    configurarProtheus();
    ManifestList list(session);
    abrirLista(list);
    Telas telas;
    // The manifest the lookup returns as the user's choice.
    telas.romaneioEscolhido = QStringLiteral("8005");
    // Weighing 9004 belongs to 8005: 31000 while closed, and 0 once the reversal reopens it.
    const auto pesoBruto = [&] {
        return campo(QStringLiteral("SELECT peso_bruto FROM zarlo_pec.pesagem WHERE id_pesagem = 9004")).toDouble();
    };

    // The peer is down: nothing of the reversal stays, not the weighing, not
    // the ERP's calls.
    server.setDefaultReply(reply(503, "manutenção"));
    // Two Yes answers: to the reversal question and to the warning about weighing again.
    ui.dialogs.answer(seam::Button::Yes); // reverse?
    ui.dialogs.answer(seam::Button::Yes); // the weighing must be taken again
    try {
        EstornoFechamento(list, telas.screens()).B_EstornarFechamentoClick();
        ADD_FAILURE() << "reversed";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Erro ao comunicar com o WebHooks \r")))
            << e.message().toStdString();
    }
    // The seal, the weight and the ERP calls are all as before the attempt, and no transaction is
    // left open.
    EXPECT_EQ(romaneio(8005, QStringLiteral("numero_lacre")).toString(), QStringLiteral("L-8005"));
    EXPECT_EQ(pesoBruto(), 31000.0);
    EXPECT_TRUE(chamadasProtheus().isEmpty());
    EXPECT_FALSE(db.inTransaction());
    // The single request was the delete of the closing, sent with the seal it reverses.
    ASSERT_EQ(server.requests().size(), 1);
    // The document went out with the seal being reversed.
    EXPECT_TRUE(server.requests().first().body.contains("\"operacao\":\"delete\""));
    EXPECT_TRUE(server.requests().first().body.contains("\"numero_lacre\":\"L-8005\""));

    // With the peer back, the whole reversal is done at once.
    server.setDefaultReply(accepted());
    server.clearRequests();
    ui.dialogs.clear();
    ui.dialogs.answer(seam::Button::Yes);
    ui.dialogs.answer(seam::Button::Yes);
    EstornoFechamento(list, telas.screens()).B_EstornarFechamentoClick();
    // The two questions are asked in this order. The first ends with a space.
    EXPECT_EQ(ui.dialogs.texts(),
              (QStringList{QStringLiteral("Deseja estornar o fechamento do Romaneio Selecionado? "),
                           QStringLiteral("Este Romaneio já possui uma Pesagem Balanção fechada! Ao estornar o "
                                          "fechamento do Romaneio será necessário pesar o caminhão novamente antes do "
                                          "Faturamento! Deseja continuar?")}));
    EXPECT_TRUE(romaneio(8005, QStringLiteral("numero_lacre")).isNull());
    EXPECT_EQ(pesoBruto(), 0.0);
    EXPECT_TRUE(campo(QStringLiteral("SELECT usuario_conferencia_bruto FROM zarlo_pec.pesagem WHERE id_pesagem = 9004"))
                    .isNull());
    // The ERP gets D for the manifest and for the reclassification.
    EXPECT_EQ(chamadasProtheus(),
              (QStringList{QStringLiteral("ROMANEIO 8005 D"), QStringLiteral("RECLASSIFICACAO 8005 D EX")}));
    // Both orders on 8005 go back to unshipped.
    EXPECT_EQ(campo(QStringLiteral(
                        "SELECT string_agg(sequencial_pedido || '=' || expedido, ',' ORDER BY sequencial_pedido) FROM "
                        "zarlo_ven.pedido WHERE sequencial_romaneio = 8005"))
                  .toString(),
              QStringLiteral("800501=0,800502=0"));
    EXPECT_EQ(campo(QStringLiteral("SELECT usuario_desfazer_termino FROM zarlo_ven.romaneio_log WHERE "
                                   "sequencial_romaneio = 8005"))
                  .toString(),
              QStringLiteral("TESTE"));
    ASSERT_EQ(server.requests().size(), 1);
    // The last log row written is the EXCLUSÃO one.
    EXPECT_EQ(logRows().last().identificador, QStringLiteral("EXCLUSÃO"));
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(ManifestClosingTest, ReversalRefusals)
{
    ManifestList list(session);
    abrirLista(list);
    Telas telas;
    // Sets the manifest the lookup returns and queues the answers, then swallows ActionAborted.
    // The pendingAnswers check proves that each queued answer was used, so every case fixes how
    // many questions were asked.
    const auto estorna = [&](const QVariant& escolhido, std::initializer_list<seam::Button> respostas) {
        telas.romaneioEscolhido = escolhido;
        ui.dialogs.clear();
        for (seam::Button b : respostas)
            ui.dialogs.answer(b);
        try {
            EstornoFechamento(list, telas.screens()).B_EstornarFechamentoClick();
        } catch (const ActionAborted&) {
        }
        EXPECT_EQ(ui.dialogs.pendingAnswers(), 0);
    };

    // A closed audit.
    estorna(8007, {seam::Button::Yes});
    EXPECT_EQ(ui.dialogs.texts().last(),
              QStringLiteral("OPERAÇÃO NÃO PERMITIDA! O Romaneio possui Auditoria Fechada. Por favor verifique."));
    EXPECT_EQ(romaneio(8007, QStringLiteral("numero_lacre")).toString(), QStringLiteral("L-8007"));

    // Not reopening the weighing is not reversing.
    estorna(8005, {seam::Button::Yes, seam::Button::No});
    EXPECT_EQ(romaneio(8005, QStringLiteral("numero_lacre")).toString(), QStringLiteral("L-8005"));
    EXPECT_TRUE(server.requests().isEmpty());

    // Reversed meanwhile on another station, or held by it.
    testdb::adminExec(QStringLiteral("UPDATE zarlo_ven.romaneio SET numero_lacre = NULL WHERE sequencial_romaneio = "
                                     "8006"));
    estorna(8006, {seam::Button::Yes});
    EXPECT_EQ(ui.dialogs.texts().last(), QStringLiteral("O fechamento do Romaneio 8006 já foi estornado."));
    {
        // The lock on 8005 is held elsewhere, so the reversal is refused with the "sendo alterado"
        // message.
        OutraEstacao outra;
        outra.trava(8005);
        estorna(8005, {seam::Button::Yes});
        EXPECT_TRUE(ui.dialogs.texts().last().startsWith(QStringLiteral("O Romaneio 8005 está sendo alterado")));
    }

    // Nothing chosen, or "No": nothing at all.
    estorna(QVariant(), {});
    estorna(8005, {seam::Button::No});
    EXPECT_EQ(romaneio(8005, QStringLiteral("numero_lacre")).toString(), QStringLiteral("L-8005"));
    EXPECT_TRUE(server.requests().isEmpty());
}

} // namespace
