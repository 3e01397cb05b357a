// Releasing a load above the truck's capacity: who may, the reason it needs,
// the weighing the release is kept for (also when the truck is not in the
// fleet), and the notification to logistics.

#include "ClosingFixture.h"
#include "Errors.h"
#include "LiberacaoCarga.h"

namespace {

class LoadReleaseTest : public ClosingTest {
protected:
    // A justification dialog that types `motivo` and confirms.
    static std::function<bool(JustificativaLiberacaoCarga&)> confirma(const QString& motivo)
    {
        // `motivo` is captured by value, so the returned callback does not depend on the caller's
        // string outliving it.
        return [motivo](JustificativaLiberacaoCarga& j) { return j.confirmar(motivo); };
    }

    QString liberacoes()
    {
        // Each release row becomes romaneio/weighing/user/reason, with "-" for a missing weighing,
        // joined by ";" in romaneio order. With no rows, string_agg yields NULL and this returns
        // an empty string.
        return campo(QStringLiteral("SELECT string_agg(sequencial_romaneio || '/' || COALESCE(id_pesagem::text, '-') "
                                    "|| '/' || usuario || '/' || motivo_liberacao, ';' ORDER BY sequencial_romaneio) "
                                    "FROM zarlo_ven.log_permissao_carga_exp"))
            .toString();
    }
};

TEST_F(LoadReleaseTest, AReasonNeedsTwentyCharacters)
{
    ManifestList list(session);
    abrirLista(list, 8001);
    // The dialog is built directly for romaneio 8001 as SUPERVISOR, without going through
    // LiberacaoCarga.
    JustificativaLiberacaoCarga j(session, 8001, QStringLiteral("SUPERVISOR"));
    const struct {
        QString motivo;
        bool aceito;
    } cases[] = {
        {QStringLiteral("Carga de 19 letras."), false},        // 19
        {QStringLiteral("   Carga de 19 letras.    "), false}, // blanks do not count
        {QStringLiteral("Carga com 20 letras."), true},        // 20
    };
    // The dialog log is cleared for each case so only that case's warning is compared.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.motivo.toStdString());
        ui.dialogs.clear();
        EXPECT_EQ(j.confirmar(c.motivo), c.aceito);
        EXPECT_EQ(ui.dialogs.texts(),
                  c.aceito ? QStringList()
                           : QStringList{QStringLiteral("ATENÇÃO! O Motivo da Liberação deverá conter no mínimo 20 "
                                                        "caracteres. Por favor verifique.")});
    }
    // The two refused reasons left no row. The accepted one is logged under romaneio 8001 and
    // weighing 9001.
    EXPECT_EQ(liberacoes(), QStringLiteral("8001/9001/SUPERVISOR/Carga com 20 letras."));
}

