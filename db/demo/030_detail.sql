-- Demo plant, third part: what the shipping detail screen shows on the dock.
-- More orders on the manifests 7001 (pending) and 7002 (in process), with
-- cuts in boxes counted by unit and hanging meat and kits sold by weight; a
-- kit of boxes with a nested kit, a capote (half carcass shipped as its three
-- quarters), substitute products, export items with their destination and
-- sales order, clients with and without a client-label layout, shipped labels
-- with their boxes, releases in the item log, the warehouse addresses, the
-- production lines of the hanging-meat weighing with their users and the lot
-- parameters; sales parameters that 010 left empty are filled in.
--
-- Loaded after 020_manifests.sql; every date is relative to the day of the
-- load, as there. Nothing of 010/020 is renumbered or removed; the statuses
-- the manifest list shows stay as 020 describes them.
--
-- Numbers used here (010 and 020 keep theirs):
--   entities and clients 1013-1016; material groups 105-106; line 4;
--   materials and products 1013-1021; client-label layouts 60-62;
--   slaughter destinations 1-3; sales orders 8001-8002; chambers 1-4,
--   warehouse addresses 101-103, 111-112, 201; production lines 1-5;
--   lot parameters 1-6; orders 700104-700106 and 700203-700204 with their
--   items (order * 100 + n); shipped labels and boxes 1001-1099 (box numbers
--   000 + (10000 + id) + company, as in 020); item log rows 1-4.
--
-- Manifest 7001 (today, pending: no label yet). Loading order in brackets.
--   700101-700103 (1-3) as in 020
--   700104 (4) Hiper Paulistano, client label layout 62: quarters by weight,
--          jerky by weight (standard-weight boxes, no weight band), topside
--          in boxes with part of the order cut
--   700105 (5) Churrascaria Brasa Viva, no client layout: 5 barbecue kits
--          (composition item, by unit), 2 capotes by unit, aged rump caps,
--          rump tails by weight
--   700106 (6) Exportadora Atlântico Sul, export category: taxpayer status
--          'B' (red on the screen, still listed); export striploin for the
--          EU quota (sales order 8001), frozen cuts for China (8002)
-- Manifest 7002 (yesterday, in process: labels, no order complete).
--   700201-700202 (1-2) as in 020
--   700203 (3) Rede Paranaense, client label layout 61: hindquarters shipped
--          (closed, green), striploin closed with one box released above the
--          order and one export-grade substitute box (maroon while the release
--          lasts), flank steak closed with a release, one capote and a
--          hindquarter of the next (blue), liver not started
--   700204 (4) Churrascaria Rodeio, no client layout: barbecue kits by weight
--          with the rump caps complete (two of them aged boxes, a substitute),
--          part of the striploins and one grill kit; rump tails not started

SET client_encoding = 'UTF8';

BEGIN;


-- ---------------------------------------------------------------------------
-- Every demo item is read at the dock: the screen lists only the items of
-- shipping mode 'L' (020 left the mode empty).
-- ---------------------------------------------------------------------------

UPDATE zarlo_ven.item_pedido SET modo_embarque = 'L' WHERE modo_embarque IS NULL;


-- ---------------------------------------------------------------------------
-- Warehouse addresses and the production lines of the weighing
-- ---------------------------------------------------------------------------

INSERT INTO zarlo_mat.camara (id_camara, descricao) VALUES
    (1, 'CÂMARA 01 - RESFRIADOS'),
    (2, 'CÂMARA 02 - CONGELADOS'),
    (3, 'CÂMARA 03 - TENDAL'),
    (4, 'CÂMARA 01 - ESTOCAGEM');

INSERT INTO zarlo_mat.endereco_almoxarifado (id_endereco_almoxarifado, codigo_almoxarifado, descricao, id_camara) VALUES
    (101, 10, 'RUA A - PORTA-PALETE 01', 1),
    (102, 10, 'RUA B - PORTA-PALETE 02', 1),
    (103, 10, 'RUA C - CONGELADOS',      2),
    (111, 11, 'TRILHO 01',               3),
    (112, 11, 'TRILHO 02',               3),
    (201, 20, 'RUA A - PORTA-PALETE 01', 4);

