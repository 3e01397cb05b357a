// The demo as its own clerk meets it, and the pictures of the user guide
// (docs/guia-do-usuario.md) taken on the way. The module runs as the host
// runs it, on the demo plant, with the demo's own NF-e gateway
// (tools/nfe-gateway answering from db/demo/registro-sefaz.tsv); the clerk
// `expedidor` opens manifest 7002 from the list with "Detalhes", confirms the
// truck's plate, reads the taxpayer check, picks order 700202 and reads
// boxes: one that ships, one already shipped, one of a product no order of
// the manifest asks for, and a number no box has. Nothing asks for a
// supervisor on the way.
//
// With EXPEDICAO_SCREENSHOTS set, each step leaves its picture in the
// folder's "guia" subfolder; under an X server (the CTest runs it in Xvfb)
// the picture is the screen as the clerk sees it, dialogs over their
// windows. Every picture the guide shows must be among them.
// tools/guide-pictures.sh copies them into docs/imagens.

#include "ClerkDriving.h"
#include "SerialPeers.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTextEdit>

#include <set>

namespace {

using namespace clerk;

constexpr qint64 kManifest = 7002;
const QString kOrder = QStringLiteral("700202");
// Boxes of the demo plant (db/demo/040_labels.sql, 020_manifests.sql).
const QString kPicanhaInStock = QStringLiteral("00030001001"); // picanha, ordered on 700202
const QString kAlreadyShipped = QStringLiteral("00010001001"); // coxão mole, shipped on 700201
const QString kNotOrdered = QStringLiteral("00030025001");     // alcatra: no order of 7002 asks for it
const QString kNoSuchBox = QStringLiteral("00099999001");

// The folder of the guide's pictures; empty when none are wanted.
QString pictureFolder()
{
    const QString folder = qEnvironmentVariable("EXPEDICAO_SCREENSHOTS");
    if (folder.isEmpty())
        return QString();
    const QString guide = QDir(folder).filePath(QStringLiteral("guia"));
    QDir().mkpath(guide);
    return guide;
}

// The pictures the guide shows (docs/guia-do-usuario.md: imagens/NAME.png).
std::set<QString> picturesOfTheGuide()
{
    QFile guide(QStringLiteral(EXPEDICAO_SOURCE_DIR "/docs/guia-do-usuario.md"));
    std::set<QString> names;
    if (!guide.open(QIODevice::ReadOnly))
        return names;
    static const QRegularExpression picture(QStringLiteral("imagens/([a-z0-9-]+)\\.png"));
    auto it = picture.globalMatch(QString::fromUtf8(guide.readAll()));
    while (it.hasNext())
        names.insert(it.next().captured(1));
    return names;
}

class UserGuide : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testdb::loadDemoPlant(); }

    void SetUp() override
    {
        gateway.setEnvironmentVariable(QStringLiteral("EXPEDICAO_NFE_PASSWORD"), demoSettings().nfePassword);
        ASSERT_TRUE(gateway.start()) << gateway.errors().toStdString();
        testdb::adminExec(QStringLiteral("UPDATE zarlo_nfe.parametros SET edoc_porta = '%1' WHERE codigo_empresa = 1")
                              .arg(gateway.port()));
    }

    // The screen as the clerk sees it, the window `shown` over the window
    // `under` (on an X server); elsewhere the window alone.
    void picture(const QString& name, QWidget& shown, QWidget* under = nullptr)
    {
        if (m_folder.isEmpty())
            return;
        QTest::qWait(150); // let the last paint reach the screen
        QPixmap shot;
        QScreen* screen = shown.screen();
        if (QGuiApplication::platformName() == QLatin1String("xcb") && screen) {
            QRect area = shown.frameGeometry();
            if (under)
                area |= under->frameGeometry();
            area &= screen->geometry();
            shot = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        } else {
            shot = shown.grab();
        }
        const QString file = QDir(m_folder).filePath(name + QStringLiteral(".png"));
        EXPECT_TRUE(shot.save(file, "PNG")) << file.toStdString();
        m_taken.insert(name);
    }

    PeerProgram gateway{
        QStringLiteral(EXPEDICAO_NFE_GATEWAY),
        {QStringLiteral("--registry"), QStringLiteral(EXPEDICAO_SOURCE_DIR "/db/demo/registro-sefaz.tsv")}};
    const QString m_folder = pictureFolder();
    std::set<QString> m_taken;
};

