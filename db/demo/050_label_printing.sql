-- Demo plant, fifth part: the labels the dock prints and where they go.
--
-- Layout 70 is the label of a weighed unit (a hanging quarter or carcass
-- weighed at the dock): a record-and-field layout whose literal fields are
-- Zebra commands (203 dpi, 4 x 3 inches, Windows code page: ^CI27) around
-- the values of the weighing's data query (the built-in query: the company
-- keeps no SQL_CARNE_COM_OSSO). Its barcode carries the unit's label number,
-- 8 digits and the plant code, like the plant's box labels. The materials of
-- the hanging-meat products use it.
--
-- Layout 71 is the hook-rack label: its own data query counts and weighs the
-- boxes hung on the rack (ID_GANCHEIRA) and prints the rack's "G" code.
--
-- The weighing hands the box reading the data query's long barcode (number,
-- plant, weight in grams, "3", production date YYMMDD, "00": 27 characters,
-- the demo products keep no barcode of their own); barcode layout 3 reads its
-- box number.
--
-- Graphics package 1 holds the inspection stamp the client labels may
-- recall (~DG); layout 60 needs it.
--
-- The demo station prints on the port "ZEBRA-DOCA"; tools/run.sh maps that
-- name to a capture file under .run/ (tools/render-labels.sh draws what was
-- printed there).
--
-- Numbers used here: layouts 70-71, their records 7001-7015 and 7101-7106,
-- fields 700001-... and 710001-...; barcode layout 3; GRF package 1, files
-- 1-2.
--
-- Loaded after 040_labels.sql.

\set ON_ERROR_STOP on

BEGIN;

CREATE TEMP TABLE demo_campo (
    layout int, registro int, ordem int, tipo text, formato text, tamanho int, conteudo text
) ON COMMIT DROP;

