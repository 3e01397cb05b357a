// The statements of the shipping detail screen and the product routines they
// call, against a small manifest whose every row shows one rule.

#include "Database.h"
#include "Dataset.h"
#include "DetailQueries.h"
#include "LookupQuery.h"
#include "LookupStatement.h"
#include "SessionFixture.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantMap>

namespace {

// The plant: company 1 with warehouses 10 and 11 (both holding the same
// compositions), 12 (returns), 30 (the own warehouse of client 2) and 31
// (client 3's, inactive); company 2 with warehouse 20.
//
// Manifest 1 (master, weighing 501 with plate "abc-1234 "), its orders:
//   1001 open: the items below
//   1002 invoiced, all items shipped, client with an own warehouse, an
//        invoice with a return note
//   1003 cancelled, 1004 re-delivery: not listed
//   1005 open, no items, category shipping bone-in meat from warehouse 10
//   1006 open, nothing special
// Manifest 3, child of 1: order 3001 with 2 labels of 25 kg.
// Manifest 2 ('M'): orders 2001 ('L'), 2002 ('E'), 2003 (no place).
// Manifest 4: a weighing whose plate no vehicle has.
//
// Items of order 1001:
//   11 ALCATRA, weight, 100 kg, 90 kg shipped in 3 labels of 2 pieces
//   12 BIFE UNIDADE, unit, line 2, ordered 12, cut 2, 12 shipped (pieces count)
//   13 COSTELA PADRAO, weight, standard weight (no band), no cut recorded
//   14 fully cut, 15 not shipped by reader: not listed
//   16 KIT CHURRASCO, weight kit of 10 kg pieces, 55 of 60 kg: parts PICANHA
//      (substitutes PICANHA SIMILAR), MAMINHA and the capote CAPOTE DIANTEIRO
//      (PALETA x2 + ACEM, PALETA substitutes PALETA SIMILAR)
//   17 KIT PECA 5, a kit whose ordered quantity is taken as is
//   18 CAPOTE TRASEIRO, a capote item
//   19 a product composed only in company 2's warehouse
const char* const kFixture = R"sql(
INSERT INTO zarlo_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico Teste'), (2, 'Outra Empresa');
INSERT INTO zarlo.usuario_empresa (username, codigo_empresa) VALUES ('TESTE', 1);
INSERT INTO zarlo.config_zarlo (ordem_carregamento_romaneio) VALUES (0);
INSERT INTO zarlo_ven.entidade (id_entidade, ativa, nome) VALUES (901, 1, 'Mercado Dois'), (902, 1, 'Açougue Três');
INSERT INTO zarlo_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa, devolucao, id_entidade_relacionada, ativo) VALUES
    (10, 'EXPEDICAO', 1, 0, NULL, 1), (11, 'EXPEDICAO 2', 1, 0, NULL, 1), (12, 'DEVOLUCAO', 1, 1, NULL, 1),
    (20, 'OUTRA', 2, 0, NULL, 1), (30, 'TERCEIRO DOIS', 1, 0, 901, 1), (31, 'TERCEIRO TRES', 1, 0, 902, 0);
INSERT INTO zarlo_mat.endereco_almoxarifado (id_endereco_almoxarifado, codigo_almoxarifado) VALUES
    (1001, 10), (3002, 30), (3001, 30);
INSERT INTO zarlo_ven.layout_exp (id_layout_exp, descricao, ativo, id_idioma) VALUES
    (7, 'LAYOUT CLIENTE', 1, 2), (8, 'LAYOUT GANCHEIRA', 0, NULL);
INSERT INTO zarlo_ven.linha (sequencial_linha, local_embarque, origem, origem_linha_tendal) VALUES
    (1, 1, 'T', 'T'), (2, 2, 'C', NULL), (3, NULL, 'C', NULL);
INSERT INTO zarlo_ven.embalagem (id_embalagem, peso) VALUES (1, 1.5);
INSERT INTO zarlo_ven.produto (sequencial_produto, codigo_produto, descricao, sequencial_linha, id_embalagem,
        peso_bruto, peso_liquido, permite_peso_padrao, romaneio_composicao, tipo_peca, apuracao_quantidade_expedida,
        embalagem_individual, embalagem_coletiva, percentual_limite_peso, movimentacao_producao, forma_movimentacao,
        emitir_etiqueta) VALUES
    (101, '101', 'ALCATRA', 1, 1, 20, 18.5, 0, 0, NULL, 0, 0.2, 0.5, NULL, 'M', 'C', NULL),
    (102, '102', 'BIFE UNIDADE', 2, NULL, 1, 0.9, 0, 0, NULL, 1, NULL, NULL, 10, 'A', 'S', 0),
    (103, '103', 'COSTELA PADRAO', 3, NULL, 25, 24, 1, 0, NULL, 0, NULL, NULL, NULL, NULL, NULL, 1),
    (104, '104', 'SEM PESO BRUTO', 1, NULL, NULL, NULL, 0, 0, NULL, 0, NULL, NULL, NULL, NULL, NULL, 1),
    (200, '200', 'KIT CHURRASCO', 3, NULL, 12, 10, 0, 1, NULL, 0, NULL, NULL, NULL, NULL, NULL, 1),
    (201, '201', 'PICANHA', 1, NULL, 4, 4, 0, 0, NULL, 0, NULL, NULL, NULL, NULL, NULL, 1),
    (202, '202', 'MAMINHA', 3, NULL, 3, 3, 0, 0, NULL, 0, NULL, NULL, NULL, NULL, NULL, 1),
    (205, '205', 'PICANHA SIMILAR', 3, NULL, 4, 4, 0, 0, NULL, 0, NULL, NULL, NULL, NULL, NULL, 1),
    (210, '210', 'CAPOTE DIANTEIRO', 3, NULL, 6, 6, 0, 0, NULL, 0, NULL, NULL, NULL, NULL, NULL, 1),
    (211, '211', 'PALETA', 3, NULL, 2, 2, 0, 0, NULL, 0, NULL, NULL, NULL, NULL, NULL, 1),
    (212, '212', 'ACEM', 3, NULL, 2, 2, 0, 0, NULL, 0, NULL, NULL, NULL, NULL, NULL, 1),
    (213, '213', 'PALETA SIMILAR', 3, NULL, 2, 2, 0, 0, NULL, 0, NULL, NULL, NULL, NULL, NULL, 1),
    (299, '299', 'PARTE OUTRA EMPRESA', 3, NULL, 1, 1, 0, 0, NULL, 0, NULL, NULL, NULL, NULL, NULL, 1),
    (300, '300', 'KIT PECA 5', 3, NULL, 16, 16, 0, 1, 5, 0, NULL, NULL, NULL, NULL, NULL, 1),
    (400, '400', 'CAPOTE TRASEIRO', 3, NULL, 8, 8, 0, 0, NULL, 0, NULL, NULL, NULL, NULL, NULL, 1),
    (401, '401', 'PICANHA TRASEIRA', 3, NULL, 4, 4, 0, 0, NULL, 0, NULL, NULL, NULL, NULL, NULL, 1),
    (402, '402', 'FRALDINHA', 3, NULL, 4, 4, 0, 0, NULL, 0, NULL, NULL, NULL, NULL, NULL, 1),
    (500, '500', 'COMPOSTO OUTRA EMPRESA', 3, NULL, 5, 5, 0, 0, NULL, 0, NULL, NULL, NULL, NULL, NULL, 1);
INSERT INTO zarlo_ven.composicao (sequencial_produto, sequencial_produto_filho, quantidade, percentual_peso, codigo_almoxarifado) VALUES
    (200, 201, 2, 40, 10), (200, 202, 1, 30, 10), (200, 210, 1, 30, 10),
    (200, 201, 2, 40, 11), (200, 202, 1, 30, 11), (200, 210, 1, 30, 11),
    (200, 299, 1, 100, 20),
    (210, 211, 2, 60, 10), (210, 212, 1, 40, 10),
    (210, 211, 2, 60, 11), (210, 212, 1, 40, 11),
    (300, 201, 4, 100, 10),
    (400, 401, 1, 50, 10), (400, 402, 1, 50, 10),
    (500, 299, 1, 100, 20);