-- Lines of process 'T' (hanging meat) are the ones the weighing offers; the
-- boning-room line ('D') and the inactive line are left out of the selector.
-- The plant code is the one printed in label numbers (the company's, "001").
INSERT INTO zarlo_pcp.linha_producao
    (id_linha_producao, descricao, codigo_fabrica, codigo_almoxarifado_producao,
     id_endereco_almoxarifado, ativa, tipo_processo, codigo_empresa, padrao)
VALUES
    (1, 'TENDAL 01 - EXPEDIÇÃO DE CARCAÇAS', 1, 11, 111, 1, 'T', 1, 1),
    (2, 'TENDAL 02 - QUARTEIO',              1, 11, 112, 1, 'T', 1, 0),
    (3, 'DESOSSA - EMBALAGEM SECUNDÁRIA',    1, 10, 101, 1, 'D', 1, 0),
    (4, 'TENDAL 03 - DESATIVADO',            1, 11, 112, 0, 'T', 1, 0),
    (5, 'TENDAL - EXPEDIÇÃO',                2, 20, 201, 1, 'T', 2, 1);

-- The shipping clerk weighs on the two active hanging-meat lines of the plant
-- and on the second company's; the supervisor on every line; the query user
-- on none (the scale mode tells them so).
INSERT INTO zarlo_pcp.usuario_linha_producao (id_linha_producao, usuario) VALUES
    (1, 'EXPEDIDOR'), (2, 'EXPEDIDOR'), (5, 'EXPEDIDOR'),
    (1, 'SUPERVISOR'), (2, 'SUPERVISOR'), (3, 'SUPERVISOR'), (4, 'SUPERVISOR'), (5, 'SUPERVISOR');

-- Lot parameters. The weighing's lot search lists the hanging-meat ('T')
-- production ('PR') lots of the company: 101, 102 and the leftover lot 109 of
-- the plant; the boning-room lot and the transfer lot are not offered.
INSERT INTO zarlo_pcp.parametro_lote
    (id_parametro_lote, numero_lote, descricao, origem, operacao, codigo_empresa,
     sobra_producao, permiti_expedir_sobra)
VALUES
    (1, 101, 'ABATE DO DIA - CARCAÇAS TENDAL',        'T', 'PR', 1, 0, 0),
    (2, 102, 'CARCAÇAS RESFRIADAS 24H - TENDAL',      'T', 'PR', 1, 0, 0),
    (3, 109, 'SOBRA DE PRODUÇÃO - TENDAL',            'T', 'PR', 1, 1, 1),
    (4, 201, 'DESOSSA - CORTES RESFRIADOS',           'C', 'PR', 1, 0, 0),
    (5, 110, 'TRANSFERÊNCIA ENTRE CÂMARAS - TENDAL',  'T', 'TR', 1, 0, 0),
    (6, 101, 'ABATE DO DIA - CARCAÇAS TENDAL',        'T', 'PR', 2, 0, 0);


-- ---------------------------------------------------------------------------
-- Markets and sales orders of export items
-- ---------------------------------------------------------------------------

INSERT INTO zarlo_pec.destino_abate
    (id_destino_abate, sigla, descricao, ph, minimo_ph, limite_ph, minimo_ph_maturado,
     limite_ph_maturado, modelo_rastreabilidade, tempo_maturacao, qtde_tempo_maturacao,
     exigencia_cronologia, mes_minino_cronologia, mes_maximo_cronologia, classificado_abate,
     exige_classificacao_chile)
VALUES
    (1, 'UE',  'UNIÃO EUROPEIA', 1, 5.50, 5.99, 5.50, 6.10, 1, 1, 24, 1, 0, 30, 1, 0),
    (2, 'CHN', 'CHINA',          1, 5.50, 6.20, NULL, NULL, 2, 0, NULL, 1, 0, 30, 0, 0),
    (3, 'CHL', 'CHILE',          1, 5.50, 5.80, NULL, NULL, 2, 0, NULL, 0, NULL, NULL, 1, 1);

INSERT INTO zarlo_ven.ordem_venda (id_ordem_venda, id_destino_abate, descricao) VALUES
    (8001, 1, 'OV 8001 - UNIÃO EUROPEIA - COTA HILTON'),
    (8002, 2, 'OV 8002 - CHINA - CORTES CONGELADOS');

-- Export tolerance of container items: 30 kg either way.
INSERT INTO zarlo_ven.parametro_exportacao
    (codigo_empresa, mascara_numero_container, tipo_tolerancia_expedicao, peso_tolerancia_expedicao,
     percent_tolerancia_expedicao)
VALUES
    (1, NULL, 'P', 30.000, 0.50)
ON CONFLICT (codigo_empresa) DO NOTHING;


-- ---------------------------------------------------------------------------
-- Catalogue: new cuts, hanging-meat pieces, kits and a standard-weight box
-- ---------------------------------------------------------------------------

-- Line 4: processed beef (jerky), read by label like the cuts.
INSERT INTO zarlo_ven.linha
    (sequencial_linha, local_embarque, origem, origem_linha_tendal, valida_palletizacao_expedicao,
     habilita_peps, dias_alerta_peps, dias_bloqueio_peps, produto_terceiro)
VALUES
    (4, 1, 'C', NULL, 0, 1, 30, 60, 0);

INSERT INTO zarlo_mat.grupo (codigo_grupo, descricao, codigo_familia) VALUES
    (105, 'KITS E PRODUTOS COMPOSTOS', 10),
    (106, 'INDUSTRIALIZADOS BOVINOS',  10);

-- The capote's three pieces carry their piece type (1 hindquarter, 2 short
-- ribs, 3 forequarter).
UPDATE zarlo_ven.produto SET tipo_peca = 1 WHERE sequencial_produto = 1010 AND tipo_peca IS NULL;
UPDATE zarlo_ven.produto SET tipo_peca = 3 WHERE sequencial_produto = 1011 AND tipo_peca IS NULL;

-- peso_bruto is the product's nominal gross weight (the weight band of weight
-- items); kits weigh what their boxes weigh. The jerky box has a standard
-- weight, so its items get no band.
CREATE TEMP TABLE demo_produto3 (
    seq bigint, codigo text, descricao text, linha int, grupo int, embalagem int,
    peso_liquido numeric, peso_bruto numeric, dias_validade int, permite_tendal smallint,
    romaneio_composicao smallint, tipo_peca int, permite_peso_padrao smallint, especie text
) ON COMMIT DROP;
INSERT INTO demo_produto3 VALUES
    (1013, '100110', 'MAMINHA BOVINA RESFRIADA',               1, 101, 1,  18.000,  18.950,  60, 0, 0, NULL, 0, 'CX'),
    (1014, '100111', 'CONTRAFILÉ BOVINO RESFRIADO EXPORTAÇÃO', 1, 101, 1,  20.000,  20.950, 120, 0, 0, NULL, 0, 'CX'),
    (1015, '200103', 'PONTA DE AGULHA BOVINA RESFRIADA',       2, 103, 3,  35.000,  35.000,   7, 1, 0, 2,    0, 'PC'),
    (1016, '200104', 'CAPOTE BOVINO RESFRIADO',                2, 103, 3, 210.000, 210.000,   7, 1, 0, NULL, 0, 'PC'),
    (1017, '400101', 'KIT CHURRASCARIA BOVINO',                1, 105, 3, 101.000, 105.750,  60, 0, 1, NULL, 0, 'KIT'),
    (1018, '400102', 'KIT GRELHADOS BOVINO',                   1, 105, 3,  36.000,  37.900,  60, 0, 0, NULL, 0, 'KIT'),
    (1019, '100113', 'CAPA DE FILÉ BOVINA CONGELADA',          1, 102, 1,  22.000,  22.950, 365, 0, 0, NULL, 0, 'CX'),
    (1020, '100112', 'PICANHA BOVINA MATURADA A VÁCUO',        1, 101, 1,  20.000,  20.950,  90, 0, 0, NULL, 0, 'CX'),
    (1021, '500101', 'CHARQUE BOVINO DIANTEIRO CX 30 KG',      4, 106, 1,  30.000,  30.950, 180, 0, 0, NULL, 1, 'CX');

