// Starting the shipping of a manifest: the password dialogs and their proof on
// a connection of their own, the plate dialog and its weighing search, the
// checks in their order, the start record and the detail screen.

#include "Errors.h"
#include "ManifestList.h"
#include "PasswordProof.h"
#include "PlateWeighing.h"
#include "Session.h"
#include "SessionFixture.h"
#include "ShippingDetailOpener.h"
#include "ShippingStart.h"
#include "TF_ExpedicaoLogin.h"
#include "TF_ExpedicaoNovoDetalhe.h"
#include "TF_ExpedicaoPlaca.h"
#include "TF_Login_Aprovacao.h"
#include "TF_Verifica_Senha.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Login roles of this run (roles belong to the whole cluster).
QString supervisorRole()
{
    // The process id in the name keeps two runs at once from dropping or reusing each other's
    // roles.
    return QStringLiteral("exp_supervisor_%1").arg(QCoreApplication::applicationPid());
}
QString clerkRole()
{
    return QStringLiteral("exp_conferente_%1").arg(QCoreApplication::applicationPid());
}
// Passwords of the two roles created in SetUpTestSuite; each case below pairs a role with its own
// password or with the other one.
const QString kSupervisorPassword = QStringLiteral("senha-do-supervisor");
const QString kClerkPassword = QStringLiteral("senha-do-conferente");

// Company 1 with everything a start needs: stock off line, version 1, no
// password, no plate; a scale on this workstation; production parameters.
// Manifests: 501 released with an order whose category asks for the
// weighing check, 502 not released, 503 released without orders.
const char* const kFixture = R"SQL(
DELETE FROM zarlo_ven.romaneio_log;
DELETE FROM zarlo_ven.pedido;
DELETE FROM zarlo_ven.romaneio;
DELETE FROM zarlo_pec.pesagem_item;
DELETE FROM zarlo_pec.pesagem;
DELETE FROM zarlo_fro.equipamento;
DELETE FROM zarlo_fro.tipo_frota;
DELETE FROM zarlo_ven.categoria_pedido;
DELETE FROM zarlo_ven.parametros;
DELETE FROM zarlo_pcp.parametros;
DELETE FROM zarlo_pcp.parametro_balanca;
DELETE FROM zarlo.config_zarlo;
INSERT INTO zarlo.config_zarlo (forma_faturamento, utiliza_validacao_carga_exped, versao_controle_estoque,
                                estoque_on_line, solicita_senha_expedicao)
     VALUES ('R', 0, 1, 0, 0);
INSERT INTO zarlo_ven.parametros (codigo_empresa, solicita_placa_expedicao, confirma_peso_expedicao_tendal,
                                  peso_maximo_balancao, peso_minimo_balancao)
     VALUES (1, 0, 0, 50, 40);
INSERT INTO zarlo_pcp.parametros (codigo_empresa, expedicao, estorno_expedicao, tp_mov_expedicao_ajuste_saida,
                                  tp_mov_expedicao_ajuste_entda)
     VALUES (1, 10, 11, 12, 13);
INSERT INTO zarlo_pcp.parametro_balanca (id_parametro_balanca, estacao, codigo_empresa) VALUES (1, 'DOCA-3', 1);
INSERT INTO zarlo_ven.categoria_pedido (sequencial_categoria_pedido, obriga_conferencia_pesagem) VALUES (1, 1), (2, 0);
INSERT INTO zarlo_ven.romaneio (sequencial_romaneio, codigo_empresa, data, situacao_romaneio, local_expedicao, expedido)
     VALUES (501, 1, current_date, 'A', 'L', 1),
            (502, 1, current_date, 'A', 'L', 0),
            (503, 1, current_date, 'A', 'L', 1);
INSERT INTO zarlo_ven.pedido (sequencial_pedido, sequencial_romaneio, codigo_empresa, sequencial_categoria_pedido, situacao)
     VALUES (601, 501, 1, 1, 'A'), (602, 502, 1, 2, 'A');
-- The truck of manifest 501, weighed an hour ago (tare only).
INSERT INTO zarlo_pec.pesagem (id_pesagem, codigo_empresa, data_criacao, placa, tara)
     VALUES (10, 1, LOCALTIMESTAMP(0) - INTERVAL '1 hour', 'ABC 1D23', 15000);
)SQL";

// Expected texts are compared whole, so any change to a message's wording has to be repeated here.
const QString kNaoLiberado = QStringLiteral(
    "Este Romaneio não está liberado para começar a Expedir! Efeturar a liberação para Expedição na tela de Cadastro "
    "Romaneio ou no cadastro de Pedido botão \"Gerar Romaneio\"!");
// The station is quoted in upper case although SetUp gives the workstation as "doca-3"; the
// fixture's scale row is stored under "DOCA-3".
const QString kSemBalanca = QStringLiteral(
    "A balança não está parametrizada para a estação \"DOCA-3\".\nAcesse o programa \"Parâmetros de Produção\" e "
    "cadastre a balança dessa estação para continuar.");
const QString kSemParametros = QStringLiteral(
    "Para expedir/estornar o Romaneio selecionado, é necessário cadastrar os parâmetros de produção para empresa "
    "selecionada!");
const QString kSemSaida = QStringLiteral(
    "Para expedir/estornar o Romaneio selecionado, é necessário cadastrar o parâmetro \"Saída\" no cadastro de "
    "parâmetros produção, aba \"Estoque\" grupo \"Expedição\".");
const QString kSemEstorno = QStringLiteral(
    "Para expedir/estornar o Romaneio selecionado, é necessário cadastrar o parâmetro \"Entrada/Estorno\" no "
    "cadastro de parâmetros produção, aba \"Estoque\" grupo \"Expedição\".");
const QString kSemEspecie =
    QStringLiteral("Não Existe espécie de Movimentação Cadastrada nos Parâmetros da Produção aba Estoque/Tipos de "
                   "Movimento/Expedição para o controle de Quebra de Peso!");
const QString kSenhaErrada = QStringLiteral("Senha e usuário não combinam !");
const QString kDigitarSenha =
    QStringLiteral("Para expedir/estornar o Romaneio selecionado, é necessário digitar a senha!");
const QString kPesarCaminhao =
    QStringLiteral("Para expedir/estornar o Romaneio selecionado, é necessário pesar o Caminhão!");