INSERT INTO zarlo_ven.grupo_produto (sequencial_produto, produto_substituido) VALUES (201, 205), (211, 213);
INSERT INTO zarlo_pec.destino_abate (id_destino_abate, sigla) VALUES (7, 'UE'), (8, '');
INSERT INTO zarlo_ven.ordem_venda (id_ordem_venda, id_destino_abate, descricao) VALUES (60, 7, 'OV EXPORTACAO');
INSERT INTO zarlo_fin.cliente (codigo_cliente, cgc, razao_social, nome_fantazia, layout_etq_cliente_expedicao, id_entidade) VALUES
    (1, '11.111.111/0001-11', 'Casa de Carnes Ltda', 'CASA DE CARNES', 7, NULL),
    (2, '22.222.222/0001-22', 'Mercado Dois Ltda', ' ', NULL, 901),
    (3, '33.333.333/0001-33', 'Açougue Três Ltda', 'ACOUGUE TRES', NULL, 902),
    (4, '44.444.444/0001-44', 'Quatro Ltda', 'QUATRO', NULL, NULL);
INSERT INTO zarlo_fin.representante (codigo_representante, nome_fantasia, razao_social) VALUES
    (1, 'REPRESENTANTE UM', 'Representações Um Ltda'), (2, NULL, 'Representações Dois Ltda');
INSERT INTO zarlo_ven.categoria_pedido (sequencial_categoria_pedido, remessa_armazenagem, retorno_benef_terceiro,
        almoxarifado_exp_carne_osso, codigo_almoxarifado) VALUES
    (1, 1, 1, 0, NULL), (2, 0, 0, 1, 10), (3, NULL, NULL, NULL, 11);
INSERT INTO zarlo_pec.pesagem (id_pesagem, codigo_empresa, placa, tara) VALUES
    (501, 1, 'abc-1234 ', 8000), (502, 1, 'ZZZ-0000', 7000);
INSERT INTO zarlo_fro.equipamento (codigo_equipamento, numero_placa, capacidade_carga) VALUES
    (601, 'ABC 1234', 10000), (602, 'ABD1234', 5);
INSERT INTO zarlo_ven.romaneio (sequencial_romaneio, codigo_empresa, local_expedicao, id_pesagem, sequencial_romaneio_mestre) VALUES
    (1, 1, 'L', 501, NULL), (2, 1, 'M', NULL, NULL), (3, 1, 'L', NULL, 1), (4, 1, 'L', 502, NULL);
INSERT INTO zarlo_ven.pedido (sequencial_pedido, numero_pedido, sequencial_romaneio, codigo_empresa, codigo_cliente,
        codigo_representante, sequencial_categoria_pedido, situacao, expedido, reentrega, local_expedicao,
        ordem_carregamento, observacao, fechado, situacao_sefaz_expedicao, situacao_sefaz_remessa) VALUES
    (1001, 'P1001', 1, 1, 1, 1, 3, 'A', 0, 0, 'L', 2, 'primeiro', 1, 'H', 'N'),
    (1002, 'P1002', 1, 1, 2, 2, 1, 'F', 1, NULL, 'L', 1, NULL, 1, 'B', NULL),
    (1003, 'P1003', 1, 1, 1, 1, 3, 'C', 0, 0, 'L', 0, NULL, 1, NULL, NULL),
    (1004, 'P1004', 1, 1, 1, 1, 3, 'A', 0, 1, 'L', 0, NULL, 1, NULL, NULL),
    (1005, 'P1005', 1, 1, 3, 1, 2, 'A', NULL, 0, 'L', 3, NULL, 0, NULL, NULL),
    (1006, 'P1006', 1, 1, 4, 1, 3, 'A', NULL, 0, 'L', 2, NULL, 1, NULL, NULL),
    (2001, 'P2001', 2, 1, 1, 1, 3, 'A', 0, 0, 'L', 1, NULL, 1, NULL, NULL),
    (2002, 'P2002', 2, 1, 1, 1, 3, 'A', 0, 0, 'E', 2, NULL, 1, NULL, NULL),
    (2003, 'P2003', 2, 1, 1, 1, 3, 'A', 0, 0, NULL, 3, NULL, 1, NULL, NULL),
    (3001, 'P3001', 3, 1, 1, 1, 3, 'A', 0, 0, 'L', 1, NULL, 1, NULL, NULL);
INSERT INTO zarlo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, expedido, modo_embarque,
        tipo_unidade_medida, quantidade, quantidade_original, quantidade_corte, quantidade_expedido, quantidade_peso,
        id_destino_abate, id_ordem_venda, peso_minimo_expedicao) VALUES
    (11, 1001, 101, 0, 'L', 'P', 100, 100, 0, 3, 90, 7, 60, 25),
    (12, 1001, 102, 1, 'L', 'U', 10, 12, 2, 12, 11, NULL, NULL, NULL),
    (13, 1001, 103, 0, 'L', 'P', 50, 50, NULL, 0, 0, 8, NULL, NULL),
    (14, 1001, 101, 0, 'L', 'P', 30, 30, 30, 0, 0, NULL, NULL, NULL),
    (15, 1001, 101, 0, 'B', 'P', 30, 30, 0, 0, 0, NULL, NULL, NULL),
    (16, 1001, 200, 0, 'L', 'P', 55, 60, 5, 8, 22.7, NULL, NULL, NULL),
    (17, 1001, 300, 0, 'L', 'U', 3, 3, 0, 3, 12, NULL, NULL, NULL),
    (18, 1001, 400, 0, 'L', 'U', 2, 2, 0, 0, 0, NULL, NULL, NULL),
    (19, 1001, 500, 0, 'L', 'U', 4, 4, 0, 0, 0, NULL, NULL, NULL),
    (21, 1002, 101, 1, 'L', 'P', 10, 10, 0, 1, 10, NULL, NULL, NULL),
    (22, 1002, 102, 1, 'L', 'U', 5, 5, 0, 5, 5, NULL, NULL, NULL),
    (31, 1003, 101, 0, 'L', 'P', 10, 10, 0, 0, 0, NULL, NULL, NULL),
    (41, 1004, 101, 0, 'L', 'P', 10, 10, 0, 0, 0, NULL, NULL, NULL),
    (201, 2001, 101, 0, 'L', 'P', 10, 10, 0, 0, 0, NULL, NULL, NULL),
    (301, 3001, 101, 0, 'L', 'P', 100, 100, 0, 2, 50, NULL, NULL, NULL);
INSERT INTO zarlo_ven.item_pedido_log (id_item_pedido_log, sequencial_item_pedido, liberacao) VALUES
    (1, 11, 1), (2, 11, 1), (3, 11, 0), (4, 12, 1), (5, 41, 1), (6, 201, 1);
INSERT INTO zarlo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, sequencial_produto, peso, quantidade,
        numero_caixa, tara) VALUES
    (1101, 11, 101, 30, 2, 'CX1101', NULL),
    (1102, 11, 101, 30, 2, 'CX1102', 1.8),
    (1103, 11, 101, 30, 2, 'CX1103', 0),
    (1201, 12, 102, 5.5, 5, 'CX1201', NULL),
    (1202, 12, 102, 5.5, 7, 'CX1202', NULL),
    (1601, 16, 201, 4, 1, 'CX1601', NULL),
    (1602, 16, 201, 4, 1, 'CX1602', NULL),
    (1603, 16, 205, 4.2, 1, 'CX1603', NULL),
    (1604, 16, 202, 3, 1, 'CX1604', NULL),
    (1605, 16, 211, 2, 1, 'CX1605', NULL),
    (1606, 16, 211, 2, 1, 'CX1606', NULL),
    (1607, 16, 213, 2, 1, 'CX1607', NULL),
    (1608, 16, 212, 1.5, 1, 'CX1608', NULL),
    (1701, 17, 201, 4, 1, 'CX1701', NULL),
    (1702, 17, 201, 4, 1, 'CX1702', NULL),
    (1703, 17, 201, 4, 1, 'CX1703', NULL),
    (3011, 301, 101, 25, 1, 'CX3011', NULL),
    (3012, 301, 101, 25, 1, 'CX3012', NULL);