INSERT INTO zarlo_mat.material (codigo_material, id_layout_exp, codigo_familia, codigo_grupo, tipo_material)
SELECT seq, NULL, 10, grupo, 'P' FROM demo_produto3;

INSERT INTO zarlo_ven.produto
    (sequencial_produto, codigo_produto, descricao, sequencial_linha, codigo_material, id_embalagem,
     peso_bruto, peso_liquido, permite_peso_padrao, romaneio_composicao, tipo_peca,
     apuracao_quantidade_expedida, utiliza_gancheira, permite_tendal, percentual_limite_peso,
     exige_expedir_todas_etiquetas, multiplas_etq_expedicao, multiplas_etq_expedicao_imp,
     dias_validade, quarto_traseiro, emitir_etiqueta, especie_volume, validar_limite_peso,
     embalagem_individual, embalagem_coletiva, descricao_ministerio, quantidade_embalagem,
     descricao_etiqueta, sif)
SELECT p.seq, p.codigo, p.descricao, p.linha, p.seq, p.embalagem,
       p.peso_bruto, p.peso_liquido, p.permite_peso_padrao, p.romaneio_composicao, p.tipo_peca,
       0, p.permite_tendal, p.permite_tendal, NULL,
       0, 0, 0,
       p.dias_validade, 0, 1, p.especie, 0,
       NULL, e.peso, p.descricao, 1,
       p.descricao, '3125'
  FROM demo_produto3 p
  JOIN zarlo_ven.embalagem e ON e.id_embalagem = p.embalagem;

-- Compositions, each in one warehouse of the plant:
--   kit 1017 (cold store 10, romaneio_composicao 1): 2 rump caps, 1 striploin
--   and the grill kit 1018, the second level: a flank steak and a rump tail
--   that ship as two boxes and count as one grill kit (romaneio_composicao 0,
--   composed like a capote);
--   capote 1016 (hanging-meat room 11, romaneio_composicao 0): shipped as
--   hindquarter, short ribs and forequarter.
-- percentual_peso is each part's share of the composed product's weight.
INSERT INTO zarlo_ven.composicao
    (sequencial_produto, sequencial_produto_filho, quantidade, percentual_peso, codigo_almoxarifado)
VALUES
    (1017, 1001, 2, 39.604, 10),
    (1017, 1002, 1, 24.752, 10),
    (1017, 1018, 1, 35.644, 10),
    (1018, 1004, 1, 50.000, 10),
    (1018, 1013, 1, 50.000, 10),
    (1016, 1010, 1, 45.238, 11),
    (1016, 1015, 1, 16.667, 11),
    (1016, 1011, 1, 38.095, 11);

-- Substitutes: an item of the product may ship boxes of the substituted one.
-- Rump cap takes aged rump cap; striploin takes export-grade striploin.
INSERT INTO zarlo_ven.grupo_produto (sequencial_produto, produto_substituido) VALUES
    (1001, 1020),
    (1002, 1014);


-- ---------------------------------------------------------------------------
-- Client labels
-- ---------------------------------------------------------------------------

-- Template layouts: the data query is filled by the shipping screen (order,
-- product, label count and, where the query asks for it, the box number);
-- placeholders name its columns. One label per row of the query.
CREATE TEMP TABLE demo_layout (
    id int, descricao text, sql text, zpl203 text, zpl300 text, zpl600 text
) ON COMMIT DROP;