// The reading's refusal: what it says, and closed as the operator closes it,
// with a deliberate click on its button (a key when it has none).
QString readAndClose(QWidget& message)
{
    QStringList said;
    for (const QLabel* l : message.findChildren<QLabel*>()) {
        if (l->isVisible() && !l->text().trimmed().isEmpty())
            said << l->text().simplified();
    }
    QTest::qWait(400);
    QPushButton* close = nullptr;
    for (QPushButton* b : message.findChildren<QPushButton*>()) {
        if (b->isVisible() && b->isEnabled() && b->objectName() != QLatin1String("btnDetalhesEtiqueta"))
            close = b;
    }
    if (close)
        QTest::mouseClick(close, Qt::LeftButton);
    else
        QTest::keyClick(&message, Qt::Key_Return);
    if (!waitFor([&] { return !message.isVisible(); }, 2000)) {
        ADD_FAILURE() << "the message did not close: " << said.join(QStringLiteral(" | ")).toStdString();
        if (auto* d = qobject_cast<QDialog*>(&message))
            d->done(0);
    }
    return said.join(QStringLiteral(" | "));
}

TEST_F(UserGuide, TheDemoClerkShipsOnManifest7002WithNoExtraStep)
{
    HostedModule module;
    QString error;
    ASSERT_TRUE(module.start(QStringLiteral(EXPEDICAO_MODULE_LIBRARY), demoLogin(), error)) << error.toStdString();

    WindowSteps steps;
    const QString manifest = QString::number(kManifest);
    QWidget* listWindow = nullptr;
    QWidget* detailWindow = nullptr;
    bool detailSeen = false;
    QString checkTable;
    QStringList refusals;

    steps.on(
        "TF_ExpedicaoNovo",
        [&](QWidget& list) {
            auto* grid = list.findChild<QAbstractItemView*>(QStringLiteral("DBGrid1"));
            return grid && rowShowing(*grid, QStringLiteral("Romaneio"), manifest) >= 0;
        },
        [&](QWidget& list) {
            listWindow = &list;
            auto* grid = child<QAbstractItemView>(list, "DBGrid1");
            if (auto* detalhes = child<QPushButton>(list, "b_contar"); grid && detalhes) {
                clickRow(*grid, rowShowing(*grid, QStringLiteral("Romaneio"), manifest));
                picture(QStringLiteral("lista"), list);
                QTest::mouseClick(detalhes, Qt::LeftButton); // returns when the shipping screen closes
            }
            if (auto* sair = child<QPushButton>(list, "B_Sair"))
                QTest::mouseClick(sair, Qt::LeftButton);
        });

    // The truck's plate, offered from the manifest's weighing.
    steps.on(
        "TF_ExpedicaoPlaca", [](QWidget& plate) { return plate.isActiveWindow(); },
        [&](QWidget& plate) {
            if (auto* placa = child<QLineEdit>(plate, "MaskEdit1")) {
                EXPECT_EQ(placa->text(), QStringLiteral("QKD 7B52"));
            }
            picture(QStringLiteral("placa"), plate, listWindow);
            if (auto* ok = child<QPushButton>(plate, "B_OK"))
                QTest::mouseClick(ok, Qt::LeftButton);
        });

    // The clients' taxpayer check, once its table is complete.
    steps.on(
        "TF_ExpedicaoNovoConsultaClienteSefaz",
        [](QWidget& check) {
            auto* sair = check.findChild<QPushButton*>(QStringLiteral("B_Sair"));
            auto* table = check.findChild<QTextEdit*>(QStringLiteral("redtResultado"));
            return sair && table && sair->isEnabled() && !table->toPlainText().isEmpty();
        },
        [&](QWidget& check) {
            if (auto* table = child<QTextEdit>(check, "redtResultado"))
                checkTable = table->toPlainText();
            picture(QStringLiteral("consulta-sefaz"), check, listWindow);
            if (auto* sair = child<QPushButton>(check, "B_Sair"))
                QTest::mouseClick(sair, Qt::LeftButton);
        });

    // The shipping screen: order 700202, then the boxes through the barcode
    // field as a keyboard-wedge reader types them.
    steps.on(
        "TF_ExpedicaoNovoDetalhe",
        [](QWidget& screen) {
            auto* orders = screen.findChild<QAbstractItemView*>(QStringLiteral("DBGrid2"));
            return orders && orders->model()->rowCount() > 0 &&
                   screen.focusWidget() == screen.findChild<QLineEdit*>(QStringLiteral("EditCodBarra"));
        },
        [&](QWidget& screen) {
            detailSeen = true;
            detailWindow = &screen;
            auto* orders = child<QAbstractItemView>(screen, "DBGrid2");
            auto* field = child<QLineEdit>(screen, "EditCodBarra");
            auto* counter = child<QLabel>(screen, "LabelContador");
            const auto leave = [&] {
                if (auto* sair = child<QPushButton>(screen, "B_Sair"))
                    QTest::mouseClick(sair, Qt::LeftButton);
            };
            if (!orders || !field || !counter)
                return leave();
            const int order = rowShowing(*orders, QStringLiteral("Número Pedido"), kOrder);
            EXPECT_GE(order, 0) << "order " << kOrder.toStdString() << " is not on the screen";
            if (order < 0)
                return leave();
            clickRow(*orders, order);
            QTest::qWait(200);
            picture(QStringLiteral("detalhe"), screen);

            // The clerk is at the shipping screen (a closed message gives it
            // back its window) and reads into the barcode field.
            const auto scan = [&](const QString& code) {
                screen.activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(&screen));
                field->setFocus();
                QTest::keyClicks(field, code);
                QTest::keyClick(field, Qt::Key_Return); // a refusal's message returns first
            };
            scan(kPicanhaInStock);
            EXPECT_TRUE(waitFor([&] { return counter->text() == QStringLiteral("000001"); }))
                << "the counter shows " << counter->text().toStdString();
            picture(QStringLiteral("leitura-aceita"), screen);
            for (const QString& refused : {kAlreadyShipped, kNotOrdered, kNoSuchBox})
                scan(refused);
            EXPECT_EQ(counter->text(), QStringLiteral("000001")) << "no refused box counted";
            leave();
        });

    // The refusals, one message each; the first is the guide's picture. A
    // message being read is not the next one.
    bool reading = false;
    for (int i = 0; i < 3; ++i) {
        steps.on(
            "TF_MensagemExpedicaoNovo", [&](QWidget& message) { return message.isVisible() && !reading; },
            [&, i](QWidget& message) {
                reading = true;
                if (i == 0)
                    picture(QStringLiteral("leitura-recusada"), message, detailWindow);
                refusals << readAndClose(message);
                reading = false;
            });
    }

    module.show(steps);
    module.finish();

    EXPECT_TRUE(steps.unexpected.isEmpty()) << steps.unexpected.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(detailSeen) << "the shipping screen did not open";
    // Every client of 7002 answered by the gateway: none left unconsulted.
    EXPECT_TRUE(checkTable.contains(QStringLiteral("HABILITADO"))) << checkTable.toStdString();
    EXPECT_TRUE(checkTable.contains(QStringLiteral("ISENTO"))) << checkTable.toStdString();
    EXPECT_FALSE(checkTable.contains(QStringLiteral("CONSULTADO"))) << checkTable.toStdString();
    EXPECT_EQ(refusals.size(), 3) << refusals.join(QLatin1Char('\n')).toStdString();
    for (const QString& said : refusals)
        std::printf("refusal: %s\n", said.toLocal8Bit().constData());

    // The box went out on the picanha item, once; the refused ones did not.
    EXPECT_EQ(testdb::adminScalar(QStringLiteral("SELECT count(*) || '/' || min(sequencial_item_pedido) FROM "
                                                 "zarlo_ven.item_pedido_lote WHERE numero_caixa = '%1'")
                                      .arg(kPicanhaInStock))
                  .toString(),
              QStringLiteral("1/70020201"));
    EXPECT_EQ(testdb::adminScalar(QStringLiteral("SELECT count(*) FROM zarlo_ven.item_pedido_lote WHERE numero_caixa "
                                                 "IN ('%1', '%2')")
                                      .arg(kAlreadyShipped, kNotOrdered))
                  .toInt(),
              1);

    if (!m_folder.isEmpty()) {
        for (const QString& name : picturesOfTheGuide())
            EXPECT_TRUE(m_taken.count(name))
                << "the guide shows imagens/" << name.toStdString() << ".png, which no step takes";
    }
}

