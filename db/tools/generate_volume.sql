-- Volume for benchmarks: three years of shipping of the plant (company 1) on
-- top of the demo plant, whose companies, products, clients, representatives,
-- categories, regions, sectors and carriers it reuses.
--
--   50,000 manifests spread evenly over the last 1,096 days (about 45 a day,
--   so the list's 15-day period holds some 700), each with 1-6 orders of 1-8
--   items; shipped labels (item_pedido_lote) with their boxes (lote_entrada)
--   on part of the shipped items, a stock of unshipped boxes (over a million
--   boxes in all), truck weighings, load releases and shipping records.
--
-- Statuses follow the age of a manifest: the last days are mostly pending or
-- in process, older ones concluded (shipped or invoiced) and mostly sealed,
-- which hides them from the list under billing per manifest. A few are
-- cancelled, not released, shipped from the 'M' place, children of another
-- manifest or have an order under review ('E').
--
-- Set-based and deterministic: one seed, no parallel plans, every random
-- choice drawn while scanning a series or a freshly written work table in
-- its written order. Generated keys stay far from the demo's:
--   manifests and weighings 1,000,001-1,050,000; order = manifest * 10 + n;
--   item = order * 10 + n; shipped labels, boxes and load releases from
--   1,000,001; box numbers "5nnnnnnn" + company "001".
-- Running it again replaces the volume it generated before.
--
-- Run as the administrator on a database that holds the demo plant:
--   psql -v ON_ERROR_STOP=1 -d DBNAME -f db/tools/generate_volume.sql
-- (tools/gen-volume.sh does this).

\set ON_ERROR_STOP on
SET client_encoding = 'UTF8';
SET client_min_messages = warning;
SET max_parallel_workers_per_gather = 0;
SET synchronize_seqscans = off;
SET work_mem = '64MB';

-- The demo plant must be there.
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM zarlo_fis.empresa WHERE codigo_empresa = 1)
       OR NOT EXISTS (SELECT 1 FROM zarlo_ven.produto)
       OR NOT EXISTS (SELECT 1 FROM zarlo_fin.cliente)
       OR NOT EXISTS (SELECT 1 FROM zarlo_ven.categoria_pedido)
       OR NOT EXISTS (SELECT 1 FROM zarlo_fin.representante)
       OR NOT EXISTS (SELECT 1 FROM zarlo_mat.almoxarifado WHERE codigo_empresa = 1) THEN
        RAISE EXCEPTION 'generate_volume: load the demo plant first (tools/db.sh demo).';
    END IF;
END
$$;

BEGIN;

-- Row-by-row foreign-key triggers would take most of the time: they are
-- switched off for this transaction (administrator only) and every foreign
-- key of the filled tables is checked set-based before the commit.
SET LOCAL session_replication_role = replica;

SELECT setseed(0.4242) AS semente \gset


-- ---------------------------------------------------------------------------
-- Volume of an earlier run
-- ---------------------------------------------------------------------------

DELETE FROM zarlo_pcp.lote_entrada       WHERE id_lote_entrada >= 1000000;
DELETE FROM zarlo_ven.item_pedido_lote   WHERE sequencial_item_pedido >= 100000000;
DELETE FROM zarlo_ven.item_pedido_log    WHERE sequencial_item_pedido >= 100000000;
DELETE FROM zarlo_ven.criterio_expedicao WHERE sequencial_item_pedido >= 100000000;
DELETE FROM zarlo_ven.item_pedido        WHERE sequencial_item_pedido >= 100000000;
DELETE FROM zarlo_ven.pedido             WHERE sequencial_pedido >= 10000000;
DELETE FROM zarlo_ven.log_permissao_carga_exp WHERE sequencial_romaneio >= 1000000;
DELETE FROM zarlo_ven.romaneio_log       WHERE sequencial_romaneio >= 1000000;
DELETE FROM zarlo_pcp.paralisacao        WHERE sequencial_romaneio >= 1000000;
DELETE FROM zarlo_ven.romaneio           WHERE sequencial_romaneio >= 1000000;
DELETE FROM zarlo_pec.pesagem_item       WHERE id_pesagem >= 1000000;
DELETE FROM zarlo_pec.pesagem            WHERE id_pesagem >= 1000000;


-- ---------------------------------------------------------------------------
-- What the demo offers, numbered from 1
-- ---------------------------------------------------------------------------