INSERT INTO demo_layout VALUES
(60, 'ETIQUETA CLIENTE - PADRÃO FRIGORÍFICO',
'SELECT CAST(cl.codigo_cliente AS varchar) AS "CODIGO_CLIENTE",
       COALESCE(cl.nome_fantazia, cl.razao_social) AS "NOME_FANTASIA",
       pe.numero_pedido AS "NUMERO_PEDIDO",
       COALESCE(pr.codigo_produto, '''') AS "CODIGO_PRODUTO",
       COALESCE(pr.descricao, '''') AS "DESCRICAO",
       to_char(CAST(:DATA_PRODUCAO AS date), ''DD/MM/YYYY'') AS "DATA_EXPEDICAO",
       em.razao_social AS "EMPRESA",
       ''SIF '' || em.sif AS "SIF"
  FROM zarlo_ven.pedido pe
  JOIN zarlo_fin.cliente cl ON cl.codigo_cliente = pe.codigo_cliente
  JOIN zarlo_fis.empresa em ON em.codigo_empresa = pe.codigo_empresa
  LEFT JOIN zarlo_ven.produto pr ON pr.codigo_produto = :CODIGO_PRODUTO
 CROSS JOIN generate_series(1, GREATEST(COALESCE(CAST(NULLIF(:QUANTIDADE_ETIQUETA, '''') AS integer), 1), 1))
 WHERE pe.sequencial_pedido = CAST(:SEQUENCIAL_PEDIDO AS numeric)',
'^XA^CI28^PW812^LL406
^FO30,25^A0N,30,30^FD<<NOME_FANTASIA>>^FS
^FO30,65^A0N,22,22^FDCliente <<CODIGO_CLIENTE>> - Pedido <<NUMERO_PEDIDO>>^FS
^FO30,110^A0N,34,34^FD<<CODIGO_PRODUTO>> <<DESCRICAO>>^FS
^FO30,170^A0N,24,24^FDExpedido em <<DATA_EXPEDICAO>>^FS
^FO30,330^A0N,20,20^FD<<EMPRESA>> - <<SIF>>^FS
^XZ',
'^XA^CI28^PW1218^LL609
^FO45,38^A0N,45,45^FD<<NOME_FANTASIA>>^FS
^FO45,98^A0N,33,33^FDCliente <<CODIGO_CLIENTE>> - Pedido <<NUMERO_PEDIDO>>^FS
^FO45,165^A0N,51,51^FD<<CODIGO_PRODUTO>> <<DESCRICAO>>^FS
^FO45,255^A0N,36,36^FDExpedido em <<DATA_EXPEDICAO>>^FS
^FO45,495^A0N,30,30^FD<<EMPRESA>> - <<SIF>>^FS
^XZ',
'^XA^CI28^PW2436^LL1218
^FO90,75^A0N,90,90^FD<<NOME_FANTASIA>>^FS
^FO90,195^A0N,66,66^FDCliente <<CODIGO_CLIENTE>> - Pedido <<NUMERO_PEDIDO>>^FS
^FO90,330^A0N,102,102^FD<<CODIGO_PRODUTO>> <<DESCRICAO>>^FS
^FO90,510^A0N,72,72^FDExpedido em <<DATA_EXPEDICAO>>^FS
^FO90,990^A0N,60,60^FD<<EMPRESA>> - <<SIF>>^FS
^XZ'),

(61, 'ETIQUETA CLIENTE - REDE PARANAENSE (POR CAIXA)',
'SELECT CAST(cl.codigo_cliente AS varchar) AS "CODIGO_CLIENTE",
       COALESCE(cl.nome_fantazia, cl.razao_social) AS "NOME_FANTASIA",
       pe.numero_pedido AS "NUMERO_PEDIDO",
       pr.codigo_produto AS "CODIGO_PRODUTO",
       pr.descricao AS "DESCRICAO",
       le.numero_caixa AS "NUMERO_CAIXA",
       to_char(le.data_producao, ''DD/MM/YYYY'') AS "DATA_PRODUCAO",
       to_char(le.data_validade, ''DD/MM/YYYY'') AS "DATA_VALIDADE",
       replace(to_char(le.peso, ''FM99990.000''), ''.'', '','') AS "PESO_LIQUIDO",
       ''SIF '' || COALESCE(le.codigo_sif, em.sif) AS "SIF"
  FROM zarlo_ven.pedido pe
  JOIN zarlo_fin.cliente cl ON cl.codigo_cliente = pe.codigo_cliente
  JOIN zarlo_fis.empresa em ON em.codigo_empresa = pe.codigo_empresa
  JOIN zarlo_pcp.lote_entrada le ON le.numero_caixa = :NUMERO_CAIXA AND COALESCE(le.cancelado, 0) = 0
  JOIN zarlo_ven.produto pr ON pr.sequencial_produto = le.sequencial_produto
 CROSS JOIN generate_series(1, GREATEST(COALESCE(CAST(NULLIF(:QUANTIDADE_ETIQUETA, '''') AS integer), 1), 1))
 WHERE pe.sequencial_pedido = CAST(:SEQUENCIAL_PEDIDO AS numeric)',
'^XA^CI28^PW812^LL609
^FO30,25^A0N,34,34^FDREDE PARANAENSE - <<NOME_FANTASIA>>^FS
^FO30,75^A0N,22,22^FDPedido <<NUMERO_PEDIDO>>  Fornecedor <<SIF>>^FS
^FO30,120^A0N,36,36^FD<<CODIGO_PRODUTO>> <<DESCRICAO>>^FS
^FO30,185^A0N,26,26^FDFab.: <<DATA_PRODUCAO>>   Val.: <<DATA_VALIDADE>>^FS
^FO30,235^A0N,48,48^FDPeso liq.: <<PESO_LIQUIDO>> kg^FS
^FO30,320^BY3^BCN,120,Y,N,N^FD<<NUMERO_CAIXA>>^FS
^XZ',
'^XA^CI28^PW1218^LL914
^FO45,38^A0N,51,51^FDREDE PARANAENSE - <<NOME_FANTASIA>>^FS
^FO45,113^A0N,33,33^FDPedido <<NUMERO_PEDIDO>>  Fornecedor <<SIF>>^FS
^FO45,180^A0N,54,54^FD<<CODIGO_PRODUTO>> <<DESCRICAO>>^FS
^FO45,278^A0N,39,39^FDFab.: <<DATA_PRODUCAO>>   Val.: <<DATA_VALIDADE>>^FS
^FO45,353^A0N,72,72^FDPeso liq.: <<PESO_LIQUIDO>> kg^FS
^FO45,480^BY4^BCN,180,Y,N,N^FD<<NUMERO_CAIXA>>^FS
^XZ',
'^XA^CI28^PW2436^LL1827
^FO90,75^A0N,102,102^FDREDE PARANAENSE - <<NOME_FANTASIA>>^FS
^FO90,225^A0N,66,66^FDPedido <<NUMERO_PEDIDO>>  Fornecedor <<SIF>>^FS
^FO90,360^A0N,108,108^FD<<CODIGO_PRODUTO>> <<DESCRICAO>>^FS
^FO90,555^A0N,78,78^FDFab.: <<DATA_PRODUCAO>>   Val.: <<DATA_VALIDADE>>^FS
^FO90,705^A0N,144,144^FDPeso liq.: <<PESO_LIQUIDO>> kg^FS
^FO90,960^BY8^BCN,360,Y,N,N^FD<<NUMERO_CAIXA>>^FS
^XZ'),

(62, 'ETIQUETA CLIENTE - HIPER PAULISTANO',
'SELECT CAST(cl.codigo_cliente AS varchar) AS "CODIGO_CLIENTE",
       COALESCE(cl.nome_fantazia, cl.razao_social) AS "NOME_FANTASIA",
       pe.numero_pedido AS "NUMERO_PEDIDO",
       COALESCE(pr.codigo_produto, '''') AS "CODIGO_PRODUTO",
       COALESCE(pr.descricao, '''') AS "DESCRICAO",
       to_char(CAST(:DATA_PRODUCAO AS date), ''DD/MM/YYYY'') AS "DATA_EXPEDICAO",
       ''SIF '' || em.sif AS "SIF"
  FROM zarlo_ven.pedido pe
  JOIN zarlo_fin.cliente cl ON cl.codigo_cliente = pe.codigo_cliente
  JOIN zarlo_fis.empresa em ON em.codigo_empresa = pe.codigo_empresa
  LEFT JOIN zarlo_ven.produto pr ON pr.codigo_produto = :CODIGO_PRODUTO
 CROSS JOIN generate_series(1, GREATEST(COALESCE(CAST(NULLIF(:QUANTIDADE_ETIQUETA, '''') AS integer), 1), 1))
 WHERE pe.sequencial_pedido = CAST(:SEQUENCIAL_PEDIDO AS numeric)',
'^XA^CI28^PW812^LL406
^FO30,25^GB752,60,60^FS
^FO45,38^A0N,36,36^FR^FDHIPER PAULISTANO - RECEBIMENTO^FS
^FO30,105^A0N,34,34^FD<<CODIGO_PRODUTO>> <<DESCRICAO>>^FS
^FO30,160^A0N,26,26^FDPedido <<NUMERO_PEDIDO>> - Loja <<CODIGO_CLIENTE>>^FS
^FO30,205^A0N,26,26^FDExpedição <<DATA_EXPEDICAO>> - <<SIF>>^FS
^XZ',
'^XA^CI28^PW1218^LL609
^FO45,38^GB1128,90,90^FS
^FO68,57^A0N,54,54^FR^FDHIPER PAULISTANO - RECEBIMENTO^FS
^FO45,158^A0N,51,51^FD<<CODIGO_PRODUTO>> <<DESCRICAO>>^FS
^FO45,240^A0N,39,39^FDPedido <<NUMERO_PEDIDO>> - Loja <<CODIGO_CLIENTE>>^FS
^FO45,308^A0N,39,39^FDExpedição <<DATA_EXPEDICAO>> - <<SIF>>^FS
^XZ',
'^XA^CI28^PW2436^LL1218
^FO90,75^GB2256,180,180^FS
^FO135,114^A0N,108,108^FR^FDHIPER PAULISTANO - RECEBIMENTO^FS
^FO90,315^A0N,102,102^FD<<CODIGO_PRODUTO>> <<DESCRICAO>>^FS
^FO90,480^A0N,78,78^FDPedido <<NUMERO_PEDIDO>> - Loja <<CODIGO_CLIENTE>>^FS
^FO90,615^A0N,78,78^FDExpedição <<DATA_EXPEDICAO>> - <<SIF>>^FS
^XZ');

INSERT INTO zarlo_ven.layout_exp
    (id_layout_exp, descricao, prefixo, extensao, tipo, ativo, sql, novo_layout,
     layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi, id_idioma, data_utilizacao)
SELECT id, descricao, NULL, NULL, 'ETQ', 1, sql, 1,
       zpl203, zpl300, zpl600, NULL, NULL
  FROM demo_layout;


-- ---------------------------------------------------------------------------
-- Clients
-- ---------------------------------------------------------------------------

INSERT INTO zarlo_ven.entidade (id_entidade, ativa, nome, tipo) VALUES
    (1013, 1, 'Rede Paranaense de Hipermercados Ltda',    'J'),
    (1014, 1, 'Comercial Exportadora Atlântico Sul Ltda', 'J'),
    (1015, 1, 'Churrascaria Rodeio Londrinense Ltda',     'J'),
    (1016, 1, 'Hipermercados Paulistano Ltda',            'J');

-- The two retail chains print their own label on every box they receive.
INSERT INTO zarlo_fin.cliente
    (codigo_cliente, cgc, razao_social, nome_fantazia, uf, tipo_pessoa, inscricao_estadual,
     isenta_peps, permite_expedir_prod_vencido, layout_etq_cliente_expedicao, id_entidade)
VALUES
    (1013, '73459218000182', 'Rede Paranaense de Hipermercados Ltda',    'REDE PARANAENSE',     'PR', 'J', '9048712573',   0, 0, 61,   1013),
    (1014, '51906372000112', 'Comercial Exportadora Atlântico Sul Ltda', 'ATLÂNTICO SUL EXPORT', 'SP', 'J', '114723906120', 1, 0, NULL, 1014),
    (1015, '86214735000133', 'Churrascaria Rodeio Londrinense Ltda',     'RODEIO LONDRINENSE',  'PR', 'J', '9061354856',   0, 0, NULL, 1015),
    (1016, '40591827000131', 'Hipermercados Paulistano Ltda',            'HIPER PAULISTANO',    'SP', 'J', '633810451012', 0, 0, 62,   1016);


-- ---------------------------------------------------------------------------
-- Sales parameters the detail screen reads, where 010 left them empty
-- ---------------------------------------------------------------------------

-- The plant's default client label is layout 60 (printed only when asked:
-- imprime_etq_cliente_expedicao stays 'N', so the controls follow the
-- client's own layout). The physical stock and the kits' compositions are
-- those of each company's cold store.
UPDATE zarlo_ven.parametros
   SET tipo_expedicao                = COALESCE(tipo_expedicao, CASE codigo_empresa WHEN 1 THEN 'B' ELSE 'L' END),
       imprime_peso_bruto_romaneio   = COALESCE(imprime_peso_bruto_romaneio, 0),
       layout_etq_cliente_expedicao  = COALESCE(layout_etq_cliente_expedicao, CASE codigo_empresa WHEN 1 THEN 60 END),
       imprime_etq_cliente_expedicao = COALESCE(imprime_etq_cliente_expedicao, 'N'),
       manter_marcado_f4_expedicao   = COALESCE(manter_marcado_f4_expedicao, 0),
       utiliza_etiqueta_rast         = COALESCE(utiliza_etiqueta_rast, 0),
       almoxarifado_padrao           = COALESCE(almoxarifado_padrao, CASE codigo_empresa WHEN 1 THEN 10 WHEN 2 THEN 20 END),
       codigo_almoxarifado_expedicao = COALESCE(codigo_almoxarifado_expedicao, CASE codigo_empresa WHEN 1 THEN 10 WHEN 2 THEN 20 END)
 WHERE codigo_empresa IN (1, 2);


-- ---------------------------------------------------------------------------
-- Orders
-- ---------------------------------------------------------------------------

-- 700106 is an export order (category 5, not checked at the start of
-- shipping); the taxpayer status 'B' was recorded when it was booked and is
-- kept until the client's registration is settled.
CREATE TEMP TABLE demo_pedido3 (
    seq bigint, romaneio bigint, cliente int, representante int, categoria int,
    sefaz text, ordem int, obs text
) ON COMMIT DROP;
INSERT INTO demo_pedido3 VALUES
    (700104, 7001, 1016, 501, 1, NULL, 4, 'Recebimento das 6h às 9h. Etiqueta do cliente em todas as caixas.'),
    (700105, 7001, 1002, 502, 1, NULL, 5, 'Kits montados na doca. Capotes no gancho.'),
    (700106, 7001, 1014, 501, 5, 'B',  6, 'Inscrição estadual suspensa na SEFAZ: aguardando regularização do cliente para faturar.'),
    (700203, 7002, 1013, 504, 1, 'H',  3, 'Etiqueta do cliente em todas as caixas. Cliente autorizou caixas adicionais.'),
    (700204, 7002, 1015, 504, 1, 'H',  4, NULL);

INSERT INTO zarlo_ven.pedido
    (sequencial_pedido, numero_pedido, sequencial_romaneio, codigo_empresa, codigo_cliente,
     codigo_cliente_remessa, codigo_representante, sequencial_categoria_pedido, situacao, expedido,
     situacao_sintegra, situacao_sefaz_expedicao, situacao_sefaz_remessa, data_faturamento,
     data_chegada, reentrega, local_expedicao, ordem_carregamento, observacao, fechado)
SELECT p.seq, p.seq::text, p.romaneio, r.codigo_empresa, p.cliente,
       NULL, p.representante, p.categoria, 'A', 0,
       NULL, p.sefaz, NULL, NULL,
       r.data + 1, 0, 'L', p.ordem, p.obs, 1
  FROM demo_pedido3 p
  JOIN zarlo_ven.romaneio r ON r.sequencial_romaneio = p.romaneio;


-- ---------------------------------------------------------------------------
-- Order items
-- ---------------------------------------------------------------------------

-- unidade 'U': quantity in boxes (pieces, kits, capotes); 'P': quantity in kg.
-- corte: quantity cut from the order; expedido: item closed (its labels are
-- below).
CREATE TEMP TABLE demo_item3 (
    pedido bigint, n int, produto bigint, quantidade numeric, unidade text, preco numeric,
    corte numeric, expedido smallint, destino int, ordem_venda bigint
) ON COMMIT DROP;
INSERT INTO demo_item3 VALUES
    -- 7001
    (700104, 1, 1010, 1520, 'P', 24.80,  0, 0, NULL, NULL),
    (700104, 2, 1011, 1280, 'P', 19.90,  0, 0, NULL, NULL),
    (700104, 3, 1021,  600, 'P', 38.50,  0, 0, NULL, NULL),
    (700104, 4, 1005,   24, 'U', 39.90,  4, 0, NULL, NULL),
    (700105, 1, 1017,    5, 'U', 62.90,  0, 0, NULL, NULL),
    (700105, 2, 1016,    2, 'U', 22.40,  0, 0, NULL, NULL),
    (700105, 3, 1020,    8, 'U', 84.90,  0, 0, NULL, NULL),
    (700105, 4, 1013,  216, 'P', 46.90,  0, 0, NULL, NULL),
    (700106, 1, 1014, 4000, 'P', 58.40,  0, 0, 1,    8001),
    (700106, 2, 1019, 2640, 'P', 41.70,  0, 0, 2,    8002),
    (700106, 3, 1008,   40, 'U', 27.90,  0, 0, 2,    8002),
    -- 7002
    (700203, 1, 1010,  760, 'P', 24.80,  0, 1, NULL, NULL),
    (700203, 2, 1002,   10, 'U', 52.50,  0, 1, NULL, NULL),
    (700203, 3, 1004,    4, 'U', 38.90,  0, 1, NULL, NULL),
    (700203, 4, 1016,  630, 'P', 22.40,  0, 0, NULL, NULL),
    (700203, 5, 1012,   10, 'U', 14.50,  0, 0, NULL, NULL),
    (700204, 1, 1017,  404, 'P', 62.90,  0, 0, NULL, NULL),
    (700204, 2, 1013,  180, 'P', 46.90,  0, 0, NULL, NULL);

INSERT INTO zarlo_ven.item_pedido
    (sequencial_item_pedido, sequencial_pedido, sequencial_produto, expedido, modo_embarque,
     quantidade, quantidade_original, quantidade_corte, quantidade_faturar, quantidade_expedido,
     quantidade_peso, tipo_unidade_medida, preco_unitario, peso_minimo_expedicao, id_ordem_venda,
     id_destino_abate, desativar_contrato, permite_carregar_producao_dia)
SELECT i.pedido * 100 + i.n, i.pedido, i.produto, i.expedido, 'L',
       i.quantidade - i.corte, i.quantidade, i.corte, i.quantidade - i.corte, 0,
       0, i.unidade, i.preco, NULL, i.ordem_venda,
       i.destino, 0, 0
  FROM demo_item3 i;


-- ---------------------------------------------------------------------------
-- Shipped labels of 7002 and their boxes
-- ---------------------------------------------------------------------------

-- One row per label, in reading order: the item, the product of the box
-- (a kit's or capote's part, or a substitute) and its net weight.
--   70020301 hindquarters: 8 pieces, 767.9 kg of 760 -> closed
--   70020302 striploin: 10 boxes + 1 released, one of them export grade
--   70020303 flank steak: 4 boxes + 1 released
--   70020304 capote: a whole capote and the hindquarter of the next
--   70020401 kit: 8 rump caps (2 aged) of 8, 2 striploins of 4, one grill
--            kit (a flank steak and a rump tail) of 4
CREATE TEMP TABLE demo_etiqueta3 (
    id bigint, item bigint, produto bigint, peso numeric(14,3)
) ON COMMIT DROP;
INSERT INTO demo_etiqueta3 VALUES
    (1001, 70020301, 1010, 94.600), (1002, 70020301, 1010, 97.200), (1003, 70020301, 1010, 92.800),
    (1004, 70020301, 1010, 99.100), (1005, 70020301, 1010, 95.400), (1006, 70020301, 1010, 96.800),
    (1007, 70020301, 1010, 93.700), (1008, 70020301, 1010, 98.300),
    (1009, 70020302, 1002, 24.800), (1010, 70020302, 1002, 25.300), (1011, 70020302, 1002, 24.600),
    (1012, 70020302, 1002, 25.900), (1013, 70020302, 1014, 20.600), (1014, 70020302, 1002, 24.200),
    (1015, 70020302, 1002, 25.100), (1016, 70020302, 1002, 25.600), (1017, 70020302, 1002, 24.900),
    (1018, 70020302, 1002, 25.400), (1019, 70020302, 1002, 25.200),
    (1020, 70020303, 1004, 17.600), (1021, 70020303, 1004, 18.300), (1022, 70020303, 1004, 18.100),
    (1023, 70020303, 1004, 17.900), (1024, 70020303, 1004, 18.400),
    (1025, 70020304, 1010, 96.200), (1026, 70020304, 1015, 34.100), (1027, 70020304, 1011, 81.500),
    (1028, 70020304, 1010, 93.900),
    (1029, 70020401, 1001, 19.800), (1030, 70020401, 1001, 20.400), (1031, 70020401, 1020, 20.300),
    (1032, 70020401, 1001, 20.100), (1033, 70020401, 1001, 19.600), (1034, 70020401, 1002, 25.200),
    (1035, 70020401, 1001, 20.700), (1036, 70020401, 1020, 19.900), (1037, 70020401, 1001, 20.200),
    (1038, 70020401, 1002, 24.700), (1039, 70020401, 1004, 18.200), (1040, 70020401, 1013, 17.800);

-- Boxes: number as in 020 (8 digits + company), hanging meat from yesterday's
-- slaughter on the rail of the hanging-meat room, cuts from the boning room
-- a few days earlier in the cold store; read from 08:05 on, one every 130 s.
CREATE TEMP TABLE demo_lote3 ON COMMIT DROP AS
SELECT e.id, e.item, e.produto, e.peso,
       r.codigo_empresa, r.data AS data_romaneio,
       lpad((10000 + e.id)::text, 8, '0') || lpad(r.codigo_empresa::text, 3, '0') AS numero_caixa,
       r.data - CASE WHEN l.origem = 'T' THEN 1 ELSE 2 + (e.id % 4)::int END AS data_producao,
       p.dias_validade, emb.peso AS tara, l.origem,
       CASE WHEN l.origem = 'T' THEN 11 ELSE 10 END AS almoxarifado,
       CASE WHEN l.origem = 'T' THEN 111 WHEN p.sequencial_produto = 1019 THEN 103
            WHEN e.id % 2 = 0 THEN 101 ELSE 102 END AS endereco,
       CASE WHEN l.origem = 'T' THEN 1 ELSE 4 END AS parametro_lote,
       r.data + time '08:05' + (e.id - 1001) * interval '130 seconds' AS lido_em
  FROM demo_etiqueta3 e
  JOIN zarlo_ven.item_pedido ip ON ip.sequencial_item_pedido = e.item
  JOIN zarlo_ven.pedido pd ON pd.sequencial_pedido = ip.sequencial_pedido
  JOIN zarlo_ven.romaneio r ON r.sequencial_romaneio = pd.sequencial_romaneio
  JOIN zarlo_ven.produto p ON p.sequencial_produto = e.produto
  JOIN zarlo_ven.embalagem emb ON emb.id_embalagem = p.id_embalagem
  JOIN zarlo_ven.linha l ON l.sequencial_linha = p.sequencial_linha;

INSERT INTO zarlo_ven.item_pedido_lote
    (id_item_pedido_lote, sequencial_item_pedido, id_lote, peso, numero_caixa, data_producao,
     sequencial_produto, quantidade, data_movimentacao, codigo_almoxarifado, importado,
     nome_terminal, tara, usuario_criacao)
SELECT id, item, numero_caixa, peso, numero_caixa, data_producao,
       produto, 1, lido_em, almoxarifado, 0,
       'DOCA01', tara, 'EXPEDIDOR'
  FROM demo_lote3;

INSERT INTO zarlo_pcp.lote_entrada
    (id_lote_entrada, numero_caixa, sequencial_produto, peso, peso_expedido, peso_base_quebra,
     tara_total, tara_embalagem, tara_caixa, quantidade, data_producao, data_impressa, data_validade,
     data_abate, data_etiqueta, codigo_almoxarifado, id_endereco_almoxarifado, cancelado, bloqueado,
     liberado, expedido, id_item_pedido_lote, codigo_sif, numero_lote, id_parametro_lote, origem,
     reimpressao, producao, reprocessamento, quarteio, expedicao, nome_terminal)
SELECT l.id, l.numero_caixa, l.produto, l.peso, l.peso, l.peso,
       l.tara, l.tara, 0, 1, l.data_producao, l.data_producao, l.data_producao + l.dias_validade,
       l.data_producao - 1, l.data_producao + time '14:00' + (l.id % 50) * interval '1 minute',
       l.almoxarifado, l.endereco, 0, 0,
       1, 1, l.id, '3125', pl.numero_lote, pl.id_parametro_lote,
       CASE WHEN l.origem = 'T' THEN 'T' ELSE 'P' END,
       0, 1, 0, 0, 0, CASE WHEN l.origem = 'T' THEN 'TENDAL01' ELSE 'EMBALAGEM01' END
  FROM demo_lote3 l
  JOIN zarlo_pcp.parametro_lote pl ON pl.id_parametro_lote = l.parametro_lote;

-- Item totals as the database keeps them after each label (the same rule as
-- 020): pieces for unit items, kg for weight items, and the weight shipped.
UPDATE zarlo_ven.item_pedido ip
   SET quantidade_expedido = CASE WHEN ip.tipo_unidade_medida = 'P' THEN t.peso ELSE t.quantidade END,
       quantidade_peso     = t.peso
  FROM (SELECT sequencial_item_pedido, sum(quantidade) AS quantidade, sum(peso) AS peso
          FROM zarlo_ven.item_pedido_lote
         WHERE id_item_pedido_lote BETWEEN 1001 AND 1099
         GROUP BY sequencial_item_pedido) t
 WHERE t.sequencial_item_pedido = ip.sequencial_item_pedido;


-- ---------------------------------------------------------------------------
-- Item log: the substitute box and the releases of boxes above the order
-- ---------------------------------------------------------------------------

-- A release carries the supervisor who authorised it and stays flagged until
-- the detail screen is shown again.
INSERT INTO zarlo_ven.item_pedido_log
    (id_item_pedido_log, sequencial_item_pedido, data, username, descricao, liberacao)
SELECT v.id, l.sequencial_item_pedido, l.data_movimentacao, v.username, v.descricao, v.liberacao
  FROM (VALUES
        (1, 1013, 'EXPEDIDOR',  '(TROCA PRODUTO) - PRODUTO PEDIDO : 100102 - PRODUTO EXPEDIDO : 100111 - PEDIDO : 700203', 0),
        (2, 1019, 'SUPERVISOR', '(LIBERACAO) - PRODUTO : 100102 - PEDIDO : 700203', 1),
        (3, 1024, 'SUPERVISOR', '(LIBERACAO) - PRODUTO : 100104 - PEDIDO : 700203', 1),
        (4, 1031, 'EXPEDIDOR',  '(TROCA PRODUTO) - PRODUTO PEDIDO : 100101 - PRODUTO EXPEDIDO : 100112 - PEDIDO : 700204', 0)
       ) AS v(id, etiqueta, username, descricao, liberacao)
  JOIN zarlo_ven.item_pedido_lote l ON l.id_item_pedido_lote = v.etiqueta;


-- ---------------------------------------------------------------------------
-- Sequences past the rows written here
-- ---------------------------------------------------------------------------

DO $$
BEGIN
    PERFORM setval('zarlo_ven.sq_item_pedido_lote',
                   GREATEST((SELECT max(id_item_pedido_lote) FROM zarlo_ven.item_pedido_lote), 1));
    PERFORM setval('zarlo_pcp.sq_lote_entrada',
                   GREATEST((SELECT max(id_lote_entrada) FROM zarlo_pcp.lote_entrada), 1));
    PERFORM setval('zarlo_pcp.sq_numero_caixa',
                   GREATEST((SELECT max(left(numero_caixa, 8)::bigint) FROM zarlo_pcp.lote_entrada), 1));
    PERFORM setval('zarlo_ven.sq_item_pedido_log',
                   GREATEST((SELECT max(id_item_pedido_log) FROM zarlo_ven.item_pedido_log), 1));
END
$$;

COMMIT;