-- the box of label 1101 (an older cancelled box had the same number); the
-- box of label 1201 was never linked to it, a cancelled one neither
INSERT INTO zarlo_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, tara_total, cancelado,
        id_item_pedido_lote) VALUES
    (5000, 'CX1101', 101, 30, 9.9, 1, NULL),
    (5001, 'CX1101', 101, 30, 2.0, 0, 1101),
    (5002, 'CX1201', 102, 5.5, 1.1, 0, NULL),
    (5003, 'CX1201', 102, 5.5, 7.7, 1, NULL);
INSERT INTO zarlo_mat.nota_saida (sq_nota_saida, sequencial_pedido) VALUES (7000, 1002), (7001, 1002), (7002, 1001);
INSERT INTO zarlo_mat.nota_devolucao (id_nota_devolucao, sq_nota_saida) VALUES (8001, 7001);
INSERT INTO zarlo_ven.parametros (codigo_empresa, imprime_peso_bruto_romaneio, layout_etq_cliente_expedicao,
        imprime_etq_cliente_expedicao, almoxarifado_devolucao) VALUES (1, 1, 7, 'U', 12);
INSERT INTO zarlo_pcp.parametros (codigo_empresa, utiliza_quarteio_expedicao, utiliza_quebra_frio_expedicao,
        layout_quarteio, layout_gancheira, sql_carne_com_osso) VALUES (1, 1, 1, 7, 8, NULL);
INSERT INTO zarlo_ven.parametro_exportacao (codigo_empresa, tipo_tolerancia_expedicao, peso_tolerancia_expedicao,
        percent_tolerancia_expedicao) VALUES (1, 'P', 20, 2);
INSERT INTO zarlo_pcp.linha_producao (id_linha_producao, descricao, codigo_fabrica, codigo_empresa, ativa, tipo_processo,
        padrao, codigo_almoxarifado_producao) VALUES
    (1, 'TENDAL B', 101, 1, 1, 'T', 0, 10),
    (2, 'TENDAL A', 102, 1, 1, 'T', 1, 10),
    (3, 'TENDAL INATIVA', 103, 1, 0, 'T', 1, 10),
    (4, 'DESOSSA', 104, 1, 1, 'D', 0, 10),
    (5, 'TENDAL SEM PERMISSAO', 105, 1, 1, 'T', 0, 10),
    (6, 'TENDAL EMPRESA 2', 106, 2, 1, 'T', 1, 20);
INSERT INTO zarlo_pcp.usuario_linha_producao (id_linha_producao, usuario) VALUES
    (1, 'TESTE'), (2, ' teste '), (3, 'TESTE'), (4, 'TESTE'), (5, 'OUTRO'), (6, 'TESTE');
INSERT INTO zarlo_pcp.parametro_lote (id_parametro_lote, numero_lote, descricao, origem, operacao, codigo_empresa) VALUES
    (1, 10, 'LOTE TENDAL', 'T', 'PR', 1), (2, 11, 'LOTE CORTE', 'C', 'PR', 1), (3, 12, 'LOTE EXPEDICAO', 'T', 'EX', 1),
    (4, 13, 'LOTE OUTRA EMPRESA', 'T', 'PR', 2), (5, 14, 'LOTE TENDAL 2', 'T', 'PR', 1);
)sql";

using Row = QVariantMap;

// Test fixture for the detail-screen statements. Each test reads the rows of kFixture through the
// helpers below, so every expected number in this file can be traced to a fixture row.
class DetailQueriesTest : public HostDatabaseTest {
protected:
    // Google Test runs this once, before the suite's first test, so all tests share one copy of
    // the fixture. A test that writes, like the release-cancelling one, must roll its changes
    // back, or later tests would see the changed rows.
    static void SetUpTestSuite() { loadOnce("detail", QString::fromUtf8(kFixture)); }

    // Runs a statement with named bindings and copies each result row into a map from field name
    // to value. QVariantMap keeps its keys sorted, so the statement's column order is lost. Two
    // result columns with the same name collapse into one entry, and the later one wins.
    QList<Row> select(const QString& sql, const SqlParams& params = {})
    {
        // Bindings are passed by name, such as SEQUENCIAL_ROMANEIO. A binding the statement does
        // not use is simply carried along here.
        QSqlQuery q = db.exec(sql, params);
        QList<Row> rows;
        while (q.next()) {
            Row r;
            // The record is read inside the loop, once per row. Only the field names are taken
            // from it; the values come from the query.
            const QSqlRecord rec = q.record();
            for (int i = 0; i < rec.count(); ++i)
                r.insert(rec.fieldName(i), q.value(i));
            rows << r;
        }
        return rows;
    }

    // Reads the column names from the first row only. An empty result yields no names, so
    // expectColumns would then report every wanted column as absent. Column checks therefore only
    // make sense on statements that return at least one row.
    static QStringList columnsOf(const QList<Row>& rows)
    {
        return rows.isEmpty() ? QStringList() : rows.first().keys();
    }

    // Turns one column of every row into integers, in row order, so whole orderings can be
    // compared at once. A null or absent column reads as 0 through toLongLong.
    static QList<qint64> keys(const QList<Row>& rows, const QString& column)
    {
        QList<qint64> out;
        for (const Row& r : rows)
            out << r.value(column).toLongLong();
        return out;
    }
};

// Compares as doubles with a 1e-6 tolerance and prints the actual expression's text on failure. A
// null value reads as 0, so this macro cannot tell null apart from zero.
#define EXPECT_NUM(actual, expected) EXPECT_NEAR((actual).toDouble(), (expected), 1e-6) << #actual

// Checks only that each wanted column is present; extra columns pass. Names must match exactly,
// including case and accents.
void expectColumns(const QStringList& have, const QStringList& wanted, const char* statement)
{
    for (const QString& c : wanted)
        EXPECT_TRUE(have.contains(c)) << statement << " lacks column " << c.toStdString();
}

// --- Orders ---