// The other manifests the README names stop at the start check it says, and
// 7001 (pending; its truck, weighed today, is found by the plate typed) opens:
// the demo's data and its peers keep telling that story.
TEST_F(UserGuide, TheOtherManifestsStopWhereTheGuideSays)
{
    HostedModule module;
    QString error;
    ASSERT_TRUE(module.start(QStringLiteral(EXPEDICAO_MODULE_LIBRARY), demoLogin(), error)) << error.toStdString();

    struct Case {
        qint64 manifest;
        QString said; // part of the message that stops it; empty: the shipping screen opens
    };
    const Case cases[] = {
        {7007, QStringLiteral("Este Romaneio não está liberado para começar a Expedir!")},
        {7003, QStringLiteral("diferença de peso fora do limite de tolerância")},
        {7016, QStringLiteral("OPERAÇÃO NÃO PERMITIDA! O Romaneio (7016) possui Cliente(s) Bloqueado(s).")},
        {7001, QString()},
    };
    QStringList messages;
    QStringList checkTables;
    bool detailSeen = false;
    WindowSteps steps;
    steps.on(
        "TF_ExpedicaoNovo",
        [](QWidget& list) {
            auto* grid = list.findChild<QAbstractItemView*>(QStringLiteral("DBGrid1"));
            return grid && rowShowing(*grid, QStringLiteral("Romaneio"), QStringLiteral("7001")) >= 0;
        },
        [&](QWidget& list) {
            auto* grid = child<QAbstractItemView>(list, "DBGrid1");
            auto* detalhes = child<QPushButton>(list, "b_contar");
            for (const Case& c : cases) {
                const int row = grid ? rowShowing(*grid, QStringLiteral("Romaneio"), QString::number(c.manifest)) : -1;
                EXPECT_GE(row, 0) << c.manifest << " is not listed";
                if (row < 0 || !detalhes)
                    continue;
                clickRow(*grid, row);
                messages << QString();
                QTest::mouseClick(detalhes, Qt::LeftButton);
            }
            if (auto* sair = child<QPushButton>(list, "B_Sair"))
                QTest::mouseClick(sair, Qt::LeftButton);
        });
    // 7003 offers its weighing's plate; 7001 has none yet, and the clerk
    // types the truck's.
    for (int i = 0; i < 2; ++i) {
        steps.on(
            "TF_ExpedicaoPlaca", [](QWidget& plate) { return plate.isVisible(); },
            [](QWidget& plate) {
                auto* placa = child<QLineEdit>(plate, "MaskEdit1");
                if (placa && placa->text().remove(QRegularExpression(QStringLiteral("[ _]"))).isEmpty()) {
                    placa->setFocus();
                    placa->setCursorPosition(0);
                    QTest::keyClicks(placa, QStringLiteral("RTM4E17"));
                    EXPECT_EQ(placa->text(), QStringLiteral("RTM 4E17"));
                }
                if (auto* ok = child<QPushButton>(plate, "B_OK"))
                    QTest::mouseClick(ok, Qt::LeftButton);
            });
    }
    for (int i = 0; i < 2; ++i) { // 7016, 7001
        steps.on(
            "TF_ExpedicaoNovoConsultaClienteSefaz",
            [](QWidget& check) {
                auto* sair = check.findChild<QPushButton*>(QStringLiteral("B_Sair"));
                auto* table = check.findChild<QTextEdit*>(QStringLiteral("redtResultado"));
                return sair && table && sair->isEnabled() && !table->toPlainText().isEmpty();
            },
            [&](QWidget& check) {
                if (auto* table = child<QTextEdit>(check, "redtResultado"))
                    checkTables << table->toPlainText();
                if (auto* sair = child<QPushButton>(check, "B_Sair"))
                    QTest::mouseClick(sair, Qt::LeftButton);
            });
    }
    bool reading = false;
    for (int i = 0; i < 3; ++i) { // 7007, 7003, 7016
        steps.on(
            "QMessageBox", [&](QWidget& box) { return box.isVisible() && !reading; },
            [&](QWidget& box) {
                reading = true;
                if (!messages.isEmpty())
                    messages.last() = static_cast<QMessageBox&>(box).text().simplified();
                if (QAbstractButton* ok = static_cast<QMessageBox&>(box).buttons().value(0))
                    QTest::mouseClick(ok, Qt::LeftButton);
                reading = false;
            });
    }
    steps.on(
        "TF_ExpedicaoNovoDetalhe",
        [](QWidget& screen) {
            auto* orders = screen.findChild<QAbstractItemView*>(QStringLiteral("DBGrid2"));
            return orders && orders->model()->rowCount() > 0;
        },
        [&](QWidget& screen) {
            detailSeen = true;
            if (auto* sair = child<QPushButton>(screen, "B_Sair"))
                QTest::mouseClick(sair, Qt::LeftButton);
        });

    module.show(steps);
    module.finish();

    EXPECT_TRUE(steps.unexpected.isEmpty()) << steps.unexpected.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(messages.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].manifest);
        if (cases[i].said.isEmpty())
            EXPECT_TRUE(messages.at(int(i)).isEmpty()) << messages.at(int(i)).toStdString();
        else
            EXPECT_TRUE(messages.at(int(i)).contains(cases[i].said)) << messages.at(int(i)).toStdString();
    }
    EXPECT_TRUE(detailSeen) << "7001 did not open";
    ASSERT_EQ(checkTables.size(), 2);
    EXPECT_TRUE(checkTables.at(0).contains(QStringLiteral("NAO CONSULTADO  |     SIM")))
        << checkTables.at(0).toStdString();
    EXPECT_FALSE(checkTables.at(1).contains(QStringLiteral("CONSULTADO"))) << checkTables.at(1).toStdString();
}

} // namespace
