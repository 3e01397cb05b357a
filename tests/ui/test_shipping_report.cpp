// The loading report screen on the demo plant: "Imprimir" on the manifest
// list opens it on the chosen manifests, the family and group lookups fill
// their lists, either print button runs once at a time, and the preview
// window pages, zooms and saves the report as a PDF.

#include "ManifestList.h"
#include "SessionFixture.h"
#include "TF_ExpedicaoNovo.h"
#include "TF_ExpedicaoNovoRelatorio.h"
#include "TF_Preview.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

class ShippingReportScreenTest : public SessionTest {
protected:
    // gtest calls SetUpTestSuite once before the suite's first test, so the demo plant is loaded
    // through once() a single time and every test here reads the same manifests (7001 to 7005) and
    // company.
    static void SetUpTestSuite() { once("demo plant", testdb::loadDemoPlant); }

    // Looks the button up by object name anywhere under w rather than through a member, so it also
    // works on lookup dialogs whose widgets the test cannot reach by field. The name is streamed
    // into the failure so a missing button says which one.
    static void clickButton(QWidget& w, const char* name)
    {
        auto* b = w.findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // Marks every row of a multiple-selection lookup and confirms it.
    static int chooseAll(QDialog& d)
    {
        // Returns the code the dialog closed with, so it can be handed straight back from an
        // onModal handler as the modal result.
        clickButton(d, "B_SelecionarTodos");
        clickButton(d, "B_OK");
        return d.result();
    }

    // Splitting with SkipEmptyParts means a trailing newline or blank lines add no entries, and an
    // empty memo gives an empty list.
    static QStringList memoLines(const QPlainTextEdit* memo)
    {
        return memo->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

TEST_F(ShippingReportScreenTest, ImprimirReportsTheManifestsChosenOnTheList)
{
    TF_ExpedicaoNovo list(session);
    list.show();
    QApplication::processEvents();
    list.cbConcluido->click(); // 7004 is concluded
    // The column is found by field name, so the loop below does not depend on the order of the
    // dataset's columns.
    const Dataset& romaneios = list.list().Q_Romaneio;
    const int column = romaneios.fieldIndex(QStringLiteral("sequencial_romaneio"));
    // Clears whatever row the grid selected on show, so only the two manifests chosen below reach
    // the report.
    list.DBGrid1->clearSelection();
    // Walks every loaded row and selects whole rows through the selection model, the way a user's
    // multi-selection would, keyed on the manifest number rather than on row positions.
    for (int row = 0; row < romaneios.rowCount(); ++row) {
        const qint64 n = romaneios.value(row, column).toLongLong();
        if (n == 7002 || n == 7004)
            list.DBGrid1->selectionModel()->select(list.DBGrid1->model()->index(row, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    QString labelFamilia;
    // Runs while the report form is modal. Ticks CheckBox1 and previews from inside it, then
    // returns Rejected so the form closes with nothing else done. labelFamilia is captured by
    // reference so the label can be checked after the modal loop ends.
    ui.dialogs.onModal([&](QDialog& d) {
        auto& f = dynamic_cast<TF_ExpedicaoNovoRelatorio&>(d);
        labelFamilia = f.lblFamilia->text();
        EXPECT_EQ(f.B_Visualiza->toolTip(), QStringLiteral("Exibe o relatório no vídeo"));
        EXPECT_EQ(f.B_Imprime->toolTip(), QStringLiteral("Imprime o relatório"));
        f.CheckBox1->setChecked(true);
        QTest::mouseClick(f.B_Visualiza, Qt::LeftButton);
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(list.b_imprimir, Qt::LeftButton);

    // Exactly one modal form opened, the report screen, so the preview went to the recorded
    // printing and not to another dialog.
    EXPECT_EQ(ui.dialogs.modalForms(), QStringList{QStringLiteral("Relatório Expedição")});
    EXPECT_EQ(labelFamilia, QStringLiteral("<Todas>"));
    ASSERT_EQ(ui.printing.jobs.size(), 1);
    const RecordedPrinting::Job& job = ui.printing.jobs.first();
    EXPECT_TRUE(job.preview);
    EXPECT_EQ(job.title, QStringLiteral("Relatório Expedição"));
    // One page per selected manifest, in selection order: 7002 first, then 7004, which also
    // carries the criteria section at its end.
    ASSERT_EQ(job.pages.size(), 2);
    EXPECT_TRUE(job.pages.at(0).contains(QStringLiteral("Expedição - Romaneio: 7002")));
    EXPECT_TRUE(job.pages.at(1).contains(QStringLiteral("Expedição - Romaneio: 7004")));
    EXPECT_TRUE(job.pages.at(1).contains(QStringLiteral("Critérios de Expedição")));
    // The report header names the company currently chosen in the list's combo.
    EXPECT_TRUE(job.text.contains(QStringLiteral("Empresa: ") + list.combo_empresas->currentText()));
    EXPECT_TRUE(errorsSeen.isEmpty()) << errorsSeen.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ShippingReportScreenTest, FamilyAndGroupLookupsFillTheirLists)
{
    // Built directly on manifest 7002 and a company label, without going through the list.
    TF_ExpedicaoNovoRelatorio form(session, QStringLiteral("7002"), QStringLiteral("(01) Teste"));
    form.show();
    form.activateWindow();
    // Key clicks go to the focused widget of the active window, so the form must be active before
    // the F3 presses below reach the memos.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    // Groups need families first.
    QTest::mouseClick(form.btngrupo, Qt::LeftButton);
    // Asking for groups with no family typed shows a single message and opens no lookup.
    EXPECT_EQ(ui.dialogs.texts(), QStringList{QStringLiteral("Atenção! Informe a Família")});
    EXPECT_TRUE(ui.dialogs.modalForms().isEmpty());

    // The same handler answers both lookups below, selecting every row and confirming each one.
    ui.dialogs.onModal([](QDialog& d) { return chooseAll(d); });
    form.MemoFamilia->setFocus();
    QTest::keyClick(form.MemoFamilia, Qt::Key_F3);
    EXPECT_TRUE(errorsSeen.isEmpty()) << errorsSeen.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(memoLines(form.MemoFamilia), QStringList{QStringLiteral("10")}); // the family of products sold
    // With families typed, the label that reads "all" stays blank.
    EXPECT_TRUE(form.lblFamilia->text().isEmpty());

    form.MemoGrupo->setFocus();
    QTest::keyClick(form.MemoGrupo, Qt::Key_F3);
    const QStringList grupos = memoLines(form.MemoGrupo);
    // The found groups are streamed into the failure so a miss shows what the lookup did return.
    EXPECT_TRUE(grupos.contains(QStringLiteral("101")) && grupos.contains(QStringLiteral("104")))
        << grupos.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(form.lblGrupo->text().isEmpty());

    // Families emptied: every family, and the groups go with them.
    form.activateWindow();
    // The lookups took activation while they were modal, so the form is activated again before
    // focus is moved.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.MemoFamilia->clear();
    // Focus goes to the memo first so that moving it on to CheckBox1 is a focus change away from
    // an empty family memo, which is what empties the groups and resets both labels.
    form.MemoFamilia->setFocus();
    form.CheckBox1->setFocus();
    EXPECT_EQ(form.lblFamilia->text(), QStringLiteral("< Todas > "));
    EXPECT_TRUE(form.MemoGrupo->toPlainText().isEmpty());
    EXPECT_EQ(form.lblGrupo->text(), QStringLiteral("< Todos > "));
    // The two lookups are the only modal forms of the test; emptying the families opened none.
    EXPECT_EQ(ui.dialogs.modalForms().size(), 2);
}

TEST_F(ShippingReportScreenTest, EitherButtonRunsOnceAtATime)
{
    TF_ExpedicaoNovoRelatorio form(session, QStringLiteral("7002"), QStringLiteral("(01) Teste"));
    form.show();
    QApplication::processEvents();
    // Clicks that arrive while the preview is open are ignored.
    int previews = 0;
    // Runs while the preview is showing. Both buttons are still enabled, so the clicks made here
    // are delivered, and it is the form's running state that ignores them; the counts checked
    // afterwards prove that neither started a second run.
    ui.printing.onPreview = [&](const seam::PagedDocument&) {
        ++previews;
        EXPECT_TRUE(form.isRunning());
        EXPECT_TRUE(form.B_Visualiza->isEnabled() && form.B_Imprime->isEnabled());
        QTest::mouseClick(form.B_Visualiza, Qt::LeftButton);
        QTest::mouseClick(form.B_Imprime, Qt::LeftButton);
    };
    QTest::mouseClick(form.B_Visualiza, Qt::LeftButton);
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(ui.printing.jobs.size(), 1);

    // Straight to the printer; a printer that fails says so.
    QTest::mouseClick(form.B_Imprime, Qt::LeftButton);
    ASSERT_EQ(ui.printing.jobs.size(), 2);
    EXPECT_FALSE(ui.printing.jobs.last().preview);
    EXPECT_TRUE(ui.dialogs.texts().isEmpty());
    // The recorded printer now reports a failure, and the form turns it into one message to the
    // user.
    ui.printing.succeed = false;
    QTest::mouseClick(form.B_Imprime, Qt::LeftButton);
    EXPECT_EQ(ui.dialogs.texts(),
              QStringList{QStringLiteral("Não foi possível imprimir o relatório: verifique a impressora da estação.")});
}

TEST_F(ShippingReportScreenTest, ThePreviewPagesZoomsAndSavesAPdf)
{
    RelatorioExpedicao relatorio(session, QStringLiteral("7002,7004,7005"), QStringLiteral("(01) Teste"));
    // montar is given empty arguments; three manifests give three pages, which the status label
    // confirms.
    const auto doc = relatorio.montar({}, {});
    ASSERT_NE(doc, nullptr);
    TF_Preview preview(*doc, ui.dialogs);
    preview.show();
    QApplication::processEvents();
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Visualização"));
    EXPECT_EQ(preview.ppViewer->pageCount(), doc->pageCount());
    EXPECT_EQ(preview.lblStatus->text(), QStringLiteral("Página 1 de 3"));
    // On the first page there is nothing before it, so Anterior is off.
    EXPECT_FALSE(preview.B_Anterior->isEnabled());

    QTest::mouseClick(preview.B_Proxima, Qt::LeftButton);
    // currentPage counts from 1, so one click on Proxima from the first page gives 2.
    EXPECT_EQ(preview.ppViewer->currentPage(), 2);
    QTest::mouseClick(preview.B_Ultima, Qt::LeftButton);
    EXPECT_EQ(preview.lblStatus->text(), QStringLiteral("Página 3 de 3"));
    EXPECT_FALSE(preview.B_Proxima->isEnabled());
    // Changing the page spin box moves the viewer by itself, with no button involved.
    preview.EditPagina->setValue(1);
    EXPECT_EQ(preview.ppViewer->currentPage(), 1);

    QStringList zooms;
    for (int i = 0; i < preview.cbZoom->count(); ++i)
        zooms << preview.cbZoom->itemText(i);
    EXPECT_EQ(zooms, TF_Preview::zoomChoices());
    EXPECT_EQ(zooms.first(), QStringLiteral("Largura da Página"));
    // The choice is passed by its index in the list, so "50%" must be one of zoomChoices for this
    // to pick it.
    preview.setZoomChoice(int(zooms.indexOf(QStringLiteral("50%"))));
    EXPECT_DOUBLE_EQ(preview.ppViewer->zoomFactor(), 0.5);

    // Saved as a PDF under the name chosen (".pdf" added); cancelled: nothing.
    QTemporaryDir temp;
    // Queues the path the save-file dialog will answer, given without an extension; the file then
    // appears with ".pdf" added.
    ui.dialogs.answerFile(temp.filePath(QStringLiteral("romaneios")));
    QTest::mouseClick(preview.B_SalvarPdf, Qt::LeftButton);
    QFile pdf(temp.filePath(QStringLiteral("romaneios.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // Every PDF file starts with the bytes "%PDF-", so this shows a real PDF was written and not
    // an empty file.
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    // An empty answer plays a cancelled save dialog: no new file and no message.
    ui.dialogs.answerFile(QString());
    QTest::mouseClick(preview.B_SalvarPdf, Qt::LeftButton);
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files), QStringList{QStringLiteral("romaneios.pdf")});
    EXPECT_TRUE(ui.dialogs.texts().isEmpty());
}

// With EXPEDICAO_SCREENSHOTS set to a folder, leaves the report of the demo
// manifests there as a PDF, with pictures of the report screen and of the
// preview.
TEST_F(ShippingReportScreenTest, Pictures)
{
    const QString folder = qEnvironmentVariable("EXPEDICAO_SCREENSHOTS");
    // The test only produces files for someone to look at, so it is skipped unless a folder is
    // given.
    if (folder.isEmpty())
        GTEST_SKIP() << "EXPEDICAO_SCREENSHOTS not set";
    TF_ExpedicaoNovoRelatorio form(session, QStringLiteral("7001,7002,7003,7004,7005"),
                                   QStringLiteral("(01) Frigorífico Vale do Paranapanema S.A."));
    // Both options are ticked before show, so the picture and the report reflect them.
    form.CheckBox1->setChecked(true);
    form.ckbImprimeLinhasObservacao->setChecked(true);
    form.show();
    QApplication::processEvents();
    const QString screen = QDir(folder).filePath(QStringLiteral("relatorio_expedicao.png"));
    EXPECT_TRUE(form.grab().save(screen));
    std::printf("picture: %s\n", qPrintable(screen));

    // The recorded printing writes the job's PDF into this folder; its path is read back from the
    // job afterwards.
    ui.printing.pdfFolder = folder;
    ui.printing.onPreview = [&](const seam::PagedDocument& doc) {
        TF_Preview preview(doc, ui.dialogs);
        // A normal window at a fixed size makes the picture the same size on every run.
        preview.setWindowState(Qt::WindowNoState);
        preview.resize(900, 700);
        preview.show();
        QApplication::processEvents();
        const QString file = QDir(folder).filePath(QStringLiteral("relatorio_visualizacao.png"));
        EXPECT_TRUE(preview.grab().save(file));
        std::printf("picture: %s\n", qPrintable(file));
    };
    QTest::mouseClick(form.B_Visualiza, Qt::LeftButton);
    ASSERT_EQ(ui.printing.jobs.size(), 1);
    const QString pdf = QDir(folder).filePath(QStringLiteral("relatorio_expedicao.pdf"));
    // QFile::rename does not overwrite an existing file, so a report left by an earlier run is
    // removed first.
    QFile::remove(pdf);
    EXPECT_TRUE(QFile::rename(ui.printing.jobs.first().pdf, pdf));
    std::printf("report: %s\n", qPrintable(pdf));
}

} // namespace