-- Clients not blocked by their latest block-history row.
CREATE TEMP TABLE vol_cliente ON COMMIT DROP AS
SELECT row_number() OVER (ORDER BY c.codigo_cliente)::int AS n, c.codigo_cliente
  FROM zarlo_fin.cliente c
 WHERE COALESCE((SELECT h.tipo FROM zarlo_fin.historico_bloqueio_cliente h
                  WHERE h.codigo_cliente = c.codigo_cliente
                  ORDER BY h.data DESC, h.id_historico_bloqueio DESC LIMIT 1), 'N') <> 'B';

CREATE TEMP TABLE vol_produto ON COMMIT DROP AS
SELECT row_number() OVER (ORDER BY p.sequencial_produto)::int AS n, p.sequencial_produto,
       COALESCE(NULLIF(p.peso_liquido, 0), 20) AS peso_liquido, COALESCE(e.peso, 0) AS tara,
       COALESCE(p.dias_validade, 60) AS dias_validade,
       CASE WHEN l.origem = 'T' THEN 'P' ELSE 'U' END AS unidade,
       CASE WHEN l.origem = 'T' THEN 11 ELSE 10 END AS almoxarifado_preferido
  FROM zarlo_ven.produto p
  LEFT JOIN zarlo_ven.embalagem e ON e.id_embalagem = p.id_embalagem
  LEFT JOIN zarlo_ven.linha l ON l.sequencial_linha = p.sequencial_linha;

CREATE TEMP TABLE vol_representante ON COMMIT DROP AS
SELECT row_number() OVER (ORDER BY codigo_representante)::int AS n, codigo_representante
  FROM zarlo_fin.representante;

CREATE TEMP TABLE vol_categoria ON COMMIT DROP AS
SELECT row_number() OVER (ORDER BY sequencial_categoria_pedido)::int AS n, sequencial_categoria_pedido,
       COALESCE(gerar_nota_remessa, 0) AS gerar_nota_remessa
  FROM zarlo_ven.categoria_pedido;

CREATE TEMP TABLE vol_regiao ON COMMIT DROP AS
SELECT row_number() OVER (ORDER BY sequencial_regiao_venda)::int AS n, sequencial_regiao_venda
  FROM zarlo_fin.regiao_venda;

CREATE TEMP TABLE vol_setor ON COMMIT DROP AS
SELECT row_number() OVER (ORDER BY id_setor_entrega)::int AS n, id_setor_entrega
  FROM zarlo_ven.setor_entrega;

CREATE TEMP TABLE vol_transportadora ON COMMIT DROP AS
SELECT row_number() OVER (ORDER BY sequencial_transportadora)::int AS n, sequencial_transportadora
  FROM zarlo_ven.transportadora;

-- Warehouses of company 1: the preferred one of a product when it exists,
-- else the first.
CREATE TEMP TABLE vol_almoxarifado ON COMMIT DROP AS
SELECT p.n, COALESCE((SELECT a.codigo_almoxarifado FROM zarlo_mat.almoxarifado a
                       WHERE a.codigo_almoxarifado = p.almoxarifado_preferido AND a.codigo_empresa = 1),
                     (SELECT min(a.codigo_almoxarifado) FROM zarlo_mat.almoxarifado a
                       WHERE a.codigo_empresa = 1)) AS codigo_almoxarifado
  FROM vol_produto p;

SELECT (SELECT count(*) FROM vol_cliente)        AS n_cliente,
       (SELECT count(*) FROM vol_produto)        AS n_produto,
       (SELECT count(*) FROM vol_representante)  AS n_representante,
       (SELECT count(*) FROM vol_categoria)      AS n_categoria,
       (SELECT count(*) FROM vol_regiao)         AS n_regiao,
       (SELECT count(*) FROM vol_setor)          AS n_setor,
       (SELECT count(*) FROM vol_transportadora) AS n_transportadora,
       (SELECT count(*) FROM zarlo_rh.funcionario WHERE codigo_funcionario IN (201, 202, 203)) AS n_tripulacao
\gset

-- Truck plates of the carriers' fleet (300 trucks) and their states.
CREATE TEMP TABLE vol_placa ON COMMIT DROP AS
SELECT i AS n,
       chr(65 + (i * 7) % 26) || chr(65 + (i * 11 + 3) % 26) || chr(65 + (i * 13 + 5) % 26) || ' '
           || (i % 10)::text || chr(65 + (i * 17) % 26) || lpad(((i * 37) % 100)::text, 2, '0') AS placa,
       (ARRAY['SP','SP','SP','SP','PR','MS','MG','GO','SC','RJ'])[1 + i % 10] AS uf
  FROM generate_series(1, 300) i;


