// The module as the host runs it, on the demo plant: the library loaded and
// its entry points called in their order on the host's own session, then the
// dock clerk's way through the real screens and dialogs. Manifest 7002 (in
// process, truck weighed) is picked in the list and its shipping opened with
// "Detalhes", the truck's plate confirmed, order 700202 picked, and a
// picanha box read from the barcode field as a keyboard-wedge reader types
// it: the code, then Enter. The box ships on its item; the grids, the totals
// and the label counter follow.
//
// What the clerk does on each window runs from the event loop when that
// window shows up (ClerkDriving.h).

#include "ClerkDriving.h"
#include "LoopbackHttpServer.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace {

using namespace clerk;

// Picanha on order 700202: 5 boxes ordered, 2 shipped, a unit item that
// takes the box without asking anything.
constexpr qint64 kManifest = 7002;
const QString kOrder = QStringLiteral("700202");
constexpr qint64 kItem = 70020201;
const QString kProductCode = QStringLiteral("100101");
const QString kBox = QStringLiteral("00030001001");

// The plant's NF-e gateway, played on loopback: every client the start of
// shipping looks up is an active taxpayer.
LoopbackHttpServer::Reply activeTaxpayer(const LoopbackHttpServer::Request& request)
{
    const QString cnpj = request.queryValue(QStringLiteral("CNPJConsCad"));
    const QString uf = request.queryValue(QStringLiteral("UF"));
    LoopbackHttpServer::Reply r;
    r.body = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                            "<retConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"><infCons>"
                            "<cStat>111</cStat><xMotivo>Consulta cadastro com uma ocorrência</xMotivo><UF>%2</UF>"
                            "<infCad><IE>110042490114</IE><CNPJ>%1</CNPJ><UF>%2</UF><cSit>1</cSit>"
                            "<xNome>CLIENTE DEMO</xNome></infCad></infCons></retConsCad>")
                 .arg(cnpj, uf)
                 .toUtf8();
    return r;
}

// Loads the demo plant once per program, from the template copy the test
// main made.
class HostReadsLabel : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testdb::loadDemoPlant(); }

    void SetUp() override
    {
        ASSERT_TRUE(gateway.listen());
        gateway.handler = activeTaxpayer;
        testdb::adminExec(QStringLiteral("UPDATE zarlo_nfe.parametros SET edoc_porta = '%1' WHERE codigo_empresa = 1")
                              .arg(gateway.port()));
    }

    static QVariant admin(const QString& sql) { return testdb::adminScalar(sql); }

    LoopbackHttpServer gateway;
};

