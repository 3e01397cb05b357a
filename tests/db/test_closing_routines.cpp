// The suite routines of the closing, through the routines facade: what each
// changes, and that none of them commits what its caller has not.

#include "ClosingFixture.h"
#include "Errors.h"
#include "SuiteRoutines.h"

namespace {

// Fixture for the closing routines tests. The two helpers read back the shipped flag (expedido) of
// items and of orders as one comparable string, so a test can check every row of a manifest in one
// assertion.
class ClosingRoutinesTest : public ClosingTest {
protected:
    // Builds "item=expedido" pairs joined by commas and sorted by item key, e.g.
    // "80010101=1,80010102=1". The argument is pasted as raw text into IN (%1), so it must be a
    // comma-separated list of manifest keys, as in "8001, 8004".
    QString itens(const QString& romaneios)
    {
        return campo(QStringLiteral("SELECT string_agg(i.sequencial_item_pedido || '=' || i.expedido, ',' ORDER BY "
                                    "i.sequencial_item_pedido) "
                                    "FROM zarlo_ven.item_pedido i JOIN zarlo_ven.pedido p USING (sequencial_pedido) "
                                    "WHERE p.sequencial_romaneio IN (%1)")
                         .arg(romaneios))
            .toString();
    }
    // Same as itens, but one "order=expedido" pair per order on the given manifests, sorted by
    // order key.
    QString pedidos(const QString& romaneios)
    {
        return campo(QStringLiteral(
                         "SELECT string_agg(sequencial_pedido || '=' || expedido, ',' ORDER BY sequencial_pedido) "
                         "FROM zarlo_ven.pedido WHERE sequencial_romaneio IN (%1)")
                         .arg(romaneios))
            .toString();
    }
};

TEST_F(ClosingRoutinesTest, NoneCommitsItsCallersWork)
{
    // The snapshot is taken before the transaction starts, so the comparison after the rollback
    // covers every item and order that the routines below touch.
    const QString antes = itens(QStringLiteral("8001, 8004, 8008")) + pedidos(QStringLiteral("8001, 8004, 8008"));
    // Every routine call below runs inside this explicit transaction. The test passes only if each
    // call leaves the transaction open (inTransaction) and a rollback undoes all of their writes.
    db.begin();
    routines.encerrarExpedicaoRomaneio(8008);
    routines.desfazEncerrExpedRomaneio(8004);
    routines.atualizaPedidoSimilar(800101);
    routines.desfazerPedidoSimilar(800101);
    // Movement with operation 'S' and a null date. The count of zero after the rollback shows that
    // this insert also stayed inside the caller's transaction.
    routines.incluirContaCorrente({QDateTime(), QStringLiteral("PRD"), 1, 20.5, 1002, 51, QStringLiteral("000000001"),
                                   1, QVariant(), 1, QVariant(), 10, 'S', QVariant(), 1});
    // Switched on inside the transaction, so the check after the rollback can see whether the mode
    // survives it.
    routines.enableReplicationMode();
    EXPECT_TRUE(campo(QStringLiteral("SELECT zarlo.pkg_rpl__replication_mode()")).toBool());
    EXPECT_TRUE(db.inTransaction());
    db.rollback();
    // Items and orders of all three manifests must read exactly as in the snapshot, so no routine
    // wrote outside the rolled-back work.
    EXPECT_EQ(itens(QStringLiteral("8001, 8004, 8008")) + pedidos(QStringLiteral("8001, 8004, 8008")), antes);
    EXPECT_EQ(campo(QStringLiteral("SELECT count(*) FROM zarlo_pcp.conta_corrente_lote")).toInt(), 0);
    // The mode went with the transaction that switched it on.
    EXPECT_FALSE(campo(QStringLiteral("SELECT zarlo.pkg_rpl__replication_mode()")).toBool());
}

TEST_F(ClosingRoutinesTest, ClosingAndReopeningAManifestsShipping)
{
    // Every item of the active orders closes; the cancelled order's stays.
    routines.encerrarExpedicaoRomaneio(8001);
    // The last item, 80010301, belongs to the cancelled order and keeps 0.
    EXPECT_EQ(itens(QStringLiteral("8001")), QStringLiteral("80010101=1,80010102=1,80010201=1,80010301=0"));
    routines.encerrarExpedicaoRomaneio(8004);
    // After closing, every item and every order of manifest 8004 is marked 1.
    EXPECT_EQ(itens(QStringLiteral("8004")), QStringLiteral("80040101=1,80040201=1,80040202=1,80040301=1"));
    EXPECT_EQ(pedidos(QStringLiteral("8004")), QStringLiteral("800401=1,800402=1,800403=1"));

    // Reopening: the items closed short open again, with their orders; the
    // ones that shipped everything and the cancelled label stay closed.
    routines.desfazEncerrExpedRomaneio(8004);
    // Of the four items, 80040201 and 80040301 are back to 0, and orders 800402 and 800403 reopen
    // with them.
    EXPECT_EQ(itens(QStringLiteral("8004")), QStringLiteral("80040101=1,80040201=0,80040202=1,80040301=0"));
    EXPECT_EQ(pedidos(QStringLiteral("8004")), QStringLiteral("800401=1,800402=0,800403=0"));

    // A try/catch is used instead of EXPECT_THROW so the server's message can be checked. Any
    // other exception type escapes the catch and fails the test.
    try {
        routines.encerrarExpedicaoRomaneio(9999);
        ADD_FAILURE() << "closed an unknown manifest";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Romaneio 9999 não cadastrado."))) << e.message().toStdString();
    }
}

TEST_F(ClosingRoutinesTest, BillingReleaseOfALoadClosingAndItsReversal)
{
    // Starts every order of manifest 8001 unshipped and adds order 800104, which has no items. The
    // release logic is therefore seen deciding from 0 rather than from an already released flag.
    testdb::adminExec(QStringLiteral("UPDATE zarlo_ven.pedido SET expedido = 0 WHERE sequencial_romaneio = 8001;"
                                     "INSERT INTO zarlo_ven.pedido (sequencial_pedido, numero_pedido, "
                                     "sequencial_romaneio, codigo_empresa, codigo_cliente, situacao, expedido) "
                                     "VALUES (800104, '14', 8001, 1, 1001, 'A', 0)"));
    // Order 800402 sits on manifest 8004. The expectation below leaves it at 0.
    for (qint64 pedido : {800101, 800102, 800103, 800104, 800402})
        routines.atualizaPedidoSimilar(pedido);
    // Shipped orders and the order without items are released; the
    // cancelled one is left alone, the one still shipping is not released.
    EXPECT_EQ(pedidos(QStringLiteral("8001, 8004")),
              QStringLiteral("800101=1,800102=1,800103=0,800104=1,800401=1,800402=0,800403=0"));
    // Order 800701 is on manifest 8007 and keeps 1 after the undo, while 800101 drops back to 0.
    for (qint64 pedido : {800101, 800701})
        routines.desfazerPedidoSimilar(pedido);
    // An invoiced order keeps its release.
    EXPECT_EQ(pedidos(QStringLiteral("8001, 8007")), QStringLiteral("800101=0,800102=1,800103=0,800104=1,800701=1"));
}

TEST_F(ClosingRoutinesTest, AgentsBalanceStockMovementAndReplicationMode)
{
    // Agent names come back joined by ", ". An unknown manifest gives an empty string, not an
    // error.
    EXPECT_EQ(routines.concatenaAgente(8001), QStringLiteral("ANA, Zeca Representações Ltda"));
    EXPECT_TRUE(routines.concatenaAgente(9999).isEmpty());

    // Balances are compared exactly. An unknown key yields 0.0 rather than an exception.
    EXPECT_EQ(routines.saldoPedidoCte(501), 5.0);
    EXPECT_EQ(routines.saldoPedidoCte(505), 0.0);
    EXPECT_EQ(routines.saldoPedidoCte(9999), 0.0);

    // The stored row is read back as one string: operation 'E', lot 77, box text, weight with
    // three decimals ("20.500"), the timestamp as given, and user TESTE.
    routines.incluirContaCorrente({QDateTime(QDate(2024, 3, 7), QTime(10, 0)), QStringLiteral("PRD"), 77, 20.5, 1002,
                                   51, QStringLiteral("000000077"), 1, QVariant(), 1, 3, 10, 'E', QVariant(),
                                   QVariant()});
    EXPECT_EQ(campo(QStringLiteral("SELECT operacao || ' ' || id_lote_entrada || ' ' || numero_caixa || ' ' || peso "
                                   "|| ' ' || to_char(data, 'DD/MM/YYYY HH24:MI') || ' ' || usuario "
                                   "FROM zarlo_pcp.conta_corrente_lote"))
                  .toString(),
              QStringLiteral("E 77 000000077 20.500 07/03/2024 10:00 TESTE"));
    // Default-built movement with only the operation and lot set. The invalid operation 'X' must
    // come back as a DatabaseError.
    SuiteRoutines::MovimentoContaCorrente invalido;
    invalido.operacao = 'X';
    invalido.idLoteEntrada = 77;
    EXPECT_THROW(routines.incluirContaCorrente(invalido), DatabaseError);

    // Outside an explicit transaction the mode stays on for later statements of the same session
    // until disableReplicationMode turns it off.
    routines.enableReplicationMode();
    EXPECT_TRUE(campo(QStringLiteral("SELECT zarlo.pkg_rpl__replication_mode()")).toBool());
    routines.disableReplicationMode();
    EXPECT_FALSE(campo(QStringLiteral("SELECT zarlo.pkg_rpl__replication_mode()")).toBool());
}

} // namespace