-- ---------------------------------------------------------------------------
-- Manifests
-- ---------------------------------------------------------------------------

CREATE TEMP TABLE vol_rom_sorteio ON COMMIT DROP AS
SELECT g, random() AS r_estado, random() AS r_pedidos, random() AS r_pesagem, random() AS r_filho,
       random() AS r_lacre, random() AS r_situacao, random() AS r_local, random() AS r_revisao,
       random() AS r_placa, random() AS r_regiao, random() AS r_setor, random() AS r_transp,
       random() AS r_obs, random() AS r_hora
  FROM generate_series(1, 50000) g;

-- estado: P pending, L labels but no order complete, X some orders complete,
-- C every order shipped, F invoiced and shipped, K every order cancelled.
CREATE TEMP TABLE vol_romaneio ON COMMIT DROP AS
SELECT s.*,
       CASE
           WHEN s.idade <= 2 THEN
               CASE WHEN s.r_estado < 0.40 THEN 'P' WHEN s.r_estado < 0.65 THEN 'L'
                    WHEN s.r_estado < 0.85 THEN 'X' ELSE 'C' END
           WHEN s.idade <= 15 THEN
               CASE WHEN s.r_estado < 0.08 THEN 'P' WHEN s.r_estado < 0.14 THEN 'L'
                    WHEN s.r_estado < 0.30 THEN 'X' WHEN s.r_estado < 0.31 THEN 'K'
                    WHEN s.r_estado < 0.80 THEN 'C' ELSE 'F' END
           ELSE
               CASE WHEN s.r_estado < 0.01 THEN 'P' WHEN s.r_estado < 0.02 THEN 'L'
                    WHEN s.r_estado < 0.04 THEN 'X' WHEN s.r_estado < 0.05 THEN 'K'
                    WHEN s.r_estado < 0.20 THEN 'C' ELSE 'F' END
       END AS estado,
       1 + floor(s.r_pedidos * 6)::int AS n_pedidos,
       -- a child rides on the truck of the manifest before it (same day, itself no child)
       (s.r_filho < 0.02 AND s.g > 1 AND s.data = s.data_anterior AND s.r_filho_anterior >= 0.02) AS filho,
       s.r_revisao >= 0.996 AS tem_revisao,
       1 + floor(s.r_placa * 300)::int AS placa_n
  FROM (SELECT r.*, 1000000 + r.g AS id,
               current_date - ((50000 - r.g) * 1096 / 50000) AS data,
               (50000 - r.g) * 1096 / 50000 AS idade,
               lag(current_date - ((50000 - r.g) * 1096 / 50000)) OVER (ORDER BY r.g) AS data_anterior,
               lag(r.r_filho) OVER (ORDER BY r.g) AS r_filho_anterior
          FROM vol_rom_sorteio r) s;

ALTER TABLE vol_romaneio
    ADD COLUMN pesado boolean, ADD COLUMN lacrado boolean, ADD COLUMN id_pesagem bigint,
    ADD COLUMN id_mestre bigint;
UPDATE vol_romaneio SET
    pesado  = estado <> 'K' AND r_pesagem < 0.6,
    lacrado = estado IN ('C', 'F') AND ((idade > 15 AND r_lacre < 0.85) OR (idade BETWEEN 1 AND 15 AND r_lacre < 0.30)),
    id_mestre = CASE WHEN filho THEN id - 1 END;
UPDATE vol_romaneio SET id_pesagem = CASE WHEN pesado AND NOT filho THEN id END;
-- children share their master's weighing
UPDATE vol_romaneio f SET id_pesagem = m.id_pesagem, placa_n = m.placa_n
  FROM vol_romaneio m
 WHERE f.filho AND m.id = f.id_mestre;

-- Truck weighings: tare in the morning; the gross weight once loaded.
INSERT INTO zarlo_pec.pesagem
    (id_pesagem, codigo_empresa, id_categoria_pesagem, data_criacao, placa, uf_placa, tara,
     cancelado, peso_bruto, data_peso_bruto, peso_liquido, data_tara)
