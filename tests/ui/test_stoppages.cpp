// Stoppages of the loading: the dialog of the detail screen's
// "&Paralização" (its reason looked up with F3, registered with F4, refused
// when missing or unknown, its start the server's time when the dialog
// opened), the register of reasons, and the end of a stoppage when shipping
// resumes.

#include "Errors.h"
#include "ManifestList.h"
#include "Paralisacao.h"
#include "SessionFixture.h"
#include "ShippingDetailOpener.h"
#include "TF_ExpedicaoParalisacao.h"
#include "TF_MotivoParalisacao.h"
#include "TF_PesquisaGlobal2.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace {

// Drives the stoppage dialogs through a shared session fixture. Each test installs a handler with
// ui.dialogs.onModal that receives every modal dialog as it opens, tells them apart by object name
// or type, plays keys and clicks on it and returns the dialog's result. The test then starts the
// flow and checks the messages in ui.dialogs.texts(), the titles in modalForms() and the rows of
// zarlo_pcp.paralisacao. Stoppages with id_paralisacao above 2 count as the tests' own: SetUp
// deletes them and recorded() reads only them.
class StoppagesTest : public SessionTest {
protected:
    // The demo plant is loaded for the whole suite, not per test, so every test shares its rows
    // and must remove what it adds.
    static void SetUpTestSuite() { once("demo plant", testdb::loadDemoPlant); }

    void SetUp() override
    {
        SessionTest::SetUp();
        // Stoppages 1 and 2 come from the demo plant and stay. AReasonInUseStaysInTheRegister
        // relies on stoppage 1 using reason 1. Deleting the rest lets recorded() start empty in
        // each test.
        testdb::adminExec(QStringLiteral("DELETE FROM zarlo_pcp.paralisacao WHERE id_paralisacao > 2"));
    }

    static void type(QLineEdit* edit, const QString& text)
    {
        // Focus comes first so the key events reach this edit. selectAll makes typed text replace
        // any earlier value instead of being appended to it.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // The stoppages recorded by the tests: "manifest reason user open/closed".
    static QStringList recorded()
    {
        QStringList out;
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("host")));
        // data_final IS NULL becomes "aberta" (still open), otherwise "fechada". For example,
        // "7002 2 <user> aberta" is an open stoppage of manifest 7002 with reason 2. Rows come in
        // id order, so they appear in the order they were recorded.
        q.exec(QStringLiteral("SELECT sequencial_romaneio, id_motivo_paralisacao, usuario, data_final IS NULL "
                              "FROM zarlo_pcp.paralisacao WHERE id_paralisacao > 2 ORDER BY id_paralisacao"));
        while (q.next())
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toBool() ? QStringLiteral("aberta") : QStringLiteral("fechada"));
        return out;
    }

    // The reason lookup, searched by description, its first row chosen.
    static int chooseReason(QDialog& d, const QString& text)
    {
        // The reference dynamic_cast throws std::bad_cast if some other dialog arrives here, which
        // fails the test. Clicking B_OK after the search accepts the first row found.
        auto& lookup = dynamic_cast<TF_PesquisaGlobal2&>(d);
        lookup.searchText()->setText(text);
        QTest::mouseClick(lookup.searchButton(), Qt::LeftButton);
        QTest::mouseClick(lookup.findChild<QPushButton*>(QStringLiteral("B_OK")), Qt::LeftButton);
        return d.result();
    }

    // TRIM makes the value comparable with the user edit's text and with the usuario column used
    // in recorded().
    QString user() { return db.scalar(QStringLiteral("SELECT TRIM(zarlo.usuario())")).toString(); }
};

