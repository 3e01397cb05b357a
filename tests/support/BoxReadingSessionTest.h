#pragma once

// The box reading on the demo plant: manifest 7001 gets one more order
// (790101) with items for the acceptance rules, boxes are made per test, and
// codes are read as the barcode field reads them. Shared by the programs
// that test the reading's checks, its acceptance and the shipping rules.
// Without windows: the dialogs the reading opens answer as if cancelled,
// unless a fixture gives the reading other ones (readingScreens()).

#include "BoxReading.h"
#include "Database.h"
#include "ErrorGuard.h"
#include "ManifestList.h"
#include "PlantRows.h"
#include "ReadingScreens.h"
#include "SessionFixture.h"
#include "ShippingDetail.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>

// Layouts: a plant box label is its 11-digit box number; a traceability
// label its 16 characters; a foreign label of 38 characters has its box
// number, the EAN of its product (picanha), its plant, its net weight in
// hundredths and its production date (YYMMDD). Order 790101 on manifest 7001 with a unit item
// (1002, 10 boxes), a weight item (9601, 100 kg, band 5 kg), a picanha item
// for the ordinary boxes and a coxão duro item that patinho may replace.
// The weight band of a box is wide (peso_maximo_expedicao 400 %) so that the
// item's own band decides; vehicle capacity is not checked here.
inline const QString kFixtures = QStringLiteral(R"SQL(
-- The test's own layouts and label settings replace the demo plant's.
DELETE FROM zarlo_pcp.item_parametro_codigo_barras;
DELETE FROM zarlo_pcp.parametro_codigo_barras;
DELETE FROM zarlo_pcp.parametro_numero_etiqueta;
DELETE FROM zarlo_ven.produto_ean;
INSERT INTO zarlo_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave)
VALUES (9201, 11), (9202, 16), (9203, 38);
INSERT INTO zarlo_pcp.item_parametro_codigo_barras (id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos)
VALUES (9201, 'NUMERO_CAIXA', 1, 11), (9202, 'NUMERO_CAIXA', 1, 16),
       (9203, 'NUMERO_CAIXA', 1, 10), (9203, 'EAN13', 11, 13), (9203, 'CODIGO_FABRICA', 24, 3),
       (9203, 'PESO_LIQUIDO', 27, 6), (9203, 'DATA_PRODUCAO', 33, 6);
INSERT INTO zarlo_ven.produto_ean (sequencial_produto, codigo_ean, codigo_empresa) VALUES (1001, '07891234567895', 1);

UPDATE zarlo.config_zarlo SET utiliza_validacao_carga_exped = 0;
UPDATE zarlo_ven.parametros SET peso_maximo_expedicao = 400, ativa_controle_log_etiqueta = 0 WHERE codigo_empresa = 1;

DELETE FROM zarlo_rh.funcionario WHERE username = 'TESTE';
INSERT INTO zarlo_rh.funcionario (codigo_funcionario, username, nome, codbar_manual_expedicao, encerrar_item_expedicao,
                                  permite_expedicao_manual, liberar_expedicao)
VALUES (990, 'TESTE', 'Teste', 1, 1, 1, 0);

)SQL") + plantrows::product(9601, QStringLiteral("960101"), QStringLiteral("RETALHO BOVINO A GRANEL"), 1, 5) +
                                 QStringLiteral(R"SQL(
INSERT INTO zarlo_ven.grupo_produto (sequencial_produto, produto_substituido) VALUES (1006, 1007), (1006, 1008);
)SQL") + plantrows::order(790101, 7001) +
                                 plantrows::orderItems({{79010101, 790101, 1002, 10, 'U'},
                                                        {79010102, 790101, 9601, 100, 'P'},
                                                        {79010103, 790101, 1001, 500, 'U'},
                                                        {79010104, 790101, 1006, 1, 'U'}}) +
                                 QStringLiteral(R"SQL(
-- Shelves of picanha boxes.
INSERT INTO zarlo_pcp.prateleira (id_prateleira, sequencial_produto, corredor, numero_prateleira)
VALUES (9301, 1001, 'C1', 'P2');
)SQL");

