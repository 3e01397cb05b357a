-- Demo plant, fourth part: what the dock needs to read labels.
--
-- Barcode layouts: the plant's own box label is its 11-character box number
-- (8 digits and the plant code "001"), as the labels of 020 and 030 are
-- numbered; a supplier's label of 30 characters carries the product's EAN,
-- the supplier's plant, the net weight, the production date (YYMMDD), the
-- number of decimals of the weight and the pieces.
--
-- Boxes in stock for the orders of manifests 7001 (today, pending) and 7002
-- (in process), so that a clerk can read them at the dock: 12 boxes of each
-- cut those orders ask for, produced two days ago in the cold store of
-- company 1. Manifest 7002 has its truck weighed and reads at once; 7001
-- asks for the weighing when its shipping starts. Box numbers run from
-- 00030001001 (ids 3001-3132); the first box of each cut:
--   1001 picanha 00030001001   1002 contrafilé 00030013001
--   1003 alcatra 00030025001   1004 fraldinha  00030037001
--   1007 patinho 00030049001   1008 acém       00030061001
--   1009 músculo 00030073001   1012 fígado     00030085001
--   1005 coxão mole 00030097001  1021 charque  00030109001
--   1006 coxão duro 00030121001
--
-- Loaded after 030_detail.sql; dates relative to the day of the load.

\set ON_ERROR_STOP on

BEGIN;

INSERT INTO zarlo_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave) VALUES
    (1, 11),
    (2, 30);

INSERT INTO zarlo_pcp.item_parametro_codigo_barras
    (id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos) VALUES
    (1, 'NUMERO_CAIXA', 1, 11),
    (2, 'EAN13', 1, 13),
    (2, 'CODIGO_FABRICA', 14, 3),
    (2, 'PESO_LIQUIDO', 17, 6),
    (2, 'DATA_PRODUCAO', 23, 6),
    (2, 'NUMERO_DECIMAIS', 29, 1),
    (2, 'QUANTIDADE', 30, 1);

-- The box number on the labels already holds the plant code.
INSERT INTO zarlo_pcp.parametro_numero_etiqueta (codigo_empresa, formato_numero_caixa, imprime_empresa) VALUES
    (1, '00000000', 0),
    (2, '00000000', 0);

-- EANs of the cuts a supplier may deliver.
INSERT INTO zarlo_ven.produto_ean (sequencial_produto, codigo_ean, codigo_empresa) VALUES
    (1001, '7891234500017', 1),
    (1002, '7891234500024', 1),
    (1008, '7891234500086', 1);

CREATE TEMP TABLE demo_estoque ON COMMIT DROP AS
SELECT 3000 + row_number() OVER (ORDER BY c.ordem, s) AS id, c.produto, s
  FROM (VALUES (1, 1001), (2, 1002), (3, 1003), (4, 1004), (5, 1007),
               (6, 1008), (7, 1009), (8, 1012), (9, 1005), (10, 1021), (11, 1006)) c(ordem, produto)
 CROSS JOIN generate_series(1, 12) s;

INSERT INTO zarlo_pcp.lote_entrada
    (id_lote_entrada, numero_caixa, sequencial_produto, peso, peso_expedido, peso_base_quebra,
     tara_total, tara_embalagem, tara_caixa, quantidade, data_producao, data_impressa, data_validade,
     data_abate, data_etiqueta, codigo_almoxarifado, id_endereco_almoxarifado, cancelado, bloqueado,
     liberado, expedido, codigo_sif, origem, reimpressao, producao, reprocessamento, quarteio,
     expedicao, nome_terminal)
SELECT e.id, lpad((27000 + e.id)::text, 8, '0') || '001', e.produto,
       round(p.peso_liquido * (0.96 + (e.s % 5) / 50.0), 3), NULL, round(p.peso_liquido * (0.96 + (e.s % 5) / 50.0), 3),
       p.peso_bruto - p.peso_liquido, p.peso_bruto - p.peso_liquido, 0, 1,
       current_date - 2, current_date - 2, current_date - 2 + p.dias_validade,
       current_date - 3, current_date - 2 + time '13:00' + e.s * interval '2 minutes',
       10, CASE WHEN e.produto IN (1008, 1009, 1012) THEN 103 ELSE 101 END, 0, 0,
       1, 0, '3125', 'P', 0, 1, 0, 0,
       0, 'EMBALAGEM01'
  FROM demo_estoque e
  JOIN zarlo_ven.produto p ON p.sequencial_produto = e.produto;

DO $$
BEGIN
    PERFORM setval('zarlo_pcp.sq_lote_entrada', (SELECT max(id_lote_entrada) FROM zarlo_pcp.lote_entrada));
    PERFORM setval('zarlo_pcp.sq_numero_caixa',
                   (SELECT max(left(numero_caixa, 8)::bigint) FROM zarlo_pcp.lote_entrada
                     WHERE numero_caixa ~ '^[0-9]{8}'));
END
$$;

COMMIT;