TEST_F(StoppagesTest, AStoppageIsRecordedWithAKnownReasonAtTheTimeTheDialogOpened)
{
    QDateTime opened;
    QStringList shown;
    // The handler is entered twice. First it gets the stoppage dialog. Then, nested inside the F3
    // keypress, it gets the lookup, which is answered by the first branch.
    ui.dialogs.onModal([&](QDialog& d) {
        if (d.objectName() == QLatin1String("F_PesquisaGlobal2"))
            return chooseReason(d, QStringLiteral("câmara"));
        auto& f = dynamic_cast<TF_ExpedicaoParalisacao&>(d);
        // The start time held by the dialog's query is read at once, before any waiting. It
        // becomes the value that data_initial must equal after saving.
        opened = f.paralisacao().Q_Paralisacao.value(QStringLiteral("data")).toDateTime();
        shown << f.EditRomaneio->text() << f.EditPedido->text() << f.EditUsuario->text() << f.EditData->text();
        EXPECT_EQ(QApplication::focusWidget(), f.NumEdit1);

        // Without a reason, with reason 0 or with one nobody registered: refused, the dialog stays.
        for (const QString& typed : {QString(), QStringLiteral("0"), QStringLiteral("77")}) {
            type(f.NumEdit1, typed);
            QTest::keyClick(f.NumEdit1, Qt::Key_Return); // the reason check
            EXPECT_TRUE(f.lblMotivo->text().isEmpty());
            QTest::mouseClick(f.B_Grava, Qt::LeftButton);
            EXPECT_TRUE(f.isVisible());
        }
        EXPECT_TRUE(recorded().isEmpty());

        type(f.NumEdit1, QStringLiteral("3"));
        QTest::keyClick(f.NumEdit1, Qt::Key_Return);
        // The demo plant's reason 3 is registered, so Return fills its description in.
        EXPECT_EQ(f.lblMotivo->text(), QStringLiteral("FALTA DE PRODUTO"));

        // F3: the lookup writes the code and its description shows.
        f.NumEdit1->setFocus();
        QTest::keyClick(f.NumEdit1, Qt::Key_F3);
        EXPECT_EQ(f.NumEdit1->text(), QStringLiteral("2"));
        EXPECT_EQ(f.lblMotivo->text(), QStringLiteral("CÂMARA FRIA BLOQUEADA"));
        // Timestamps are whole seconds. If the start were taken at save time, it would be at least
        // one second later than the opened value and the equality check below would fail.
        QTest::qWait(1100); // the stoppage began when the dialog opened, not now
        QTest::mouseClick(f.B_Grava, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
        return d.result();
    });
    abrirParalisacao(session, 700201, nullptr);

    // Three messages, one per refused attempt, in the order of the loop: empty, "0", "77".
    EXPECT_EQ(ui.dialogs.texts(), (QStringList{
                                      QStringLiteral("Atenção! Informe o motivo da paralisação."),
                                      QStringLiteral("Atenção! Informe o motivo da paralisação."),
                                      QStringLiteral("Atenção! O motivo 77 não está cadastrado. Informe um motivo "
                                                     "existente (F3 pesquisa, F4 cadastra)."),
                                  }));
    ASSERT_EQ(shown.size(), 4);
    // Order 700201 belongs to manifest 7002, which is what the dialog shows. The date text is only
    // counted, not compared.
    EXPECT_EQ(shown.mid(0, 2), (QStringList{QStringLiteral("7002"), QStringLiteral("700201")}));
    EXPECT_EQ(shown.at(2), user());
    EXPECT_EQ(recorded(), QStringList{QStringLiteral("7002 2 %1 aberta").arg(user())});
    const QDateTime inicio = testdb::adminScalar(QStringLiteral("SELECT data_inicial FROM zarlo_pcp.paralisacao "
                                                                "WHERE id_paralisacao > 2"))
                                 .toDateTime();
    EXPECT_EQ(inicio, opened);
    const QDateTime servidor = testdb::adminScalar(QStringLiteral("SELECT LOCALTIMESTAMP(0)")).toDateTime();
    // The opening time comes from the server: it must lie within 10 seconds of the database's
    // LOCALTIMESTAMP.
    EXPECT_LE(std::abs(opened.secsTo(servidor)), 10);

    // Shipping resumes: the stoppage ends, after it began.
    EXPECT_TRUE(fecharParalisacaoAberta(db, 7002));
    EXPECT_EQ(recorded(), QStringList{QStringLiteral("7002 2 %1 fechada").arg(user())});
    EXPECT_TRUE(testdb::adminScalar(QStringLiteral("SELECT data_final > data_inicial FROM zarlo_pcp.paralisacao "
                                                   "WHERE id_paralisacao > 2"))
                    .toBool());
    EXPECT_TRUE(errorsSeen.isEmpty()) << errorsSeen.join(QLatin1Char('\n')).toStdString();
}

TEST_F(StoppagesTest, AReasonRegisteredWithF4IsFoundWithF3AtOnce)
{
    // Reasons above 4 are dropped so the register holds only the demo's ones. The sequence's
    // last_value + 1 is the code a new reason should be offered.
    testdb::adminExec(QStringLiteral("DELETE FROM zarlo_pcp.motivo_paralisacao WHERE id_motivo_paralisacao > 4"));
    const qint64 next =
        testdb::adminScalar(QStringLiteral("SELECT last_value + 1 FROM zarlo_pcp.sq_motivo_paralisacao")).toLongLong();
    QString code;
    int registerRows = 0;
    // Dialogs nest in this order. F4 on the stoppage dialog opens the register
    // F_MotivoParalisacao, and its B_Novo opens F_MotivoParalisacaoDetalhe. After these close, F3
    // opens the lookup.
    ui.dialogs.onModal([&](QDialog& d) {
        const QString name = d.objectName();
        if (name == QLatin1String("F_PesquisaGlobal2"))
            return chooseReason(d, QStringLiteral("portao"));
        if (name == QLatin1String("F_MotivoParalisacaoDetalhe")) {
            auto& f = dynamic_cast<TF_MotivoParalisacaoDetalhe&>(d);
            code = f.EditCodigo->text();
            // Saving with no description is refused with the "Informe a descrição" message, and
            // the detail form stays open.
            QTest::mouseClick(f.B_Grava, Qt::LeftButton); // no description: refused
            EXPECT_TRUE(f.isVisible());
            type(f.EditDescricao, QStringLiteral("PORTAO DA DOCA TRAVADO"));
            f.MemoObservacao->setFocus();
            QTest::keyClicks(f.MemoObservacao, QStringLiteral("Chamar a manutencao"));
            QTest::mouseClick(f.B_Grava, Qt::LeftButton);
            EXPECT_FALSE(f.isVisible());
            return d.result();
        }
        if (name == QLatin1String("F_MotivoParalisacao")) {
            auto& f = dynamic_cast<TF_MotivoParalisacao&>(d);
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Motivos para Paralisação do Embarque"));
            QTest::mouseClick(f.B_Novo, Qt::LeftButton);
            // Read after B_Novo returns, so the new reason is already counted: the demo's four
            // plus one gives 5.
            registerRows = f.DBGrid1->model()->rowCount();
            QTest::mouseClick(f.B_Sair, Qt::LeftButton);
            return d.result();
        }
        auto& f = dynamic_cast<TF_ExpedicaoParalisacao&>(d);
        QTest::keyClick(f.NumEdit1, Qt::Key_F4);
        QTest::keyClick(f.NumEdit1, Qt::Key_F3);
        EXPECT_EQ(f.lblMotivo->text(), QStringLiteral("PORTAO DA DOCA TRAVADO"));
        // Leaving with the reason typed asks whether to save it: no.
        ui.dialogs.answer(seam::Button::No);
        QTest::mouseClick(f.B_Sair, Qt::LeftButton);
        return d.result();
    });
    abrirParalisacao(session, 700301, nullptr);

    EXPECT_EQ(code, QString::number(next));
    EXPECT_EQ(registerRows, 5);
    EXPECT_EQ(ui.dialogs.modalForms(),
              (QStringList{QStringLiteral("Paralisação"), QStringLiteral("Motivos para Paralisação do Embarque"),
                           QStringLiteral("Motivo Paralisação Detalhe"), ui.dialogs.modalForms().value(3)}));
    EXPECT_EQ(ui.dialogs.texts(), (QStringList{QStringLiteral("Atenção! Informe a descrição do motivo."),
                                               QStringLiteral("Dados alterados. Deseja gravar o registro?")}));
    EXPECT_EQ(testdb::adminScalar(QStringLiteral("SELECT observacao FROM zarlo_pcp.motivo_paralisacao "
                                                 "WHERE descricao_motivo = 'PORTAO DA DOCA TRAVADO'"))
                  .toString(),
              QStringLiteral("Chamar a manutencao"));
    EXPECT_TRUE(recorded().isEmpty());
}

TEST_F(StoppagesTest, AReasonInUseStaysInTheRegister)
{
    // The register is shown directly, without the stoppage dialog, on the session's reason query.
    MotivosParalisacao motivos(session);
    TF_MotivoParalisacao cadastro(session, motivos);
    cadastro.show();
    QApplication::processEvents();
    const int reasons = motivos.Q_Motivo.rowCount();
    // Reason 1 is used by stoppage 1, which SetUp keeps. Yes confirms the deletion, so the
    // database must refuse it.
    ASSERT_TRUE(motivos.Q_Motivo.locate(QStringLiteral("id_motivo_paralisacao"), 1)); // stoppage 1 has it
    ui.dialogs.answer(seam::Button::Yes);
    QTest::mouseClick(cadastro.B_Exclui, Qt::LeftButton);
    // The refusal surfaces as exactly one reported error. The row stays in the table and the grid
    // keeps the same number of rows.
    EXPECT_EQ(errorsSeen.size(), 1);
    EXPECT_FALSE(testdb::adminScalar(QStringLiteral("SELECT 1 FROM zarlo_pcp.motivo_paralisacao "
                                                    "WHERE id_motivo_paralisacao = 1"))
                     .isNull());
    EXPECT_EQ(motivos.Q_Motivo.rowCount(), reasons);
}

TEST_F(StoppagesTest, WithoutAnOrderTheDialogSaysSoAndStaysClosed)
{
    // A null order and an order with no manifest, 123456789, both abort before any modal form
    // opens and show the same message.
    for (const QVariant& pedido : {QVariant(), QVariant(123456789)}) {
        // Cleared on each pass so every order checks only its own messages.
        ui.dialogs.clear();
        EXPECT_THROW(abrirParalisacao(session, pedido, nullptr), ActionAborted);
        EXPECT_TRUE(ui.dialogs.modalForms().isEmpty());
        EXPECT_EQ(ui.dialogs.texts(),
                  QStringList{QStringLiteral("Atenção! Selecione o pedido para informar a paralisação do embarque.")});
    }
}

TEST_F(StoppagesTest, ShippingResumedEndsTheOldestOpenStoppageAtTheServersTime)
{
    // Manifest 7003 has open stoppages 10 (3 hours ago) and 11 (2 hours ago), plus 12, which is
    // already closed. Manifest 7002 has open stoppage 13. Ids do not follow start times, so the
    // oldest open stoppage must be chosen by data_inicial.
    testdb::adminExec(QStringLiteral(
        "INSERT INTO zarlo_pcp.paralisacao (id_paralisacao, id_motivo_paralisacao, sequencial_romaneio, data_inicial, "
        "data_final, usuario) VALUES "
        "(11, 3, 7003, LOCALTIMESTAMP(0) - interval '2 hours', NULL, 'A'),"
        "(10, 1, 7003, LOCALTIMESTAMP(0) - interval '3 hours', NULL, 'B'),"
        "(12, 4, 7003, LOCALTIMESTAMP(0) - interval '5 hours', LOCALTIMESTAMP(0) - interval '4 hours', 'C'),"
        "(13, 1, 7002, LOCALTIMESTAMP(0) - interval '6 hours', NULL, 'D')"));
    // The workstation clock is set far in the past. Data_final landing within 5 seconds of the
    // server's time shows the server's clock is used.
    ui.clock.set(QDateTime(QDate(2001, 1, 1), QTime(0, 0))); // the workstation's clock plays no part
    const auto open = [] {
        return testdb::adminScalar(QStringLiteral("SELECT string_agg(id_paralisacao::text, ',' ORDER BY 1) "
                                                  "FROM zarlo_pcp.paralisacao WHERE data_final IS NULL"))
            .toString();
    };

    // The first call ends 10, the oldest open stoppage of 7003, leaving 11 and 13.
    EXPECT_TRUE(fecharParalisacaoAberta(db, 7003));
    EXPECT_EQ(open(), QStringLiteral("11,13"));
    const QDateTime fim =
        testdb::adminScalar(QStringLiteral("SELECT data_final FROM zarlo_pcp.paralisacao WHERE id_paralisacao = 10"))
            .toDateTime();
    EXPECT_LE(std::abs(fim.secsTo(testdb::adminScalar(QStringLiteral("SELECT LOCALTIMESTAMP(0)")).toDateTime())), 5);

    // The second call ends 11. The third finds nothing open for 7003 and returns false. Stoppage
    // 13 of manifest 7002 is never touched.
    EXPECT_TRUE(fecharParalisacaoAberta(db, 7003));
    EXPECT_EQ(open(), QStringLiteral("13"));
    EXPECT_FALSE(fecharParalisacaoAberta(db, 7003));
    EXPECT_EQ(open(), QStringLiteral("13"));
}

TEST_F(StoppagesTest, TheDetailScreensButtonOpensItForTheSelectedOrder)
{
    ManifestList list(session);
    list.formShow();
    list.concluido = true;
    list.atualizaRomaneio();
    // Manifest 7002 is selected so the detail screen opens for it and the stoppage dialog gets its
    // order 700201.
    ASSERT_TRUE(list.Q_Romaneio.locate(QStringLiteral("sequencial_romaneio"), 7002));
    QString pedido;
    // The first modal is the detail screen, where B_Paralisacao is clicked. The stoppage dialog
    // then opens nested as the second modal and is rejected after its order is read.
    ui.dialogs.onModal([&](QDialog& d) {
        if (auto* f = dynamic_cast<TF_ExpedicaoParalisacao*>(&d)) {
            pedido = f->EditPedido->text();
            return int(QDialog::Rejected);
        }
        d.findChild<QPushButton*>(QStringLiteral("B_Paralisacao"))->click();
        return int(QDialog::Rejected);
    });
    openShippingDetail(list);
    EXPECT_EQ(ui.dialogs.modalForms().value(1), QStringLiteral("Paralisação"));
    EXPECT_EQ(pedido, QStringLiteral("700201"));
}

// With EXPEDICAO_SCREENSHOTS set to a folder, leaves pictures of the
// stoppage dialog and of the register of reasons there.
TEST_F(StoppagesTest, Pictures)
{
    // Without the variable the test is skipped, so normal runs write no files.
    const QString folder = qEnvironmentVariable("EXPEDICAO_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "EXPEDICAO_SCREENSHOTS not set";
    ui.dialogs.onModal([&](QDialog& d) {
        if (auto* cadastro = dynamic_cast<TF_MotivoParalisacao*>(&d)) {
            QApplication::processEvents();
            const QString file = QDir(folder).filePath(QStringLiteral("motivos_paralisacao.png"));
            EXPECT_TRUE(cadastro->grab().save(file));
            std::printf("picture: %s\n", qPrintable(file));
            return int(QDialog::Rejected);
        }
        auto& f = dynamic_cast<TF_ExpedicaoParalisacao&>(d);
        // Reason 1 is typed and checked so the picture shows a filled-in description.
        type(f.NumEdit1, QStringLiteral("1"));
        QTest::keyClick(f.NumEdit1, Qt::Key_Return);
        EXPECT_EQ(f.lblMotivo->text(), QStringLiteral("AGUARDANDO CAMINHÃO"));
        QApplication::processEvents();
        const QString file = QDir(folder).filePath(QStringLiteral("paralisacao.png"));
        EXPECT_TRUE(f.grab().save(file));
        std::printf("picture: %s\n", qPrintable(file));
        // F4 opens the register, which reaches the first branch and is pictured there before being
        // rejected.
        QTest::keyClick(f.NumEdit1, Qt::Key_F4);
        return int(QDialog::Rejected);
    });
    abrirParalisacao(session, 700201, nullptr);
}

} // namespace
