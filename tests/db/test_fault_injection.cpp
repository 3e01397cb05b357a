// A write of the box reading fails on the server (a trigger raises) at a
// fixed point of each table the reading writes: the shipped label, the order
// item, the box and the label-read log. After each: nothing half-written,
// the user reads the failure plainly, and the same box reads normally once
// the fault is gone.

#include "BoxReadingSessionTest.h"
#include "ErrorPresenter.h"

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
            EXPECT_FALSE(detail->gravou);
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
        EXPECT_TRUE(detail->gravou);
        EXPECT_TRUE(ui.dialogs.errorsShown().isEmpty());
    }
}

} // namespace