const QString kPesarEntrada = QStringLiteral("Atenção! Para expedir é necessário pesar a Entrada do Caminhão!");
const QString kDivergente = QStringLiteral(
    "Atenção! O Caminhão encontra-se com diferença de peso fora do limite de tolerância e necessita ser liberado "
    "para prosseguimento da expedição!");
const QString kNaoConsultados = QStringLiteral(
    "Existem pedidos que não puderam ser consultados na Sefaz. Deseja Liberar o Romaneio para Expedição?");

// The taxpayer check as a test plays it.
struct ConsultaScript {
    // What bloqueado() reports; when true the start is refused with an error holding sMsg.
    bool bloqueado = false;
    QString sMsg;
    // Number of orders left unchecked; above zero the start asks whether to release the manifest
    // anyway.
    int qtdeNaoConsultado = 0;
    // Answer of validarPedidosSemConsulta, asked only after the user says Yes to releasing.
    bool liberaSemConsulta = false;
    QList<qint64> consultados; // manifests checked
    int validacoes = 0;        // calls of validarPedidosSemConsulta
};

// Stands in for the tax check, answering from a ConsultaScript held by reference, so a test sets
// the answers before a start and reads back the calls after it. The script must outlive the
// object; the fixture's member does.
class ScriptedConsulta : public ConsultaClienteSefaz {
public:
    explicit ScriptedConsulta(ConsultaScript& s) : m_s(s) {}
    // Records each manifest passed instead of querying anything.
    void gerenciaConsultaClienteSefaz(qint64 romaneio) override { m_s.consultados << romaneio; }
    bool bloqueado() const override { return m_s.bloqueado; }
    QString sMsg() const override { return m_s.sMsg; }
    int qtdeNaoConsultado() const override { return m_s.qtdeNaoConsultado; }
    // Counts its calls, so a test can tell whether the release question led to a validation.
    bool validarPedidosSemConsulta() override
    {
        ++m_s.validacoes;
        return m_s.liberaSemConsulta;
    }

private:
    ConsultaScript& m_s;
};

// Each test gets fresh data and a session for company 1 on workstation "doca-3", and every modal
// the start opens is answered by drive() from the typed values the test sets.
class ShippingStartTest : public SessionTest {
protected:
    static void SetUpTestSuite()
    {
        // ON CONFLICT DO NOTHING lets the suite run again on a database that already has company
        // 1.
        testdb::adminExec(QStringLiteral("INSERT INTO zarlo_fis.empresa (codigo_empresa, razao_social) "
                                         "VALUES (1, 'Frigorífico Teste') ON CONFLICT DO NOTHING"));
        // The supervisor may close items but not release shipments; the
        // clerk may do neither and has no employee row at all.
        testdb::adminExec(QStringLiteral("DROP ROLE IF EXISTS %1; DROP ROLE IF EXISTS %2;"
                                         "CREATE ROLE %1 LOGIN PASSWORD '%3' IN ROLE zarlo_user;"
                                         "CREATE ROLE %2 LOGIN PASSWORD '%4' IN ROLE zarlo_user;")
                              .arg(supervisorRole(), clerkRole(), kSupervisorPassword, kClerkPassword));
        // Employee names are stored in upper case; the 'TESTE' row belongs to the session's user,
        // who may release shipments but not close items.
        testdb::adminExec(QStringLiteral("DELETE FROM zarlo_rh.funcionario;"
                                         "INSERT INTO zarlo_rh.funcionario (username, codigo_funcionario, nome, "
                                         "encerrar_item_expedicao, liberar_expedicao) "
                                         "VALUES ('%1', 1, 'Supervisora', 1, 0), ('TESTE', 2, 'Expedidor', 0, 1)")
                              .arg(supervisorRole().toUpper()));
    }

    // Roles live in the cluster, not in the test database, so they are dropped when the suite
    // ends.
    static void TearDownTestSuite()
    {
        testdb::adminExec(
            QStringLiteral("DROP ROLE IF EXISTS %1; DROP ROLE IF EXISTS %2").arg(supervisorRole(), clerkRole()));
    }

    void SetUp() override
    {
        // The data is reloaded before the session is set up, so every test starts from the fixture
        // as written.
        testdb::adminExec(QString::fromUtf8(kFixture));
        SessionTest::SetUp();
        services.setCompany(1);
        ui.workstation.setComputerName(QStringLiteral("doca-3"));
        ui.workstation.setTempFolder(temp.path());
        // A single handler for every modal: tests change typedPassword, typedPlate and
        // whileDetailOpen instead of installing handlers of their own.
        ui.dialogs.onModal([this](QDialog& d) { return drive(d); });
    }

    // Puts the fixture back (for tables of cases inside one test).
    void resetFixture()
    {
        // Reloads data and clears recorded dialogs and the detail count, but leaves typedPassword,
        // typedPlate and consulta alone, so a case sets those itself.
        testdb::adminExec(QString::fromUtf8(kFixture));
        ui.dialogs.clear();
        detailsOpened = 0;
    }

    // The dialogs the start opens, driven as a person would.
    int drive(QDialog& d)
    {
        // Key clicks reach only the active window's focused widget, so each dialog is activated
        // before it is typed into.
        d.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        if (auto* login = qobject_cast<TF_ExpedicaoLogin*>(&d)) {
            QTest::keyClicks(login->Senha, typedPassword);
            QTest::keyClick(login->Senha, Qt::Key_Return); // leaves the field
            // Lets the dialog finish closing on the focus change before its result is read.
            QCoreApplication::processEvents();
            return d.result();
        }
        if (auto* placa = qobject_cast<TF_ExpedicaoPlaca*>(&d)) {
            // Records what the plate field already holds before anything is typed, which is how a
            // test sees the plate the dialog offered.
            platesOffered << placa->MaskEdit1->text();
            if (typedPlate.isEmpty()) {
                // An empty typedPlate closes the dialog with Escape, playing a cancelled plate.
                QTest::keyClick(&d, Qt::Key_Escape);
                return d.result();
            }
            if (typedPlate != QLatin1String("=")) // "=": confirm what is offered
                QTest::keyClicks(placa->MaskEdit1, typedPlate);
            QTest::keyClick(placa->MaskEdit1, Qt::Key_Return);
            return d.result();
        }
        if (auto* detalhe = qobject_cast<TF_ExpedicaoNovoDetalhe*>(&d)) {
            // The detail screen is counted and then rejected at once; a test that needs the
            // manifest changed while it is open does so through whileDetailOpen.
            ++detailsOpened;
            EXPECT_EQ(detalhe->objectName(), QStringLiteral("F_ExpedicaoNovoDetalhe"));
            EXPECT_FALSE(detalhe->detail().estorno());
            if (whileDetailOpen)
                whileDetailOpen();
            return QDialog::Rejected;
        }
        // Any other modal means the start opened a screen the test did not expect.
        ADD_FAILURE() << "unexpected dialog " << d.windowTitle().toStdString();
        return QDialog::Rejected;
    }