TEST_F(DetailQueriesTest, OrdersOfTheManifestWithTheirCounts)
{
    // Manifest 1 carries orders 1001 to 1006. The assertion stops the test if the row count is not
    // 4, so the later rows[i] lookups stay in range.
    const QList<Row> rows = select(detailsql::kPedidos, {{"SEQUENCIAL_ROMANEIO", 1}});
    // Cancelled and re-delivered orders are left out; the marker left as is
    // orders by order key.
    ASSERT_EQ(keys(rows, "sequencial_pedido"), (QList<qint64>{1001, 1002, 1005, 1006}));
    expectColumns(columnsOf(rows),
                  {"sequencial_pedido",
                   "numero_pedido",
                   "ordem_carregamento",
                   "observacao",
                   "codigo_cliente",
                   "cliente",
                   "cgc",
                   "situacao",
                   "representante",
                   "ordem_carregamento_romaneio",
                   "sq_nota_saida_devolucao",
                   "pedidos",
                   "expedidos",
                   "tem_item_lote",
                   "liberado",
                   "itens_expedido",
                   "remessa_armazenagem",
                   "retorno_benef_terceiro",
                   "almoxarifado_exp_carne_osso",
                   "codigo_almoxarifado_terceiro",
                   "id_endereco_almox_terceiro",
                   "fechado",
                   "layout_etq_cliente_expedicao",
                   "situacao_sefaz_expedicao",
                   "situacao_sefaz_remessa",
                   "expedido"},
                  "kPedidos");

    // Integer fields are compared after toInt, so a null column passes as 0. The QVariant fields
    // stay null where the column itself must be null, and the loop below checks that separately.
    struct Expected {
        qint64 pedido;
        const char* cliente;
        const char* representante;
        int pedidos, expedidos, temItemLote, liberado, itensExpedido;
        int remessa, retorno, carneOsso;
        QVariant terceiro, endereco, notaDevolucao, layout;
        int expedido;
    };
    // The entries follow the row order asserted above: 1001, 1002, 1005, 1006.
    const QList<Expected> expected{
        // 16 labels on its items, 3 pending releases (2 + 1), items left to ship
        {1001, "CASA DE CARNES", "REPRESENTANTE UM", 1, 0, 16, 3, 0, 0, 0, 0, {}, {}, {}, 7, 0},
        // invoiced, both items shipped; blank trade names give the corporate
        // names; the client's own warehouse and its first address; the invoice
        // with the return note
        {1002, "Mercado Dois Ltda", "Representações Dois Ltda", 0, 1, 0, 0, 2, 1, 1, 0, 30, 3001, 7001, {}, 1},
        // no items: nothing left to ship, no shipped items; the inactive own
        // warehouse is ignored and the category's bone-in warehouse is used
        {1005, "ACOUGUE TRES", "REPRESENTANTE UM", 1, 1, 0, 0, 0, 0, 0, 1, 10, 1001, {}, {}, 0},
        // the category has a warehouse but does not ship bone-in meat
        {1006, "QUATRO", "REPRESENTANTE UM", 1, 1, 0, 0, 0, 0, 0, 0, {}, {}, {}, {}, 0},
    };
    for (int i = 0; i < expected.size(); ++i) {
        const Expected& e = expected[i];
        const Row& r = rows[i];
        // Labels any failure inside this iteration with the order key, so a mismatch shows which
        // order it came from.
        SCOPED_TRACE(e.pedido);
        EXPECT_EQ(r["cliente"].toString(), QString::fromUtf8(e.cliente));
        EXPECT_EQ(r["representante"].toString(), QString::fromUtf8(e.representante));
        EXPECT_EQ(r["pedidos"].toInt(), e.pedidos);
        EXPECT_EQ(r["expedidos"].toInt(), e.expedidos);
        EXPECT_EQ(r["tem_item_lote"].toInt(), e.temItemLote);
        EXPECT_EQ(r["liberado"].toInt(), e.liberado);
        EXPECT_EQ(r["itens_expedido"].toInt(), e.itensExpedido);
        EXPECT_EQ(r["remessa_armazenagem"].toInt(), e.remessa);
        EXPECT_EQ(r["retorno_benef_terceiro"].toInt(), e.retorno);
        EXPECT_EQ(r["almoxarifado_exp_carne_osso"].toInt(), e.carneOsso);
        // Nullness is checked first because toInt alone would let a null column pass as warehouse
        // 0.
        EXPECT_EQ(r["codigo_almoxarifado_terceiro"].isNull(), e.terceiro.isNull());
        EXPECT_EQ(r["codigo_almoxarifado_terceiro"].toInt(), e.terceiro.toInt());
        // Only the value is compared here, not nullness. The address expected for 1002 is 3001,
        // the lower key of warehouse 30's two addresses, although 3002 was inserted first.
        EXPECT_EQ(r["id_endereco_almox_terceiro"].toLongLong(), e.endereco.toLongLong());
        EXPECT_EQ(r["sq_nota_saida_devolucao"].isNull(), e.notaDevolucao.isNull());
        EXPECT_EQ(r["sq_nota_saida_devolucao"].toLongLong(), e.notaDevolucao.toLongLong());
        // Only order 1001's client 1 has layout 7. The other clients have none, and their nulls
        // compare as 0.
        EXPECT_EQ(r["layout_etq_cliente_expedicao"].toInt(), e.layout.toInt());
        EXPECT_EQ(r["expedido"].toInt(), e.expedido);
        // Every row repeats the single config_zarlo value, 0.
        EXPECT_EQ(r["ordem_carregamento_romaneio"].toInt(), 0);
    }
    EXPECT_EQ(rows[0]["cgc"].toString(), QStringLiteral("11.111.111/0001-11"));
    EXPECT_EQ(rows[1]["situacao_sefaz_expedicao"].toString(), QStringLiteral("B"));
}

// Manifest 2 holds 2001 (place 'L'), 2002 ('E') and 2003 (no place); only 2001 is expected back.
TEST_F(DetailQueriesTest, UnderAnMManifestOnlyOrdersShippedFromTheLine)
{
    EXPECT_EQ(keys(select(detailsql::kPedidos, {{"SEQUENCIAL_ROMANEIO", 2}}), "sequencial_pedido"),
              (QList<qint64>{2001}));
}

TEST_F(DetailQueriesTest, LoadingOrderMarkerReplacedEitherWayOrLeft)
{
    // Runs a variant of the statement for manifest 1 and returns the order keys in result order.
    const auto order = [&](const QString& sql) {
        return keys(select(sql, {{"SEQUENCIAL_ROMANEIO", 1}}), "sequencial_pedido");
    };
    // ordem_carregamento: 1002 = 1, 1001 = 2, 1006 = 2, 1005 = 3; ties by order key.
    const QList<qint64> ascending{1002, 1001, 1006, 1005};
    const QList<qint64> descending{1005, 1001, 1006, 1002};
    const QList<qint64> byKey{1001, 1002, 1005, 1006};

    // The screen's own replacement (FormShow step 14) ...
    QString sql = detailsql::kPedidos;
    // QString::replace changes sql in place. That is why sql is reset from kPedidos on the next
    // line: a second replace on the already changed text would find no marker and change nothing.
    EXPECT_EQ(order(sql.replace(detailsql::kFiltro, QStringLiteral("PE.ORDEM_CARREGAMENTO"))), ascending);
    sql = detailsql::kPedidos;
    EXPECT_EQ(order(sql.replace(detailsql::kFiltro, QStringLiteral("PE.ORDEM_CARREGAMENTO DESC"))), descending);
    // With the marker left in place, the statement orders by order key alone.
    EXPECT_EQ(order(detailsql::kPedidos), byKey);

    // ... and the helper, for every configuration value.
    EXPECT_EQ(order(detailsql::pedidosOrdenados(0)), ascending);
    // Both a string "1" and an integer 0 are accepted. Null and 2 fall back to key order, and the
    // next line shows that such values return the statement text unchanged.
    EXPECT_EQ(order(detailsql::pedidosOrdenados(QStringLiteral("1"))), descending);
    EXPECT_EQ(order(detailsql::pedidosOrdenados(QVariant())), byKey);
    EXPECT_EQ(order(detailsql::pedidosOrdenados(2)), byKey);
    EXPECT_EQ(detailsql::pedidosOrdenados(2), detailsql::kPedidos);
    // For value 1 the marker must be gone from the returned text, not merely commented out or
    // ignored.
    EXPECT_FALSE(detailsql::pedidosOrdenados(1).contains(detailsql::kFiltro));
}

// --- Items ---

struct ItemRow {
    // Each field mirrors one computed column of kItens. The initializers below list them in this
    // order: doubles first, then flags, then the destination.
    qint64 item;
    const char* tipo;
    // faixa is the band added to and taken from the original quantity to give minima and maxima.
    // For item 11 that is 100 - 20 = 80 and 100 + 20 = 120. For item 16 it is 60 ± 12 = 48 and 72,
    // from the original 60 rather than the current 55.
    double faixa, minima, maxima, pedido, undPedido, pesoPedido, pesado, restante, pesoTotal, qtdeTotal;
    // liberado counts log rows with liberacao = 1 (item 11: logs 1 and 2). temItemLote counts
    // labels (item 16: 1601–1608 = 8).
    int expedido, liberado, temItemLote, composicao, capote;
    const char* destino;
};