TEST_F(HostReadsLabel, ABoxTypedIntoTheBarcodeFieldOfTheShippingScreenShipsIt)
{
    // The box is in stock and the item has room for it.
    ASSERT_EQ(admin(QStringLiteral("SELECT expedido || '/' || sequencial_produto FROM zarlo_pcp.lote_entrada "
                                   "WHERE numero_caixa = '%1'")
                        .arg(kBox))
                  .toString(),
              QStringLiteral("0/1001"));
    const QString itemSql =
        QStringLiteral("SELECT quantidade_expedido FROM zarlo_ven.item_pedido WHERE sequencial_item_pedido = %1")
            .arg(kItem);
    const double shippedBefore = admin(itemSql).toDouble();
    ASSERT_LT(shippedBefore, admin(QStringLiteral("SELECT quantidade FROM zarlo_ven.item_pedido "
                                                  "WHERE sequencial_item_pedido = %1")
                                       .arg(kItem))
                                 .toDouble());
    const double boxWeight =
        admin(QStringLiteral("SELECT peso FROM zarlo_pcp.lote_entrada WHERE numero_caixa = '%1'").arg(kBox)).toDouble();

    // The host's steps: session, library, entry points.
    HostedModule module;
    QString error;
    ASSERT_TRUE(module.start(QStringLiteral(EXPEDICAO_MODULE_LIBRARY), demoLogin(), error)) << error.toStdString();

    WindowSteps steps;
    bool detailSeen = false;

    const QString manifest = QString::number(kManifest);
    const auto always = [](QWidget&) { return true; };

    // The list, once it shows manifest 7002: that manifest, then "Detalhes";
    // the list closes once the shipping screen is left.
    steps.on(
        "TF_ExpedicaoNovo",
        [&](QWidget& list) {
            auto* grid = list.findChild<QAbstractItemView*>(QStringLiteral("DBGrid1"));
            return grid && rowShowing(*grid, QStringLiteral("Romaneio"), manifest) >= 0;
        },
        [&](QWidget& list) {
            auto* grid = child<QAbstractItemView>(list, "DBGrid1");
            if (auto* detalhes = child<QPushButton>(list, "b_contar"); grid && detalhes) {
                const int row = rowShowing(*grid, QStringLiteral("Romaneio"), manifest);
                clickRow(*grid, row);
                EXPECT_EQ(grid->currentIndex().row(), row);
                QTest::mouseClick(detalhes, Qt::LeftButton); // returns when the shipping screen closes
            }
            if (auto* sair = child<QPushButton>(list, "B_Sair"))
                QTest::mouseClick(sair, Qt::LeftButton);
        });

    // The truck's plate, offered from the manifest's weighing: confirmed.
    steps.on("TF_ExpedicaoPlaca", always, [](QWidget& plate) {
        if (auto* ok = child<QPushButton>(plate, "B_OK"))
            QTest::mouseClick(ok, Qt::LeftButton);
    });

    // The clients' taxpayer check runs in its window; once its table is
    // complete (the window can be left again), it is read and left.
    steps.on(
        "TF_ExpedicaoNovoConsultaClienteSefaz",
        [](QWidget& check) {
            auto* sair = check.findChild<QPushButton*>(QStringLiteral("B_Sair"));
            auto* table = check.findChild<QTextEdit*>(QStringLiteral("redtResultado"));
            return sair && table && sair->isEnabled() && !table->toPlainText().isEmpty();
        },
        [](QWidget& check) {
            if (auto* table = child<QTextEdit>(check, "redtResultado")) {
                EXPECT_TRUE(table->toPlainText().contains(QStringLiteral("HABILITADO")))
                    << table->toPlainText().toStdString();
                EXPECT_FALSE(table->toPlainText().contains(QStringLiteral("CONSULTADO")))
                    << table->toPlainText().toStdString();
            }
            if (auto* sair = child<QPushButton>(check, "B_Sair"))
                QTest::mouseClick(sair, Qt::LeftButton);
        });

    // The shipping screen: the order, then the box through the barcode field.
    // It is ready when its orders are on show and the barcode field has the
    // focus, as the screen leaves it for the reader.
    steps.on(
        "TF_ExpedicaoNovoDetalhe",
        [](QWidget& screen) {
            auto* orders = screen.findChild<QAbstractItemView*>(QStringLiteral("DBGrid2"));
            return orders && orders->model()->rowCount() > 0 &&
                   screen.focusWidget() == screen.findChild<QLineEdit*>(QStringLiteral("EditCodBarra"));
        },
        [&](QWidget& screen) {
            detailSeen = true;
            const auto close = [&] {
                if (auto* sair = child<QPushButton>(screen, "B_Sair"))
                    QTest::mouseClick(sair, Qt::LeftButton);
            };
            auto* orders = child<QAbstractItemView>(screen, "DBGrid2");
            auto* items = child<QAbstractItemView>(screen, "DBGrid1");
            auto* field = child<QLineEdit>(screen, "EditCodBarra");
            auto* counter = child<QLabel>(screen, "LabelContador");
            auto* orderUnits = child<QLabel>(screen, "LabelExpedidoUnd");
            auto* manifestUnits = child<QLabel>(screen, "LabelRomaneioUnd");
            auto* manifestWeight = child<QLabel>(screen, "LabelRomaneioPeso");
            if (!orders || !items || !field || !counter || !orderUnits || !manifestUnits || !manifestWeight)
                return close();

            const int order = rowShowing(*orders, QStringLiteral("Número Pedido"), kOrder);
            EXPECT_GE(order, 0) << "order " << kOrder.toStdString() << " is not on the screen";
            if (order < 0)
                return close();
            clickRow(*orders, order);
            const auto itemRow = [&] { return rowShowing(*items, QStringLiteral("Produto"), kProductCode); };
            EXPECT_TRUE(waitFor([&] { return itemRow() >= 0; })) << "the picanha item is not on the screen";
            if (itemRow() < 0)
                return close();
            const auto itemValue = [&](const char* title) {
                return number(cell(*items, itemRow(), column(*items, QString::fromUtf8(title))));
            };
            const double shownBefore = itemValue("Expedido");
            const double leftBefore = itemValue("Restante");
            const double orderUnitsBefore = number(orderUnits->text());
            const double manifestUnitsBefore = number(manifestUnits->text());
            const double manifestWeightBefore = number(manifestWeight->text());
            EXPECT_EQ(shownBefore, shippedBefore);
            EXPECT_EQ(counter->text(), QStringLiteral("000000"));

            // The reader types the code and ends it with Enter.
            field->setFocus();
            QTest::keyClicks(field, kBox);
            QTest::keyClick(field, Qt::Key_Return);
            EXPECT_TRUE(waitFor([&] { return counter->text() == QStringLiteral("000001"); }))
                << "the counter shows " << counter->text().toStdString();
            QTest::qWait(100);

            EXPECT_TRUE(field->text().isEmpty()) << field->text().toStdString();
            EXPECT_EQ(cell(*orders, orders->currentIndex().row(), column(*orders, QStringLiteral("Número Pedido"))),
                      kOrder)
                << "an order with items left stays the current one";
            EXPECT_EQ(itemValue("Expedido"), shownBefore + 1);
            EXPECT_EQ(itemValue("Restante"), leftBefore - 1);
            EXPECT_EQ(number(orderUnits->text()), orderUnitsBefore + 1);
            EXPECT_EQ(number(manifestUnits->text()), manifestUnitsBefore + 1);
            EXPECT_NEAR(number(manifestWeight->text()), manifestWeightBefore + boxWeight, 0.0005);
            if (auto* panel = child<QLabel>(screen, "pnlEtiquetaExpedida")) {
                EXPECT_TRUE(panel->isVisible());
            }

            if (const QString folder = qEnvironmentVariable("EXPEDICAO_SCREENSHOTS"); !folder.isEmpty()) {
                screen.resize(1366, 768);
                QTest::qWait(50);
                const QString file = QDir(folder).filePath(QStringLiteral("host_reads_label.png"));
                EXPECT_TRUE(screen.grab().save(file, "PNG")) << file.toStdString();
            }
            close();
        });

    module.show(steps);
    module.finish();

    EXPECT_TRUE(steps.unexpected.isEmpty()) << steps.unexpected.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(detailSeen) << "the shipping screen did not open";

    // The database: one label for the box on the picanha item, the box out of
    // stock, the item one box further.
    EXPECT_EQ(
        admin(QStringLiteral("SELECT count(*) || '/' || min(sequencial_item_pedido) FROM zarlo_ven.item_pedido_lote "
                             "WHERE numero_caixa = '%1'")
                  .arg(kBox))
            .toString(),
        QStringLiteral("1/%1").arg(kItem));
    EXPECT_EQ(admin(QStringLiteral("SELECT expedido FROM zarlo_pcp.lote_entrada WHERE numero_caixa = '%1'").arg(kBox))
                  .toInt(),
              1);
    EXPECT_EQ(admin(itemSql).toDouble(), shippedBefore + 1);
}

} // namespace
