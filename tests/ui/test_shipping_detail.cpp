// The shipping detail screen on the demo plant: what it shows of a manifest,
// how it prepares itself, the controls an order allows, the typing guard and
// the keys that type a label by hand.

#include "IniFile.h"
#include "ManifestList.h"
#include "SessionFixture.h"
#include "ShippingDetailOpener.h"
#include "TF_ExpedicaoNovoDetalhe.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

class ShippingDetailTest : public SessionTest {
protected:
    static void SetUpTestSuite() { once("demo plant", testdb::loadDemoPlant); }

    void SetUp() override
    {
        // Base SetUp runs first so the session is ready before the list is shown and queried
        // through it.
        SessionTest::SetUp();
        list.formShow();
        // concluido is set before atualizaRomaneio so the refresh that fills Q_Romaneio already
        // runs with it; open() locates manifests in that dataset.
        list.concluido = true;
        list.atualizaRomaneio();
    }

    // The test's login as an employee with the given flags.
    static void employee(int codbarManual, int encerraItem = 1)
    {
        // Delete then insert keeps a single TESTE row, so calling employee again within one test,
        // as employee(1) then employee(0) does, replaces the flags instead of adding a duplicate.
        // In these tests codbarManual 0 both turns the typing guard on and refuses hand-typed
        // labels, while permite_expedicao_manual is always written as 1.
        testdb::adminExec(QStringLiteral("DELETE FROM zarlo_rh.funcionario WHERE username = 'TESTE';"
                                         "INSERT INTO zarlo_rh.funcionario (codigo_funcionario, username, nome, "
                                         "codbar_manual_expedicao, encerrar_item_expedicao, permite_expedicao_manual) "
                                         "VALUES (990, 'TESTE', 'Teste', %1, %2, 1)")
                              .arg(codbarManual)
                              .arg(encerraItem));
    }

    // Makes the manifest the list's current row, then builds the screen from the list, which it
    // reads its manifest from (LabelRomaneio then shows that number). EXPECT rather than ASSERT: a
    // missing manifest is reported but the screen is still built. processEvents lets the work
    // queued by showing run before the caller checks anything.
    std::unique_ptr<TF_ExpedicaoNovoDetalhe> open(int manifest)
    {
        EXPECT_TRUE(list.Q_Romaneio.locate(QStringLiteral("sequencial_romaneio"), manifest));
        auto screen = std::make_unique<TF_ExpedicaoNovoDetalhe>(list);
        screen->show();
        QApplication::processEvents();
        return screen;
    }

    QStringList promptTexts() const
    {
        // Each recorded prompt becomes "text @size", e.g. a cancel message at font 22 ends in "
        // @22", so one comparison checks text and size together.
        QStringList out;
        for (const seam::ShippingPrompt& p : ui.dialogs.prompts())
            out << QStringLiteral("%1 @%2").arg(p.text).arg(p.fontSize);
        return out;
    }

    // Built on the fixture's session; SetUp shows and refreshes it before each test.
    ManifestList list{session};
};