SELECT r.id, 1, (SELECT min(id_categoria_pesagem) FROM zarlo_pec.categoria_pesagem),
       LEAST(r.data + time '05:00' + r.r_hora * interval '3 hours', LOCALTIMESTAMP(0)),
       pl.placa, pl.uf, round((8000 + r.r_lacre * 9000)::numeric, 0),
       0,
       CASE WHEN r.estado IN ('C', 'F') THEN round((8000 + r.r_lacre * 9000 + 4000 + r.r_hora * 16000)::numeric, 0) END,
       CASE WHEN r.estado IN ('C', 'F') THEN r.data + time '15:00' + r.r_hora * interval '3 hours' END,
       CASE WHEN r.estado IN ('C', 'F') THEN round((4000 + r.r_hora * 16000)::numeric, 0) END,
       LEAST(r.data + time '05:02' + r.r_hora * interval '3 hours', LOCALTIMESTAMP(0))
  FROM vol_romaneio r
  JOIN vol_placa pl ON pl.n = r.placa_n
 WHERE r.id_pesagem = r.id;

INSERT INTO zarlo_ven.romaneio
    (sequencial_romaneio, codigo_empresa, data, data_saida, situacao_romaneio, local_expedicao,
     expedido, placa_veiculo, uf_placa, numero_lacre, horario_lacre, id_pesagem, observacoes,
     quantidade_gancho, quantidade_pallet, sequencial_romaneio_mestre, sequencial_transportadora,
     exportacao, frete, codigo_motorista, codigo_entregador, codigo_entregador2,
     sequencial_regiao_venda, id_setor_entrega)
SELECT r.id, 1, r.data,
       CASE WHEN r.lacrado THEN r.data END,
       CASE WHEN r.r_situacao < 0.005 THEN 'C' WHEN r.lacrado THEN 'F' ELSE 'A' END,
       CASE WHEN r.r_local < 0.04 THEN 'M' ELSE 'L' END,
       CASE WHEN r.estado = 'P' AND r.r_situacao > 0.97 THEN 0 ELSE 1 END,
       CASE WHEN r.id_pesagem IS NOT NULL OR r.r_placa < 0.7 THEN pl.placa END,
       CASE WHEN r.id_pesagem IS NOT NULL OR r.r_placa < 0.7 THEN pl.uf END,
       CASE WHEN r.lacrado THEN lpad(((r.g * 7919) % 10000000)::text, 7, '0') END,
       CASE WHEN r.lacrado THEN to_char(time '14:00' + r.r_hora * interval '5 hours', 'HH24:MI') END,
       r.id_pesagem,
       CASE WHEN r.r_obs < 0.25 THEN
           (ARRAY['Entregar até as 10h.', 'Cliente recebe somente pela manhã.',
                  'Conferir temperatura do baú antes do carregamento.', 'Carga paletizada.',
                  'Rota com duas entregas no mesmo bairro.', 'Agendar descarga com o CD.'])[1 + r.g % 6]
       END,
       CASE WHEN r.r_obs > 0.9 THEN 1 + (r.g % 12) END,
       CASE WHEN r.r_obs BETWEEN 0.5 AND 0.8 THEN 1 + (r.g % 4) END,
       r.id_mestre,
       (SELECT t.sequencial_transportadora FROM vol_transportadora t
         WHERE t.n = 1 + floor(r.r_transp * :n_transportadora)::int),
       0, CASE WHEN r.r_transp < 0.9 THEN 'C' ELSE 'F' END,
       CASE WHEN :n_tripulacao = 3 AND r.r_transp < 0.5 THEN 201 END,
       CASE WHEN :n_tripulacao = 3 AND r.r_transp < 0.3 THEN 202 END,
       CASE WHEN :n_tripulacao = 3 AND r.r_transp < 0.1 THEN 203 END,
       (SELECT v.sequencial_regiao_venda FROM vol_regiao v WHERE v.n = 1 + floor(r.r_regiao * :n_regiao)::int),
       (SELECT v.id_setor_entrega FROM vol_setor v WHERE v.n = 1 + floor(r.r_setor * :n_setor)::int)
  FROM vol_romaneio r
  JOIN vol_placa pl ON pl.n = r.placa_n
 ORDER BY r.g;

-- A few loads released above the truck's capacity (masters only).
INSERT INTO zarlo_ven.log_permissao_carga_exp
    (id_log_permissao_carga_exp, id_pesagem, sequencial_romaneio, usuario, data_liberacao, motivo_liberacao)
SELECT 1000000 + row_number() OVER (ORDER BY r.g), r.id_pesagem, r.id, 'SUPERVISOR',
       r.data + time '13:00', 'Excesso de peso autorizado pelo supervisor.'
  FROM vol_romaneio r
 WHERE r.id_pesagem = r.id AND r.r_situacao BETWEEN 0.5 AND 0.52;

-- Entry/exit readings on one weighing in ten; a few divergent ones, justified.
INSERT INTO zarlo_pec.pesagem_item
    (id_pesagem_item, id_pesagem, peso_saida, peso_entrada, justificativa, usuario_justificativa, data_justificativa)
