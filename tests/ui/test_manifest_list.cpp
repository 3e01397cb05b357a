// The manifest list: which manifests it shows and in which status and colour,
// the refresh messages, the title sort, the buttons per row, the show step's
// local settings, and the checks it offers the other screens.

#include "DatasetModel.h"
#include "Errors.h"
#include "ManifestList.h"
#include "SessionFixture.h"
#include "TF_ExpedicaoNovo.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Manifests of company 1, dated relative to today: each id names its case.
//   101 pending (items, no labels)          102 in process (labels, nothing shipped)
//   103 in process (one of two orders shipped)  104 concluded (every item shipped)
//   105 every order cancelled               106 invoiced and shipped orders
//   107 sealed (hidden when billing per manifest)  108 an order waiting ('E')
//   109 an order pending at the tax registry ('N')  110 loaded at another place ('M')
//   111 dated on the last day of the period  112 dated the day after it
//   113 another company                     114 a cancelled manifest
const char* const kFixture = R"SQL(
INSERT INTO zarlo_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico Teste'), (2, 'Outra Empresa');
INSERT INTO zarlo.config_zarlo (forma_faturamento, utiliza_validacao_carga_exped, versao_controle_estoque, arquivo_balanca_expedicao)
     VALUES ('R', 1, 1, NULL);
INSERT INTO zarlo_ven.parametros (codigo_empresa, tipo_expedicao) VALUES (1, 'L'), (2, 'B');
INSERT INTO zarlo_fin.representante (codigo_representante, nome_fantasia) VALUES (1, 'ZECA'), (2, 'ANA');
INSERT INTO zarlo_ven.romaneio (sequencial_romaneio, codigo_empresa, data, situacao_romaneio, local_expedicao, expedido, numero_lacre, placa_veiculo)
SELECT id, CASE WHEN id = 113 THEN 2 ELSE 1 END,
       current_date - CASE WHEN id = 111 THEN 0 WHEN id = 112 THEN -1 ELSE 3 END,
       CASE WHEN id = 114 THEN 'C' ELSE 'A' END,
       CASE WHEN id = 110 THEN 'M' ELSE 'L' END, 1,
       CASE WHEN id = 107 THEN '778899' END, 'ABC 1D23'
  FROM generate_series(101, 114) id;
-- one order per manifest with one pending item, unless said otherwise
INSERT INTO zarlo_ven.pedido (sequencial_pedido, sequencial_romaneio, codigo_empresa, situacao, expedido, codigo_representante)
SELECT id * 10, id, 1, 'A', 0, CASE WHEN id % 2 = 0 THEN 1 ELSE 2 END FROM generate_series(101, 114) id;
INSERT INTO zarlo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, expedido)
SELECT id * 100, id * 10, 0 FROM generate_series(101, 114) id;
-- 102: labels read, nothing shipped
INSERT INTO zarlo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, numero_caixa) VALUES (1, 10200, 'CX1');
-- 103: a second order, shipped
INSERT INTO zarlo_ven.pedido (sequencial_pedido, sequencial_romaneio, codigo_empresa, situacao, expedido) VALUES (1031, 103, 1, 'A', 1);
INSERT INTO zarlo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, expedido) VALUES (10310, 1031, 1);
UPDATE zarlo_ven.item_pedido SET expedido = 1 WHERE sequencial_pedido = 1040;
UPDATE zarlo_ven.pedido SET situacao = 'C' WHERE sequencial_romaneio = 105;
UPDATE zarlo_ven.pedido SET situacao = 'F', expedido = 1 WHERE sequencial_romaneio = 106;
UPDATE zarlo_ven.pedido SET situacao = 'E' WHERE sequencial_romaneio = 108;
UPDATE zarlo_ven.pedido SET situacao_sintegra = 'N' WHERE sequencial_romaneio = 109;
)SQL";