TEST_F(ShippingDetailTest, ShowsTheManifestWithItsOrdersItemsAndComposition)
{
    employee(1);
    auto screen = open(7002);
    ShippingDetail& d = screen->detail();
    // errorsSeen collects errors reported during the test; joining them into the failure message
    // shows what went wrong.
    EXPECT_TRUE(errorsSeen.isEmpty()) << errorsSeen.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("Detalhes da Expedição"));
    EXPECT_EQ(screen->LabelRomaneio->text(), QStringLiteral("7002"));
    ASSERT_GT(d.Q_Pedidos.rowCount(), 1);
    ASSERT_GT(d.Q_Itens.rowCount(), 0);
    // A Fatal-mode tester checks each grid's model for consistency while it exists; it is dropped
    // at the end of each loop pass.
    for (QTableView* grid : {screen->DBGrid2, screen->DBGrid1, screen->DBGrid3})
        QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // DBGrid2 is the grid over the orders, so its row count must match Q_Pedidos.
    EXPECT_EQ(screen->DBGrid2->model()->rowCount(), d.Q_Pedidos.rowCount());

    // Orders in loading order (ascending unless the plant says otherwise).
    QList<int> ordem;
    // With ordem_carregamento_romaneio at 0, the value the next test restores, orders come
    // ascending by loading order.
    for (int r = 0; r < d.Q_Pedidos.rowCount(); ++r)
        ordem << d.Q_Pedidos.value(r, d.Q_Pedidos.fieldIndex(QStringLiteral("ordem_carregamento"))).toInt();
    EXPECT_TRUE(std::is_sorted(ordem.begin(), ordem.end()));

    // A composed item opens its composition.
    bool composition = false;
    // Making an order current reloads Q_Itens for it, so items are scanned order by order until a
    // composed one turns up; making that item current is what shows GB_Composicao and fills
    // Q_Composicao.
    for (int o = 0; o < d.Q_Pedidos.rowCount() && !composition; ++o) {
        d.Q_Pedidos.setCurrentRow(o);
        for (int i = 0; i < d.Q_Itens.rowCount(); ++i) {
            if (d.itemIsComposition(i)) {
                d.Q_Itens.setCurrentRow(i);
                composition = true;
                break;
            }
        }
    }
    ASSERT_TRUE(composition);
    EXPECT_TRUE(screen->GB_Composicao->isVisible());
    EXPECT_GT(d.Q_Composicao.rowCount(), 1);
    EXPECT_FALSE(screen->Label18->text().isEmpty());

    // Only when EXPEDICAO_SCREENSHOTS names a folder; the screen is resized to 1366x768 and events
    // are processed so the layout settles before the grab.
    if (const QByteArray folder = qgetenv("EXPEDICAO_SCREENSHOTS"); !folder.isEmpty()) {
        screen->resize(1366, 768);
        QApplication::processEvents();
        screen->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("detalhe_7002.png")));
    }
}

TEST_F(ShippingDetailTest, ShowingResetsTheManifestsReleasesAndOrdersByTheLoadingOrder)
{
    employee(1);
    // Counts log rows with liberacao = 1 belonging to items of manifest 7002's orders.
    const QString releases = QStringLiteral(
        "SELECT count(*) FROM zarlo_ven.item_pedido_log l JOIN zarlo_ven.item_pedido i USING (sequencial_item_pedido) "
        "JOIN zarlo_ven.pedido p USING (sequencial_pedido) WHERE p.sequencial_romaneio = 7002 AND l.liberacao = 1");
    // Releases of this manifest and one of another manifest.
    testdb::adminExec(QStringLiteral(
        "UPDATE zarlo_ven.item_pedido_log SET liberacao = 1;"
        "INSERT INTO zarlo_ven.item_pedido_log (id_item_pedido_log, sequencial_item_pedido, descricao, liberacao) "
        "SELECT 9901, min(i.sequencial_item_pedido), '(LIBERACAO) outro romaneio', 1 FROM zarlo_ven.item_pedido i "
        "  JOIN zarlo_ven.pedido p USING (sequencial_pedido) WHERE p.sequencial_romaneio = 7001"));
    // The UPDATE marks every log row released and the INSERT adds row 9901 on the lowest item of
    // manifest 7001, so there is something to reset and something that must stay.
    ASSERT_GT(testdb::adminScalar(releases).toInt(), 0);
    testdb::SchemaChange descending(QStringLiteral("UPDATE zarlo.config_zarlo SET ordem_carregamento_romaneio = 1"),
                                    QStringLiteral("UPDATE zarlo.config_zarlo SET ordem_carregamento_romaneio = 0"));
    // Opening 7002 must reset only its own releases: the count drops to 0 while row 9901, on
    // manifest 7001, keeps liberacao = 1.
    auto screen = open(7002);
    EXPECT_EQ(testdb::adminScalar(releases).toInt(), 0);
    EXPECT_EQ(testdb::adminScalar(QStringLiteral("SELECT liberacao FROM zarlo_ven.item_pedido_log "
                                                 "WHERE id_item_pedido_log = 9901"))
                  .toInt(),
              1);
    const Dataset& p = screen->detail().Q_Pedidos;
    QList<int> ordem;
    for (int r = 0; r < p.rowCount(); ++r)
        ordem << p.value(r, p.fieldIndex(QStringLiteral("ordem_carregamento"))).toInt();
    // Sorted over reverse iterators means non-increasing forwards: with
    // ordem_carregamento_romaneio = 1 the orders come in descending loading order, e.g. 3, 2, 1.
    EXPECT_TRUE(std::is_sorted(ordem.rbegin(), ordem.rend())) << ordem.size();
}