SELECT r.id, r.id,
       round((12000 + r.r_hora * 15000)::numeric, 0),
       round((12000 + r.r_hora * 15000)::numeric, 0) - CASE WHEN r.r_pesagem < 0.01 THEN 400 ELSE round((r.r_lacre * 80)::numeric, 0) END,
       CASE WHEN r.r_pesagem < 0.01 THEN 'Diferença conferida na doca: paletes de madeira.' END,
       CASE WHEN r.r_pesagem < 0.01 THEN 'SUPERVISOR' END,
       CASE WHEN r.r_pesagem < 0.01 THEN r.data + time '12:00' END
  FROM vol_romaneio r
 WHERE r.id_pesagem = r.id AND r.r_pesagem < 0.06;


-- ---------------------------------------------------------------------------
-- Orders
-- ---------------------------------------------------------------------------

CREATE TEMP TABLE vol_ped_sorteio ON COMMIT DROP AS
SELECT r.id * 10 + k AS id, r.id AS romaneio, k, r.n_pedidos, r.estado AS estado_romaneio,
       r.tem_revisao, r.data, r.idade,
       random() AS r_estado, random() AS r_cliente, random() AS r_rep, random() AS r_cat,
       random() AS r_itens, random() AS r_remessa
  FROM (SELECT * FROM vol_romaneio ORDER BY g) r
 CROSS JOIN LATERAL generate_series(1, r.n_pedidos) k;

-- estado: S shipped, P partly shipped (labels on its first item), N nothing
-- shipped, C cancelled.
CREATE TEMP TABLE vol_pedido ON COMMIT DROP AS
SELECT p.*,
       CASE
           WHEN p.estado_romaneio = 'K' THEN 'C'
           WHEN p.r_estado < 0.02 AND p.k > 1 THEN 'C'
           WHEN p.estado_romaneio = 'P' THEN 'N'
           WHEN p.estado_romaneio = 'L' THEN CASE WHEN p.k = 1 OR p.r_estado < 0.5 THEN 'P' ELSE 'N' END
           WHEN p.estado_romaneio = 'X' THEN
               CASE WHEN p.k = 1 AND p.n_pedidos > 1 THEN 'S'
                    WHEN p.k = 1 THEN 'P'
                    WHEN p.k = p.n_pedidos THEN CASE WHEN p.r_estado < 0.5 THEN 'P' ELSE 'N' END
                    WHEN p.r_estado < 0.35 THEN 'S'
                    WHEN p.r_estado < 0.7 THEN 'P'
                    ELSE 'N' END
           ELSE 'S'
       END AS estado,
       1 + floor(p.r_itens * 8)::int AS n_itens,
       (SELECT c.sequencial_categoria_pedido FROM vol_categoria c
         WHERE c.n = 1 + floor(p.r_cat * :n_categoria)::int) AS categoria,
       (SELECT c.gerar_nota_remessa FROM vol_categoria c
         WHERE c.n = 1 + floor(p.r_cat * :n_categoria)::int) AS gerar_nota_remessa
  FROM vol_ped_sorteio p;

INSERT INTO zarlo_ven.pedido
    (sequencial_pedido, numero_pedido, sequencial_romaneio, codigo_empresa, codigo_cliente,
     codigo_cliente_remessa, codigo_representante, sequencial_categoria_pedido, situacao, expedido,
     situacao_sintegra, situacao_sefaz_expedicao, situacao_sefaz_remessa, data_faturamento,
     data_chegada, reentrega, local_expedicao, ordem_carregamento, observacao, fechado)
SELECT p.id, p.id::text, p.romaneio, 1,
       (SELECT c.codigo_cliente FROM vol_cliente c WHERE c.n = 1 + floor(p.r_cliente * :n_cliente)::int),
       CASE WHEN p.gerar_nota_remessa = 1 THEN
           (SELECT c.codigo_cliente FROM vol_cliente c WHERE c.n = 1 + floor(p.r_remessa * :n_cliente)::int) END,
       (SELECT v.codigo_representante FROM vol_representante v WHERE v.n = 1 + floor(p.r_rep * :n_representante)::int),
       p.categoria,
       CASE WHEN p.estado = 'C' THEN 'C'
            WHEN p.tem_revisao AND p.k = 1 THEN 'E'
            WHEN p.estado_romaneio = 'F' AND p.estado = 'S' THEN 'F'
            ELSE 'A' END,
       CASE WHEN p.estado = 'S' THEN 1 ELSE 0 END,
       NULL,
       CASE WHEN p.estado IN ('S', 'P') THEN 'H' END,
       CASE WHEN p.estado IN ('S', 'P') AND p.gerar_nota_remessa = 1 THEN 'H' END,
       CASE WHEN p.estado_romaneio = 'F' AND p.estado = 'S' THEN p.data END,
       p.data + 1, 0, 'L', p.k, NULL, 1
  FROM vol_pedido p;