-- Literal fields are as wide as their text; values as wide as they may get.
INSERT INTO demo_campo VALUES
    (70,  1, 1, 'L', NULL, NULL, '^XA^CI27^PW812^LL609^LH0,0'),
    (70,  2, 1, 'L', NULL, NULL, '^FO30,20^A0N,28,28^FD'),
    (70,  2, 2, 'V', NULL, 50,   'RAZAO_SOCIAL_EMPRESA'),
    (70,  2, 3, 'L', NULL, NULL, '^FS'),
    (70,  3, 1, 'L', NULL, NULL, '^FO30,55^A0N,22,22^FDSIF '),
    (70,  3, 2, 'V', NULL, 4,    'SIF'),
    (70,  3, 3, 'L', NULL, NULL, ' - CNPJ '),
    (70,  3, 4, 'V', NULL, 18,   'CNPJ_EMPRESA'),
    (70,  3, 5, 'L', NULL, NULL, '^FS'),
    (70,  4, 1, 'L', NULL, NULL, '^FO30,95^A0N,40,40^FD'),
    (70,  4, 2, 'V', NULL, 36,   'DESCRICAO'),
    (70,  4, 3, 'L', NULL, NULL, '^FS'),
    (70,  5, 1, 'L', NULL, NULL, '^FO30,145^A0N,24,24^FDProduto '),
    (70,  5, 2, 'V', NULL, 6,    'CODIGO_PRODUTO'),
    (70,  5, 3, 'L', NULL, NULL, ' - '),
    (70,  5, 4, 'V', NULL, 5,    'CAMPO_SEXO'),
    (70,  5, 5, 'L', NULL, NULL, '^FS'),
    (70,  6, 1, 'L', NULL, NULL, '^FO30,188^A0N,36,36^FDPeso Líquido (kg): '),
    (70,  6, 2, 'V', 'FM9G990D000', 9, 'PESO'),
    (70,  6, 3, 'L', NULL, NULL, '^FS'),
    (70,  7, 1, 'L', NULL, NULL, '^FO30,238^A0N,24,24^FDPeso Bruto (kg): '),
    (70,  7, 2, 'V', 'FM9G990D0', 7, 'PESO_BRUTO'),
    (70,  7, 3, 'L', NULL, NULL, '^FS'),
    (70,  8, 1, 'L', NULL, NULL, '^FO430,238^A0N,24,24^FDTara (kg): '),
    (70,  8, 2, 'V', 'FM990D000', 7, 'TARA_TOTAL'),
    (70,  8, 3, 'L', NULL, NULL, '^FS'),
    (70,  9, 1, 'L', NULL, NULL, '^FO30,276^A0N,24,24^FDProdução: '),
    (70,  9, 2, 'V', 'DD/MM/YYYY', 10, 'DATA_PRODUCAO'),
    (70,  9, 3, 'L', NULL, NULL, '^FS'),
    (70, 10, 1, 'L', NULL, NULL, '^FO430,276^A0N,24,24^FDValidade: '),
    (70, 10, 2, 'V', 'DD/MM/YYYY', 10, 'DATA_VALIDADE'),
    (70, 10, 3, 'L', NULL, NULL, '^FS'),
    (70, 11, 1, 'L', NULL, NULL, '^FO30,314^A0N,24,24^FDLote: '),
    (70, 11, 2, 'V', 'FM00000', 5, 'NUMERO_LOTE'),
    (70, 11, 3, 'L', NULL, NULL, '^FS'),
    (70, 12, 1, 'L', NULL, NULL, '^FO430,314^A0N,24,24^FDEtiqueta: '),
    (70, 12, 2, 'V', NULL, 11,   'NUMERO_ETIQUETA'),
    (70, 12, 3, 'L', NULL, NULL, '^FS'),
    (70, 13, 1, 'L', NULL, NULL, '^FO150,355^BY3^BCN,150,Y,N,N^FD'),
    (70, 13, 2, 'V', NULL, 11,   'NUMERO_ETIQUETA'),
    (70, 13, 3, 'L', NULL, NULL, '^FS'),
    (70, 14, 1, 'L', NULL, NULL, '^FO30,565^A0N,20,20^FDMantenha resfriado entre 0 °C e 7 °C^FS'),
    (70, 15, 1, 'L', NULL, NULL, '^PQ1^XZ'),

    (71,  1, 1, 'L', NULL, NULL, '^XA^CI27^PW812^LL406^LH0,0'),
    (71,  2, 1, 'L', NULL, NULL, '^FO30,25^A0N,40,40^FDGANCHEIRA '),
    (71,  2, 2, 'V', 'FM000000', 6, 'ID_GANCHEIRA'),
    (71,  2, 3, 'L', NULL, NULL, '^FS'),
    (71,  3, 1, 'L', NULL, NULL, '^FO30,80^A0N,30,30^FD'),
    (71,  3, 2, 'V', NULL, 40,   'DESCRICAO'),
    (71,  3, 3, 'L', NULL, NULL, '^FS'),
    (71,  4, 1, 'L', NULL, NULL, '^FO30,125^A0N,26,26^FDPeças: '),
    (71,  4, 2, 'V', 'FM990', 3, 'PECAS'),
    (71,  4, 3, 'L', NULL, NULL, '   Peso (kg): '),
    (71,  4, 4, 'V', 'FM9G990D000', 9, 'PESO'),
    (71,  4, 5, 'L', NULL, NULL, '^FS'),
    (71,  5, 1, 'L', NULL, NULL, '^FO150,180^BY3^BCN,150,Y,N,N^FD'),
    (71,  5, 2, 'V', NULL, 10,   'CODIGO_GANCHEIRA'),
    (71,  5, 3, 'L', NULL, NULL, '^FS'),
    (71,  6, 1, 'L', NULL, NULL, '^XZ');

INSERT INTO zarlo_ven.layout_exp
    (id_layout_exp, descricao, prefixo, extensao, tipo, ativo, sql, novo_layout,
     layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi, id_idioma, data_utilizacao)