// Back to the order as the fixture made it: no labels, no log, nothing closed.
inline const QString kResetOrder = QStringLiteral(R"SQL(
DELETE FROM zarlo_ven.item_pedido_log WHERE sequencial_item_pedido IN
    (SELECT sequencial_item_pedido FROM zarlo_ven.item_pedido WHERE sequencial_pedido IN (790101, 700105));
UPDATE zarlo_pcp.lote_entrada SET expedido = 0, id_item_pedido_lote = NULL
 WHERE id_item_pedido_lote IN (SELECT l.id_item_pedido_lote FROM zarlo_ven.item_pedido_lote l
                                 JOIN zarlo_ven.item_pedido i USING (sequencial_item_pedido)
                                WHERE i.sequencial_pedido IN (790101, 700105));
DELETE FROM zarlo_ven.item_pedido_lote WHERE sequencial_item_pedido IN
    (SELECT sequencial_item_pedido FROM zarlo_ven.item_pedido WHERE sequencial_pedido IN (790101, 700105));
UPDATE zarlo_ven.item_pedido SET expedido = 0, quantidade_expedido = 0, quantidade_peso = 0
 WHERE sequencial_pedido IN (790101, 700105);
UPDATE zarlo_ven.pedido SET fechado = 1, situacao = 'A', situacao_sefaz_expedicao = NULL WHERE sequencial_pedido = 790101;
DELETE FROM zarlo_pcp.item_prateleira WHERE id_prateleira = 9301;
)SQL");

// The test's releasing supervisor (roles belong to the whole cluster).
inline QString supervisorRole()
{
    return QStringLiteral("exp_liberador_%1").arg(QCoreApplication::applicationPid());
}
inline QString clerkRole()
{
    return QStringLiteral("exp_sem_liberacao_%1").arg(QCoreApplication::applicationPid());
}
inline const QString kSupervisorPassword = QStringLiteral("libera-caixa");

struct Box {
    qint64 id = 0;
    QString numero;
};

class BoxReadingSessionTest : public SessionTest {
protected:
    static void SetUpTestSuite()
    {
        once("demo plant", testdb::loadDemoPlant);
        loadOnce("box reading", kFixtures);
        testdb::adminExec(QStringLiteral("DROP ROLE IF EXISTS %1; DROP ROLE IF EXISTS %2;"
                                         "CREATE ROLE %1 LOGIN PASSWORD '%3' IN ROLE zarlo_user;"
                                         "CREATE ROLE %2 LOGIN PASSWORD '%3' IN ROLE zarlo_user;"
                                         "DELETE FROM zarlo_rh.funcionario WHERE codigo_funcionario IN (991, 992);"
                                         "INSERT INTO zarlo_rh.funcionario (codigo_funcionario, username, nome, "
                                         "liberar_expedicao) VALUES (991, '%4', 'Liberador', 1), (992, '%5', 'Sem', 0)")
                              .arg(supervisorRole(), clerkRole(), kSupervisorPassword, supervisorRole().toUpper(),
                                   clerkRole().toUpper()));
    }

    static void TearDownTestSuite()
    {
        testdb::adminExec(
            QStringLiteral("DROP ROLE IF EXISTS %1; DROP ROLE IF EXISTS %2").arg(supervisorRole(), clerkRole()));
    }

    void SetUp() override
    {
        testdb::adminExec(kResetOrder);
        SessionTest::SetUp();
        openManifest();
    }

    // The shipping list on manifest 7001 and its detail, as the clerk opens them.
    void openManifest()
    {
        services.setCompany(1);
        list.formShow();
        list.concluido = true;
        list.atualizaRomaneio();
        ASSERT_TRUE(list.Q_Romaneio.locate(QStringLiteral("sequencial_romaneio"), 7001));
        openDetail();
    }

    void openDetail()
    {
        detail = std::make_unique<ShippingDetail>(list);
        detail->FormCreate();
        detail->FormShow();
        reading = std::make_unique<BoxReading>(detail->servicosLeitura(), readingScreens());
        detail->leitor = reading.get();
        selectItem(79010103);
        ui.dialogs.clear();
    }

    void selectItem(qint64 item, qint64 order = 790101)
    {
        ShippingDetail& d = *detail;
        if (d.Q_Pedidos.value(QStringLiteral("sequencial_pedido")).toLongLong() != order) {
            ASSERT_TRUE(d.Q_Pedidos.locate(QStringLiteral("sequencial_pedido"), order));
            d.Q_PedidosAfterScroll();
        }
        ASSERT_TRUE(d.Q_Itens.locate(QStringLiteral("sequencial_item_pedido"), item));
        d.Q_ItensAfterScroll();
    }