TEST_F(LoadReleaseTest, ReleaseIsKeptForTheLoadsWeighingAndNotifiesLogistics)
{
    ManifestList list(session);
    abrirLista(list, 8002); // the child: the release is its master's
    Telas telas;
    JustificativaLiberacaoCarga* mostrada = nullptr;
    telas.justificativa = [&](JustificativaLiberacaoCarga& j) {
        mostrada = &j;
        // The description ends at "Data Saída: " with nothing after it.
        EXPECT_EQ(j.Q_JustificativaLiberacaoCarga.value(QStringLiteral("DESCRICAO_ROMANEIO")).toString(),
                  QStringLiteral("8002 - Data Saída: "));
        EXPECT_EQ(j.Q_JustificativaLiberacaoCarga.value(QStringLiteral("USUARIO")).toString(),
                  QStringLiteral("SUPERVISOR"));
        const Dataset& v = j.Q_DadosVeiculo;
        EXPECT_EQ(v.rowCount(), 1);
        // CARREGADO 19400 formats as "19.400,0", with a group point and one decimal after the
        // comma.
        EXPECT_EQ(JustificativaLiberacaoCarga::peso(v.value(0, v.fieldIndex(QStringLiteral("CARREGADO_CARGA")))),
                  QStringLiteral("19.400,0"));
        EXPECT_EQ(JustificativaLiberacaoCarga::peso(v.value(0, v.fieldIndex(QStringLiteral("RESTANTE_CARGA")))),
                  QStringLiteral("600,0"));
        // The surrounding blanks are dropped when the reason is logged, as the expected log line
        // shows.
        return j.confirmar(QStringLiteral("  Paletes de madeira conferidos na doca <motivo>  "));
    };
    LiberacaoCarga liberacao(list, telas.screens());
    EXPECT_TRUE(liberacao.liberacaoCargaMaxima());
    EXPECT_NE(mostrada, nullptr);
    // The release is logged under master 8001 and its weighing 9001, not under the child 8002 that
    // was opened.
    EXPECT_EQ(liberacoes(), QStringLiteral("8001/9001/SUPERVISOR/Paletes de madeira conferidos na doca <motivo>"));
    EXPECT_TRUE(list.possuiLiberacaoCargaMaxima());
    // Once released, nobody is asked again.
    telas.abertas.clear();
    // A second call succeeds without opening any screen.
    EXPECT_TRUE(liberacao.liberacaoCargaMaxima());
    EXPECT_TRUE(telas.abertas.isEmpty());

    QSqlQuery n = db.exec(QStringLiteral("SELECT id_processo_notificacao, tipo, remetente, destinatario, assunto, "
                                         "mensagem, enviado, chave, codigo_empresa, usuario_criacao, data_criacao "
                                         "FROM zarlo.notificacao"));
    ASSERT_TRUE(n.next());
    // Process 5, type "E", with the default sender and the logistics recipient.
    EXPECT_EQ(n.value(0).toInt(), 5);
    EXPECT_EQ(n.value(1).toString(), QStringLiteral("E"));
    EXPECT_EQ(n.value(2).toString(), QStringLiteral("expedicao@vale.com.br"));
    EXPECT_EQ(n.value(3).toString(), QStringLiteral("logistica@vale.com.br"));
    EXPECT_EQ(n.value(4).toString(), QStringLiteral("Carga acima da capacidade"));
    // Every mark replaced whatever its case; the reason is taken as typed.
    EXPECT_EQ(n.value(5).toString(),
              QStringLiteral("Placa ABC-1D23, tara 15000, capacidade 20000, carregado 19400, restante 600. Motivo: "
                             "Paletes de madeira conferidos na doca <motivo> (ABC-1D23)"));
    EXPECT_EQ(n.value(6).toInt(), 0);
    // The notification's key is the opened romaneio 8002, while the release itself was logged
    // under 8001.
    EXPECT_EQ(n.value(7).toString(), QStringLiteral("8002"));
    EXPECT_EQ(n.value(8).toInt(), 1);
    EXPECT_EQ(n.value(9).toString(), QStringLiteral("TESTE"));
    EXPECT_EQ(n.value(10).toDate(), QDate::currentDate());
    // Exactly one notification exists, even though the release was asked for twice.
    EXPECT_FALSE(n.next());
}

TEST_F(LoadReleaseTest, ATruckOutsideTheFleetStillGetsTheReleaseOfItsWeighing)
{
    ManifestList list(session);
    abrirLista(list, 8003);
    Telas telas;
    telas.justificativa = [](JustificativaLiberacaoCarga& j) {
        // A truck outside the fleet gives no vehicle row, yet the dialog still accepts the reason.
        EXPECT_EQ(j.Q_DadosVeiculo.rowCount(), 0);
        return j.confirmar(QStringLiteral("Caminhão de terceiro fora da frota."));
    };
    EXPECT_TRUE(LiberacaoCarga(list, telas.screens()).liberacaoCargaMaxima());
    EXPECT_EQ(liberacoes(), QStringLiteral("8003/9002/SUPERVISOR/Caminhão de terceiro fora da frota."));
    EXPECT_TRUE(list.possuiLiberacaoCargaMaxima());
}

