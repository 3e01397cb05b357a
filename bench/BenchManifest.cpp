/*
 * Holds the two SQL scripts that build and remove the benchmark's manifest, each handed out as one
 * string to be run as the cluster's administrator. The set-up script raises an exception unless
 * the demo's manifest, order and item exist. It then copies the demo's weighing, manifest and
 * manifest log under the benchmark's keys, overriding fields by merging a JSON object over each
 * copied row. It adds six orders and gives each an item for each of up to four products picked in
 * a temporary table. The clean-up script undoes this from the labels upward and puts the read
 * boxes back in stock.
 */
#include "BenchManifest.h"

namespace benchmanifest {
namespace {

// The benchmark's manifest: a copy of the demo's manifest in process (7002)
// with a weighed road train that no reading fills, six orders copied from its
// first order, each with a unit item of every product that has the most
// boxes in stock at company 1 (ordinary boxed cuts: no composition, no
// hanging meat), asking for 100,000 boxes each.
const char* const kSetup = R"SQL(
SET client_min_messages = warning;
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM zarlo_ven.romaneio WHERE sequencial_romaneio = 7002)
       OR NOT EXISTS (SELECT 1 FROM zarlo_ven.pedido WHERE sequencial_pedido = 700201)
       OR NOT EXISTS (SELECT 1 FROM zarlo_ven.item_pedido WHERE sequencial_item_pedido = 70020101) THEN
        RAISE EXCEPTION 'the demo plant is not in this database (tools/db.sh demo)';
    END IF;
END
$$;

INSERT INTO zarlo_fro.equipamento (codigo_equipamento, descricao, numero_placa, uf, situacao, condicao,
                                   capacidade_carga, id_tipo_frota)
SELECT 1900001, 'RODOTREM BAÚ FRIGORÍFICO (BENCHMARK)', 'BNC 9A01', 'SP', 'A', 'P', 200000, id_tipo_frota
  FROM zarlo_fro.equipamento WHERE codigo_equipamento = 302
ON CONFLICT DO NOTHING;

INSERT INTO zarlo_pec.pesagem
SELECT (jsonb_populate_record(NULL::zarlo_pec.pesagem,
        to_jsonb(p) || jsonb_build_object('id_pesagem', 1900001, 'placa', 'BNC 9A01',
                                          'data_criacao', LOCALTIMESTAMP(0), 'data_tara', LOCALTIMESTAMP(0)))).*
  FROM zarlo_pec.pesagem p
 WHERE p.id_pesagem = (SELECT id_pesagem FROM zarlo_ven.romaneio WHERE sequencial_romaneio = 7002);

INSERT INTO zarlo_ven.romaneio
SELECT (jsonb_populate_record(NULL::zarlo_ven.romaneio,
        to_jsonb(r) || jsonb_build_object('sequencial_romaneio', 1900001, 'id_pesagem', 1900001,
                                          'data', current_date, 'placa_veiculo', 'BNC 9A01',
                                          'observacoes', 'Benchmark'))).*
  FROM zarlo_ven.romaneio r
 WHERE r.sequencial_romaneio = 7002;

INSERT INTO zarlo_ven.romaneio_log
SELECT (jsonb_populate_record(NULL::zarlo_ven.romaneio_log,
        to_jsonb(l) || jsonb_build_object('sequencial_romaneio', 1900001, 'data_inicio', LOCALTIMESTAMP(0)))).*
  FROM zarlo_ven.romaneio_log l
 WHERE l.sequencial_romaneio = 7002;

INSERT INTO zarlo_ven.pedido
SELECT (jsonb_populate_record(NULL::zarlo_ven.pedido,
        to_jsonb(p) || jsonb_build_object('sequencial_pedido', 190000100 + n, 'numero_pedido', (190000100 + n)::text,
                                          'sequencial_romaneio', 1900001, 'ordem_carregamento', n))).*
  FROM zarlo_ven.pedido p
 CROSS JOIN generate_series(1, 6) n
 WHERE p.sequencial_pedido = 700201;

CREATE TEMP TABLE bench_produto ON COMMIT DROP AS
SELECT le.sequencial_produto, row_number() OVER (ORDER BY count(*) DESC, le.sequencial_produto) AS n
  FROM zarlo_pcp.lote_entrada le
  JOIN zarlo_mat.almoxarifado a ON a.codigo_almoxarifado = le.codigo_almoxarifado AND a.codigo_empresa = 1
  JOIN zarlo_ven.produto pr ON pr.sequencial_produto = le.sequencial_produto
 WHERE le.expedido = 0 AND le.cancelado = 0 AND le.bloqueado = 0 AND le.liberado = 1
   AND le.origem = 'P' AND le.numero_caixa ~ '^[0-9]{11}$'
   AND pr.romaneio_composicao = 0 AND COALESCE(pr.permite_tendal, 0) = 0
   AND NOT EXISTS (SELECT 1 FROM zarlo_ven.composicao c WHERE c.sequencial_produto = pr.sequencial_produto)
 GROUP BY le.sequencial_produto
 ORDER BY count(*) DESC, le.sequencial_produto
 LIMIT 4;

INSERT INTO zarlo_ven.item_pedido
SELECT (jsonb_populate_record(NULL::zarlo_ven.item_pedido,
        to_jsonb(i) || jsonb_build_object('sequencial_item_pedido', (190000100 + o) * 10 + b.n,
                                          'sequencial_pedido', 190000100 + o,
                                          'sequencial_produto', b.sequencial_produto,
                                          'tipo_unidade_medida', 'U', 'expedido', 0,
                                          'quantidade', 100000, 'quantidade_original', 100000,
                                          'quantidade_faturar', 100000, 'quantidade_corte', 0,
                                          'quantidade_expedido', 0, 'quantidade_peso', 0))).*
  FROM zarlo_ven.item_pedido i
 CROSS JOIN generate_series(1, 6) o
 CROSS JOIN bench_produto b
 WHERE i.sequencial_item_pedido = 70020101;
)SQL";