-- ---------------------------------------------------------------------------
-- Items
-- ---------------------------------------------------------------------------

CREATE TEMP TABLE vol_item_sorteio ON COMMIT DROP AS
SELECT p.id * 10 + j AS id, p.id AS pedido, j, p.estado AS estado_pedido, p.data,
       random() AS r_produto, random() AS r_lotes, random() AS r_qtd, random() AS r_parcial
  FROM (SELECT * FROM vol_pedido ORDER BY id) p
 CROSS JOIN LATERAL generate_series(1, p.n_itens) j;

-- Labels kept per item: a shipped item has 0-2 of its boxes on record, the
-- item that started a partly shipped order 1-2.
CREATE TEMP TABLE vol_item ON COMMIT DROP AS
SELECT i.*, pr.sequencial_produto, pr.unidade, pr.peso_liquido, pr.tara, pr.dias_validade,
       a.codigo_almoxarifado,
       CASE WHEN i.estado_pedido = 'S' THEN 1
            WHEN i.estado_pedido = 'P' AND i.j > 1 AND i.r_parcial < 0.4 THEN 1
            ELSE 0 END AS expedido,
       CASE WHEN i.estado_pedido = 'S' OR (i.estado_pedido = 'P' AND i.j > 1 AND i.r_parcial < 0.4) THEN
                CASE WHEN i.r_lotes < 0.6 THEN 0 WHEN i.r_lotes < 0.9 THEN 1 ELSE 2 END
            WHEN i.estado_pedido = 'P' AND i.j = 1 THEN 1 + floor(i.r_lotes * 2)::int
            WHEN i.estado_pedido = 'P' AND i.r_lotes < 0.3 THEN 1
            ELSE 0 END AS lotes
  FROM vol_item_sorteio i
  JOIN vol_produto pr ON pr.n = 1 + floor(i.r_produto * :n_produto)::int
  JOIN vol_almoxarifado a ON a.n = pr.n;

-- ---------------------------------------------------------------------------
-- Shipped labels and their boxes; boxes in stock
-- ---------------------------------------------------------------------------

CREATE TEMP TABLE vol_lote ON COMMIT DROP AS
SELECT 1000000 + row_number() OVER (ORDER BY i.id, s) AS id,
       i.id AS item, s, i.sequencial_produto, i.peso_liquido, i.tara, i.dias_validade,
       i.codigo_almoxarifado, i.data, i.unidade
  FROM vol_item i
 CROSS JOIN LATERAL generate_series(1, i.lotes) s
 WHERE i.lotes > 0;

CREATE TEMP TABLE vol_caixa ON COMMIT DROP AS
SELECT l.*,
       '5' || lpad((l.id - 1000000)::text, 7, '0') || '001' AS numero_caixa,
       round(l.peso_liquido * (0.92 + random()::numeric * 0.16), 3) AS peso,
       l.data - (1 + floor(random() * 5))::int AS data_producao
  FROM (SELECT * FROM vol_lote ORDER BY id) l;

-- The items, with the totals their labels give: pieces for unit items, kg
-- for weight items, and the weight shipped.
INSERT INTO zarlo_ven.item_pedido
    (sequencial_item_pedido, sequencial_pedido, sequencial_produto, expedido, quantidade,
     quantidade_original, quantidade_corte, quantidade_faturar, quantidade_expedido, quantidade_peso,
     tipo_unidade_medida, preco_unitario, desativar_contrato, permite_carregar_producao_dia)
SELECT i.id, i.pedido, i.sequencial_produto, i.expedido, q.quantidade,
       q.quantidade, 0, q.quantidade,
       CASE WHEN i.unidade = 'P' THEN COALESCE(t.peso, 0) ELSE COALESCE(t.quantidade, 0) END,
       COALESCE(t.peso, 0),
       i.unidade, round((15 + i.r_qtd * 60)::numeric, 1) + 0.09, 0, 0
  FROM vol_item i
 CROSS JOIN LATERAL (SELECT CASE WHEN i.unidade = 'P' THEN 200 + floor(i.r_qtd * 1800)
                                 ELSE 2 + floor(i.r_qtd * 30) END::numeric AS quantidade) q
  LEFT JOIN (SELECT item, count(*) AS quantidade, sum(peso) AS peso
               FROM vol_caixa GROUP BY item) t ON t.item = i.id;