TEST_F(LoadReleaseTest, RefusalsWriteNothing)
{
    ManifestList list(session);
    Telas telas;
    telas.justificativa = confirma(QStringLiteral("Motivo suficientemente longo."));
    // Every attempt reopens the list and clears the dialogs and screens, so each check sees only
    // its own attempt.
    const auto libera = [&](qint64 romaneio) {
        abrirLista(list, romaneio);
        ui.dialogs.clear();
        telas.abertas.clear();
        return LiberacaoCarga(list, telas.screens()).liberacaoCargaMaxima();
    };

    // A load without a truck weighing has nothing to release.
    EXPECT_FALSE(libera(8010));
    // Romaneio 8010 has no truck weighing, so this warning comes before any screen opens.
    EXPECT_EQ(ui.dialogs.texts(),
              QStringList{QStringLiteral("ATENÇÃO! Pesagem Balanção não foi informado no Romaneio !\rPor favor "
                                         "verifique.")});
    EXPECT_TRUE(telas.abertas.isEmpty());

    // The password not proved: silently nothing.
    telas.supervisor.provada = false;
    // With the password not proved, the call returns false and shows no dialog at all.
    EXPECT_FALSE(libera(8001));
    EXPECT_TRUE(ui.dialogs.shown().isEmpty());

    // A supervisor without the permission.
    telas.supervisor = {true, QStringLiteral("SUPERVISOR2")};
    EXPECT_FALSE(libera(8001));
    EXPECT_EQ(ui.dialogs.texts(),
              QStringList{QStringLiteral("ATENÇÃO! O Usuário SUPERVISOR2 não possui permissão para Liberação de Carga "
                                         "Máxima na Expedição. Por favor verifique.")});
    // The justification screen is never opened for a supervisor without the permission.
    EXPECT_FALSE(telas.abertas.contains(QStringLiteral("TF_ExpedicaoNovoJustificativaLiberacaoCarga")));

    // The justification given up.
    telas.supervisor = {true, QStringLiteral("supervisor")};
    // An empty justification callback counts as giving up.
    telas.justificativa = {};
    EXPECT_FALSE(libera(8001));
    EXPECT_TRUE(liberacoes().isEmpty());
    // None of the refusals logged a release or created a notification.
    EXPECT_EQ(campo(QStringLiteral("SELECT count(*) FROM zarlo.notificacao")).toInt(), 0);
}

TEST_F(LoadReleaseTest, NotificationNeedsAnAutomaticTextAndASender)
{
    ManifestList list(session);
    Telas telas;
    telas.justificativa = confirma(QStringLiteral("Motivo suficientemente longo."));
    const auto notificacoes = [&] { return campo(QStringLiteral("SELECT count(*) FROM zarlo.notificacao")).toInt(); };

    // Without a sender: warned; the release stands.
    {
        // Clears the process's default sender and takes a second statement that sets the address
        // back.
        testdb::SchemaChange semRemetente(
            QStringLiteral("UPDATE zarlo.processo_notificacao SET remetente_default = NULL"),
            QStringLiteral("UPDATE zarlo.processo_notificacao SET remetente_default = 'expedicao@vale.com.br'"));
        abrirLista(list, 8001);
        EXPECT_TRUE(LiberacaoCarga(list, telas.screens()).liberacaoCargaMaxima());
        // The release still succeeds. Only the warning about the missing sender is shown, and no
        // notification is written.
        EXPECT_EQ(ui.dialogs.texts(),
                  QStringList{QStringLiteral("Email do Remetente não configurado para envio das Divergências de Carga, "
                                             "verifique as configurações no \"Notify\"!")});
        EXPECT_EQ(notificacoes(), 0);
    }

    // The employee's own address is the sender when the process has none.
    testdb::adminExec(QStringLiteral("INSERT INTO zarlo_ven.entidade_email VALUES (101, 'teste@vale.com.br');"
                                     "UPDATE zarlo.processo_notificacao SET remetente_default = ' '"));
    // A sender of one blank counts as none, so the address of entity 101 is used and no warning is
    // shown.
    abrirLista(list, 8003);
    ui.dialogs.clear();
    EXPECT_TRUE(LiberacaoCarga(list, telas.screens()).liberacaoCargaMaxima());
    EXPECT_TRUE(ui.dialogs.shown().isEmpty());
    EXPECT_EQ(campo(QStringLiteral("SELECT remetente FROM zarlo.notificacao")).toString(),
              QStringLiteral("teste@vale.com.br"));
    // The entity address and the default sender are restored so the last block sees the original
    // sender again.
    testdb::adminExec(QStringLiteral("DELETE FROM zarlo_ven.entidade_email WHERE id_entidade = 101;"
                                     "UPDATE zarlo.processo_notificacao SET remetente_default = "
                                     "'expedicao@vale.com.br'"));

    // Without an automatic text: released, nobody notified.
    testdb::adminExec(QStringLiteral("UPDATE zarlo_ven.parametros SET id_auto_texto_exped_logistica = NULL;"
                                     "DELETE FROM zarlo.notificacao; DELETE FROM zarlo_ven.log_permissao_carga_exp"));
    abrirLista(list, 8002);
    ui.dialogs.clear();
    // With no automatic text configured, the release is kept silently and nothing is queued for
    // logistics.
    EXPECT_TRUE(LiberacaoCarga(list, telas.screens()).liberacaoCargaMaxima());
    EXPECT_TRUE(ui.dialogs.shown().isEmpty());
    EXPECT_EQ(notificacoes(), 0);
    EXPECT_TRUE(list.possuiLiberacaoCargaMaxima());
}

} // namespace