TEST_F(DetailQueriesTest, ItemsWithTheirComputedColumns)
{
    // LOCAL is bound as null so that every shipping place is included.
    const QList<Row> rows =
        select(detailsql::kItens, {{"SEQUENCIAL_PEDIDO", 1001}, {"CODIGO_EMPRESA", 1}, {"LOCAL", QVariant()}});
    expectColumns(columnsOf(rows),
                  {"faixa_limite",
                   "quantidade_minima",
                   "quantidade_maxima",
                   "tipo_unidade",
                   "quantidade_und_pedido",
                   "quantidade_peso_pedido",
                   "quantidade_pedido",
                   "pesado",
                   "restante",
                   "peso_total",
                   "quantidade_total",
                   "expedido",
                   "liberado",
                   "tem_item_lote",
                   "composicao",
                   "capote",
                   "quantidade_geral_unidade",
                   "quantidade_geral_peso",
                   "total_pesado_und",
                   "total_pesado_peso",
                   "peso_total_geral",
                   "peso_minimo_expedicao",
                   "id_contrato",
                   "id_tabela_pcp",
                   "id_ordem_venda",
                   "descricao_ov",
                   "descricao_destino",
                   "codigo_material",
                   "codigo_produto",
                   "descricao",
                   "sequencial_item_pedido",
                   "sequencial_produto",
                   "tipo_unidade_medida",
                   "quantidade_original",
                   "quantidade_corte"},
                  "kItens");

    // Order: shipped last, then by description. Items 14 (fully cut) and 15
    // (not shipped by reader) are not listed.
    const QList<ItemRow> expected{
        // weight: band = gross weight 20; 90 of 100 kg; 100 kg = 5.405 pieces of 18.5 kg
        {11, "Peso", 20, 80, 120, 100, 100 / 18.5, 100, 90, 10, 90, 3, 0, 2, 3, 0, 0, "UE"},
        // composed only in company 2's warehouse: no capote here
        {18, "Und", 0, 2, 2, 2, 2, 16, 0, 2, 0, 0, 0, 0, 0, 0, 1, "M.I."},
        {19, "Und", 0, 4, 4, 4, 4, 20, 0, 4, 0, 0, 0, 0, 0, 0, 0, "M.I."},
        // standard weight: no band; an empty destination reads "M.I."
        {13, "Peso", 0, 50, 50, 50, 50 / 24.0, 50, 0, 50, 0, 0, 0, 0, 0, 0, 0, "M.I."},
        // a kit: 55 of 60 kg ordered (the current quantity is below the original)
        {16, "Peso", 12, 48, 72, 55, 5.5, 55, 22.7, 32.3, 22.7, 8, 0, 0, 8, 1, 0, "M.I."},
        {17, "Und", 0, 3, 3, 3, 3, 48, 3, 0, 12, 3, 0, 0, 3, 1, 0, "M.I."},
        // unit: no band; 12 shipped of 10 ordered leaves 0, not -2
        {12, "Und", 0, 12, 12, 10, 10, 9, 12, 0, 11, 12, 1, 1, 2, 0, 0, "M.I."},
    };
    // Seven items are expected: order 1001's nine items, minus 14 (fully cut) and 15 (not shipped
    // by reader).
    ASSERT_EQ(rows.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const ItemRow& e = expected[i];
        const Row& r = rows[i];
        SCOPED_TRACE(e.item);
        // An ASSERT inside this loop ends the whole test, so a row out of order stops the checks
        // rather than reporting a cascade of wrong columns.
        ASSERT_EQ(r["sequencial_item_pedido"].toLongLong(), e.item);
        EXPECT_EQ(r["tipo_unidade"].toString(), QString::fromLatin1(e.tipo));
        EXPECT_NUM(r["faixa_limite"], e.faixa);
        EXPECT_NUM(r["quantidade_minima"], e.minima);
        EXPECT_NUM(r["quantidade_maxima"], e.maxima);
        // For unit items the ordered weight is quantity × net weight: item 12 is 10 × 0.9 = 9,
        // item 17 is 3 × 16 = 48, item 18 is 2 × 8 = 16.
        EXPECT_NUM(r["quantidade_pedido"], e.pedido);
        EXPECT_NUM(r["quantidade_und_pedido"], e.undPedido);
        EXPECT_NUM(r["quantidade_peso_pedido"], e.pesoPedido);
        EXPECT_NUM(r["pesado"], e.pesado);
        EXPECT_NUM(r["restante"], e.restante);
        EXPECT_NUM(r["peso_total"], e.pesoTotal);
        EXPECT_NUM(r["quantidade_total"], e.qtdeTotal);
        EXPECT_EQ(r["expedido"].toInt(), e.expedido);
        EXPECT_EQ(r["liberado"].toInt(), e.liberado);
        EXPECT_EQ(r["tem_item_lote"].toInt(), e.temItemLote);
        EXPECT_EQ(r["composicao"].toInt(), e.composicao);
        EXPECT_EQ(r["capote"].toInt(), e.capote);
        EXPECT_EQ(r["descricao_destino"].toString(), QString::fromLatin1(e.destino));
        // window sums over the listed items
        EXPECT_NUM(r["quantidade_geral_unidade"], 10 + 3 + 2 + 4);
        EXPECT_NUM(r["quantidade_geral_peso"], 100 + 50 + 55);
        EXPECT_NUM(r["total_pesado_und"], 12 + 3);
        EXPECT_NUM(r["total_pesado_peso"], 90 + 22.7);
        EXPECT_NUM(r["peso_total_geral"], 90 + 11 + 22.7 + 12);
    }
    // Only item 11 has a sale order (60, via its destination 7) and a minimum shipping weight.
    EXPECT_EQ(rows[0]["descricao_ov"].toString(), QStringLiteral("OV EXPORTACAO"));
    EXPECT_NUM(rows[0]["peso_minimo_expedicao"], 25);
    EXPECT_EQ(rows[0]["codigo_produto"].toString(), QStringLiteral("101"));
}

TEST_F(DetailQueriesTest, ItemsOfTheLinesOfOneShippingPlace)
{
    // Lists order 1001's item keys for one place binding.
    const auto items = [&](const QVariant& local) {
        return keys(select(detailsql::kItens, {{"SEQUENCIAL_PEDIDO", 1001}, {"CODIGO_EMPRESA", 1}, {"LOCAL", local}}),
                    "sequencial_item_pedido");
    };
    const QList<qint64> all{11, 18, 19, 13, 16, 17, 12};
    EXPECT_EQ(items(QVariant()), all);
    // A null QString and an empty one both select every place, like a null QVariant does.
    EXPECT_EQ(items(QString()), all);
    EXPECT_EQ(items(QStringLiteral("")), all); // empty text is no place, as Oracle reads it
    // a line without a place counts as place 1
    EXPECT_EQ(items(1), (QList<qint64>{11, 18, 19, 13, 16, 17}));
    EXPECT_EQ(items(2), (QList<qint64>{12}));
    // The place may be bound as text, and "2" matches the same as the integer 2.
    EXPECT_EQ(items(QStringLiteral("2")), (QList<qint64>{12}));

    const QList<Row> place1 =
        select(detailsql::kItens, {{"SEQUENCIAL_PEDIDO", 1001}, {"CODIGO_EMPRESA", 1}, {"LOCAL", 1}});
    // The sums are taken after the place filter. Place 1 drops item 12, which leaves unit items
    // 17–19 (3 + 2 + 4) and only item 17's 3 shipped.
    EXPECT_NUM(place1.first()["quantidade_geral_unidade"], 3 + 2 + 4);
    EXPECT_NUM(place1.first()["total_pesado_und"], 3);
}

// --- Composition ---

struct PartRow {
    // Fields follow kComposicao's part columns. concluido is read from the part's expedido flag.
    qint64 produto;
    double pedido, expedido, peso, pecasCapote, restante;
    int capote, concluido;
};

// An ASSERT failure here returns from this helper only. The calling test continues to its next
// check.
void expectParts(const QList<Row>& rows, const QList<PartRow>& expected)
{
    ASSERT_EQ(rows.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const PartRow& e = expected[i];
        const Row& r = rows[i];
        SCOPED_TRACE(e.produto);
        ASSERT_EQ(r["sequencial_produto"].toLongLong(), e.produto);
        EXPECT_NUM(r["quantidade_pedido"], e.pedido);
        EXPECT_NUM(r["quantidade_expedido"], e.expedido);
        EXPECT_NUM(r["total_peso"], e.peso);
        EXPECT_NUM(r["qtde_pecas_capote"], e.pecasCapote);
        EXPECT_NUM(r["quantidade_restante"], e.restante);
        EXPECT_EQ(r["capote"].toInt(), e.capote);
        EXPECT_EQ(r["expedido"].toInt(), e.concluido);
    }
}