INSERT INTO zarlo_ven.item_pedido_lote
    (id_item_pedido_lote, sequencial_item_pedido, id_lote, peso, numero_caixa, data_producao,
     sequencial_produto, quantidade, data_movimentacao, codigo_almoxarifado, importado,
     nome_terminal, tara, usuario_criacao)
SELECT c.id, c.item, c.numero_caixa, c.peso, c.numero_caixa, c.data_producao,
       c.sequencial_produto, 1,
       LEAST(c.data + time '07:00' + (c.id % 600) * interval '1 minute', LOCALTIMESTAMP(0)),
       c.codigo_almoxarifado, 0, 'DOCA0' || (1 + c.id % 3)::text, c.tara, 'EXPEDIDOR'
  FROM vol_caixa c;

-- Boxes in stock, produced over the last 30 days and not shipped yet: enough
-- for the box lookups to run on more than a million boxes in all
-- (psql -v n_estoque=N sets another number).
\if :{?n_estoque}
\else
\set n_estoque 640000
\endif
INSERT INTO vol_caixa (id, item, s, sequencial_produto, peso_liquido, tara, dias_validade,
                       codigo_almoxarifado, data, unidade, numero_caixa, peso, data_producao)
SELECT x.id, NULL, 0, pr.sequencial_produto, pr.peso_liquido, pr.tara, pr.dias_validade,
       a.codigo_almoxarifado, x.data, pr.unidade,
       '5' || lpad((x.id - 1000000)::text, 7, '0') || '001',
       round(pr.peso_liquido * (0.92 + x.r_peso::numeric * 0.16), 3), x.data
  FROM (SELECT m.maximo + g AS id, current_date - floor(random() * 30)::int AS data,
               random() AS r_produto, random() AS r_peso
          FROM (SELECT COALESCE(max(id), 1000000) AS maximo FROM vol_caixa) m
         CROSS JOIN generate_series(1, :n_estoque) g) x
  JOIN vol_produto pr ON pr.n = 1 + floor(x.r_produto * :n_produto)::int
  JOIN vol_almoxarifado a ON a.n = pr.n;

INSERT INTO zarlo_pcp.lote_entrada
    (id_lote_entrada, numero_caixa, sequencial_produto, peso, peso_expedido, peso_base_quebra,
     tara_total, tara_embalagem, tara_caixa, quantidade, data_producao, data_impressa, data_validade,
     data_abate, data_etiqueta, codigo_almoxarifado, cancelado, bloqueado, liberado, expedido,
     id_item_pedido_lote, codigo_sif, origem, reimpressao, producao, reprocessamento, quarteio,
     expedicao, nome_terminal)
SELECT c.id, c.numero_caixa, c.sequencial_produto, c.peso,
       CASE WHEN c.item IS NOT NULL THEN c.peso END, c.peso,
       c.tara, c.tara, 0, 1, c.data_producao, c.data_producao, c.data_producao + c.dias_validade,
       c.data_producao - 1, c.data_producao + time '13:00' + (c.id % 300) * interval '1 minute',
       c.codigo_almoxarifado, 0,
       CASE WHEN c.item IS NULL AND c.id % 97 = 0 THEN 1 ELSE 0 END, 1,
       CASE WHEN c.item IS NOT NULL THEN 1 ELSE 0 END,
       CASE WHEN c.item IS NOT NULL THEN c.id END,
       '3125', CASE WHEN c.unidade = 'P' THEN 'T' ELSE 'P' END, 0, 1, 0, 0,
       0, CASE WHEN c.unidade = 'P' THEN 'TENDAL01' ELSE 'EMBALAGEM01' END
  FROM vol_caixa c;

-- ---------------------------------------------------------------------------
-- Shipping records of the manifests that were started
-- ---------------------------------------------------------------------------

INSERT INTO zarlo_ven.romaneio_log
    (sequencial_romaneio, data_inicio, usuario_inicio, data_termino, usuario_termino)
SELECT r.id,
       LEAST(r.data + time '06:30' + r.r_hora * interval '2 hours', LOCALTIMESTAMP(0)), 'EXPEDIDOR',
       CASE WHEN r.estado IN ('C', 'F') THEN
           LEAST(r.data + time '11:00' + r.r_hora * interval '4 hours', LOCALTIMESTAMP(0)) END,
       CASE WHEN r.estado IN ('C', 'F') THEN 'EXPEDIDOR' END
  FROM vol_romaneio r
 WHERE r.estado IN ('L', 'X', 'C', 'F');