// Everything the benchmark wrote, the boxes it shipped back in stock.
const char* const kCleanUp = R"SQL(
SET client_min_messages = warning;
CREATE TEMP TABLE bench_etiqueta ON COMMIT DROP AS
SELECT l.id_item_pedido_lote
  FROM zarlo_ven.item_pedido_lote l
  JOIN zarlo_ven.item_pedido i ON i.sequencial_item_pedido = l.sequencial_item_pedido
  JOIN zarlo_ven.pedido p ON p.sequencial_pedido = i.sequencial_pedido
 WHERE p.sequencial_romaneio = 1900001;
UPDATE zarlo_pcp.lote_entrada SET expedido = 0, id_item_pedido_lote = NULL, peso_expedido = NULL
 WHERE id_item_pedido_lote IN (SELECT id_item_pedido_lote FROM bench_etiqueta);
DELETE FROM zarlo_ven.item_pedido_lote WHERE id_item_pedido_lote IN (SELECT id_item_pedido_lote FROM bench_etiqueta);
DELETE FROM zarlo_ven.item_pedido_log WHERE sequencial_item_pedido IN
    (SELECT i.sequencial_item_pedido FROM zarlo_ven.item_pedido i
       JOIN zarlo_ven.pedido p ON p.sequencial_pedido = i.sequencial_pedido
      WHERE p.sequencial_romaneio = 1900001);
DELETE FROM zarlo.log_leitura_etiqueta WHERE terminal = 'BENCH';
DELETE FROM zarlo_ven.item_pedido WHERE sequencial_pedido IN
    (SELECT sequencial_pedido FROM zarlo_ven.pedido WHERE sequencial_romaneio = 1900001);
DELETE FROM zarlo_ven.pedido WHERE sequencial_romaneio = 1900001;
DELETE FROM zarlo_pcp.paralisacao WHERE sequencial_romaneio = 1900001;
DELETE FROM zarlo_ven.romaneio_log WHERE sequencial_romaneio = 1900001;
DELETE FROM zarlo_ven.romaneio WHERE sequencial_romaneio = 1900001;
DELETE FROM zarlo_pec.pesagem WHERE id_pesagem = 1900001;
)SQL";

} // namespace

// The temporary product table has ON COMMIT DROP, so it is gone once the script's transaction
// ends. Products are ranked by how many unshipped, released, unblocked, uncancelled plant boxes
// with an eleven-digit number they have in company 1's stores, with ties broken by product id;
// only the first four are kept, so at most 24 items are made. Orders get 190000101 to 190000106
// with loading order 1 to 6. Item ids are (190000100 + order) * 10 + rank: order 2 and rank 3 give
// 1900001023. The road train is the only insert with ON CONFLICT DO NOTHING, and clean-up does not
// delete it, so it carries over between runs.
QString setUp()
{
    return QString::fromUtf8(kSetup);
}

// Clean-up first notes every label on the manifest's orders in a temporary table, because those
// labels are found through the items and orders it deletes later. It resets the boxes the labels
// point to (not shipped, no label, no shipped weight). It then deletes the labels, item logs,
// terminal BENCH's reading log, items, orders, stoppages, the manifest log, the manifest and its
// weighing. On a database holding nothing of the benchmark's, every statement matches no rows, so
// it can run before set-up.
QString cleanUp()
{
    return QString::fromUtf8(kCleanUp);
}

} // namespace benchmanifest