VALUES
    (70, 'ETIQUETA PESAGEM - TENDAL (ZEBRA 203 DPI)', 'ETQ', 'TXT', 'ETQ', 1, NULL, 0,
     NULL, NULL, NULL, NULL, NULL),
    (71, 'ETIQUETA GANCHEIRA (ZEBRA 203 DPI)', 'GAN', 'TXT', 'ETQ', 1,
'SELECT CAST(:ID_GANCHEIRA AS bigint) AS id_gancheira,
       ''G'' || CAST(:ID_GANCHEIRA AS bigint) AS codigo_gancheira,
       COALESCE(min(p.descricao), ''GANCHEIRA VAZIA'') AS descricao,
       count(l.id_lote_entrada) AS pecas,
       COALESCE(sum(l.peso), 0) AS peso
  FROM zarlo_pcp.lote_entrada l
  JOIN zarlo_ven.produto p ON p.sequencial_produto = l.sequencial_produto
 WHERE l.id_gancheira = CAST(:ID_GANCHEIRA AS bigint)
   AND COALESCE(l.cancelado, 0) = 0', 0,
     NULL, NULL, NULL, NULL, NULL);

INSERT INTO zarlo_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem)
SELECT DISTINCT layout * 100 + registro, layout, registro FROM demo_campo;

INSERT INTO zarlo_ven.layout_exp_campo
    (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome)
SELECT layout * 10000 + registro * 100 + ordem, layout * 100 + registro, ordem,
       CASE tipo WHEN 'V' THEN 'V' ELSE 'L' END, formato,
       COALESCE(tamanho, length(conteudo)), conteudo,
       CASE tipo WHEN 'V' THEN conteudo ELSE 'TEXTO' END
  FROM demo_campo;

-- The hanging-meat products (carcasses, quarters, the capote and its short
-- ribs) are weighed at the dock and get the weighing label.
UPDATE zarlo_mat.material m
   SET id_layout_exp = 70
  FROM zarlo_ven.produto p
 WHERE p.codigo_material = m.codigo_material
   AND p.sequencial_linha = 2;

-- The hook-rack label of the plant.
UPDATE zarlo_pcp.parametros SET layout_gancheira = 71 WHERE codigo_empresa = 1;

-- The weighing's long barcode: the box number is its first 11 characters.
INSERT INTO zarlo_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave) VALUES (3, 27);
INSERT INTO zarlo_pcp.item_parametro_codigo_barras
    (id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos) VALUES
    (3, 'NUMERO_CAIXA', 1, 11);

-- The demo station's label printer, by the name the workstation's printer
-- map knows.
UPDATE zarlo_pcp.parametro_balanca
   SET porta_impressora_1 = 'ZEBRA-DOCA'
 WHERE porta_impressora_1 = '/tmp/expedicao-etiquetas.prn';

-- The inspection stamp (a 32 x 32 dots graphic) and a format that recalls it.
INSERT INTO zarlo_pcp.pacote_grf (id_pacote_grf, descricao) VALUES
    (1, 'CARIMBOS DE INSPEÇÃO (SIF)');
INSERT INTO zarlo_pcp.arquivos_grf (id_arquivos_grf, id_pacote_grf, nome_arquivo, arquivo)
SELECT 1, 1, 'SIF.GRF',
       '~DGR:SIF.GRF,128,4,' ||
       (SELECT string_agg(CASE WHEN r IN (0, 1, 30, 31) THEN 'FFFFFFFF' ELSE 'C0000003' END, '' ORDER BY r)
          FROM generate_series(0, 31) r)
UNION ALL
SELECT 2, 1, 'SIF-TESTE.ZPL', '^XA^FO50,50^XGR:SIF.GRF,2,2^FS^XZ';
INSERT INTO zarlo_ven.layout_exp_grf (id_layout_exp, id_pacote_grf) VALUES (60, 1);

COMMIT;