// Fixture for the manifest list. The suite shares one database loaded from kFixture, and each test
// gets a session whose workstation is named "doca-3" and whose temp folder is an empty directory
// of its own.
class ManifestListTest : public SessionTest {
protected:
    // Loads the rows once for the whole suite, so a test that changes them wraps the change in a
    // testdb::SchemaChange that also carries the statements removing it. That keeps the data as
    // listed above for the next test.
    static void SetUpTestSuite() { loadOnce("manifests", QString::fromUtf8(kFixture)); }

    void SetUp() override
    {
        SessionTest::SetUp();
        // Written in lower case on purpose: the scale parameters store 'DOCA-3', and the warning
        // for a missing scale names the station as "DOCA-9", so the name is compared and shown in
        // upper case.
        ui.workstation.setComputerName(QStringLiteral("doca-3"));
        // Points the temp folder at this test's QTemporaryDir, so a PORT.INI written by one test
        // is never seen by another.
        ui.workstation.setTempFolder(temp.path());
    }

    // The manifests listed, in the list's order, with their status.
    static QStringList listed(ManifestList& list)
    {
        // Builds one "id status" string per row, e.g. "103 PROCESSO". The lists can then be
        // compared whole, in order, and a failure prints every row at once.
        QStringList out;
        Dataset& q = list.Q_Romaneio;
        for (int r = 0; r < q.rowCount(); ++r)
            out << QStringLiteral("%1 %2").arg(
                q.value(r, q.fieldIndex(QStringLiteral("sequencial_romaneio"))).toString(),
                q.value(r, q.fieldIndex(QStringLiteral("situacao"))).toString());
        return out;
    }

    // formShow lists pending and in-process manifests only. Setting concluido and refreshing adds
    // the concluded ones, giving every status the filters allow.
    void showAll(ManifestList& list)
    {
        list.formShow();
        list.concluido = true;
        list.atualizaRomaneio();
    }

    // Removed with the test, and with it any PORT.INI written under it.
    QTemporaryDir temp;
};

TEST_F(ManifestListTest, ShowsEachManifestOnceWithItsStatus)
{
    ManifestList list(session);
    // The first list leaves out 112 (dated tomorrow), 113 (other company), 114 (cancelled), 107
    // (sealed, billing per manifest) and 108 and 109 (an order waiting, an order pending at the
    // registry). The rest come in descending id.
    list.formShow();
    // Pending and in process only, at first.
    EXPECT_EQ(listed(list), (QStringList{QStringLiteral("111 PENDENTE"), QStringLiteral("110 PENDENTE"),
                                         QStringLiteral("103 PROCESSO"), QStringLiteral("102 PROCESSO"),
                                         QStringLiteral("101 PENDENTE")}));
    // The flag takes effect only at the next atualizaRomaneio. 105 counts as concluded although
    // all its orders are cancelled, and 106 because its orders are invoiced and shipped.
    list.concluido = true;
    list.atualizaRomaneio();
    EXPECT_EQ(listed(list), (QStringList{QStringLiteral("111 PENDENTE"), QStringLiteral("110 PENDENTE"),
                                         QStringLiteral("106 CONCLUIDO"), QStringLiteral("105 CONCLUIDO"),
                                         QStringLiteral("104 CONCLUIDO"), QStringLiteral("103 PROCESSO"),
                                         QStringLiteral("102 PROCESSO"), QStringLiteral("101 PENDENTE")}));
    // Chained assignment clears both flags, leaving only the concluded manifests.
    list.pendente = list.processo = false;
    list.atualizaRomaneio();
    EXPECT_EQ(listed(list), (QStringList{QStringLiteral("106 CONCLUIDO"), QStringLiteral("105 CONCLUIDO"),
                                         QStringLiteral("104 CONCLUIDO")}));

    // Counts and the representative of the manifest in process.
    list.pendente = list.processo = true;
    // The ASSERT on locate matters: value(name) reads the current row, so a failed locate would
    // check some other manifest.
    list.atualizaRomaneio();
    ASSERT_TRUE(list.Q_Romaneio.locate(QStringLiteral("sequencial_romaneio"), 103));
    // 103 holds order 1030 (pending) and order 1031 (shipped), hence 2 orders and 1 shipped. The
    // representative comes from 1030, which has representative 2, ANA. Order 1031 has none.
    EXPECT_EQ(list.Q_Romaneio.value(QStringLiteral("pedidos")).toInt(), 2);
    EXPECT_EQ(list.Q_Romaneio.value(QStringLiteral("expedidos")).toInt(), 1);
    EXPECT_EQ(list.Q_Romaneio.value(QStringLiteral("fantasia_representante")).toString(), QStringLiteral("ANA"));
    EXPECT_EQ(list.Q_Romaneio.value(QStringLiteral("consulta_sefaz")).toInt(), 2);
}

