// Two stations read the same boxes at the same moment: each station is a
// thread with its own connection and its own screen logic (manifest list,
// detail, box reading), as two workstations of the dock are. Whatever the
// timing, a box is shipped once: one reading records it, the other is
// refused as already shipped and writes nothing.

#include "BoxReading.h"
#include "Database.h"
#include "ManifestList.h"
#include "PlantRows.h"
#include "ScriptedInteraction.h"
#include "Session.h"
#include "SharedServices.h"
#include "ShippingDetail.h"
#include "SuiteRoutines.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <barrier>
#include <exception>
#include <thread>

namespace {

constexpr int kBoxes = 60;

// The demo plant with an order of picanha boxes on manifest 7001, the
// layout of an 11-digit box label and the boxes in stock.
const QString kFixtures =
    QStringLiteral(R"SQL(
-- The test's own layouts and label settings replace the demo plant's.
DELETE FROM zarlo_pcp.item_parametro_codigo_barras;
DELETE FROM zarlo_pcp.parametro_codigo_barras;
DELETE FROM zarlo_pcp.parametro_numero_etiqueta;
DELETE FROM zarlo_ven.produto_ean;
INSERT INTO zarlo_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave) VALUES (9201, 11);
INSERT INTO zarlo_pcp.item_parametro_codigo_barras (id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos)
VALUES (9201, 'NUMERO_CAIXA', 1, 11);
UPDATE zarlo.config_zarlo SET utiliza_validacao_carga_exped = 0;
UPDATE zarlo_ven.parametros SET ativa_controle_log_etiqueta = 0 WHERE codigo_empresa = 1;
)SQL") +
    plantrows::order(790201, 7001) + plantrows::orderItems({{79020101, 790201, 1001, 1000, 'U'}}) +
    plantrows::boxesInStock(QStringLiteral("8700000 + g"), QStringLiteral("'78' || lpad((8700000 + g)::text, 9, '0')"),
                            QStringLiteral("1001"), QStringLiteral("20 + g / 100.0"),
                            QStringLiteral("FROM generate_series(1, 62) g"));

QString boxNumber(int i)
{
    return QStringLiteral("78%1").arg(8700000 + i, 9, 10, QLatin1Char('0'));
}

struct Outcome {
    bool gravou = false;
    bool vErro = false;
    bool failed = false;
    QString error;
};

// One station of the dock: its connection, session and screen logic on
// order 790201 of manifest 7001. Made, used and dropped in one thread, as a
// connection is.
class Station {
public:
    explicit Station(int index) : m_connection(QStringLiteral("estacao-%1").arg(index))
    {
        testdb::openHostConnection(m_connection);
        ui.workstation.setComputerName(QStringLiteral("doca-%1").arg(index));
        db.attach(m_connection);
        services.setCompany(1);
        list = std::make_unique<ManifestList>(session);
        list->formShow();
        list->concluido = true;
        list->atualizaRomaneio();
        if (!list->Q_Romaneio.locate(QStringLiteral("sequencial_romaneio"), 7001))
            return;
        detail = std::make_unique<ShippingDetail>(*list);
        detail->FormCreate();
        detail->FormShow();
        reading = std::make_unique<BoxReading>(detail->servicosLeitura());
        detail->leitor = reading.get();
        ready = detail->Q_Pedidos.locate(QStringLiteral("sequencial_pedido"), 790201);
        detail->Q_PedidosAfterScroll();
    }
    ~Station()
    {
        reading.reset();
        detail.reset();
        list.reset();
        db.detach();
        testdb::closeConnection(m_connection);
    }
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // Reads a box as the barcode field does.
    Outcome read(const QString& numero)
    {
        Outcome o;
        if (!ready) {
            o.failed = true;
            o.error = QStringLiteral("the station did not open the manifest");
            return o;
        }
        try {
            detail->EditCodBarraExit(numero);
            o.gravou = detail->ultimaLeitura().gravou();
            o.vErro = detail->ultimaLeitura().erro();
        } catch (const std::exception& e) {
            o.failed = true;
            o.error = QString::fromUtf8(e.what());
        }
        return o;
    }

    ScriptedInteraction ui;
    Database db;
    SuiteRoutines routines{db};
    SharedServices services{db, routines, ui.seam};
    Session session{db, routines, services, ui.seam};
    std::unique_ptr<ManifestList> list;
    std::unique_ptr<ShippingDetail> detail;
    std::unique_ptr<BoxReading> reading;
    bool ready = false;

private:
    QString m_connection;
};

void station(int index, std::barrier<>& sync, std::vector<Outcome>& outcomes)
{
    Station s(index);
    for (int i = 1; i <= kBoxes; ++i) {
        sync.arrive_and_wait();
        outcomes[size_t(i - 1)] = s.read(boxNumber(i));
    }
}

class BoxRaceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        testdb::loadDemoPlant();
        testdb::adminExec(kFixtures);
    }
};

TEST_F(BoxRaceTest, TwoStationsReadingTheSameBoxesShipEachBoxOnce)
{
    std::barrier sync(2);
    std::vector<Outcome> first(kBoxes);
    std::vector<Outcome> second(kBoxes);
    std::thread a(station, 1, std::ref(sync), std::ref(first));
    std::thread b(station, 2, std::ref(sync), std::ref(second));
    a.join();
    b.join();

    int winsFirst = 0;
    for (int i = 0; i < kBoxes; ++i) {
        SCOPED_TRACE(boxNumber(i + 1).toStdString());
        const Outcome& x = first[size_t(i)];
        const Outcome& y = second[size_t(i)];
        ASSERT_FALSE(x.failed) << x.error.toStdString();
        ASSERT_FALSE(y.failed) << y.error.toStdString();
        // One recorded it; the other was refused (vErro) and recorded nothing.
        EXPECT_NE(x.gravou, y.gravou);
        EXPECT_EQ(x.vErro, !x.gravou);
        EXPECT_EQ(y.vErro, !y.gravou);
        winsFirst += x.gravou ? 1 : 0;
        EXPECT_EQ(testdb::adminScalar(QStringLiteral("SELECT count(*) FROM zarlo_ven.item_pedido_lote "
                                                     "WHERE numero_caixa = '%1'")
                                          .arg(boxNumber(i + 1)))
                      .toInt(),
                  1);
    }
    // The item and the boxes as the database keeps them: every box shipped,
    // tied to its only label, counted once.
    EXPECT_EQ(testdb::adminScalar(QStringLiteral("SELECT quantidade_expedido FROM zarlo_ven.item_pedido "
                                                 "WHERE sequencial_item_pedido = 79020101"))
                  .toInt(),
              kBoxes);
    EXPECT_EQ(testdb::adminScalar(QStringLiteral("SELECT count(*) FROM zarlo_pcp.lote_entrada le "
                                                 "  JOIN zarlo_ven.item_pedido_lote l "
                                                 "    ON l.id_item_pedido_lote = le.id_item_pedido_lote "
                                                 " WHERE le.id_lote_entrada BETWEEN 8700001 AND 8700060 "
                                                 "   AND le.expedido = 1 AND l.numero_caixa = le.numero_caixa"))
                  .toInt(),
              kBoxes);
    std::printf("[ boxes recorded by the first station: %d of %d ]\n", winsFirst, kBoxes);
}

TEST_F(BoxRaceTest, ALabelRecordedWhileAnotherStationHoldsItsRecordingOpenCountsBoth)
{
    // Station 1 records a box on the item inside a unit it has not committed
    // yet (a hook rack being weighed); station 2 records another box of the
    // same item meanwhile. Both labels count in the item's figures.
    const auto itemFigures = [] {
        return testdb::adminScalar(QStringLiteral("SELECT i.quantidade_expedido::int || '/' || (SELECT count(*) FROM "
                                                  "zarlo_ven.item_pedido_lote l WHERE l.sequencial_item_pedido = "
                                                  "i.sequencial_item_pedido) FROM zarlo_ven.item_pedido i "
                                                  "WHERE i.sequencial_item_pedido = 79020101"))
            .toString();
    };
    const int antes = testdb::adminScalar(QStringLiteral("SELECT quantidade_expedido FROM zarlo_ven.item_pedido "
                                                         "WHERE sequencial_item_pedido = 79020101"))
                          .toInt();
    Station primeira(3);
    ASSERT_TRUE(primeira.ready);
    Outcome segunda;
    {
        ReadingUnit unit(*primeira.reading);
        const Outcome o = primeira.read(boxNumber(kBoxes + 1));
        ASSERT_TRUE(o.gravou) << o.error.toStdString();

        std::thread outra([&segunda] {
            Station s(4);
            segunda = s.read(boxNumber(kBoxes + 2));
        });
        // The second station's recording waits for the first one's item.
        QDeadlineTimer prazo(20000);
        while (!prazo.hasExpired() &&
               testdb::adminScalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = "
                                                  "current_database() AND wait_event_type = 'Lock'"))
                       .toInt() == 0)
            QThread::msleep(20);
        EXPECT_FALSE(prazo.hasExpired()) << "the second recording never waited";
        unit.commit();
        outra.join();
    }
    ASSERT_FALSE(segunda.failed) << segunda.error.toStdString();
    EXPECT_TRUE(segunda.gravou);
    EXPECT_EQ(itemFigures(), QStringLiteral("%1/%1").arg(antes + 2));
}

} // namespace
