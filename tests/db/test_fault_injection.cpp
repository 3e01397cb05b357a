// The writes of the box reading when something gets in their way. A write
// fails on the server (a trigger raises) at a fixed point of each table the
// reading writes: the shipped label, the order item, the box and the
// label-read log; after each, nothing half-written, the user reads the
// failure plainly, and the same box reads normally once the fault is gone.
// And two stations recording labels on one item at the same moment: the
// item's totals count both.

#include "BoxReadingSessionTest.h"
#include "ErrorPresenter.h"

#include <QThread>

#include <thread>

namespace {

class FaultInjectionTest : public BoxReadingSessionTest {
protected:
    static void SetUpTestSuite()
    {
        BoxReadingSessionTest::SetUpTestSuite();
        loadOnce("fault", QStringLiteral("CREATE OR REPLACE FUNCTION public.falha_injetada() RETURNS trigger"
                                         " LANGUAGE plpgsql AS $$ BEGIN"
                                         " RAISE EXCEPTION 'Falha injetada na gravação de %', TG_TABLE_NAME;"
                                         " END $$"));
    }

    void SetUp() override
    {
        BoxReadingSessionTest::SetUp();
        errors::setHandler([this](const std::exception& e) { presenter.translate(e); });
    }

    ErrorPresenter presenter{session};
};

TEST_F(FaultInjectionTest, FailedWriteLeavesNothingSaysSoPlainlyAndTheNextReadingWorks)
{
    struct Point {
        const char* table;
        const char* event;
    };
    for (const Point& p :
         {Point{"zarlo_ven.item_pedido_lote", "AFTER INSERT"}, Point{"zarlo_ven.item_pedido", "AFTER UPDATE"},
          Point{"zarlo_pcp.lote_entrada", "AFTER UPDATE"}, Point{"zarlo.log_leitura_etiqueta", "BEFORE INSERT"}}) {
        const QString table = QString::fromLatin1(p.table);
        SCOPED_TRACE(p.table);
        const bool log = table.endsWith(QLatin1String("log_leitura_etiqueta"));
        testdb::adminExec(QStringLiteral("UPDATE zarlo_ven.parametros SET ativa_controle_log_etiqueta = %1"
                                         " WHERE codigo_empresa = 1")
                              .arg(log ? 1 : 0));
        openDetail();
        const Box box = makeBox(1001, 20);
        {
            testdb::SchemaChange fault(QStringLiteral("CREATE TRIGGER falha_injetada %1 ON %2 FOR EACH ROW"
                                                      " EXECUTE FUNCTION public.falha_injetada()")
                                           .arg(QLatin1String(p.event), table),
                                       QStringLiteral("DROP TRIGGER falha_injetada ON %1").arg(table));
            const QString before = footprint();
            const int logged = count(QStringLiteral("SELECT count(*) FROM zarlo.log_leitura_etiqueta"));
            ui.dialogs.clear();
            read(box.numero);

            EXPECT_EQ(footprint(), before);
            EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM zarlo.log_leitura_etiqueta")), logged);
            EXPECT_EQ(labelsOf(box.numero), 0);
            EXPECT_FALSE(detail->ultimaLeitura().gravou());
            EXPECT_FALSE(db.inTransaction());
            ASSERT_EQ(ui.dialogs.errorsShown().size(), 1) << prompts().join('\n').toStdString();
            const QString shown = ui.dialogs.errorsShown().first().shown;
            EXPECT_TRUE(shown.startsWith(QStringLiteral("Falha injetada na gravação de ") + table.section('.', 1)))
                << shown.toStdString();
            for (const char* internal : {"INSERT", "UPDATE", "SELECT", "CONTEXT", "PL/pgSQL", "P0001"})
                EXPECT_FALSE(shown.contains(QLatin1String(internal))) << internal << ": " << shown.toStdString();
        }
        ui.dialogs.clear();
        read(box.numero);
        EXPECT_EQ(labelsOf(box.numero), 1);
        EXPECT_TRUE(detail->ultimaLeitura().gravou());
        EXPECT_TRUE(ui.dialogs.errorsShown().isEmpty());
    }
}

// The second station's recompute waits for the item while the first holds
// it; once the first commits, the second's totals include its label.
TEST_F(FaultInjectionTest, TwoStationsRecordingOnOneItemAtOnceBothCountInItsTotals)
{
    const qint64 item = 79010103;
    const QString label = QStringLiteral(
        "INSERT INTO zarlo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, id_lote, peso,"
        "  numero_caixa, quantidade, data_movimentacao, importado)"
        " VALUES (nextval('zarlo_ven.sq_item_pedido_lote'), %1, '%2', %3, '%2', 1, now(), 0);"
        " SELECT zarlo_ven.pkg_item_pedido_lote__atualiza_item_pedido(%1, 0)");
    db.begin();
    db.exec(label.arg(item).arg(QStringLiteral("PRIMEIRA")).arg(20));
    const int first = db.scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();

    std::thread second([&] {
        const QString name = QStringLiteral("segunda-estacao");
        testdb::openHostConnection(name);
        {
            Database other;
            other.attach(name);
            other.begin();
            other.exec(label.arg(item).arg(QStringLiteral("SEGUNDA")).arg(30));
            other.commit();
        }
        testdb::closeConnection(name);
    });
    // The second station waits for the item the first one holds.
    for (int i = 0; i < 500 && count(QStringLiteral("SELECT count(*) FROM pg_locks l JOIN pg_stat_activity a"
                                                    " ON a.pid = l.pid WHERE NOT l.granted AND %1 = ANY"
                                                    " (pg_blocking_pids(a.pid))")
                                         .arg(first)) == 0;
         ++i)
        QThread::msleep(10);
    db.commit();
    second.join();

    EXPECT_EQ(itemValue(item, "quantidade_expedido").toInt(), 2);
    EXPECT_DOUBLE_EQ(itemValue(item, "quantidade_peso").toDouble(), 50.0);
}

} // namespace