// The expected rows run in descending product key, 210, 202 then 201, as they also do for item 18
// below.
TEST_F(DetailQueriesTest, CompositionOfAWeightKitWithSubstitutesAndACapote)
{
    // The kit item 16 orders 55 kg of a product with 10 kg net weight. Its labels are PICANHA ×2,
    // PICANHA SIMILAR, MAMINHA, PALETA ×2, PALETA SIMILAR and ACEM.
    const QList<Row> rows = select(detailsql::kComposicao, {{"SEQUENCIAL_ITEM_PEDIDO", 16}, {"CODIGO_EMPRESA", 1}});
    expectColumns(columnsOf(rows),
                  {"quantidade_pedido", "quantidade_expedido", "total_peso", "qtde_pecas_capote", "quantidade_restante",
                   "expedido", "capote", "percentual_peso", "sequencial_produto", "codigo_produto", "descricao"},
                  "kComposicao");
    // 55 kg of a 10 kg kit = 5 kits (truncated, not 5.5 or 6); the composition
    // of warehouse 11 repeats warehouse 10's and counts once.
    expectParts(rows, {
                          // capote: 3 pieces each; PALETA x2, PALETA SIMILAR, ACEM shipped = 4/3
                          {210, 5, 4.0 / 3, 7.5, 3, 5 - 4.0 / 3, 1, 0},
                          {202, 5, 1, 3, 0, 4, 0, 0},
                          // 2 per kit; PICANHA x2 and the substituted PICANHA SIMILAR
                          {201, 10, 3, 12.2, 0, 7, 0, 0},
                      });
    // The third row is PICANHA. Its weight share is taken from composition row (200, 201) at 40 %.
    EXPECT_EQ(rows[2]["codigo_produto"].toString(), QStringLiteral("201"));
    EXPECT_NUM(rows[2]["percentual_peso"], 40);

    // In company 2 the kit has another composition.
    expectParts(select(detailsql::kComposicao, {{"SEQUENCIAL_ITEM_PEDIDO", 16}, {"CODIGO_EMPRESA", 2}}),
                {{299, 5, 0, 0, 0, 5, 0, 0}});
}

// Item 17 has 3 labels of 4 kg, so it is fully shipped, with 12 kg and a completion flag of 1.
TEST_F(DetailQueriesTest, CompositionOfPieceType5AndOfACapoteItem)
{
    // piece type 5: the ordered quantity as is (3, not 4 x 3); all shipped
    expectParts(select(detailsql::kComposicao, {{"SEQUENCIAL_ITEM_PEDIDO", 17}, {"CODIGO_EMPRESA", 1}}),
                {{201, 3, 3, 12, 0, 0, 0, 1}});
    // CAPOTE TRASEIRO splits into one each of 401 and 402 per ordered unit, 2 × 1. Neither part is
    // a capote itself.
    expectParts(select(detailsql::kComposicao, {{"SEQUENCIAL_ITEM_PEDIDO", 18}, {"CODIGO_EMPRESA", 1}}),
                {{402, 2, 0, 0, 0, 2, 0, 0}, {401, 2, 0, 0, 0, 2, 0, 0}});
    // ALCATRA has no composition row, so no parts come back.
    EXPECT_TRUE(select(detailsql::kComposicao, {{"SEQUENCIAL_ITEM_PEDIDO", 11}, {"CODIGO_EMPRESA", 1}}).isEmpty());
}

// --- Totals and vehicle ---

TEST_F(DetailQueriesTest, ManifestTotalsWithAndWithoutGrossWeight)
{
    // imprime is the bound print-gross-weight flag, and bruto is the gross total expected for it.
    struct Case {
        QVariant imprime;
        double bruto;
    };
    // gross of item 11: 90 + the box's 2.0 (not the cancelled box's 9.9)
    // + the label's 1.8 + the product's tare for 2 pieces 2.4; of item 12:
    // 11 + the unlinked box's 1.1 (not the cancelled one's 7.7)
    for (const Case& c : {Case{0, 0}, Case{1, 96.2 + 12.1 + 22.7 + 12}}) {
        SCOPED_TRACE(c.imprime.toInt());
        // Only manifest 1's own labels count. Child manifest 3's 50 kg is left out here, unlike in
        // the vehicle load.
        const QList<Row> rows = select(detailsql::kTotalizacaoRomaneio,
                                       {{"SEQUENCIAL_ROMANEIO", 1}, {"imprime_peso_bruto_romaneio", c.imprime}});
        ASSERT_EQ(rows.size(), 1);
        // Net: labels of items 11 (90), 12 (11), 16 (22.7) and 17 (12) = 135.7.
        EXPECT_NUM(rows[0]["peso_liquido_total_romaneio"], 90 + 11 + 22.7 + 12);
        EXPECT_NUM(rows[0]["peso_bruto_total_romaneio"], c.bruto);
        // one per label, the label's pieces for BIFE UNIDADE (5 + 7)
        EXPECT_NUM(rows[0]["quantidade_total_romaneio"], 3 + 12 + 8 + 3);
        // Labels: 3 for item 11, 2 for item 12, 8 for item 16 and 3 for item 17.
        EXPECT_EQ(rows[0]["quantidade_etiqueta"].toInt(), 16);
    }
    // Manifest 2 has no labels yet still yields one row, holding zero totals.
    const QList<Row> vazio =
        select(detailsql::kTotalizacaoRomaneio, {{"SEQUENCIAL_ROMANEIO", 2}, {"imprime_peso_bruto_romaneio", 1}});
    ASSERT_EQ(vazio.size(), 1);
    EXPECT_NUM(vazio[0]["peso_liquido_total_romaneio"], 0);
    EXPECT_EQ(vazio[0]["quantidade_etiqueta"].toInt(), 0);
}

TEST_F(DetailQueriesTest, VehicleLoadOfTheMasterAndItsChildren)
{
    // Master 1 and child 3 must both resolve to the master's weighing 501 and its vehicle.
    for (int romaneio : {1, 3}) {
        SCOPED_TRACE(romaneio);
        // The vehicle is found from the weighing's plate "abc-1234 ". Fleet vehicle 601 ("ABC
        // 1234") matches it; 602 ("ABD1234") does not.
        const QList<Row> rows = select(detailsql::kDadosVeiculo, {{"SEQUENCIAL_ROMANEIO", romaneio}});
        ASSERT_EQ(rows.size(), 1);
        const Row& r = rows[0];
        expectColumns(r.keys(), {"capacidade_carga", "carregado_carga", "restante_carga", "tara_kg", "numero_placa"},
                      "kDadosVeiculo");
        // "abc-1234 " on the weighing is "ABC 1234" in the fleet
        EXPECT_EQ(r["numero_placa"].toString(), QStringLiteral("ABC 1234"));
        EXPECT_NUM(r["capacidade_carga"], 10000);
        // Load covers the master's 135.7 kg plus child manifest 3's two 25 kg labels. The
        // remaining capacity is 10000 − 185.7 = 9814.3.
        EXPECT_NUM(r["carregado_carga"], 135.7 + 50);
        EXPECT_NUM(r["restante_carga"], 10000 - 185.7);
        EXPECT_NUM(r["tara_kg"], 8000);
        EXPECT_EQ(r["id_pesagem"].toLongLong(), 501);
        EXPECT_EQ(r["sequencial_romaneio"].toLongLong(), 1);
    }
    EXPECT_TRUE(select(detailsql::kDadosVeiculo, {{"SEQUENCIAL_ROMANEIO", 2}}).isEmpty()); // no weighing
    // Manifest 4's weighing 502 has plate ZZZ-0000, which no vehicle in the fleet carries.
    EXPECT_TRUE(select(detailsql::kDadosVeiculo, {{"SEQUENCIAL_ROMANEIO", 4}}).isEmpty()); // unknown plate
}