-- ---------------------------------------------------------------------------
-- Sequences past the generated keys
-- ---------------------------------------------------------------------------

DO $$
BEGIN
    PERFORM setval('zarlo_ven.sq_item_pedido_lote',
                   GREATEST((SELECT max(id_item_pedido_lote) FROM zarlo_ven.item_pedido_lote), 1));
    PERFORM setval('zarlo_pcp.sq_lote_entrada',
                   GREATEST((SELECT max(id_lote_entrada) FROM zarlo_pcp.lote_entrada), 1));
    PERFORM setval('zarlo_pcp.sq_numero_caixa',
                   GREATEST((SELECT max(left(numero_caixa, 8)::bigint) FROM zarlo_pcp.lote_entrada
                              WHERE numero_caixa ~ '^[0-9]{8}'), 1));
    PERFORM setval('zarlo_ven.sq_log_permissao_carga_exp',
                   GREATEST((SELECT max(id_log_permissao_carga_exp) FROM zarlo_ven.log_permissao_carga_exp), 1));
END
$$;

-- Every foreign key of the tables filled here still holds.
DO $$
DECLARE
    fk record;
    sql text;
    bad boolean;
BEGIN
    FOR fk IN
        SELECT c.conname, c.conrelid::regclass AS filho, c.confrelid::regclass AS pai,
               (SELECT string_agg(format('f.%I IS NOT NULL', a.attname), ' AND ')
                  FROM unnest(c.conkey) k JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = k) AS preenchido,
               (SELECT string_agg(format('p.%I = f.%I', pa.attname, fa.attname), ' AND ')
                  FROM unnest(c.conkey, c.confkey) AS k(f, p)
                  JOIN pg_attribute fa ON fa.attrelid = c.conrelid AND fa.attnum = k.f
                  JOIN pg_attribute pa ON pa.attrelid = c.confrelid AND pa.attnum = k.p) AS igual
          FROM pg_constraint c
         WHERE c.contype = 'f'
           AND c.conrelid IN ('zarlo_ven.romaneio'::regclass, 'zarlo_ven.pedido'::regclass,
                              'zarlo_ven.item_pedido'::regclass, 'zarlo_ven.item_pedido_lote'::regclass,
                              'zarlo_ven.log_permissao_carga_exp'::regclass, 'zarlo_pcp.lote_entrada'::regclass,
                              'zarlo_pec.pesagem'::regclass, 'zarlo_pec.pesagem_item'::regclass)
    LOOP
        sql := format('SELECT EXISTS (SELECT 1 FROM %s f WHERE %s AND NOT EXISTS (SELECT 1 FROM %s p WHERE %s))',
                      fk.filho, fk.preenchido, fk.pai, fk.igual);
        EXECUTE sql INTO bad;
        IF bad THEN
            RAISE EXCEPTION 'generate_volume: foreign key % of % broken', fk.conname, fk.filho;
        END IF;
    END LOOP;
END
$$;

COMMIT;

ANALYZE zarlo_ven.romaneio;
ANALYZE zarlo_ven.pedido;
ANALYZE zarlo_ven.item_pedido;
ANALYZE zarlo_ven.item_pedido_lote;
ANALYZE zarlo_ven.log_permissao_carga_exp;
ANALYZE zarlo_ven.romaneio_log;
ANALYZE zarlo_pcp.lote_entrada;
ANALYZE zarlo_pec.pesagem;
ANALYZE zarlo_pec.pesagem_item;

-- What was generated.
SELECT (SELECT count(*) FROM zarlo_ven.romaneio WHERE sequencial_romaneio >= 1000000)       AS romaneios,
       (SELECT count(*) FROM zarlo_ven.pedido WHERE sequencial_pedido >= 10000000)           AS pedidos,
       (SELECT count(*) FROM zarlo_ven.item_pedido WHERE sequencial_item_pedido >= 100000000) AS itens,
       (SELECT count(*) FROM zarlo_ven.item_pedido_lote WHERE id_item_pedido_lote >= 1000000) AS etiquetas_expedidas,
       (SELECT count(*) FROM zarlo_pcp.lote_entrada WHERE id_lote_entrada >= 1000000)        AS caixas,
       (SELECT count(*) FROM zarlo_pec.pesagem WHERE id_pesagem >= 1000000)                  AS pesagens;