    std::unique_ptr<ManifestList> openList()
    {
        auto list = std::make_unique<ManifestList>(session);
        list->formShow();
        // Set before atualizaRomaneio, so the reload already uses it.
        list->concluido = true;
        list->atualizaRomaneio();
        // Hooks the real opener, whose detail screen is then answered by drive().
        list->openShippingDetail = [](ManifestList& l) { openShippingDetail(l); };
        return list;
    }

    static void select(ManifestList& list, qint64 romaneio)
    {
        // A manifest missing from the list fails here with its number rather than later during the
        // start.
        ASSERT_TRUE(list.Q_Romaneio.locate(QStringLiteral("sequencial_romaneio"), romaneio)) << romaneio;
    }

    ShippingStartScreens screens()
    {
        ShippingStartScreens s = standardShippingStartScreens();
        // Each start gets a new ScriptedConsulta, all of them over the fixture's one script, so
        // answers and calls carry over between them within a case.
        s.consultaClienteSefaz = [this](Session&) { return std::make_unique<ScriptedConsulta>(consulta); };
        return s;
    }

    // Runs the start on `romaneio`; false when a check stopped it.
    bool start(qint64 romaneio)
    {
        const auto list = openList();
        select(*list, romaneio);
        ShippingStart s(*list, screens());
        try {
            s.b_contarClick();
            return true;
        } catch (const ActionAborted&) {
            return false;
        }
    }

    QVariant manifestWeighing(qint64 romaneio)
    {
        // Read through the admin connection, so it sees what the start committed and not the
        // session's own view.
        return testdb::adminScalar(
            QStringLiteral("SELECT id_pesagem FROM zarlo_ven.romaneio WHERE sequencial_romaneio = %1").arg(romaneio));
    }
    // Counts the rows of the start log for the manifest; a start that went through leaves exactly
    // one.
    int startRecords(qint64 romaneio)
    {
        return testdb::adminScalar(
                   QStringLiteral("SELECT count(*) FROM zarlo_ven.romaneio_log WHERE sequencial_romaneio = %1")
                       .arg(romaneio))
            .toInt();
    }

    static void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        // Selecting all first makes the typed text replace what the field offered.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // Given to the workstation as its temp folder in SetUp; removed with the fixture.
    QTemporaryDir temp;
    QString typedPassword;
    QString typedPlate; // empty: cancel the plate dialog
    // Accumulates across starts until a test clears it.
    QStringList platesOffered;
    ConsultaScript consulta;
    int detailsOpened = 0;
    // Run while the detail screen is open, before drive() rejects it.
    std::function<void()> whileDetailOpen;
};

// ---------------------------------------------------------------------------
// Password dialogs
// ---------------------------------------------------------------------------