    // The dialogs the reading opens: here a supervisor who does not come and
    // a lookup closed without a choice.
    virtual ReadingScreens readingScreens()
    {
        ReadingScreens s;
        s.confirmaLiberacao = [](Session&) { return ReadingScreens::Liberacao{}; };
        s.pesquisaSubstituto = [](Session&, const QString&, const SqlParams&) { return QVariant(); };
        return s;
    }

    // A box in stock of company 1 (cold store 10), produced three days ago.
    // `extra` sets more columns: "cancelado = 1, ...".
    static Box makeBox(qint64 produto, double peso, const QString& extra = {}, const QString& numero = {})
    {
        static int n = 0;
        Box b;
        b.id = 8800000 + (++n);
        b.numero = numero.isEmpty() ? QStringLiteral("79%1").arg(b.id, 9, 10, QLatin1Char('0')) : numero;
        testdb::adminExec(plantrows::boxesInStock(QString::number(b.id),
                                                  QLatin1Char('\'') + b.numero + QLatin1Char('\''),
                                                  QString::number(produto), QString::number(peso, 'f', 3)));
        if (!extra.isEmpty())
            testdb::adminExec(
                QStringLiteral("UPDATE zarlo_pcp.lote_entrada SET %1 WHERE id_lote_entrada = %2").arg(extra).arg(b.id));
        return b;
    }

    // Labels already on an item (without boxes), as if shipped before.
    static void shipped(qint64 item, int labels, double peso, bool fechado = false)
    {
        testdb::adminExec(
            QStringLiteral("INSERT INTO zarlo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, "
                           "  id_lote, peso, numero_caixa, quantidade, data_movimentacao, importado) "
                           "SELECT nextval('zarlo_ven.sq_item_pedido_lote'), %1, 'ANTES', %3, 'ANTES-%1-' || g, 1, "
                           "       now() - interval '1 hour', 0 FROM generate_series(1, %2) g;"
                           "SELECT zarlo_ven.pkg_item_pedido_lote__atualiza_item_pedido(%1, 1);"
                           "UPDATE zarlo_ven.item_pedido SET expedido = %4 WHERE sequencial_item_pedido = %1")
                .arg(item)
                .arg(labels)
                .arg(peso, 0, 'f', 3)
                .arg(fechado ? 1 : 0));
    }

    // Reads a code as the barcode field does, with the screen's error guard.
    void read(const QString& code)
    {
        detail->controls.setText(QStringLiteral("EditCodBarra"), code);
        errors::guard([&] { detail->EditCodBarraExit(code); });
    }

    QStringList prompts() const
    {
        QStringList out;
        for (const seam::ShippingPrompt& p : ui.dialogs.prompts())
            out << (p.isOption()
                        ? QStringLiteral("option %1").arg(int(p.kind))
                        : QStringLiteral("%1 @%2%3").arg(p.text).arg(p.fontSize).arg(p.multiLine ? " text" : ""));
        return out;
    }

    static int count(const QString& sql) { return testdb::adminScalar(sql).toInt(); }
    static int labelsOf(const QString& numero)
    {
        return count(
            QStringLiteral("SELECT count(*) FROM zarlo_ven.item_pedido_lote WHERE numero_caixa = '%1'").arg(numero));
    }
    // What a reading could write, counted from the administrator's side.
    static QString footprint()
    {
        return testdb::adminScalar(
                   QStringLiteral("SELECT (SELECT count(*) FROM zarlo_ven.item_pedido_lote) || '/' ||"
                                  "       (SELECT count(*) FROM zarlo_ven.item_pedido_log) || '/' ||"
                                  "       (SELECT count(*) FROM zarlo_pcp.lote_entrada WHERE expedido = 1) || '/' ||"
                                  "       (SELECT count(*) FROM zarlo_ven.item_pedido WHERE expedido = 1) || '/' ||"
                                  "       (SELECT COALESCE(sum(quantidade_peso), 0) FROM zarlo_ven.item_pedido)"))
            .toString();
    }
    static QVariant itemValue(qint64 item, const char* column)
    {
        return testdb::adminScalar(
            QStringLiteral("SELECT %1 FROM zarlo_ven.item_pedido WHERE sequencial_item_pedido = %2")
                .arg(QString::fromLatin1(column))
                .arg(item));
    }

    ManifestList list{session};
    std::unique_ptr<ShippingDetail> detail;
    std::unique_ptr<BoxReading> reading;
};