// A manifest with orders of several representatives shows the one of its
// first order, however the orders' rows happen to lie in the table: here the
// first order was written last, then updated (which moves its row again).
TEST_F(ManifestListTest, SalesRepresentativeIsTheFirstOrdersOnEveryRefresh)
{
    // Order 1151 (BETO) is the lowest id but is inserted last, after 1153 (ZECA) and 1152 (no
    // representative). This way the first order is not the first row written.
    testdb::SchemaChange orders(
        QStringLiteral(
            "INSERT INTO zarlo_fin.representante (codigo_representante, nome_fantasia) VALUES (3, 'BETO');"
            "INSERT INTO zarlo_ven.romaneio (sequencial_romaneio, codigo_empresa, data, situacao_romaneio, "
            "local_expedicao, expedido) VALUES (115, 1, current_date - 2, 'A', 'L', 1);"
            "INSERT INTO zarlo_ven.pedido (sequencial_pedido, sequencial_romaneio, codigo_empresa, situacao, expedido, "
            "codigo_representante) VALUES (1153, 115, 1, 'A', 0, 1), (1152, 115, 1, 'A', 0, NULL), "
            "(1151, 115, 1, 'A', 0, 3);"
            "INSERT INTO zarlo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, expedido) "
            "VALUES (115300, 1153, 0), (115200, 1152, 0), (115100, 1151, 0);"),
        QStringLiteral("DELETE FROM zarlo_ven.item_pedido WHERE sequencial_pedido IN (1151, 1152, 1153);"
                       "DELETE FROM zarlo_ven.pedido WHERE sequencial_romaneio = 115;"
                       "DELETE FROM zarlo_ven.romaneio WHERE sequencial_romaneio = 115;"
                       "DELETE FROM zarlo_fin.representante WHERE codigo_representante = 3;"));
    ManifestList list(session);
    list.formShow();
    // Refreshes before every reading, so each check runs the query again instead of reading rows
    // fetched earlier.
    const auto vendedor = [&] {
        list.atualizaRomaneio();
        EXPECT_TRUE(list.Q_Romaneio.locate(QStringLiteral("sequencial_romaneio"), 115));
        return list.Q_Romaneio.value(QStringLiteral("fantasia_representante")).toString();
    };
    EXPECT_EQ(vendedor(), QStringLiteral("BETO"));
    // Touching each order, 1151 included, rewrites its row. The name must stay BETO whatever order
    // the rows come back in.
    for (const char* order : {"1153", "1151", "1152"}) {
        testdb::adminExec(
            QStringLiteral("UPDATE zarlo_ven.pedido SET observacao = 'revisto' WHERE sequencial_pedido = %1")
                .arg(QLatin1String(order)));
        EXPECT_EQ(vendedor(), QStringLiteral("BETO")) << "after order " << order << " was updated";
    }
    // Without a representative on the first order, the next one's.
    testdb::adminExec(QStringLiteral("UPDATE zarlo_ven.pedido SET codigo_representante = NULL "
                                     "WHERE sequencial_pedido = 1151"));
    // With 1151 cleared, 1152 has no representative either, so the name comes from 1153, ZECA.
    // Orders without a representative are skipped, not shown as empty.
    EXPECT_EQ(vendedor(), QStringLiteral("ZECA"));
}