TEST_F(ShippingDetailTest, AnOrderThatIsNotOpenCannotBeRead)
{
    employee(1);
    // Order 700101 is set to 'F', not open, for the test's scope and back to 'A' afterwards.
    testdb::SchemaChange invoiced(
        QStringLiteral("UPDATE zarlo_ven.pedido SET situacao = 'F' WHERE sequencial_pedido = 700101"),
        QStringLiteral("UPDATE zarlo_ven.pedido SET situacao = 'A' WHERE sequencial_pedido = 700101"));
    auto screen = open(7001);
    ShippingDetail& d = screen->detail();
    ASSERT_TRUE(d.Q_Pedidos.locate(QStringLiteral("sequencial_pedido"), 700101));
    EXPECT_GT(d.Q_Itens.rowCount(), 0); // its items are still shown
    // The barcode field and the confirm, close and manual buttons are all disabled for the order
    // that is not open, though its items stay listed.
    for (QWidget* w : {static_cast<QWidget*>(screen->EditCodBarra), static_cast<QWidget*>(screen->B_Confirma),
                       static_cast<QWidget*>(screen->B_Encerra), static_cast<QWidget*>(screen->B_Manual)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // Moving to the open order 700102 enables reading again, so these states follow the current
    // order.
    ASSERT_TRUE(d.Q_Pedidos.locate(QStringLiteral("sequencial_pedido"), 700102));
    EXPECT_TRUE(screen->EditCodBarra->isEnabled());
    EXPECT_TRUE(screen->B_Encerra->isEnabled());
}

TEST_F(ShippingDetailTest, AnOrderDemandingEntryConsistencyWithoutACompanyForItsClientCannotBeShipped)
{
    employee(1);
    // Only the category of order 700102 is flagged; the undo sets the flag to 0 for every
    // category.
    testdb::SchemaChange consistency(
        QStringLiteral("UPDATE zarlo_ven.categoria_pedido SET gera_consistencia_entrada = 1 "
                       " WHERE sequencial_categoria_pedido = (SELECT sequencial_categoria_pedido FROM zarlo_ven.pedido "
                       "                                      WHERE sequencial_pedido = 700102)"),
        QStringLiteral("UPDATE zarlo_ven.categoria_pedido SET gera_consistencia_entrada = 0"));
    auto screen = open(7001);
    ShippingDetail& d = screen->detail();
    // Cleared after opening so the message checked below is the one raised by making 700102
    // current.
    ui.dialogs.clear();
    ASSERT_TRUE(d.Q_Pedidos.locate(QStringLiteral("sequencial_pedido"), 700102));
    // Both ways of loading, by reader and by scale, are disabled, and an error message names the
    // category's demand.
    EXPECT_FALSE(screen->rbEmbarqueLeitor->isEnabled());
    EXPECT_FALSE(screen->rbEmbarqueBalanca->isEnabled());
    ASSERT_FALSE(ui.dialogs.texts().isEmpty());
    EXPECT_TRUE(ui.dialogs.texts().last().startsWith(
        QStringLiteral("A categoria do pedido está marcada para gerar as consistências de entrada")));
    EXPECT_EQ(ui.dialogs.shown().last().kind, seam::MessageKind::Error);
}

TEST_F(ShippingDetailTest, TypingGuardEmptiesAHandTypedLabel)
{
    // permission is the codbarManual flag: 0 guards the field, 1 leaves typing alone.
    struct Case {
        int permission;
        bool guarded;
    } cases[] = {{0, true}, {1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.permission);
        employee(c.permission);
        // A fresh screen each pass; the previous one is destroyed when screen leaves scope at the
        // end of its pass.
        auto screen = open(7001);
        screen->EditCodBarra->setFocus();
        QTest::keyClicks(screen->EditCodBarra, QStringLiteral("12"));
        // Typing into the guarded field starts TimerLeitorUSB; unguarded it stays stopped.
        EXPECT_EQ(screen->TimerLeitorUSB->isActive(), c.guarded);
        if (c.guarded) {
            // The 620 ms run out (the test fires the timer itself).
            EXPECT_EQ(screen->TimerLeitorUSB->interval(), 620);
            // The slot is called directly instead of waiting the interval; it empties the typed
            // text and stops the timer.
            screen->TimerLeitorUSBTimer();
            EXPECT_TRUE(screen->EditCodBarra->text().isEmpty());
            EXPECT_FALSE(screen->TimerLeitorUSB->isActive());
        } else {
            EXPECT_EQ(screen->EditCodBarra->text(), QStringLiteral("12"));
        }
    }
}

TEST_F(ShippingDetailTest, TypingALabelByHandNeedsThePermissionAndAText)
{
    employee(1);
    auto screen = open(7001);
    QStringList processed;
    // Replaces processaPacote so the codes that would be processed are recorded instead.
    screen->processaPacote = [&](const QString& code) { processed << code; };
    ui.dialogs.clear();

    // Ctrl+Shift+E asks for a code; the scripted answer is blanks only, which trimmed is empty, so
    // nothing is processed and the cancel message shows at size 22.
    ui.dialogs.answerInput(QStringLiteral("   "));
    screen->FormKeyDown(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(processed.isEmpty());
    EXPECT_EQ(promptTexts(), QStringList{QStringLiteral("Código de Barras não informado. Processo cancelado ! @22")});
    EXPECT_EQ(ui.dialogs.inputPrompts(), QStringList{QStringLiteral("Código de Barras:")});

    // Surrounding blanks are trimmed: " 0123456789 " reaches processaPacote as "0123456789".
    ui.dialogs.answerInput(QStringLiteral(" 0123456789 "));
    screen->FormKeyDown(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(processed, QStringList{QStringLiteral("0123456789")});

    employee(0);
    auto guarded = open(7001);
    guarded->processaPacote = [&](const QString& code) { processed << code; };
    ui.dialogs.clear();
    // With codbarManual 0 the same keys show the permission message at size 18, so processed still
    // holds only the one earlier code.
    guarded->FormKeyDown(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(promptTexts(), QStringList{QStringLiteral("Atenção! Usuário sem permissão para Expedição Manual!! @18")});
    EXPECT_EQ(processed.size(), 1);
}

TEST_F(ShippingDetailTest, ALabelTypedByHandWithoutAReaderToTakeItIsRefusedNotDropped)
{
    employee(1);
    auto screen = open(7001);
    ui.dialogs.clear();
    ui.dialogs.answerInput(QStringLiteral(" 0123456789 "));
    // processaPacote is left as the screen sets it; the typed code is refused with a message at
    // size 20 that names it, rather than vanishing without a word.
    screen->FormKeyDown(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(promptTexts(), QStringList{QStringLiteral("A leitura pelo leitor serial não está disponível nesta "
                                                        "tela!\rO código 0123456789 não foi lido. @20")});
}

TEST_F(ShippingDetailTest, ReleasingAnOrderForBillingMarksItShippedAndMovesOn)
{
    employee(1);
    // Billing per order ('P') shows the release panel. The 700101 items' expedido values are
    // copied into public.itens_7001 and then all set to 1, so the order is fully shipped; the undo
    // restores them, resets the order's expedido and drops the copy.
    testdb::SchemaChange perOrder(
        QStringLiteral("UPDATE zarlo.config_zarlo SET forma_faturamento = 'P';"
                       "CREATE TABLE public.itens_7001 AS SELECT i.sequencial_item_pedido, i.expedido FROM "
                       "zarlo_ven.item_pedido i "
                       "  JOIN zarlo_ven.pedido p USING (sequencial_pedido) WHERE p.sequencial_pedido = 700101;"
                       "UPDATE zarlo_ven.item_pedido SET expedido = 1 WHERE sequencial_pedido = 700101;"),
        QStringLiteral("UPDATE zarlo.config_zarlo SET forma_faturamento = 'R';"
                       "UPDATE zarlo_ven.item_pedido i SET expedido = s.expedido FROM public.itens_7001 s "
                       " WHERE s.sequencial_item_pedido = i.sequencial_item_pedido;"
                       "UPDATE zarlo_ven.pedido SET expedido = 0 WHERE sequencial_pedido = 700101;"
                       "DROP TABLE public.itens_7001;"));
    auto screen = open(7001);
    ShippingDetail& d = screen->detail();
    EXPECT_TRUE(screen->panel_liberarfaturamento->isVisible());
    ASSERT_TRUE(d.Q_Pedidos.locate(QStringLiteral("sequencial_pedido"), 700101));
    const int row = d.Q_Pedidos.currentRow();
    EXPECT_TRUE(screen->b_liberar_faturamento->isEnabled());
    // Clicking stores expedido = 1 on order 700101 and moves Q_Pedidos to row + 1.
    QTest::mouseClick(screen->b_liberar_faturamento, Qt::LeftButton);
    EXPECT_TRUE(errorsSeen.isEmpty()) << errorsSeen.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(
        testdb::adminScalar(QStringLiteral("SELECT expedido FROM zarlo_ven.pedido WHERE sequencial_pedido = 700101"))
            .toInt(),
        1);
    EXPECT_EQ(d.Q_Pedidos.currentRow(), row + 1);
    // An order with items still to ship cannot be released.
    EXPECT_FALSE(screen->b_liberar_faturamento->isEnabled());
}

TEST_F(ShippingDetailTest, RowsAreColouredByTheirState)
{
    employee(1);
    auto screen = open(7001);
    ShippingDetail& d = screen->detail();
    const QColor red(0xff, 0, 0), black(Qt::black);
    // Order 700106 is the one blocked at the tax registry, so it and its first item are red; the
    // open order 700101 and its first item are black. itemColour reads Q_Itens, which follows the
    // current order.
    ASSERT_TRUE(d.Q_Pedidos.locate(QStringLiteral("sequencial_pedido"), 700106)); // blocked at the tax registry
    EXPECT_EQ(d.orderColour(d.Q_Pedidos.currentRow()), red);
    ASSERT_GT(d.Q_Itens.rowCount(), 0);
    EXPECT_EQ(d.itemColour(0), red);
    ASSERT_TRUE(d.Q_Pedidos.locate(QStringLiteral("sequencial_pedido"), 700101));
    EXPECT_EQ(d.orderColour(d.Q_Pedidos.currentRow()), black);
    EXPECT_EQ(d.itemColour(0), black);
}

} // namespace

namespace {

TEST_F(ShippingDetailTest, ThePrinterButtonChoosesTheLabelPortOfTheManifestScreen)
{
    // The workstation temp folder points at a temporary dir, so PORT.INI is written there and goes
    // away with it.
    QTemporaryDir temp;
    ui.workstation.setTempFolder(temp.path());
    ASSERT_TRUE(list.Q_Romaneio.locate(QStringLiteral("sequencial_romaneio"), 7002));
    // Every modal is answered here: the printer dialog gets LPT2 typed into ComboBox1 and is
    // accepted; any other modal has b_impressora clicked, which opens the printer dialog, and is
    // then rejected.
    ui.dialogs.onModal([](QDialog& d) {
        if (d.objectName() == QLatin1String("F_ExpedicaoNovoDetalheImpressora")) {
            d.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setEditText(QStringLiteral("LPT2"));
            return int(QDialog::Accepted);
        }
        d.findChild<QPushButton*>(QStringLiteral("b_impressora"))->click();
        return int(QDialog::Rejected);
    });
    openShippingDetail(list);
    // value(1) is the second modal shown, the printer dialog opened from within the first.
    EXPECT_EQ(ui.dialogs.modalForms().value(1), QStringLiteral("Impressora"));
    // The chosen port lands both on the list and in PORT.INI, section F_ExpedicaoNovo, key PORT.
    EXPECT_EQ(list.porta_impressora, QStringLiteral("LPT2"));
    EXPECT_EQ(IniFile::read(temp.filePath(QStringLiteral("TOLVANIC/PORT.INI")))
                  .value(QStringLiteral("F_ExpedicaoNovo"), QStringLiteral("PORT")),
              QStringLiteral("LPT2"));
}

} // namespace