// --- Parameters, product, lines, lots ---

TEST_F(DetailQueriesTest, CompanyParameters)
{
    // Company 1's parameter row names layout 7 ("LAYOUT CLIENTE") and return warehouse 12
    // ("DEVOLUCAO", return flag 1).
    const QList<Row> venda = select(detailsql::kParametroVenda, {{"CODIGO_EMPRESA", 1}});
    ASSERT_EQ(venda.size(), 1);
    EXPECT_EQ(venda[0]["imprime_etq_cliente_expedicao"].toString(), QStringLiteral("U"));
    EXPECT_EQ(venda[0]["layout_etq_cliente_expedicao"].toInt(), 7);
    EXPECT_EQ(venda[0]["descricao_layout_etq_cliente"].toString(), QStringLiteral("LAYOUT CLIENTE"));
    EXPECT_EQ(venda[0]["devolucao"].toInt(), 1);
    EXPECT_EQ(venda[0]["nome"].toString(), QStringLiteral("DEVOLUCAO"));
    // Company 2 has no sales parameter row, so nothing is returned.
    EXPECT_TRUE(select(detailsql::kParametroVenda, {{"CODIGO_EMPRESA", 2}}).isEmpty());

    // The stored quartering flag is 1, but the result follows possuiBalanca: 0 gives 0 and 1 gives
    // 1.
    for (int balanca : {0, 1}) {
        const QList<Row> pcp =
            select(detailsql::kParametrosProducao, {{"CODIGO_EMPRESA", 1}, {"possuiBalanca", balanca}});
        ASSERT_EQ(pcp.size(), 1);
        EXPECT_EQ(pcp[0]["utiliza_quarteio_expedicao"].toInt(), balanca) << balanca;
        EXPECT_EQ(pcp[0]["utiliza_quebra_frio_expedicao"].toInt(), 1);
        // The hook layout 8 is inactive, so the result is 0. The language 2 comes from quartering
        // layout 7.
        EXPECT_EQ(pcp[0]["layout_gancheira_ativo"].toInt(), 0);
        EXPECT_EQ(pcp[0]["id_idioma_quarteio"].toInt(), 2);
        // The column must be present even though its stored value is null.
        EXPECT_TRUE(pcp[0].contains("sql_carne_com_osso"));
    }

    const QList<Row> exp = select(detailsql::kParametroExportacao, {{"CODIGO_EMPRESA", 1}});
    ASSERT_EQ(exp.size(), 1);
    EXPECT_EQ(exp[0]["tipo_tolerancia_expedicao"].toString(), QStringLiteral("P"));
    EXPECT_NUM(exp[0]["peso_tolerancia_expedicao"], 20);
}

TEST_F(DetailQueriesTest, ProductDetails)
{
    struct Case {
        const char* codigo;
        double tara, limite;
        const char* origem;
        int semEtiqueta, emitir;
    };
    // 101: individual 0.2 + collective 0.5 + box 1.5; 15 % of 20 kg
    // 102: no packaging; 10 % of 1 kg; label-less ('A' and 'S')
    // 104: no gross weight, no limit
    for (const Case& c :
         {Case{" 101 ", 2.2, 3, "T", 0, 1}, Case{"102", 0, 0.1, "C", 1, 0}, Case{"104", 0, 0, "T", 0, 1}}) {
        // The codes are looked up as text. " 101 ", with its surrounding spaces, still finds
        // product 101.
        SCOPED_TRACE(c.codigo);
        const QList<Row> rows =
            select(detailsql::kDetalhesProduto, {{"CODIGO_PRODUTO", QString::fromLatin1(c.codigo)}});
        ASSERT_EQ(rows.size(), 1);
        const Row& r = rows[0];
        // Tare 2.2 sums 101's individual 0.2, collective 0.5 and its packaging's 1.5. Product 101
        // has no limit percentage, yet its limit is 3, i.e. 15 % of 20 kg. Product 102's 10 % of 1
        // kg gives 0.1.
        EXPECT_NUM(r["tara"], c.tara);
        EXPECT_NUM(r["limite_peso"], c.limite);
        EXPECT_EQ(r["origem"].toString(), QString::fromLatin1(c.origem));
        // Product 102 is the only one with movement 'A' and form 'S', and the only one expected
        // label-less. Its stored emitir_etiqueta is 0. Product 101 stores null there, and its
        // result is 1.
        EXPECT_EQ(r["produto_sem_etiqueta"].toInt(), c.semEtiqueta);
        EXPECT_EQ(r["emitir_etiqueta"].toInt(), c.emitir);
        expectColumns(r.keys(),
                      {"sequencial_produto", "codigo_produto", "descricao", "tipo_classificacao", "tara_gancheira",
                       "tara_carretilha", "permite_tendal", "peso_bruto", "origem_linha_tendal",
                       "exige_expedir_todas_etiquetas", "multiplas_etq_expedicao", "dias_validade", "sexo"},
                      "kDetalhesProduto");
    }
    EXPECT_EQ(select(detailsql::kDetalhesProduto, {{"CODIGO_PRODUTO", "101"}})[0]["origem_linha_tendal"].toString(),
              QStringLiteral("T"));
    EXPECT_TRUE(select(detailsql::kDetalhesProduto, {{"CODIGO_PRODUTO", "999"}}).isEmpty());
}

TEST_F(DetailQueriesTest, ProductionLinesOfTheUserAndTheDefaultLine)
{
    // active hanging-meat lines granted to the user (any spelling of the
    // name), in companies the user may see (company 2 is not), by description
    EXPECT_EQ(keys(select(detailsql::kLinhaProducao, {{"CODIGO_EMPRESA", 1}}), "id_linha_producao"),
              (QList<qint64>{2, 1}));
    // Of company 1's lines, 2 and 3 are marked default, and 3 is inactive.
    const QList<Row> padrao = select(detailsql::kLinhaPadrao, {{"CODIGO_EMPRESA", 1}});
    ASSERT_EQ(padrao.size(), 1);
    EXPECT_EQ(padrao[0]["id_linha_producao"].toInt(), 2); // not the inactive line 3
    EXPECT_EQ(keys(select(detailsql::kLinhaPadrao, {{"CODIGO_EMPRESA", 2}}), "id_linha_producao"), (QList<qint64>{6}));
}

TEST_F(DetailQueriesTest, LotParameters)
{
    // The lot number is bound as text "11" and finds the origin-'C' lot, id 2.
    EXPECT_EQ(
        db.scalar(detailsql::kParametroLote, {{"CODIGO_EMPRESA", 1}, {"NUMERO_LOTE", QStringLiteral("11")}}).toInt(),
        2);
    // Spaces around " 10 " do not prevent the match with lot 10.
    EXPECT_EQ(
        db.scalar(detailsql::kParametroLote, {{"CODIGO_EMPRESA", 1}, {"NUMERO_LOTE", QStringLiteral(" 10 ")}}).toInt(),
        1);
    EXPECT_EQ(db.scalar(detailsql::kParametroLote, {{"CODIGO_EMPRESA", 1}, {"NUMERO_LOTE", 14}}).toInt(), 5);
    // Lot 13 belongs to company 2, so company 1 gets null.
    EXPECT_TRUE(db.scalar(detailsql::kParametroLote, {{"CODIGO_EMPRESA", 1}, {"NUMERO_LOTE", 13}}).isNull());
}