TEST_F(ManifestListTest, RowsTakeTheColourOfTheirStatus)
{
    ManifestList list(session);
    showAll(list);
    // Green here is (0, 128, 0), not Qt::green, which is (0, 255, 0). Pending is black, in process
    // blue, concluded green.
    const QColor black(Qt::black), blue(0, 0, 255), green(0, 128, 0);
    const std::pair<int, QColor> cases[] = {{101, black}, {102, blue},  {103, blue},
                                            {104, green}, {105, green}, {106, green}};
    for (const auto& [manifest, colour] : cases) {
        SCOPED_TRACE(manifest);
        ASSERT_TRUE(list.Q_Romaneio.locate(QStringLiteral("sequencial_romaneio"), manifest));
        // rowColor takes a row index, so the index of the located manifest is passed. It goes by
        // the row's status, as 105 (cancelled orders) and 106 (invoiced) both come out green like
        // 104.
        EXPECT_EQ(list.rowColor(list.Q_Romaneio.currentRow()), colour);
    }
}

TEST_F(ManifestListTest, BillingPerOrderKeepsSealedManifestsAndHidesTheLoadClosing)
{
    // Billing per order instead of per manifest. The sealed manifest 107, hidden in every other
    // test, is then listed as pending, and the load closing is hidden.
    testdb::SchemaChange perOrder(QStringLiteral("UPDATE zarlo.config_zarlo SET forma_faturamento = 'P'"),
                                  QStringLiteral("UPDATE zarlo.config_zarlo SET forma_faturamento = 'R'"));
    ManifestList list(session);
    showAll(list);
    EXPECT_TRUE(listed(list).contains(QStringLiteral("107 PENDENTE")));
    EXPECT_FALSE(list.fechamentoVisible());
}

TEST_F(ManifestListTest, RefreshRefusesBadChoices)
{
    ManifestList list(session);
    list.formShow();
    // There must be rows first, so that isOpen being false below shows the failed refresh closed
    // the list rather than it never having opened.
    ASSERT_GT(list.Q_Romaneio.rowCount(), 0);

    list.pendente = list.processo = list.concluido = false;
    // With no status chosen the refresh aborts and closes the dataset. The grid then shows nothing
    // instead of the previous rows.
    EXPECT_THROW(list.atualizaRomaneio(), ActionAborted);
    EXPECT_FALSE(list.Q_Romaneio.isOpen());

    list.pendente = true;
    bool focused = false;
    // Hook that runs when the start date is after the end date, here today against yesterday.
    list.focusStartDate = [&] { focused = true; };
    list.dataInicial = QDate::currentDate();
    list.dataFinal = QDate::currentDate().addDays(-1);
    EXPECT_THROW(list.atualizaRomaneio(), ActionAborted);
    EXPECT_TRUE(focused);

    // Both dates null gives its own message and an ActionAborted.
    list.dataInicial = list.dataFinal = QDate();
    EXPECT_THROW(list.atualizaRomaneio(), ActionAborted);
    list.dataInicial = QDate::currentDate();
    // A null end date alone gives AppError with no dialog, which is why only three messages are
    // expected below.
    EXPECT_THROW(list.atualizaRomaneio(), AppError); // one empty date: not a date

    // One message per aborted refresh, in the order they happened.
    EXPECT_EQ(ui.dialogs.texts(), (QStringList{QStringLiteral("Selecione uma opção (Pendente,Em Processo,Concluído)!"),
                                               QStringLiteral("Data inicial não pode ser maior que a final !"),
                                               QStringLiteral("Data Inicial e Data Final não podem ser nulas !")}));
    // Every refusal is a plain notice with only an Ok button.
    for (const seam::Message& m : ui.dialogs.shown())
        EXPECT_EQ(m.buttons, seam::Buttons(seam::Button::Ok));

    // The period's ends are whole days: today is in, tomorrow is out.
    list.dataInicial = QDate::currentDate().addDays(-3);
    list.dataFinal = QDate::currentDate();
    list.atualizaRomaneio();
    EXPECT_TRUE(listed(list).contains(QStringLiteral("111 PENDENTE")));
    EXPECT_TRUE(listed(list).contains(QStringLiteral("101 PENDENTE")));
    // Moving the start to today-2 drops 101 and 110, both dated today-3, leaving only 111, dated
    // today.
    list.dataInicial = QDate::currentDate().addDays(-2);
    list.atualizaRomaneio();
    EXPECT_EQ(listed(list), (QStringList{QStringLiteral("111 PENDENTE")}));
}