TEST_F(ShippingStartTest, LoginProvesTheSessionUsersPasswordOnAConnectionOfItsOwn)
{
    // The shared session is in the middle of a unit of work, with settings
    // of its own: the proof must leave all of it as it was.
    db.exec(QStringLiteral("SELECT set_config('expedicao.marca', 'antes', false)"));
    // A transaction, a temporary table and a session setting are all left open here, so the checks
    // after the dialog can show the proof touched none of them.
    db.begin();
    db.exec(QStringLiteral("CREATE TEMP TABLE marca_sessao (x integer)"));
    db.exec(QStringLiteral("INSERT INTO marca_sessao VALUES (1)"));
    // Taken before the dialog so the proof's own connection can be shown to be gone again
    // afterwards.
    const QStringList connectionsBefore = QSqlDatabase::connectionNames();

    TF_ExpedicaoLogin login(session);
    ui.dialogs.onModal([&](QDialog& d) {
        d.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Login"));
        EXPECT_EQ(login.Label1->text(), QStringLiteral("Digite o nome do usuário e a senha"));
        // The session's user is offered and cannot be changed: this dialog proves only the current
        // user.
        EXPECT_EQ(login.Usuario->text(), QStringLiteral("TESTE"));
        EXPECT_TRUE(login.Usuario->isReadOnly());
        EXPECT_EQ(login.Senha->echoMode(), QLineEdit::Password);
        EXPECT_EQ(QApplication::focusWidget(), login.Senha);
        // The password field keeps lower case whatever is typed.
        QTest::keyClicks(login.Senha, testdb::loginPassword().toUpper());
        EXPECT_EQ(login.Senha->text(), testdb::loginPassword());
        QTest::keyClick(login.Senha, Qt::Key_Tab); // leaving a filled-in password confirms
        QCoreApplication::processEvents();
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    EXPECT_EQ(login.showModal(), QDialog::Accepted);
    EXPECT_TRUE(login.Conectou);
    EXPECT_EQ(login.Current_User, QStringLiteral("TESTE"));
    // The user's code is the same one the session's services report for the database user.
    EXPECT_EQ(login.Codigo_User, services.databaseUserId());
    // The password field is emptied once the proof is done.
    EXPECT_TRUE(login.Senha->text().isEmpty());
    EXPECT_TRUE(ui.dialogs.shown().isEmpty());

    // The session's transaction is still open with its row, its setting is unchanged and it still
    // runs as zarlo_user, so the proof switched nothing on it.
    EXPECT_TRUE(db.inTransaction());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM marca_sessao")).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT current_setting('expedicao.marca')")).toString(),
              QStringLiteral("antes"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT current_user")).toString(), QStringLiteral("zarlo_user"));
    db.rollback();
    // The proof's connection was removed, leaving the same connection names as before.
    EXPECT_EQ(QSqlDatabase::connectionNames(), connectionsBefore);
}

TEST_F(ShippingStartTest, OneAttemptDialogsCloseAfterAWrongPassword)
{
    // TF_ExpedicaoLogin confirms by leaving the field, TF_Login_Aprovacao by
    // Enter; both give one attempt.
    for (const bool aprovacao : {false, true}) {
        SCOPED_TRACE(aprovacao ? "TF_Login_Aprovacao" : "TF_ExpedicaoLogin");
        const auto attempt = [&](const QString& password) {
            // Both dialogs share the PasswordDialog base, so one lambda drives either through
            // Senha, Conectou and Current_User.
            std::unique_ptr<PasswordDialog> dialog;
            if (aprovacao)
                dialog = std::make_unique<TF_Login_Aprovacao>(session);
            else
                dialog = std::make_unique<TF_ExpedicaoLogin>(session);
            // Cleared per attempt, so shown() holds only this attempt's messages.
            ui.dialogs.clear();
            ui.dialogs.onModal([&](QDialog& d) {
                d.activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
                QTest::keyClicks(dialog->Senha, password);
                QTest::keyClick(dialog->Senha, Qt::Key_Return);
                QCoreApplication::processEvents();
                EXPECT_FALSE(d.isVisible());
                return d.result();
            });
            // Only the right password gives Accepted; a wrong one closes the dialog with Rejected
            // after its one attempt.
            EXPECT_EQ(dialog->showModal(), password == testdb::loginPassword() ? QDialog::Accepted : QDialog::Rejected);
            return std::pair{dialog->Conectou, dialog->Current_User};
        };

        // A wrong password shows one error message and leaves no user.
        EXPECT_EQ(attempt(QStringLiteral("errada")), std::pair(false, QString()));
        ASSERT_EQ(ui.dialogs.shown().size(), 1);
        EXPECT_EQ(ui.dialogs.shown().first().text, kSenhaErrada);
        EXPECT_EQ(ui.dialogs.shown().first().kind, seam::MessageKind::Error);

        EXPECT_EQ(attempt(testdb::loginPassword()), std::pair(true, QStringLiteral("TESTE")));
        EXPECT_TRUE(ui.dialogs.shown().isEmpty());
    }
}

TEST_F(ShippingStartTest, CancellingTheLoginWithAPasswordTypedDoesNotTryIt)
{
    TF_ExpedicaoLogin login(session);
    ui.dialogs.onModal([&](QDialog& d) {
        d.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        QTest::keyClicks(login.Senha, testdb::loginPassword());
        // Cancel with a correct password typed still proves nothing: no message is shown and
        // Conectou stays false.
        QTest::mouseClick(login.B_Cancela, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    EXPECT_EQ(login.showModal(), QDialog::Rejected);
    EXPECT_FALSE(login.Conectou);
    EXPECT_TRUE(ui.dialogs.shown().isEmpty());
}

TEST_F(ShippingStartTest, SupervisorDialogStaysOpenUntilAUserProvesHisPassword)
{
    for (const bool encerraItem : {true, false}) {
        SCOPED_TRACE(encerraItem ? "closing items" : "releasing shipments");
        ui.dialogs.clear();
        TF_Verifica_Senha verifica(session);
        // encerra_item starts false, so a plain dialog checks the release flag.
        EXPECT_FALSE(verifica.encerra_item);
        verifica.encerra_item = encerraItem;
        // Before any proof, no user is known and so there is no permission.
        EXPECT_FALSE(verifica.temPermissao()); // nothing proved yet
        ui.dialogs.onModal([&](QDialog& d) {
            d.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
            EXPECT_EQ(verifica.Usuario->text(), QStringLiteral("TESTE")); // the session's user is offered
            EXPECT_FALSE(verifica.Usuario->isReadOnly());
            // The supervisor's name with the clerk's password.
            type(verifica.Usuario, supervisorRole());
            // The user field upper-cases what is typed.
            EXPECT_EQ(verifica.Usuario->text(), supervisorRole().toUpper());
            // Return in the user field moves on to the password rather than confirming.
            QTest::keyClick(verifica.Usuario, Qt::Key_Return); // on to the password
            EXPECT_EQ(QApplication::focusWidget(), verifica.Senha);
            QTest::keyClicks(verifica.Senha, kClerkPassword);
            QTest::keyClick(verifica.Senha, Qt::Key_Return);
            // A wrong password keeps the dialog open, empties the password and leaves focus on it
            // for another try.
            EXPECT_TRUE(d.isVisible());
            EXPECT_FALSE(verifica.Conectou);
            EXPECT_EQ(QApplication::focusWidget(), verifica.Senha);
            EXPECT_TRUE(verifica.Senha->text().isEmpty());
            // Second attempt, right password.
            QTest::keyClicks(verifica.Senha, kSupervisorPassword);
            QTest::keyClick(verifica.Senha, Qt::Key_Return);
            EXPECT_FALSE(d.isVisible());
            return d.result();
        });
        EXPECT_EQ(verifica.showModal(), QDialog::Accepted);
        // Only the first, wrong attempt left a message.
        EXPECT_EQ(ui.dialogs.texts(), QStringList{kSenhaErrada});
        EXPECT_TRUE(verifica.Conectou);
        EXPECT_EQ(verifica.Current_User, supervisorRole().toUpper());
        EXPECT_EQ(verifica.temPermissao(), encerraItem); // her flags: closing items 1, releasing 0
    }
}

TEST_F(ShippingStartTest, PasswordProofAcceptsOnlyARealLoginWithItsPassword)
{
    struct Case {
        const char* what;
        QString user;
        QString password;
        bool proved;
    };
    const QString clerk = clerkRole();
    // Each case is proved on its own through the session connection.
    const Case cases[] = {
        {"the clerk, typed in upper case", clerk.toUpper(), kClerkPassword, true},
        {"the supervisor", supervisorRole(), kSupervisorPassword, true},
        {"a wrong password", clerk, kSupervisorPassword, false},
        {"an unknown user", QStringLiteral("ninguem_aqui"), kClerkPassword, false},
        {"an empty password", clerk, QString(), false},
        {"an empty user", QString(), kClerkPassword, false},
        // The cluster's administrator logs in on the socket without a
        // password: that proves nothing about what was typed.
        {"a login the server does not ask a password of", QStringLiteral("postgres"), QStringLiteral("qualquer"),
         false},
        // Whatever the name holds stays the name (read as options, this one
        // would log the clerk in).
        {"connection options in the user name", clerk + QStringLiteral("' user='") + clerk, kClerkPassword, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const passwordproof::Result r = passwordproof::prove(db, c.user, c.password);
        EXPECT_EQ(r.proved, c.proved);
        // On success the user comes back in upper case; on failure it is empty.
        EXPECT_EQ(r.user, c.proved ? c.user.toUpper() : QString());
    }

    // The flags by user name, whatever the case; no employee row, no right.
    EXPECT_TRUE(passwordproof::supervisorPermission(db, supervisorRole().toLower(), true));
    EXPECT_FALSE(passwordproof::supervisorPermission(db, supervisorRole(), false));
    EXPECT_TRUE(passwordproof::supervisorPermission(db, QStringLiteral("teste"), false));
    EXPECT_FALSE(passwordproof::supervisorPermission(db, clerk, true));
    EXPECT_FALSE(passwordproof::supervisorPermission(db, clerk, false));
}

// ---------------------------------------------------------------------------
// Plate dialog and weighing search
// ---------------------------------------------------------------------------

TEST_F(ShippingStartTest, PlateSearchTakesOnlyAWeighingTheManifestMayUse)
{
    // Weighings for each rule the search keeps: created within three days, no gross weight (zero
    // counts as none), a tare, not cancelled (zero or null), and not taken by another manifest.
    // Weighing 24 is given to manifest 502.
    testdb::adminExec(QStringLiteral(R"SQL(
INSERT INTO zarlo_pec.pesagem (id_pesagem, codigo_empresa, data_criacao, placa, tara, peso_bruto, cancelado) VALUES
    (20, 1, LOCALTIMESTAMP(0) - INTERVAL '4 days',   'OLD 1A11', 15000, NULL,  0),
    (21, 1, LOCALTIMESTAMP(0) - INTERVAL '1 hour',   'BRU 1A11', 15000, 42000, 0),
    (22, 1, LOCALTIMESTAMP(0) - INTERVAL '1 hour',   'TAR 1A11', NULL,  NULL,  0),
    (23, 1, LOCALTIMESTAMP(0) - INTERVAL '1 hour',   'CAN 1A11', 15000, NULL,  1),
    (24, 1, LOCALTIMESTAMP(0) - INTERVAL '1 hour',   'OUT 1A11', 15000, NULL,  NULL),
    (30, 1, LOCALTIMESTAMP(0) - INTERVAL '1 hour',   'DUA 1A11', 15000, NULL,  NULL),
    (31, 1, LOCALTIMESTAMP(0) - INTERVAL '2 days',   'DUA 1A11', 15000, NULL,  NULL),
    (32, 1, LOCALTIMESTAMP(0) - INTERVAL '71 hours', 'REC 1A11', 15000, 0,     NULL);
UPDATE zarlo_ven.romaneio SET id_pesagem = 24 WHERE sequencial_romaneio = 502;
)SQL"));
    struct Case {
        const char* what;
        const char* placa;
        qint64 romaneio;
        QVariant expected;
    };
    // For DUA 1A11 weighing 30 is an hour old and 31 two days old, and the search returns 31, the
    // older one. REC 1A11 is 71 hours old, which is still within three days.
    const Case cases[] = {
        {"created more than 3 days ago", "OLD 1A11", 501, QVariant()},
        {"already gross-weighed", "BRU 1A11", 501, QVariant()},
        {"without tare", "TAR 1A11", 501, QVariant()},
        {"cancelled", "CAN 1A11", 501, QVariant()},
        {"used by another manifest", "OUT 1A11", 501, QVariant()},
        {"used by this manifest", "OUT 1A11", 502, 24},
        {"the earlier of two", "DUA 1A11", 501, 31},
        {"a zero gross weight, just within 3 days", "REC 1A11", 501, 32},
        {"another plate", "ZZZ 9Z99", 501, QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QVariant found = plateweighing::find(db, QString::fromLatin1(c.placa), c.romaneio);
        // Nullness is compared first because a missing weighing and id 0 would both give 0 from
        // toLongLong.
        EXPECT_EQ(found.isNull(), c.expected.isNull());
        if (!c.expected.isNull()) {
            EXPECT_EQ(found.toLongLong(), c.expected.toLongLong());
        }
    }
}

TEST_F(ShippingStartTest, PlateDialogMasksThePlateAndSaysWhatItFound)
{
    struct Case {
        const char* what;
        QString typed; // empty: Cancel
        bool pesagemOk;
        bool cancelou;
        QVariant idPesagem;
    };
    const Case cases[] = {
        {"found", QStringLiteral("abc1d23"), true, false, 10},
        {"not found", QStringLiteral("xyz9z99"), false, false, QVariant()},
        {"cancelled", QString(), false, true, QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TF_ExpedicaoPlaca placa(session);
        // Set before showModal, so the search runs for manifest 501 and finds its weighing 10.
        placa.sequencial_romaneio = 501;
        ui.dialogs.onModal([&](QDialog& d) {
            d.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Placa"));
            EXPECT_EQ(placa.Label1->text(), QStringLiteral("Digite a Placa do Veículo:"));
            if (c.typed.isEmpty()) {
                QTest::mouseClick(placa.B_Cancela, Qt::LeftButton);
            } else {
                // The mask holds at most 8 characters with a space after the third: "abc1d23" plus
                // "99" becomes "ABC 1D23" and the extra digits are dropped.
                QTest::keyClicks(placa.MaskEdit1, c.typed + QStringLiteral("99")); // at most 8 characters
                EXPECT_EQ(placa.MaskEdit1->text(), c.typed.toUpper().insert(3, QLatin1Char(' ')));
                QTest::keyClick(placa.MaskEdit1, Qt::Key_Return);
            }
            EXPECT_FALSE(d.isVisible());
            return d.result();
        });
        // A plate with no weighing still closes the dialog; pesagem_ok false and cancelou false
        // tell that case apart from a Cancel.
        placa.showModal();
        EXPECT_EQ(placa.pesagem_ok, c.pesagemOk);
        EXPECT_EQ(placa.cancelou, c.cancelou);
        EXPECT_EQ(placa.id_pesagem.isNull(), c.idPesagem.isNull());
        // A null id gives 0 from toLongLong on both sides, so this compares only the found cases.
        EXPECT_EQ(placa.id_pesagem.toLongLong(), c.idPesagem.toLongLong());
    }
}

// ---------------------------------------------------------------------------
// The checks in their order
// ---------------------------------------------------------------------------

TEST_F(ShippingStartTest, ChecksStopAtTheFirstThatFails)
{
    struct Case {
        const char* what;
        const char* sql;
        qint64 romaneio;
        QString message; // empty: the start goes through
        seam::MessageKind kind;
    };
    using K = seam::MessageKind;
    // The release check comes before the scale check (502 without a scale still gets the release
    // message). Production parameters are needed only when stock is on line or its control is
    // version 2. The weight-loss movement is needed only when hanging meat confirms its weight.
    const Case cases[] = {
        {"not released, even without a scale", "DELETE FROM zarlo_pcp.parametro_balanca", 502, kNaoLiberado,
         K::Information},
        {"no scale on this workstation", "DELETE FROM zarlo_pcp.parametro_balanca", 501, kSemBalanca, K::Warning},
        {"stock off line, version 1: no production parameters needed",
         "DELETE FROM zarlo_pcp.parametros",
         501,
         {},
         K::Information},
        {"stock on line: no production parameters",
         "UPDATE zarlo.config_zarlo SET estoque_on_line = 1; DELETE FROM zarlo_pcp.parametros", 501, kSemParametros,
         K::Warning},
        {"version 2: no production parameters",
         "UPDATE zarlo.config_zarlo SET versao_controle_estoque = 2; DELETE FROM zarlo_pcp.parametros", 501,
         kSemParametros, K::Warning},
        {"no shipping movement",
         "UPDATE zarlo.config_zarlo SET estoque_on_line = 1; UPDATE zarlo_pcp.parametros SET expedicao = NULL", 501,
         kSemSaida, K::Warning},
        {"no reversal movement",
         "UPDATE zarlo.config_zarlo SET estoque_on_line = 1; UPDATE zarlo_pcp.parametros SET estorno_expedicao = NULL",
         501, kSemEstorno, K::Warning},
        {"no weight-loss movement while hanging meat confirms its weight",
         "UPDATE zarlo.config_zarlo SET estoque_on_line = 1; UPDATE zarlo_pcp.parametros SET "
         "tp_mov_expedicao_ajuste_entda = NULL;"
         "UPDATE zarlo_ven.parametros SET confirma_peso_expedicao_tendal = 1",
         501, kSemEspecie, K::Information},
        {"no weight-loss movement, not needed",
         "UPDATE zarlo.config_zarlo SET estoque_on_line = 1; UPDATE zarlo_pcp.parametros SET "
         "tp_mov_expedicao_ajuste_saida = NULL",
         501,
         {},
         K::Information},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the fixture, then its own SQL makes the one change under test.
        resetFixture();
        testdb::adminExec(QString::fromUtf8(c.sql));
        const bool started = start(c.romaneio);
        // A case without a message must go through; every other case must stop.
        EXPECT_EQ(started, c.message.isEmpty());
        if (c.message.isEmpty()) {
            EXPECT_TRUE(ui.dialogs.shown().isEmpty()) << ui.dialogs.texts().join(u'|').toStdString();
            EXPECT_EQ(detailsOpened, 1);
        } else {
            // A stopping check shows exactly one message with only an OK button, opens no detail
            // screen and writes no start record.
            ASSERT_EQ(ui.dialogs.shown().size(), 1);
            EXPECT_EQ(ui.dialogs.shown().first().text, c.message);
            EXPECT_EQ(ui.dialogs.shown().first().kind, c.kind);
            EXPECT_EQ(ui.dialogs.shown().first().buttons, seam::Buttons(seam::Button::Ok));
            EXPECT_EQ(detailsOpened, 0);
            EXPECT_EQ(startRecords(c.romaneio), 0);
        }
    }
    EXPECT_TRUE(errorsSeen.isEmpty()) << errorsSeen.join(u'|').toStdString();
}

TEST_F(ShippingStartTest, PasswordIsAskedWhenTheConfigurationSaysSo)
{
    // Only this flag makes the start ask for the password.
    testdb::adminExec(QStringLiteral("UPDATE zarlo.config_zarlo SET solicita_senha_expedicao = 1"));

    typedPassword = QStringLiteral("errada");
    EXPECT_FALSE(start(501));
    // A wrong password gives two messages in order: the dialog's own, then the start's refusal.
    EXPECT_EQ(ui.dialogs.texts(), (QStringList{kSenhaErrada, kDigitarSenha}));
    EXPECT_EQ(ui.dialogs.modalForms(), QStringList{QStringLiteral("Login")});
    EXPECT_EQ(startRecords(501), 0);

    ui.dialogs.clear();
    typedPassword = testdb::loginPassword();
    EXPECT_TRUE(start(501));
    EXPECT_TRUE(ui.dialogs.shown().isEmpty());
    // With the right password, the login comes first and the detail screen follows.
    EXPECT_EQ(ui.dialogs.modalForms(), (QStringList{QStringLiteral("Login"), QStringLiteral("Detalhes da Expedição")}));
}

TEST_F(ShippingStartTest, TruckWeighingMustBeWithinTolerance)
{
    // Company limits: 50 above, 40 below. Items are newest last here (the
    // highest number is the newest reading).
    struct Case {
        const char* what;
        const char* items; // VALUES of (id_pesagem_item, peso_saida, peso_entrada, justificativa)
        const char* extra;
        QString message;
    };
    // With limits of 50 above and 40 below: 1030 against 1000 is +30 and 965 is -35, both within;
    // 1060 is +60 and 955 is -45, both out. A truck type that allows 200 above lets 1150 (+150)
    // through, while its missing lower limit leaves 40 in place, so 955 still fails.
    const Case cases[] = {
        {"no readings yet", nullptr, nullptr, {}},
        {"exit weighed, entry not yet", "(1, 16000, 16000, NULL), (2, 1000, 0, NULL)", nullptr, kPesarEntrada},
        {"within the limits", "(1, 1030, 1000, NULL), (2, 965, 1000, NULL)", nullptr, {}},
        {"too heavy", "(1, 1060, 1000, NULL)", nullptr, kDivergente},
        {"too light", "(1, 955, 1000, NULL)", nullptr, kDivergente},
        {"too heavy but justified", "(1, 1060, 1000, 'Liberado pela gerência')", nullptr, {}},
        {"a justification of blanks is none", "(1, 1060, 1000, '   ')", nullptr, kDivergente},
        {"an older reading out of tolerance", "(1, 1060, 1000, NULL), (2, 1000, 1000, NULL)", nullptr, kDivergente},
        {"the truck's type allows more",
         "(1, 1150, 1000, NULL)",
         "INSERT INTO zarlo_fro.tipo_frota VALUES (7, 200, 0);"
         "INSERT INTO zarlo_fro.equipamento (codigo_equipamento, numero_placa, id_tipo_frota) VALUES (70, 'ABC 1D23', "
         "7)",
         {}},
        {"the truck's type without a lower limit keeps the company's", "(1, 955, 1000, NULL)",
         "INSERT INTO zarlo_fro.tipo_frota VALUES (7, 200, 0);"
         "INSERT INTO zarlo_fro.equipamento (codigo_equipamento, numero_placa, id_tipo_frota) VALUES (70, 'ABC 1D23', "
         "7)",
         kDivergente},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetFixture();
        // Every case here asks for the plate, and "abc1d23" finds weighing 10.
        testdb::adminExec(QStringLiteral("UPDATE zarlo_ven.parametros SET solicita_placa_expedicao = 1"));
        if (c.items)
            testdb::adminExec(QStringLiteral("INSERT INTO zarlo_pec.pesagem_item "
                                             "(id_pesagem_item, peso_saida, peso_entrada, justificativa) VALUES %1;"
                                             "UPDATE zarlo_pec.pesagem_item SET id_pesagem = 10")
                                  .arg(QString::fromUtf8(c.items)));
        if (c.extra)
            testdb::adminExec(QString::fromUtf8(c.extra));
        typedPlate = QStringLiteral("abc1d23");
        // A reading out of tolerance stops the start even when a newer one is exact; a
        // justification of blanks does not count as one.
        EXPECT_EQ(start(501), c.message.isEmpty());
        EXPECT_EQ(ui.dialogs.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        if (!c.message.isEmpty()) {
            // Every message of this test is a warning, the missing entry weighing included.
            EXPECT_EQ(ui.dialogs.shown().first().kind, seam::MessageKind::Warning);
        }
        // The weighing found stays on the manifest, whatever came after.
        EXPECT_EQ(manifestWeighing(501).toLongLong(), 10);
        EXPECT_EQ(detailsOpened, c.message.isEmpty() ? 1 : 0);
    }
}

TEST_F(ShippingStartTest, PlateIsAskedOnlyForOrdersThatNeedTheWeighingCheck)
{
    testdb::adminExec(QStringLiteral("UPDATE zarlo_ven.parametros SET solicita_placa_expedicao = 1"));

    // Cancelled, or a plate without a usable weighing: the truck must be weighed.
    for (const QString& plate : {QString(), QStringLiteral("xyz9z99")}) {
        // Cancelling, or a plate with no usable weighing, stops the start with one message and
        // leaves the manifest without a weighing.
        ui.dialogs.clear();
        typedPlate = plate;
        EXPECT_FALSE(start(501));
        EXPECT_EQ(ui.dialogs.texts(), QStringList{kPesarCaminhao});
        EXPECT_TRUE(manifestWeighing(501).isNull());
    }

    // The manifest's own weighing is offered next time.
    testdb::adminExec(QStringLiteral("UPDATE zarlo_ven.romaneio SET id_pesagem = 10 WHERE sequencial_romaneio = 501"));
    ui.dialogs.clear();
    platesOffered.clear();
    typedPlate = QStringLiteral("=");
    EXPECT_TRUE(start(501));
    // The manifest's own weighing puts its plate in the field, and "=" confirms it as offered.
    EXPECT_EQ(platesOffered, QStringList{QStringLiteral("ABC 1D23")});

    // No order of the manifest asks for the check: no plate at all.
    testdb::adminExec(QStringLiteral("UPDATE zarlo_ven.pedido SET sequencial_categoria_pedido = 2"));
    ui.dialogs.clear();
    EXPECT_TRUE(start(501));
    EXPECT_EQ(ui.dialogs.modalForms(), QStringList{QStringLiteral("Detalhes da Expedição")});
}

TEST_F(ShippingStartTest, ClientsTaxStatusCanStopTheStart)
{
    struct Case {
        const char* what;
        bool bloqueado;
        int naoConsultados;
        seam::Button resposta; // to the release question
        bool libera;
        bool started;
        int validacoes;
    };
    // With unchecked orders, No stops the start without validating. Yes runs the validation once,
    // and its answer decides: false stops the start and true lets it through.
    const Case cases[] = {
        {"every client allowed", false, 0, seam::Button::None, false, true, 0},
        {"a blocked client", true, 2, seam::Button::None, false, false, 0},
        {"unchecked orders, not released", false, 2, seam::Button::No, true, false, 0},
        {"unchecked orders, release refused", false, 2, seam::Button::Yes, false, false, 1},
        {"unchecked orders, released", false, 2, seam::Button::Yes, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetFixture();
        // A fresh script per case, so calls counted in one case do not leak into the next.
        consulta = ConsultaScript{};
        consulta.bloqueado = c.bloqueado;
        consulta.sMsg = QStringLiteral("Cliente 4411 - inapto na Sefaz");
        consulta.qtdeNaoConsultado = c.naoConsultados;
        consulta.liberaSemConsulta = c.libera;
        // Queues the answer to the release question; pendingAnswers() being 0 afterwards shows the
        // question was asked exactly when an answer was queued.
        if (c.resposta != seam::Button::None)
            ui.dialogs.answer(c.resposta);
        EXPECT_EQ(start(501), c.started);
        // The check runs once for the chosen manifest in every case, whatever comes after it.
        EXPECT_EQ(consulta.consultados, QList<qint64>{501});
        EXPECT_EQ(consulta.validacoes, c.validacoes);
        EXPECT_EQ(ui.dialogs.pendingAnswers(), 0);
        QStringList expected;
        if (c.bloqueado)
            expected << QStringLiteral("OPERAÇÃO NÃO PERMITIDA! O Romaneio (501) possui Cliente(s) Bloqueado(s). \n"
                                       "Cliente 4411 - inapto na Sefaz");
        else if (c.naoConsultados > 0)
            expected << kNaoConsultados;
        EXPECT_EQ(ui.dialogs.texts(), expected);
        if (c.bloqueado) {
            EXPECT_EQ(ui.dialogs.shown().first().kind, seam::MessageKind::Error);
        }
        EXPECT_EQ(startRecords(501), c.started ? 1 : 0);
    }

    // A manifest without orders has no client to check.
    resetFixture();
    consulta = ConsultaScript{};
    // Manifest 503 has no orders, so no check is run at all.
    EXPECT_TRUE(start(503));
    EXPECT_TRUE(consulta.consultados.isEmpty());
}

TEST_F(ShippingStartTest, WithoutTheTaxCheckAManifestWithOrdersDoesNotStart)
{
    const auto list = openList();
    select(*list, 501);
    ShippingStartScreens s = screens();
    // Without a tax check, a manifest with orders ends in AppError rather than ActionAborted,
    // which is why the start is run directly here.
    s.consultaClienteSefaz = nullptr;
    ShippingStart start(*list, s);
    EXPECT_THROW(start.b_contarClick(), AppError);
    EXPECT_EQ(detailsOpened, 0);
    EXPECT_EQ(startRecords(501), 0);
}

TEST_F(ShippingStartTest, ModulesOwnTaxCheckLetsOrdersThatNeedNoCheckThrough)
{
    // The orders' category does not ask for the tax registry: the check's
    // screen has nothing to do and blocks nobody.
    testdb::adminExec(QStringLiteral("UPDATE zarlo_ven.categoria_pedido SET consulta_sit_cliente_sefaz = 0"));
    const auto list = openList();
    select(*list, 501);
    // standardShippingStartScreens is used as it comes, keeping the module's own tax check.
    ShippingStart start(*list, standardShippingStartScreens());
    start.b_contarClick();
    EXPECT_EQ(ui.dialogs.modalForms(), QStringList{QStringLiteral("Detalhes da Expedição")});
    EXPECT_TRUE(ui.dialogs.shown().isEmpty()) << ui.dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(startRecords(501), 1);
}

// ---------------------------------------------------------------------------
// Start record and detail screen
// ---------------------------------------------------------------------------

TEST_F(ShippingStartTest, StartIsRecordedOnceAndTheListReloadsWhereItWas)
{
    const auto list = openList();
    select(*list, 501);
    // Remembered so the reload after the detail screen can be shown to keep the same row.
    const int row = list->Q_Romaneio.currentRow();
    ShippingStart start(*list, screens());

    // While the detail screen is open, the shipping changes the manifest.
    whileDetailOpen = [] {
        testdb::adminExec(
            QStringLiteral("UPDATE zarlo_ven.romaneio SET observacoes = 'carregando' WHERE sequencial_romaneio = 501"));
    };
    // The list shows the value written while the detail screen was open, on the same row and
    // manifest, so it was reloaded after the screen closed.
    start.b_contarClick();
    EXPECT_EQ(ui.dialogs.modalForms(), QStringList{QStringLiteral("Detalhes da Expedição")});
    EXPECT_EQ(detailsOpened, 1);
    EXPECT_EQ(list->Q_Romaneio.currentRow(), row);
    EXPECT_EQ(list->Q_Romaneio.value(QStringLiteral("sequencial_romaneio")).toLongLong(), 501);
    EXPECT_EQ(list->Q_Romaneio.value(QStringLiteral("observacao")).toString(), QStringLiteral("carregando"));

    EXPECT_EQ(startRecords(501), 1);
    // The record holds the session's user and a start time between a minute ago and one second
    // ahead.
    EXPECT_EQ(testdb::adminScalar(QStringLiteral("SELECT usuario_inicio || '|' || (data_inicio BETWEEN LOCALTIMESTAMP "
                                                 "- INTERVAL '1 minute' AND LOCALTIMESTAMP + INTERVAL '1 second')"
                                                 "  FROM zarlo_ven.romaneio_log WHERE sequencial_romaneio = 501")),
              QStringLiteral("TESTE|true"));

    // The second start keeps the first record as it was.
    testdb::adminExec(QStringLiteral("UPDATE zarlo_ven.romaneio_log SET data_inicio = TIMESTAMP '2024-03-01 06:00' "
                                     "WHERE sequencial_romaneio = 501"));
    start.b_contarClick();
    EXPECT_EQ(detailsOpened, 2);
    // Starting again opens the detail screen once more but neither adds a record nor rewrites the
    // first.
    EXPECT_EQ(startRecords(501), 1);
    EXPECT_EQ(testdb::adminScalar(QStringLiteral("SELECT data_inicio = TIMESTAMP '2024-03-01 06:00' FROM "
                                                 "zarlo_ven.romaneio_log WHERE sequencial_romaneio = 501")),
              QVariant(true));
    // The session is left with no transaction open after both starts.
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(ShippingStartTest, ListReloadsWhenTheDetailScreenEndsWithAnError)
{
    const auto list = openList();
    select(*list, 501);
    // This opener changes the manifest and then fails, as a detail screen might halfway through
    // the shipping.
    list->openShippingDetail = [](ManifestList&) {
        testdb::adminExec(QStringLiteral(
            "UPDATE zarlo_ven.romaneio SET observacoes = 'meio carregado' WHERE sequencial_romaneio = 501"));
        throw AppError(QStringLiteral("Falha na leitura"));
    };
    ShippingStart start(*list, screens());
    // The error still reaches the caller, and the list has been reloaded on 501 with the change
    // made before the failure.
    EXPECT_THROW(start.b_contarClick(), AppError);
    EXPECT_EQ(list->Q_Romaneio.value(QStringLiteral("sequencial_romaneio")).toLongLong(), 501);
    EXPECT_EQ(list->Q_Romaneio.value(QStringLiteral("observacao")).toString(), QStringLiteral("meio carregado"));
}

} // namespace