TEST_F(DetailQueriesTest, LookupsOfTheWeighingFields)
{
    // Only lots 10 and 14 are expected. Lot 11 has origin 'C', 12 operation 'EX' and 13 company 2.
    const QList<Row> lotes = select(detailsql::kLotesTendal, {{"CODIGO_EMPRESA", 1}});
    ASSERT_EQ(lotes.size(), 2);
    EXPECT_EQ(lotes[0][detailsql::kLotesTendalResultado].toInt(), 10);
    // The lookup statements return captioned columns such as "Descrição". kLotesTendalResultado
    // names the column that yields the lot number.
    EXPECT_EQ(lotes[1][QStringLiteral("Descrição")].toString(), QStringLiteral("LOTE TENDAL 2"));

    const QList<Row> produtos = select(detailsql::kProdutosTendal);
    QStringList codigos;
    for (const Row& r : produtos)
        codigos << r[detailsql::kProdutosTendalResultado].toString();
    EXPECT_EQ(codigos, (QStringList{"101", "201", "104"})); // ALCATRA, PICANHA, SEM PESO BRUTO
    EXPECT_TRUE(produtos[0].contains(QStringLiteral("Descrição")));

    // The lookup dialog's search works on the captions.
    Dataset ds(db);
    // The dataset is opened only to read the statement's columns. The search statement itself runs
    // through select below.
    ds.setSql(detailsql::kLotesTendal);
    ds.setParam(QStringLiteral("CODIGO_EMPRESA"), 1);
    ds.open();
    const lookup::Columns columns = LookupQuery::columnsOf(ds);
    const QString wrapped =
        lookup::wrapStatement(detailsql::kLotesTendal, lookup::Shape::Plain, columns, detailsql::kLotesTendalResultado);
    // The search text is lowercase, while the stored description is uppercase. With
    // TextCase::Upper the search still matches "LOTE TENDAL 2".
    const lookup::SearchStatement search =
        lookup::applySearch(wrapped, columns,
                            {QStringLiteral("Descrição"), lookup::Operator::Containing, lookup::TextCase::Upper,
                             QStringLiteral("tendal 2")});
    // The wrapped statement keeps the CODIGO_EMPRESA binding. The search value is bound under
    // lookup::kSearchParam.
    const QList<Row> found = select(search.sql, {{"CODIGO_EMPRESA", 1}, {lookup::kSearchParam, search.value}});
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0][detailsql::kLotesTendalResultado].toInt(), 14);
}

// --- FormShow step 13 ---

TEST_F(DetailQueriesTest, PendingReleasesOfTheManifestAreCancelled)
{
    // The update runs inside a transaction that is rolled back at the end, because the fixture is
    // loaded once for the whole suite. No ASSERT stands between begin and rollback, so the
    // rollback runs even when a check fails.
    db.begin();
    QSqlQuery q = db.exec(detailsql::kCancelaLiberacoes, {{"SEQUENCIAL_ROMANEIO", 1}});
    // Logs 1, 2 and 4 are set back. Log 3 is already 0, log 5 belongs to re-delivery order 1004
    // and log 6 to manifest 2.
    EXPECT_EQ(q.numRowsAffected(), 3); // items 11 (2) and 12 (1)
    const auto liberacao = [&](int id) {
        return db
            .scalar(QStringLiteral("SELECT liberacao FROM zarlo_ven.item_pedido_log WHERE id_item_pedido_log = :ID"),
                    {{"ID", id}})
            .toInt();
    };
    EXPECT_EQ(liberacao(1), 0);
    EXPECT_EQ(liberacao(4), 0);
    EXPECT_EQ(liberacao(5), 1); // the re-delivery keeps its release
    EXPECT_EQ(liberacao(6), 1); // another manifest
    // Read within the same transaction, order 1001's pending count falls from 3 to 0.
    EXPECT_EQ(select(detailsql::kPedidos, {{"SEQUENCIAL_ROMANEIO", 1}})[0]["liberado"].toInt(), 0);
    db.rollback();
}

// --- Routines ---

TEST_F(DetailQueriesTest, ProductTareOverloads)
{
    struct Case {
        const char* call;
        QVariant expected;
    };
    // Product 101's tare is individual × pieces + (collective + box) × count: (101,0,3) = 0.6 +
    // 2.0 = 2.6 and (101,0,3,2) = 0.6 + 4.0 = 4.6. Null arguments act like omitted ones. The typed
    // call below gives 0.4 + 2.0 = 2.4.
    const QList<Case> cases{
        {"zarlo_ven.peso_bruto_produto(101, 0)", 2.2},       // 0.2 + 0.5 + 1.5
        {"zarlo_ven.peso_bruto_produto(101, 0, 3)", 2.6},    // 0.2 x 3 + 0.5 + 1.5
        {"zarlo_ven.peso_bruto_produto(101, 0, 3, 2)", 4.6}, // 0.2 x 3 + (0.5 + 1.5) x 2
        {"zarlo_ven.peso_bruto_produto(101, 0, NULL, NULL)", 2.2},
        {"zarlo_ven.peso_bruto_produto(102, 0)", 0.0},        // no packaging at all
        {"zarlo_ven.peso_bruto_produto(999, 0)", QVariant()}, // unknown product
        {"zarlo_ven.peso_bruto_produto_expedido(11)", 96.2},
        {"zarlo_ven.peso_bruto_produto_expedido(12)", 12.1}, // an unlinked box found by its number
        {"zarlo_ven.peso_bruto_produto_expedido(18)", 0.0},  // no labels
    };
    // Item 11's shipped gross is 90 net + 2.0 (the box linked to label 1101) + 1.8 (label 1102's
    // own tare) + 2.4 (label 1103's tare of 0 gives way to the product tare for 2 pieces) = 96.2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // The call text is concatenated into the statement, so only the constant calls listed
        // above are run this way.
        const QVariant v = db.scalar(QStringLiteral("SELECT ") + QString::fromLatin1(c.call));
        EXPECT_EQ(v.isNull(), c.expected.isNull());
        EXPECT_NEAR(v.toDouble(), c.expected.toDouble(), 1e-9);
    }
    // as the weighing calls it, with typed parameters
    EXPECT_NEAR(db.scalar(QStringLiteral("SELECT ZARLO_VEN.PESO_BRUTO_PRODUTO(:P::bigint, 0, :Q::numeric)"),
                          {{"P", 101}, {"Q", 2}})
                    .toDouble(),
                2.4, 1e-9);
}

TEST_F(DetailQueriesTest, PartsOfAComposedProduct)
{
    // The warehouse is formatted into the SQL text, so passing "NULL" sends a SQL null. Each part
    // is rendered as level:parent>child code × quantity.
    const auto parts = [&](const QString& almoxarifado) {
        QStringList out;
        for (const Row& r :
             select(QStringLiteral("SELECT nivel, sequencial_produto_pai, sequencial_produto, codigo_produto, "
                                   "quantidade FROM zarlo_ven.pkg_produto__ppl_composicao(200, %1) "
                                   "ORDER BY nivel, sequencial_produto")
                        .arg(almoxarifado)))
            out << QStringLiteral("%1:%2>%3 %4x%5")
                       .arg(r["nivel"].toInt())
                       .arg(r["sequencial_produto_pai"].toLongLong())
                       .arg(r["sequencial_produto"].toLongLong())
                       .arg(r["codigo_produto"].toString())
                       .arg(r["quantidade"].toDouble());
        // The rows are already ordered by level, then product, so the list compares as a fixed
        // sequence.
        return out;
    };
    // Warehouse 10 gives the kit's three direct parts at level 1 and capote 210's two parts at
    // level 2. Substitutes 205 and 213 do not appear. Warehouse 11's identical rows are not used
    // because only warehouse 10 is asked for.
    EXPECT_EQ(parts(QStringLiteral("10")), (QStringList{"1:200>201 201x2", "1:200>202 202x1", "1:200>210 210x1",
                                                        "2:210>211 211x2", "2:210>212 212x1"}));
    // Warehouse 20 holds only the single part 299.
    EXPECT_EQ(parts(QStringLiteral("20")), (QStringList{"1:200>299 299x1"}));
    // With a null warehouse, no composition rows are returned.
    EXPECT_TRUE(parts(QStringLiteral("NULL")).isEmpty());
    // The same routine is called with bound parameters, and a level-2 part (211) must appear among
    // its rows.
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT 211 IN (SELECT sequencial_produto "
                                         "FROM zarlo_ven.pkg_produto__ppl_composicao(:P, :A))"),
                          {{"P", 200}, {"A", 10}})
                    .toBool());
}

} // namespace