TEST_F(ManifestListTest, ShowStepReadsTheWorkstationsSettings)
{
    // The station is stored in upper case while the workstation is named "doca-3", so the match
    // ignores case.
    testdb::SchemaChange station(QStringLiteral("INSERT INTO zarlo_pcp.parametro_balanca (id_parametro_balanca, "
                                                "estacao, codigo_empresa, porta_impressora_1)"
                                                " VALUES (1, 'DOCA-3', 1, 'LPT1')"),
                                 QStringLiteral("DELETE FROM zarlo_pcp.parametro_balanca"));
    {
        ManifestList list(session);
        list.formShow();
        // Each value comes from the fixture: the port and the scale flag from this station's row,
        // the capacity validation and stock version from config_zarlo, and the shipment kind 'L'
        // from company 1's parameters. The default period starts fifteen days back.
        EXPECT_EQ(list.porta_impressora, QStringLiteral("LPT1"));
        EXPECT_TRUE(list.BalancaParametrizada);
        EXPECT_TRUE(list.utilizaValidacaoCapacidadeCarga);
        EXPECT_EQ(list.versao_controle_estoque, 1);
        EXPECT_EQ(list.empresa, 1);
        EXPECT_EQ(list.dataInicial, QDate::currentDate().addDays(-15));
        EXPECT_NO_THROW(list.PossuiBalancaParametrizada());
        EXPECT_EQ(list.Q_Parametros.value(QStringLiteral("tipo_expedicao")).toString(), QStringLiteral("L"));
    }
    // A local "PORT.INI" overrides the port, a printer share whole, whatever
    // the case its section and key were written in.
    {
        // The QFile lives only in this block, so it is closed and written out before formShow
        // reads it. The first list's block ended earlier, so that list read no PORT.INI.
        QFile ini(QDir(temp.path()).filePath(QStringLiteral("TOLVANIC/PORT.INI")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // A COM1 section comes first, and section and key are in lower case with CRLF line ends.
        // The port value is the whole share \\SERVIDOR\ZEBRA01, backslashes kept.
        ini.write("[COM1]\r\nBaudRate=9600\r\n[f_expedicaonovo]\r\nport=\\\\SERVIDOR\\ZEBRA01\r\n");
    }
    ManifestList list(session);
    list.formShow();
    EXPECT_EQ(list.porta_impressora, QStringLiteral("\\\\SERVIDOR\\ZEBRA01"));

    // Without a scale for this workstation, the actions that need one stop.
    ui.workstation.setComputerName(QStringLiteral("doca-9"));
    list.atualizaRomaneio();
    EXPECT_THROW(list.PossuiBalancaParametrizada(), ActionAborted);
    EXPECT_EQ(ui.dialogs.texts().last(),
              QStringLiteral(
                  "A balança não está parametrizada para a estação \"DOCA-9\".\n"
                  "Acesse o programa \"Parâmetros de Produção\" e cadastre a balança dessa estação para continuar."));
    EXPECT_EQ(ui.dialogs.shown().last().kind, seam::MessageKind::Warning);
}

TEST_F(ManifestListTest, LoadReleaseAndWeighingGoByTheMasterManifest)
{
    // 101 has weighing 7 and a release for it. 102 has neither but names 101 as its master. 103
    // has a release for weighing 8 but no weighing of its own.
    testdb::SchemaChange links(
        QStringLiteral("INSERT INTO zarlo_fis.empresa (codigo_empresa) VALUES (9);"
                       "INSERT INTO zarlo_pec.pesagem (id_pesagem, codigo_empresa) VALUES (7, 1), (8, 1);"
                       "UPDATE zarlo_ven.romaneio SET id_pesagem = 7 WHERE sequencial_romaneio = 101;"
                       "UPDATE zarlo_ven.romaneio SET sequencial_romaneio_mestre = 101 WHERE sequencial_romaneio = 102;"
                       "INSERT INTO zarlo_ven.log_permissao_carga_exp (id_log_permissao_carga_exp, id_pesagem, "
                       "sequencial_romaneio)"
                       " VALUES (1, 7, 101), (2, 8, 103)"),
        QStringLiteral("DELETE FROM zarlo_ven.log_permissao_carga_exp;"
                       "UPDATE zarlo_ven.romaneio SET id_pesagem = NULL, sequencial_romaneio_mestre = NULL;"
                       "DELETE FROM zarlo_pec.pesagem; DELETE FROM zarlo_fis.empresa WHERE codigo_empresa = 9"));
    ManifestList list(session);
    list.formShow();
    struct Case {
        int manifest;
        bool release, weighing;
    } cases[] = {
        {101, true, true},   // its own weighing and release
        {102, true, true},   // its master's
        {103, false, false}, // a release for a weighing it does not have
        {110, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.manifest);
        ASSERT_TRUE(list.Q_Romaneio.locate(QStringLiteral("sequencial_romaneio"), c.manifest));
        // Both checks read the current row, which locate has just moved. The load release button
        // is enabled exactly when no release is found.
        EXPECT_EQ(list.possuiLiberacaoCargaMaxima(), c.release);
        EXPECT_EQ(list.possuiPesagemCadastrada(), c.weighing);
        EXPECT_EQ(list.rowActions().liberarCargaEnabled, !c.release);
    }
}

TEST_F(ManifestListTest, ScreenButtonsFollowTheSelectedManifest)
{
    TF_ExpedicaoNovo form(session);
    // Fatal mode stops the test on the first inconsistency the grid's model reports, through every
    // refresh, sort and selection below.
    QAbstractItemModelTester tester(form.DBGrid1->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    form.show();
    QApplication::processEvents();
    EXPECT_TRUE(errorsSeen.isEmpty()) << errorsSeen.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(form.rdgEspecieEmbarque->isVisible());
    EXPECT_TRUE(form.b_fechamento->isVisible());
    EXPECT_TRUE(form.B_LiberarCarga->isVisible());
    ManifestList& list = form.list();

    // The click refreshes the list, giving the same eight manifests as showAll.
    QTest::mouseClick(form.cbConcluido, Qt::LeftButton);
    ASSERT_EQ(list.Q_Romaneio.rowCount(), 8);
    struct Case {
        int manifest;
        bool fechamento, encerrar;
        const char* encerrarText;
    } cases[] = {
        {101, false, true, "Encerrar &Romaneio"},
        {104, true, true, "Desfazer Encerramento"},
        {105, true, true, "Encerrar &Romaneio"}, // its cancelled order still has an item to ship
        {110, false, false, "Encerrar &Romaneio"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.manifest);
        list.Q_Romaneio.locate(QStringLiteral("sequencial_romaneio"), c.manifest);
        // Locating in the dataset must also move the grid's current row, since the buttons follow
        // it.
        EXPECT_EQ(form.DBGrid1->currentIndex().row(), list.Q_Romaneio.currentRow());
        EXPECT_EQ(form.b_fechamento->isEnabled(), c.fechamento);
        EXPECT_EQ(form.B_EncerrarRomaneio->isEnabled(), c.encerrar);
        EXPECT_EQ(form.B_EncerrarRomaneio->text(), QString::fromLatin1(c.encerrarText));
    }

    // Unchecking every box empties the list with its message.
    for (QCheckBox* box : {form.cbPendente, form.cbProcesso, form.cbConcluido})
        QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(list.Q_Romaneio.isOpen());
    EXPECT_EQ(form.DBGrid1->model()->rowCount(), 0);
    EXPECT_EQ(ui.dialogs.texts().last(), QStringLiteral("Selecione uma opção (Pendente,Em Processo,Concluído)!"));
    QTest::mouseClick(form.cbPendente, Qt::LeftButton);
    // Pending alone gives 111, 110 and 101.
    EXPECT_EQ(list.Q_Romaneio.rowCount(), 3);

    // "Vendedor" clicked twice: one order, one marker.
    QHeaderView* header = form.DBGrid1->horizontalHeader();
    for (int click = 0; click < 2; ++click)
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(4) + 5, 5));
    const QString sql = list.Q_Romaneio.sql();
    EXPECT_EQ(sql.count(QStringLiteral("/* Clausula ORDER BY */")), 1);
    EXPECT_EQ(sql.section(QStringLiteral("/* Clausula ORDER BY */"), 1).trimmed(),
              QStringLiteral("ORDER BY \"fantasia_representante\""));
    // The pending rows belong to ANA (111, 101) and ZECA (110), so ascending order puts ANA first.
    EXPECT_EQ(list.Q_Romaneio.value(0, list.Q_Romaneio.fieldIndex(QStringLiteral("fantasia_representante"))).toString(),
              QStringLiteral("ANA"));
    // …and it stays through a refresh.
    QTest::mouseClick(form.cbConcluido, Qt::LeftButton);
    // Adding the concluded manifests refreshes the list with the same SQL, keeping the chosen
    // order.
    EXPECT_EQ(list.Q_Romaneio.sql(), sql);

    // Printing needs a chosen manifest.
    form.DBGrid1->clearSelection();
    ui.dialogs.clear();
    // With no row selected, printing only shows its notice.
    QTest::mouseClick(form.b_imprimir, Qt::LeftButton);
    EXPECT_EQ(ui.dialogs.texts(), QStringList{QStringLiteral("ATENÇÃO: É necessário selecionar o(s) romaneio(s) !")});
    form.DBGrid1->selectRow(0);
    // Adds row 2 to the selection of row 0, giving two rows that are not next to each other.
    form.DBGrid1->selectionModel()->select(form.DBGrid1->model()->index(2, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    bool printed = false;
    // Replaces the real printing, so only whether it would print is checked.
    form.onPrint = [&](TF_ExpedicaoNovo&) { printed = true; };
    QTest::mouseClick(form.b_imprimir, Qt::LeftButton);
    EXPECT_TRUE(printed);
    // The chosen manifests end up in clausula_in as a comma-separated list, one entry per selected
    // row.
    EXPECT_EQ(list.clausula_in.split(QLatin1Char(',')).size(), 2);
    EXPECT_TRUE(errorsSeen.isEmpty()) << errorsSeen.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ManifestListTest, StockControlVersion2HidesTheShipmentKind)
{
    // Both settings change together, so the test does not tell which of them hides which control.
    // With version 1 and validation on, the previous test sees both controls shown.
    testdb::SchemaChange v2(
        QStringLiteral("UPDATE zarlo.config_zarlo SET versao_controle_estoque = 2, utiliza_validacao_carga_exped = 0"),
        QStringLiteral("UPDATE zarlo.config_zarlo SET versao_controle_estoque = 1, utiliza_validacao_carga_exped = 1"));
    TF_ExpedicaoNovo form(session);
    form.show();
    QApplication::processEvents();
    EXPECT_FALSE(form.rdgEspecieEmbarque->isVisible());
    EXPECT_FALSE(form.B_LiberarCarga->isVisible());
}

} // namespace
