-- Demo plant, second part: what the manifest list and the start of shipping
-- work on. Catalogue (lines, packagings, products), clients, representatives,
-- regions, delivery sectors, carriers and order categories; the manifests of
-- the last days in every shipping status with their orders, items, shipped
-- labels and boxes; truck weighings and the fleet for the plate check; the
-- scale of the workstation that loads the demo; the NF-e gateway settings.
--
-- Every date is relative to the day the demo is loaded, so the list's default
-- period (the last 15 days) always shows the manifests.
--
-- psql variables (tools/db.sh demo sets them):
--   estacao       workstation name of the machine that loads the demo (host
--                 name in upper case); the environment variable ClientName
--                 wins when it is usable, as it does for the module itself
--   nfe_port      port of the NF-e gateway on 127.0.0.1
--   nfe_password  password of the gateway user (demo setting)
--
-- Numbers used here (010 keeps companies 1-2, employees and entities 101-103
-- and 201-203):
--   entities 1001-1012 (clients), 2001-2003 (carriers)
--   clients 1001-1012; representatives 501-505; sales regions 11-15;
--   delivery sectors 21-24; carriers 31-33; order categories 1-5
--   lines 1-3; packagings 1-3; material family 10, groups 101-104;
--   materials and products 1001-1012; warehouses 10, 11 (company 1), 20 (2)
--   truck types 1-3; fleet equipment 301-305; weighing categories 1-2;
--   weighings 9001-9009, their items 90031-90061
--   manifests 7001-7018 (company 1), 7101-7103 (company 2); order = manifest
--   * 100 + n (700101...); item = order * 100 + n (70010101...)
--   boxes and shipped labels 1-999 (box numbers 000100nn001 / ...002), block
--   history 1-3, load releases 1-2, scale models 1-3, station rows 1-3 and
--   their scales 1-3. The sequences the module draws from are moved past them.
--
-- Manifests of company 1 (billing per manifest) and what the list shows
-- with its default period:
--   7001  today     pending, plate RTM 4E17 (an eligible weighing waits)
--   7002  d-1       in process, labels but no order complete; weighing 9003
--                   with a divergent item that was justified
--   7003  d-2       in process, one order complete; weighing 9005 with a
--                   divergent item without justification
--   7004  d-3       concluded (every item shipped), load release recorded
--   7005  d-4       concluded by invoicing (orders invoiced and shipped, one
--                   item cut and left unshipped)
--   7006  d-5       concluded: every order cancelled
--   7007  d-6       pending, not released for shipping
--   7008  d-7       hidden: seal number recorded (load closed)
--   7009  d-2       hidden: an order in situation 'E'
--   7010  d-1       in process, master of 7011; weighing 9007 shared
--   7011  d-1       pending, child of 7010 (same truck and weighing)
--   7012  d-3       pending, shipped from the 'M' place
--   7013  d-8       hidden: manifest cancelled
--   7014  d-15      concluded, first day of the default period
--   7015  d-16      concluded, one day before the default period
--   7016  today     pending, its client is blocked (block history 'B')
--   7017  d-9       hidden: an order with pending tax registration ('B')
--   7018  d-10      concluded: a manifest without orders
-- Company 2: 7101 pending, 7102 in process, 7103 concluded.

\if :{?estacao}
\else
    DO $$ BEGIN RAISE EXCEPTION 'demo: the psql variable estacao is not set (tools/db.sh demo sets it).'; END $$;
    \quit
\endif
\if :{?nfe_port}
\else
    DO $$ BEGIN RAISE EXCEPTION 'demo: the psql variable nfe_port is not set (tools/db.sh demo sets it).'; END $$;
    \quit
\endif
\if :{?nfe_password}
\else
    DO $$ BEGIN RAISE EXCEPTION 'demo: the psql variable nfe_password is not set (tools/db.sh demo sets it).'; END $$;
    \quit
\endif

-- The workstation name as the module computes it: the remote-desktop client
-- name when usable, else the computer name; upper case.
SET client_encoding = 'UTF8';

\getenv client_name ClientName
\if :{?client_name}
\else
    \set client_name ''
\endif
SELECT CASE
           WHEN length(btrim(:'client_name')) < 4
             OR btrim(:'client_name') IN ('Console', 'MS Sans Serif')
             OR strpos(:'client_name', '?') > 0
             OR strpos(:'client_name', 'ÿ') > 0
           THEN upper(:'estacao')
           ELSE upper(btrim(:'client_name'))
       END AS estacao_demo
\gset

BEGIN;


-- ---------------------------------------------------------------------------
-- Shared registers
-- ---------------------------------------------------------------------------

INSERT INTO zarlo_mat.estado (uf, nome) VALUES
    ('AC', 'Acre'), ('AL', 'Alagoas'), ('AP', 'Amapá'), ('AM', 'Amazonas'), ('BA', 'Bahia'),
    ('CE', 'Ceará'), ('DF', 'Distrito Federal'), ('ES', 'Espírito Santo'), ('GO', 'Goiás'),
    ('MA', 'Maranhão'), ('MT', 'Mato Grosso'), ('MS', 'Mato Grosso do Sul'),
    ('MG', 'Minas Gerais'), ('PA', 'Pará'), ('PB', 'Paraíba'), ('PR', 'Paraná'),
    ('PE', 'Pernambuco'), ('PI', 'Piauí'), ('RJ', 'Rio de Janeiro'),
    ('RN', 'Rio Grande do Norte'), ('RS', 'Rio Grande do Sul'), ('RO', 'Rondônia'),
    ('RR', 'Roraima'), ('SC', 'Santa Catarina'), ('SP', 'São Paulo'), ('SE', 'Sergipe'),
    ('TO', 'Tocantins')
ON CONFLICT (uf) DO NOTHING;

-- Cities by IBGE code (the taxpayer check names a city from the code when the
-- registry leaves the name out).
INSERT INTO zarlo_fin.cidade (descricao, codigo_municipio_ibge, uf) VALUES
    ('SÃO PAULO',           3550308, 'SP'),
    ('CAMPINAS',            3509502, 'SP'),
    ('PRESIDENTE PRUDENTE', 3541406, 'SP'),
    ('RIBEIRÃO PRETO',      3543402, 'SP'),
    ('UBERLÂNDIA',          3170206, 'MG'),
    ('LONDRINA',            4113700, 'PR'),
    ('RIO DE JANEIRO',      3304557, 'RJ'),
    ('CAMPO GRANDE',        5002704, 'MS'),
    ('GOIÂNIA',             5208707, 'GO'),
    ('FLORIANÓPOLIS',       4205407, 'SC'),
    ('SALVADOR',            2927408, 'BA');

-- Warehouses (cold rooms) the boxes live in.
INSERT INTO zarlo_mat.almoxarifado
    (codigo_almoxarifado, nome, codigo_empresa, terceiros, devolucao, id_entidade_relacionada, ativo)
VALUES
    (10, 'CÂMARA DE ESTOCAGEM - CORTES',   1, 0, 0, NULL, 1),
    (11, 'CÂMARA DE TENDAL - CARCAÇAS',    1, 0, 0, NULL, 1),
    (20, 'CÂMARA DE ESTOCAGEM',            2, 0, 0, NULL, 1);


-- ---------------------------------------------------------------------------
-- Catalogue
-- ---------------------------------------------------------------------------

-- Product lines: 1 boned cuts in boxes, 2 hanging meat (carcasses and
-- quarters on the rail), 3 offal.
INSERT INTO zarlo_ven.linha
    (sequencial_linha, local_embarque, origem, origem_linha_tendal, valida_palletizacao_expedicao,
     habilita_peps, dias_alerta_peps, dias_bloqueio_peps, produto_terceiro)
VALUES
    (1, 1, 'C', NULL, 0, 1, 5, 10, 0),
    (2, 2, 'T', 'T',  0, 0, NULL, NULL, 0),
    (3, 1, 'C', NULL, 0, 1, 10, 20, 0);

-- Packagings and their tare in kg: 1 corrugated box for 20-30 kg, 2 small
-- box for offal, 3 none (meat on the hook).
INSERT INTO zarlo_ven.embalagem (id_embalagem, peso) VALUES
    (1, 0.950),
    (2, 0.450),
    (3, 0.000);

INSERT INTO zarlo_mat.familia (codigo_familia, nome) VALUES (10, 'CARNES BOVINAS');
INSERT INTO zarlo_mat.grupo (codigo_grupo, descricao, codigo_familia) VALUES
    (101, 'CORTES BOVINOS RESFRIADOS', 10),
    (102, 'CORTES BOVINOS CONGELADOS', 10),
    (103, 'CARCAÇAS E QUARTOS',        10),
    (104, 'MIÚDOS BOVINOS',            10);

CREATE TEMP TABLE demo_produto (
    seq bigint, codigo text, descricao text, linha int, grupo int, embalagem int,
    peso_liquido numeric, dias_validade int, permite_tendal smallint, quarto_traseiro smallint
) ON COMMIT DROP;
INSERT INTO demo_produto VALUES
    (1001, '100101', 'PICANHA BOVINA RESFRIADA A VÁCUO',     1, 101, 1, 20.000,  60, 0, 0),
    (1002, '100102', 'CONTRAFILÉ BOVINO RESFRIADO',          1, 101, 1, 25.000,  60, 0, 0),
    (1003, '100103', 'ALCATRA COMPLETA BOVINA RESFRIADA',    1, 101, 1, 24.000,  60, 0, 0),
    (1004, '100104', 'FRALDINHA BOVINA RESFRIADA',           1, 101, 1, 18.000,  60, 0, 0),
    (1005, '100105', 'COXÃO MOLE BOVINO RESFRIADO',          1, 101, 1, 27.000,  60, 0, 0),
    (1006, '100106', 'COXÃO DURO BOVINO RESFRIADO',          1, 101, 1, 27.000,  60, 0, 0),
    (1007, '100107', 'PATINHO BOVINO RESFRIADO',             1, 101, 1, 26.000,  60, 0, 0),
    (1008, '100108', 'ACÉM BOVINO CONGELADO',                1, 102, 1, 28.000, 365, 0, 0),
    (1009, '100109', 'MÚSCULO TRASEIRO BOVINO CONGELADO',    1, 102, 1, 25.000, 365, 0, 0),
    (1010, '200101', 'QUARTO TRASEIRO BOVINO RESFRIADO',     2, 103, 3, 95.000,   7, 1, 1),
    (1011, '200102', 'QUARTO DIANTEIRO BOVINO RESFRIADO',    2, 103, 3, 80.000,   7, 1, 0),
    (1012, '300101', 'FÍGADO BOVINO CONGELADO',              3, 104, 2, 12.000, 365, 0, 0);

INSERT INTO zarlo_mat.material (codigo_material, id_layout_exp, codigo_familia, codigo_grupo, tipo_material)
SELECT seq, NULL, 10, grupo, 'P' FROM demo_produto;

INSERT INTO zarlo_ven.produto
    (sequencial_produto, codigo_produto, descricao, sequencial_linha, codigo_material, id_embalagem,
     peso_bruto, peso_liquido, permite_peso_padrao, romaneio_composicao, apuracao_quantidade_expedida,
     utiliza_gancheira, permite_tendal, percentual_limite_peso, exige_expedir_todas_etiquetas,
     multiplas_etq_expedicao, multiplas_etq_expedicao_imp, dias_validade, quarto_traseiro,
     emitir_etiqueta, especie_volume, validar_limite_peso, embalagem_individual, embalagem_coletiva,
     descricao_ministerio, quantidade_embalagem, descricao_etiqueta, sif)
SELECT p.seq, p.codigo, p.descricao, p.linha, p.seq, p.embalagem,
       p.peso_liquido + e.peso, p.peso_liquido, 0, 0, 0,
       p.permite_tendal, p.permite_tendal, NULL, 0,
       0, 0, p.dias_validade, p.quarto_traseiro,
       1, CASE WHEN p.linha = 2 THEN 'PC' ELSE 'CX' END, 0, NULL, e.peso,
       p.descricao, 1, p.descricao, '3125'
  FROM demo_produto p
  JOIN zarlo_ven.embalagem e ON e.id_embalagem = p.embalagem;


-- ---------------------------------------------------------------------------
-- Clients, representatives, regions, sectors, carriers, categories
-- ---------------------------------------------------------------------------

INSERT INTO zarlo_ven.entidade (id_entidade, ativa, nome, tipo) VALUES
    (1001, 1, 'Supermercados Bom Preço Paulista Ltda',        'J'),
    (1002, 1, 'Churrascaria Brasa Viva Ltda',                 'J'),
    (1003, 1, 'Açougue e Mercearia Triângulo Ltda',           'J'),
    (1004, 1, 'Distribuidora de Carnes Norte Pioneiro Ltda',  'J'),
    (1005, 1, 'Restaurante Sabor Carioca Ltda',               'J'),
    (1006, 1, 'Atacadista Pantaneiro de Alimentos Ltda',      'J'),
    (1007, 1, 'Casa de Carnes Planalto Central Ltda',         'J'),
    (1008, 1, 'Central de Distribuição Vale Paulista Ltda',   'J'),
    (1009, 1, 'João Batista de Oliveira',                     'F'),
    (1010, 1, 'Mercado São Judas Tadeu Ltda',                 'J'),
    (1011, 1, 'Empório Catarinense de Carnes Ltda',           'J'),
    (1012, 1, 'Rede Nordeste de Supermercados Ltda',          'J'),
    (2001, 1, 'Transportes Rodofrio Paulista Ltda',           'J'),
    (2002, 1, 'Frigotrans Logística Ltda',                    'J'),
    (2003, 1, 'Expresso Pantanal Cargas Refrigeradas Ltda',   'J');

-- Tax numbers are kept as digits only (CNPJ with valid check digits; the
-- natural person's CPF likewise); state registrations follow each state's
-- length.
INSERT INTO zarlo_fin.cliente
    (codigo_cliente, cgc, razao_social, nome_fantazia, uf, tipo_pessoa, inscricao_estadual,
     isenta_peps, permite_expedir_prod_vencido, layout_etq_cliente_expedicao, id_entidade)
VALUES
    (1001, '45291837000175', 'Supermercados Bom Preço Paulista Ltda',       'BOM PREÇO PAULISTA',     'SP', 'J', '115048325119',  0, 0, NULL, 1001),
    (1002, '08371564000142', 'Churrascaria Brasa Viva Ltda',                'BRASA VIVA',             'SP', 'J', '647281590032',  0, 0, NULL, 1002),
    (1003, '61720493000129', 'Açougue e Mercearia Triângulo Ltda',          'AÇOUGUE TRIÂNGULO',      'MG', 'J', '0623079040081', 0, 0, NULL, 1003),
    (1004, '29583614000125', 'Distribuidora de Carnes Norte Pioneiro Ltda', 'NORTE PIONEIRO CARNES',  'PR', 'J', '9017345612',    0, 0, NULL, 1004),
    (1005, '74031258000191', 'Restaurante Sabor Carioca Ltda',              'SABOR CARIOCA',          'RJ', 'J', '86374125',      0, 0, NULL, 1005),
    (1006, '36852917000161', 'Atacadista Pantaneiro de Alimentos Ltda',     'ATACADISTA PANTANEIRO',  'MS', 'J', '283915746',     1, 0, NULL, 1006),
    (1007, '51974628000129', 'Casa de Carnes Planalto Central Ltda',        'CARNES PLANALTO',        'GO', 'J', '104827361',     0, 0, NULL, 1007),
    (1008, '13689254000100', 'Central de Distribuição Vale Paulista Ltda',  'CD VALE PAULISTA',       'SP', 'J', '789123450609',  0, 0, NULL, 1008),
    (1009, '28461395719',    'João Batista de Oliveira',                    'AÇOUGUE DO JOÃO',        'SP', 'F', NULL,            0, 0, NULL, 1009),
    (1010, '82736491000106', 'Mercado São Judas Tadeu Ltda',                'MERCADO SÃO JUDAS',      'SP', 'J', '530192871443',  0, 0, NULL, 1010),
    (1011, '60418372000164', 'Empório Catarinense de Carnes Ltda',          'EMPÓRIO CATARINENSE',    'SC', 'J', '254871396',     0, 0, NULL, 1011),
    (1012, '27195836000145', 'Rede Nordeste de Supermercados Ltda',         'REDE NORDESTE',          'BA', 'J', '07452318',      0, 0, NULL, 1012);

-- Block history: 1010 is blocked (inactive in the state registry); 1011 was
-- blocked for an overdue bill and released later, so it is not blocked now.
INSERT INTO zarlo_fin.historico_bloqueio_cliente
    (id_historico_bloqueio, data, motivo, tipo, codigo_cliente, usuario, tipo_motivo)
VALUES
    (1, current_date - 20 + time '10:12', 'NEGATIVADO - INATIVO NA SEFAZ',            'B', 1010, 'SUPERVISOR', 7),
    (2, current_date - 60 + time '09:30', 'TÍTULO VENCIDO HÁ MAIS DE 30 DIAS',        'B', 1011, 'SUPERVISOR', 1),
    (3, current_date - 45 + time '15:05', 'DÉBITO QUITADO - CLIENTE DESBLOQUEADO',    'D', 1011, 'SUPERVISOR', 1);

INSERT INTO zarlo_fin.representante (codigo_representante, nome_fantasia, razao_social, cidade, uf) VALUES
    (501, 'MENEZES REPRESENTAÇÕES', 'Menezes Representações Comerciais Ltda',            'PRESIDENTE PRUDENTE', 'SP'),
    (502, 'RS CARNES CAMPINAS',     'Ribeiro & Souza Representações Ltda',               'CAMPINAS',            'SP'),
    (503, 'TRIÂNGULO REPRES.',      'Triângulo Mineiro Representações de Alimentos Ltda','UBERLÂNDIA',          'MG'),
    (504, 'NORTE PR VENDAS',        'Norte Paraná Vendas e Representações Ltda',         'LONDRINA',            'PR'),
    (505, 'CENTRO-OESTE REPRES.',   'Centro-Oeste Representações Comerciais Ltda',       'CAMPO GRANDE',        'MS');

INSERT INTO zarlo_fin.regiao_venda (sequencial_regiao_venda, nome) VALUES
    (11, 'GRANDE SÃO PAULO'),
    (12, 'INTERIOR DE SÃO PAULO'),
    (13, 'MINAS GERAIS E CENTRO-OESTE'),
    (14, 'PARANÁ E SANTA CATARINA'),
    (15, 'RIO DE JANEIRO E NORDESTE');

INSERT INTO zarlo_ven.setor_entrega (id_setor_entrega, codigo_setor_entrega, descricao_setor_entrega) VALUES
    (21, 'CAP',   'CAPITAL E REGIÃO METROPOLITANA'),
    (22, 'INT',   'INTERIOR - ROTAS DIÁRIAS'),
    (23, 'INTER', 'INTERESTADUAL'),
    (24, 'RET',   'RETIRA NA FÁBRICA');

INSERT INTO zarlo_ven.transportadora (sequencial_transportadora, razao_social, gerar_conhecimento_transporte, id_entidade, cgc) VALUES
    (31, 'Transportes Rodofrio Paulista Ltda',         1, 2001, '18472539000109'),
    (32, 'Frigotrans Logística Ltda',                  1, 2002, '66391825000192'),
    (33, 'Expresso Pantanal Cargas Refrigeradas Ltda', 0, 2003, '40278516000117');

-- Order categories:
--   1 domestic sale: truck weighing checked, client's tax status checked
--   2 transfer between plants: no weighing check, no tax status check
--   3 sale with shipment to a third party: weighing checked, client and
--     shipment recipient checked
--   4 client picks up at the plant: no weighing check, client checked (the
--     empty flag means "check")
--   5 export: weighing checked, no tax status check
INSERT INTO zarlo_ven.categoria_pedido
    (sequencial_categoria_pedido, obriga_conferencia_pesagem, remessa_armazenagem,
     retorno_benef_terceiro, almoxarifado_exp_carne_osso, codigo_almoxarifado,
     gera_consistencia_entrada, consulta_sit_cliente_sefaz, gerar_nota_remessa)
VALUES
    (1, 1, 0, 0, 0, NULL, 0, 1,    0),
    (2, 0, 0, 0, 0, NULL, 0, 0,    0),
    (3, 1, 0, 0, 0, NULL, 0, 1,    1),
    (4, 0, 0, 0, 0, NULL, 0, NULL, 0),
    (5, 1, 0, 0, 0, NULL, 0, 0,    0);


-- ---------------------------------------------------------------------------
-- Fleet and truck weighings
-- ---------------------------------------------------------------------------

-- Truck types with the weighbridge divergence limits in kg: 1 semi-trailer,
-- 2 rigid truck, 3 light truck (no own limits: the company's apply).
INSERT INTO zarlo_fro.tipo_frota (id_tipo_frota, peso_maximo_frota_balancao, peso_minimo_frota_balancao) VALUES
    (1, 300.000, 300.000),
    (2, 100.000, 100.000),
    (3,   0.000,   0.000);

-- Plates are written as the plate dialog types them (three letters, a blank,
-- four characters), on the trucks and on their weighings alike.
INSERT INTO zarlo_fro.equipamento
    (codigo_equipamento, descricao, numero_placa, uf, situacao, condicao, capacidade_carga, id_tipo_frota)
VALUES
    (301, 'CARRETA BAÚ FRIGORÍFICO 3 EIXOS',   'RTM 4E17', 'SP', 'A', 'P', 27000.000, 1),
    (302, 'TRUCK BAÚ FRIGORÍFICO',             'QKD 7B52', 'PR', 'A', 'T', 14000.000, 2),
    (303, 'TOCO BAÚ FRIGORÍFICO',              'FJX 2C90', 'SP', 'A', 'T',  8000.000, 3),
    (304, 'CARRETA BAÚ FRIGORÍFICO 2 EIXOS',   'GHN 5F08', 'MS', 'A', 'T', 25000.000, 1),
    (305, 'CARRETA BAÚ FRIGORÍFICO 3 EIXOS',   'MKT 3A41', 'SP', 'A', 'P', 28000.000, 1);

-- Weighing categories: 1 shipping (offered at the load closing), 2 cattle
-- receiving.
INSERT INTO zarlo_pec.categoria_pesagem (id_categoria_pesagem, confere_faturamento) VALUES
    (1, 1),
    (2, 0);

-- Weighings. The plate search accepts a weighing of the last 3 days with a
-- tare, without gross weight, not cancelled, not used by another manifest:
--   9001 RTM 4E17 today, tare only, unused      -> found for 7001
--   9002 RTM 4E17 5 days ago, tare only         -> too old
--   9008 RTM 4E17 today, cancelled              -> ignored
--   9009 RTM 4E17 yesterday, gross weight taken -> previous trip, ignored
--   9003 QKD 7B52 yesterday, used by 7002       -> not found for other manifests
--   9005 FJX 2C90 on 7003 (divergent item without justification)
--   9006 GHN 5F08 on 7004 (loaded and weighed out)
--   9007 MKT 3A41 shared by 7010 and its child 7011
-- "Today" is never later than the moment of loading.
INSERT INTO zarlo_pec.pesagem
    (id_pesagem, codigo_empresa, id_categoria_pesagem, data_criacao, placa, uf_placa, tara,
     cancelado, peso_bruto, data_peso_bruto, peso_liquido, data_tara, observacao)
VALUES
    (9001, 1, 1, GREATEST(current_date::timestamp, LOCALTIMESTAMP(0) - interval '50 minutes'),
           'RTM 4E17', 'SP', 15840.000, 0, NULL, NULL, NULL,
           GREATEST(current_date::timestamp, LOCALTIMESTAMP(0) - interval '48 minutes'), NULL),
    (9002, 1, 1, current_date - 5 + time '07:15', 'RTM 4E17', 'SP', 15790.000, 0, NULL, NULL, NULL,
           current_date - 5 + time '07:17', 'Caminhão não carregou: pedido remarcado'),
    (9008, 1, 1, GREATEST(current_date::timestamp, LOCALTIMESTAMP(0) - interval '2 hours'),
           'RTM 4E17', 'SP', 15860.000, 1, NULL, NULL, NULL,
           GREATEST(current_date::timestamp, LOCALTIMESTAMP(0) - interval '2 hours'), 'Pesagem em duplicidade'),
    (9009, 1, 1, current_date - 1 + time '05:40', 'RTM 4E17', 'SP', 15820.000, 0, 39460.000,
           current_date - 1 + time '16:55', 23640.000, current_date - 1 + time '05:42', NULL),
    (9003, 1, 1, current_date - 1 + time '08:05', 'QKD 7B52', 'PR', 9420.000, 0, NULL, NULL, NULL,
           current_date - 1 + time '08:07', NULL),
    (9005, 1, 1, current_date - 2 + time '09:30', 'FJX 2C90', 'SP', 6150.000, 0, NULL, NULL, NULL,
           current_date - 2 + time '09:31', NULL),
    (9006, 1, 1, current_date - 3 + time '07:50', 'GHN 5F08', 'MS', 14200.000, 0, 15185.000,
           current_date - 3 + time '15:20', 985.000, current_date - 3 + time '07:52', NULL),
    (9007, 1, 1, current_date - 1 + time '06:20', 'MKT 3A41', 'SP', 15100.000, 0, NULL, NULL, NULL,
           current_date - 1 + time '06:21', 'Carga consolidada dos romaneios 7010 e 7011');

-- Entry/exit readings of the weighings (difference = exit - entry; the
-- limits are the truck type's, else the company's 150 kg):
--   9003 (truck, limit 100): an older reading within the limit, then one of
--        +160 kg, justified by the supervisor
--   9005 (light truck, company limit 150): +250 kg, not justified
--   9006 (semi-trailer, limit 300): +20 kg
INSERT INTO zarlo_pec.pesagem_item
    (id_pesagem_item, id_pesagem, peso_saida, peso_entrada, justificativa, usuario_justificativa, data_justificativa)
VALUES
    (90031, 9003, 12040.000, 12000.000, NULL, NULL, NULL),
    (90032, 9003, 31540.000, 31380.000,
            'Diferença causada por paletes de madeira e gelo no baú, conferida na doca.',
            'SUPERVISOR', current_date - 1 + time '11:20'),
    (90051, 9005, 28950.000, 28700.000, NULL, NULL, NULL),
    (90061, 9006,  8760.000,  8740.000, NULL, NULL, NULL);


-- ---------------------------------------------------------------------------
-- Manifests
-- ---------------------------------------------------------------------------

-- Masters first: the child row refers to its master.
INSERT INTO zarlo_ven.romaneio
    (sequencial_romaneio, codigo_empresa, data, data_saida, situacao_romaneio, local_expedicao,
     expedido, placa_veiculo, uf_placa, numero_lacre, horario_lacre, id_pesagem, observacoes,
     quantidade_gancho, quantidade_pallet, sequencial_romaneio_mestre, sequencial_transportadora,
     exportacao, frete, codigo_motorista, codigo_entregador, codigo_entregador2,
     sequencial_regiao_venda, id_setor_entrega, codigo_veiculo)
VALUES
    (7001, 1, current_date,      NULL,             'A', 'L', 1, 'RTM 4E17', 'SP', NULL, NULL, NULL,
           'Entregas na capital. Descarregar pela doca 3 do cliente Bom Preço.',
           NULL, NULL, NULL, 31, 0, 'C', 201, 202, 203, 11, 21, 301),
    (7002, 1, current_date - 1,  NULL,             'A', 'L', 1, 'QKD 7B52', 'PR', NULL, NULL, 9003,
           'Rota Londrina. Nota de remessa para o CD Vale Paulista.',
           NULL, 2, NULL, 32, 0, 'C', 201, 202, NULL, 14, 23, 302),
    (7003, 1, current_date - 2,  NULL,             'A', 'L', 1, 'FJX 2C90', 'SP', NULL, NULL, 9005,
           NULL, NULL, 2, NULL, 31, 0, 'C', 201, 203, NULL, 12, 22, 303),
    (7004, 1, current_date - 3,  current_date - 3, 'A', 'L', 1, 'GHN 5F08', 'MS', NULL, NULL, 9006,
           'Carga mista de quartos e caixas. Liberada acima da capacidade pelo supervisor.',
           8, 1, NULL, 33, 0, 'C', 201, 202, 203, 13, 23, 304),
    (7005, 1, current_date - 4,  current_date - 4, 'A', 'L', 1, 'BRA 2E19', 'SP', NULL, NULL, NULL,
           NULL, NULL, 1, NULL, 31, 0, 'F', NULL, NULL, NULL, 12, 22, NULL),
    (7006, 1, current_date - 5,  NULL,             'A', 'L', 1, NULL, NULL, NULL, NULL, NULL,
           'Pedidos cancelados pelo cliente.', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL, 11, 21, NULL),
    (7007, 1, current_date - 6,  NULL,             'A', 'L', 0, NULL, NULL, NULL, NULL, NULL,
           'Aguardando liberação do crédito.', NULL, NULL, NULL, 32, 0, 'C', NULL, NULL, NULL, 14, 22, NULL),
    (7008, 1, current_date - 7,  current_date - 7, 'F', 'L', 1, 'RTM 4E17', 'SP', '0045871', '17:40', NULL,
           NULL, NULL, 2, NULL, 31, 0, 'C', 201, 202, NULL, 13, 23, 301),
    (7009, 1, current_date - 2,  NULL,             'A', 'L', 1, NULL, NULL, NULL, NULL, NULL,
           'Pedido em análise comercial.', NULL, NULL, NULL, 31, 0, 'C', NULL, NULL, NULL, 11, 21, NULL),
    (7010, 1, current_date - 1,  NULL,             'A', 'L', 1, 'MKT 3A41', 'SP', NULL, NULL, 9007,
           'Romaneio mestre da carga consolidada.', NULL, 3, NULL, 31, 0, 'C', 201, 202, 203, 13, 23, 305),
    (7012, 1, current_date - 3,  NULL,             'A', 'M', 1, NULL, NULL, NULL, NULL, NULL,
           'Expedição pelo entreposto.', NULL, NULL, NULL, 32, 0, 'C', NULL, NULL, NULL, 12, 22, NULL),
    (7013, 1, current_date - 8,  NULL,             'C', 'L', 0, NULL, NULL, NULL, NULL, NULL,
           'Romaneio cancelado: pedidos transferidos para o 7003.', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL, 12, 22, NULL),
    (7014, 1, current_date - 15, current_date - 15, 'A', 'L', 1, 'QKD 7B52', 'PR', NULL, NULL, NULL,
           NULL, NULL, NULL, NULL, 32, 0, 'C', 201, NULL, NULL, 11, 21, 302),
    (7015, 1, current_date - 16, current_date - 16, 'A', 'L', 1, 'FJX 2C90', 'SP', NULL, NULL, NULL,
           NULL, NULL, NULL, NULL, 31, 0, 'C', 201, NULL, NULL, 15, 23, 303),
    (7016, 1, current_date,      NULL,             'A', 'L', 1, NULL, NULL, NULL, NULL, NULL,
           'Cliente retira na fábrica.', NULL, NULL, NULL, NULL, 0, 'F', NULL, NULL, NULL, 11, 24, NULL),
    (7017, 1, current_date - 9,  NULL,             'A', 'L', 1, NULL, NULL, NULL, NULL, NULL,
           'Aguardando regularização cadastral do cliente.', NULL, NULL, NULL, 31, 0, 'C', NULL, NULL, NULL, 15, 23, NULL),
    (7018, 1, current_date - 10, NULL,             'A', 'L', 1, NULL, NULL, NULL, NULL, NULL,
           'Romaneio aberto sem pedidos.', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL, 12, 22, NULL),
    (7101, 2, current_date - 1,  NULL,             'A', 'L', 1, NULL, NULL, NULL, NULL, NULL,
           NULL, NULL, NULL, NULL, 33, 0, 'C', NULL, NULL, NULL, 13, 23, NULL),
    (7102, 2, current_date - 2,  NULL,             'A', 'L', 1, NULL, NULL, NULL, NULL, NULL,
           NULL, NULL, 1, NULL, 33, 0, 'C', NULL, NULL, NULL, 13, 23, NULL),
    (7103, 2, current_date - 4,  current_date - 4, 'A', 'L', 1, NULL, NULL, NULL, NULL, NULL,
           NULL, NULL, 2, NULL, 33, 0, 'C', NULL, NULL, NULL, 14, 23, NULL);

INSERT INTO zarlo_ven.romaneio
    (sequencial_romaneio, codigo_empresa, data, data_saida, situacao_romaneio, local_expedicao,
     expedido, placa_veiculo, uf_placa, numero_lacre, horario_lacre, id_pesagem, observacoes,
     quantidade_gancho, quantidade_pallet, sequencial_romaneio_mestre, sequencial_transportadora,
     exportacao, frete, codigo_motorista, codigo_entregador, codigo_entregador2,
     sequencial_regiao_venda, id_setor_entrega, codigo_veiculo)
VALUES
    (7011, 1, current_date - 1,  NULL,             'A', 'L', 1, 'MKT 3A41', 'SP', NULL, NULL, 9007,
           'Romaneio filho do 7010: mesmo caminhão.', NULL, 1, 7010, 31, 0, 'C', 201, 202, 203, 13, 23, 305);

-- Load releases above the truck's capacity: 7004 and the master 7010, each for
-- its current weighing (the child 7011 inherits its master's).
INSERT INTO zarlo_ven.log_permissao_carga_exp
    (id_log_permissao_carga_exp, id_pesagem, sequencial_romaneio, usuario, data_liberacao, motivo_liberacao)
VALUES
    (1, 9006, 7004, 'SUPERVISOR', current_date - 3 + time '14:55',
        'Excesso de 2% autorizado: quartos com peso acima da média.'),
    (2, 9007, 7010, 'SUPERVISOR', current_date - 1 + time '10:40',
        'Carga consolidada de dois romaneios no mesmo caminhão.');


-- ---------------------------------------------------------------------------
-- Orders
-- ---------------------------------------------------------------------------

-- Situation: 'A' open, 'F' invoiced, 'C' cancelled, 'E' under commercial
-- review. Shipped orders have expedido = 1 and were found allowed ('H') by the
-- taxpayer check when their shipping started.
CREATE TEMP TABLE demo_pedido (
    seq bigint, romaneio bigint, cliente int, remessa int, representante int, categoria int,
    situacao text, expedido smallint, sintegra text, sefaz text, local_exp text, obs text
) ON COMMIT DROP;
INSERT INTO demo_pedido VALUES
    (700101, 7001, 1001, NULL, 501, 1, 'A', 0, NULL, NULL, 'L', 'Entregar até 10h.'),
    (700102, 7001, 1009, NULL, 501, 1, 'A', 0, NULL, NULL, 'L', NULL),
    (700103, 7001, 1003, NULL, 503, 2, 'A', 0, NULL, NULL, 'L', NULL),
    (700201, 7002, 1004, 1008, 504, 3, 'A', 0, NULL, 'H',  'L', 'Remessa por conta e ordem.'),
    (700202, 7002, 1002, NULL, 502, 1, 'A', 0, NULL, 'H',  'L', NULL),
    (700301, 7003, 1007, NULL, 505, 1, 'A', 1, NULL, 'H',  'L', NULL),
    (700302, 7003, 1005, NULL, 502, 1, 'A', 0, NULL, 'H',  'L', NULL),
    (700303, 7003, 1011, NULL, 503, 1, 'A', 0, NULL, 'H',  'L', NULL),
    (700401, 7004, 1006, NULL, 505, 1, 'A', 1, NULL, 'H',  'L', NULL),
    (700402, 7004, 1012, NULL, 504, 1, 'A', 1, NULL, 'H',  'L', NULL),
    (700501, 7005, 1001, NULL, 501, 2, 'F', 1, NULL, NULL, 'L', NULL),
    (700502, 7005, 1003, NULL, 503, 2, 'F', 1, NULL, NULL, 'L', NULL),
    (700601, 7006, 1002, NULL, 502, 1, 'C', 0, NULL, NULL, 'L', 'Cancelado a pedido do cliente.'),
    (700602, 7006, 1005, NULL, 502, 1, 'C', 0, NULL, NULL, 'L', 'Cancelado a pedido do cliente.'),
    (700701, 7007, 1004, NULL, 504, 1, 'A', 0, NULL, NULL, 'L', NULL),
    (700801, 7008, 1006, NULL, 505, 2, 'F', 1, NULL, NULL, 'L', NULL),
    (700901, 7009, 1001, NULL, 501, 2, 'A', 0, NULL, NULL, 'L', NULL),
    (700902, 7009, 1007, NULL, 505, 2, 'E', 0, NULL, NULL, 'L', 'Preço abaixo da tabela: aguardando aprovação.'),
    (701001, 7010, 1003, NULL, 503, 1, 'A', 1, NULL, 'H',  'L', NULL),
    (701002, 7010, 1011, NULL, 503, 1, 'A', 0, NULL, 'H',  'L', NULL),
    (701101, 7011, 1012, NULL, 504, 2, 'A', 0, NULL, NULL, 'L', NULL),
    (701201, 7012, 1008, NULL, 502, 2, 'A', 0, NULL, NULL, 'L', NULL),
    (701202, 7012, 1001, NULL, 501, 2, 'A', 0, NULL, NULL, 'M', 'Sai do entreposto.'),
    (701301, 7013, 1005, NULL, 502, 1, 'C', 0, NULL, NULL, 'L', NULL),
    (701401, 7014, 1002, NULL, 502, 2, 'A', 1, NULL, NULL, 'L', NULL),
    (701501, 7015, 1005, NULL, 502, 2, 'A', 1, NULL, NULL, 'L', NULL),
    (701601, 7016, 1010, NULL, 501, 4, 'A', 0, NULL, NULL, 'L', NULL),
    (701701, 7017, 1012, NULL, 504, 2, 'A', 0, 'B',  NULL, 'L', 'Inscrição estadual pendente de regularização.'),
    (710101, 7101, 1006, NULL, 505, 2, 'A', 0, NULL, NULL, 'L', NULL),
    (710102, 7101, 1007, NULL, 505, 4, 'A', 0, NULL, NULL, 'L', NULL),
    (710201, 7102, 1007, NULL, 505, 2, 'A', 0, NULL, NULL, 'L', NULL),
    (710301, 7103, 1004, NULL, 504, 2, 'A', 1, NULL, NULL, 'L', NULL);

INSERT INTO zarlo_ven.pedido
    (sequencial_pedido, numero_pedido, sequencial_romaneio, codigo_empresa, codigo_cliente,
     codigo_cliente_remessa, codigo_representante, sequencial_categoria_pedido, situacao, expedido,
     situacao_sintegra, situacao_sefaz_expedicao, situacao_sefaz_remessa, data_faturamento,
     data_chegada, reentrega, local_expedicao, ordem_carregamento, observacao, fechado)
SELECT p.seq, p.seq::text, p.romaneio, r.codigo_empresa, p.cliente,
       p.remessa, p.representante, p.categoria, p.situacao, p.expedido,
       p.sintegra, p.sefaz, CASE WHEN p.remessa IS NOT NULL THEN p.sefaz END,
       CASE WHEN p.situacao = 'F' THEN r.data END,
       r.data + 1, 0, p.local_exp, (p.seq % 100)::int, p.obs, 1
  FROM demo_pedido p
  JOIN zarlo_ven.romaneio r ON r.sequencial_romaneio = p.romaneio;


-- ---------------------------------------------------------------------------
-- Order items, shipped labels and their boxes
-- ---------------------------------------------------------------------------

-- unidade 'U': quantity in boxes (pieces on the hook); 'P': quantity in kg.
-- lotes: boxes already shipped on the item; expedido: item closed;
-- corte: quantity cut from the order.
CREATE TEMP TABLE demo_item (
    pedido bigint, n int, produto bigint, quantidade numeric, unidade text, preco numeric,
    lotes int, expedido smallint, corte numeric
) ON COMMIT DROP;
INSERT INTO demo_item VALUES
    -- 7001 pending
    (700101, 1, 1001,  10, 'U', 69.90,  0, 0, 0),
    (700101, 2, 1002,   8, 'U', 52.50,  0, 0, 0),
    (700101, 3, 1003,   6, 'U', 44.80,  0, 0, 0),
    (700102, 1, 1004,   2, 'U', 38.90,  0, 0, 0),
    (700102, 2, 1007,   3, 'U', 41.20,  0, 0, 0),
    (700103, 1, 1008,  12, 'U', 27.40,  0, 0, 0),
    (700103, 2, 1009,  10, 'U', 29.90,  0, 0, 0),
    (700103, 3, 1012,   5, 'U', 14.50,  0, 0, 0),
    -- 7002 in process (labels, no order complete)
    (700201, 1, 1005,  10, 'U', 39.90,  4, 0, 0),
    (700201, 2, 1006,   6, 'U', 36.50,  0, 0, 0),
    (700202, 1, 1001,   5, 'U', 69.90,  2, 0, 0),
    (700202, 2, 1010, 600, 'P', 24.80,  3, 0, 0),
    -- 7003 in process (700301 complete)
    (700301, 1, 1002,   4, 'U', 52.50,  4, 1, 0),
    (700301, 2, 1003,   3, 'U', 44.80,  3, 1, 0),
    (700302, 1, 1007,   6, 'U', 41.20,  2, 0, 0),
    (700302, 2, 1004,   4, 'U', 38.90,  0, 0, 0),
    (700303, 1, 1008,   8, 'U', 27.40,  0, 0, 0),
    -- 7004 concluded
    (700401, 1, 1011, 400, 'P', 19.90,  5, 1, 0),
    (700401, 2, 1010, 300, 'P', 24.80,  3, 1, 0),
    (700402, 1, 1001,   3, 'U', 69.90,  3, 1, 0),
    (700402, 2, 1009,   2, 'U', 29.90,  2, 1, 0),
    -- 7005 invoiced (the offal item was cut)
    (700501, 1, 1002,   4, 'U', 52.50,  4, 1, 0),
    (700501, 2, 1012,   3, 'U', 14.50,  0, 0, 3),
    (700502, 1, 1003,   2, 'U', 44.80,  2, 1, 0),
    -- 7006 cancelled orders
    (700601, 1, 1001,   4, 'U', 69.90,  0, 0, 0),
    (700602, 1, 1007,   2, 'U', 41.20,  0, 0, 0),
    -- 7007 not released
    (700701, 1, 1005,   6, 'U', 39.90,  0, 0, 0),
    (700701, 2, 1008,   6, 'U', 27.40,  0, 0, 0),
    -- 7008 sealed
    (700801, 1, 1002,   2, 'U', 52.50,  2, 1, 0),
    (700801, 2, 1001,   2, 'U', 69.90,  2, 1, 0),
    -- 7009 order under review
    (700901, 1, 1004,   3, 'U', 38.90,  0, 0, 0),
    (700902, 1, 1009,   4, 'U', 29.90,  0, 0, 0),
    -- 7010 master / 7011 child
    (701001, 1, 1001,   6, 'U', 69.90,  6, 1, 0),
    (701002, 1, 1002,   6, 'U', 52.50,  1, 0, 0),
    (701101, 1, 1003,   4, 'U', 44.80,  0, 0, 0),
    (701101, 2, 1006,   4, 'U', 36.50,  0, 0, 0),
    -- 7012 'M'
    (701201, 1, 1008,  10, 'U', 27.40,  0, 0, 0),
    (701202, 1, 1009,   5, 'U', 29.90,  0, 0, 0),
    -- 7013 cancelled manifest
    (701301, 1, 1007,   2, 'U', 41.20,  0, 0, 0),
    -- 7014 / 7015 concluded at the edge of the period
    (701401, 1, 1001,   2, 'U', 69.90,  2, 1, 0),
    (701501, 1, 1003,   2, 'U', 44.80,  2, 1, 0),
    -- 7016 blocked client
    (701601, 1, 1001,   4, 'U', 69.90,  0, 0, 0),
    (701601, 2, 1007,   4, 'U', 41.20,  0, 0, 0),
    -- 7017 pending registration
    (701701, 1, 1008,   6, 'U', 27.40,  0, 0, 0),
    -- company 2
    (710101, 1, 1002,   5, 'U', 51.90,  0, 0, 0),
    (710101, 2, 1005,   5, 'U', 39.50,  0, 0, 0),
    (710102, 1, 1012,   4, 'U', 14.20,  0, 0, 0),
    (710201, 1, 1003,   6, 'U', 44.50,  2, 0, 0),
    (710201, 2, 1009,   4, 'U', 29.50,  0, 0, 0),
    (710301, 1, 1001,   3, 'U', 69.50,  3, 1, 0);

INSERT INTO zarlo_ven.item_pedido
    (sequencial_item_pedido, sequencial_pedido, sequencial_produto, expedido, quantidade,
     quantidade_original, quantidade_corte, quantidade_faturar, quantidade_expedido, quantidade_peso,
     tipo_unidade_medida, preco_unitario, peso_minimo_expedicao, desativar_contrato,
     permite_carregar_producao_dia)
SELECT i.pedido * 100 + i.n, i.pedido, i.produto, i.expedido, i.quantidade - i.corte,
       i.quantidade, i.corte, i.quantidade - i.corte, 0, 0,
       i.unidade, i.preco, NULL, 0,
       0
  FROM demo_item i;

-- One row per shipped box: the box itself (production lot) and its shipped
-- label on the item. Box numbers have 8 digits followed by the company in 3.
-- Weights vary around the product's nominal weight.
CREATE TEMP TABLE demo_lote ON COMMIT DROP AS
SELECT row_number() OVER (ORDER BY i.pedido, i.n, s)::bigint AS id,
       i.pedido * 100 + i.n                                   AS item,
       i.produto, r.codigo_empresa, r.data AS data_romaneio, s,
       p.peso_liquido, p.dias_validade, e.peso AS tara,
       l.origem
  FROM demo_item i
  JOIN zarlo_ven.pedido pd ON pd.sequencial_pedido = i.pedido
  JOIN zarlo_ven.romaneio r ON r.sequencial_romaneio = pd.sequencial_romaneio
  JOIN zarlo_ven.produto p ON p.sequencial_produto = i.produto
  JOIN zarlo_ven.embalagem e ON e.id_embalagem = p.id_embalagem
  JOIN zarlo_ven.linha l ON l.sequencial_linha = p.sequencial_linha
 CROSS JOIN LATERAL generate_series(1, i.lotes) s;

ALTER TABLE demo_lote
    ADD COLUMN numero_caixa text,
    ADD COLUMN peso numeric(14,3),
    ADD COLUMN data_producao date,
    ADD COLUMN almoxarifado int;
UPDATE demo_lote SET
    numero_caixa  = lpad((10000 + id)::text, 8, '0') || lpad(codigo_empresa::text, 3, '0'),
    peso          = round(peso_liquido * (0.94 + ((id * 7919) % 13) / 100.0), 3),
    data_producao = data_romaneio - (CASE WHEN origem = 'T' THEN 1 ELSE 2 + (id % 4)::int END),
    almoxarifado  = CASE WHEN codigo_empresa = 2 THEN 20 WHEN origem = 'T' THEN 11 ELSE 10 END;

INSERT INTO zarlo_ven.item_pedido_lote
    (id_item_pedido_lote, sequencial_item_pedido, id_lote, peso, numero_caixa, data_producao,
     sequencial_produto, quantidade, data_movimentacao, codigo_almoxarifado, importado,
     nome_terminal, tara, usuario_criacao)
SELECT id, item, numero_caixa, peso, numero_caixa, data_producao,
       produto, 1, data_romaneio + time '07:30' + s * interval '95 seconds', almoxarifado, 0,
       'DOCA01', tara, 'EXPEDIDOR'
  FROM demo_lote;

INSERT INTO zarlo_pcp.lote_entrada
    (id_lote_entrada, numero_caixa, sequencial_produto, peso, peso_expedido, peso_base_quebra,
     tara_total, tara_embalagem, tara_caixa, quantidade, data_producao, data_impressa, data_validade,
     data_abate, data_etiqueta, codigo_almoxarifado, cancelado, bloqueado, liberado, expedido,
     id_item_pedido_lote, codigo_sif, origem, reimpressao, producao, reprocessamento, quarteio,
     expedicao, nome_terminal)
SELECT id, numero_caixa, produto, peso, peso, peso,
       tara, tara, 0, 1, data_producao, data_producao, data_producao + dias_validade,
       data_producao - 1, data_producao + time '14:00' + (id % 50) * interval '1 minute',
       almoxarifado, 0, 0, 1, 1,
       id, CASE WHEN codigo_empresa = 2 THEN '2981' ELSE '3125' END,
       CASE WHEN origem = 'T' THEN 'T' ELSE 'P' END, 0, 1, 0, 0,
       0, CASE WHEN origem = 'T' THEN 'TENDAL01' ELSE 'EMBALAGEM01' END
  FROM demo_lote;

-- Item totals as the database keeps them after each label: pieces for unit
-- items, kg for weight items, and the weight shipped.
UPDATE zarlo_ven.item_pedido ip
   SET quantidade_expedido = CASE WHEN ip.tipo_unidade_medida = 'P' THEN t.peso ELSE t.quantidade END,
       quantidade_peso     = t.peso
  FROM (SELECT sequencial_item_pedido, sum(quantidade) AS quantidade, sum(peso) AS peso
          FROM zarlo_ven.item_pedido_lote
         GROUP BY sequencial_item_pedido) t
 WHERE t.sequencial_item_pedido = ip.sequencial_item_pedido;


-- ---------------------------------------------------------------------------
-- Shipping records of the manifests already started (one row per manifest)
-- ---------------------------------------------------------------------------

INSERT INTO zarlo_ven.romaneio_log
    (sequencial_romaneio, data_inicio, usuario_inicio, data_termino, usuario_termino)
VALUES
    (7002, current_date - 1  + time '07:25', 'EXPEDIDOR', NULL, NULL),
    (7003, current_date - 2  + time '07:20', 'EXPEDIDOR', NULL, NULL),
    (7004, current_date - 3  + time '07:25', 'EXPEDIDOR', current_date - 3  + time '14:40', 'EXPEDIDOR'),
    (7005, current_date - 4  + time '07:25', 'EXPEDIDOR', current_date - 4  + time '11:10', 'EXPEDIDOR'),
    (7008, current_date - 7  + time '07:25', 'EXPEDIDOR', current_date - 7  + time '16:30', 'EXPEDIDOR'),
    (7010, current_date - 1  + time '07:25', 'EXPEDIDOR', NULL, NULL),
    (7014, current_date - 15 + time '07:25', 'EXPEDIDOR', current_date - 15 + time '10:05', 'EXPEDIDOR'),
    (7015, current_date - 16 + time '07:25', 'EXPEDIDOR', current_date - 16 + time '09:50', 'EXPEDIDOR'),
    (7102, current_date - 2  + time '07:25', 'EXPEDIDOR', NULL, NULL),
    (7103, current_date - 4  + time '07:25', 'EXPEDIDOR', current_date - 4  + time '10:15', 'EXPEDIDOR');


-- ---------------------------------------------------------------------------
-- Scales of the shipping stations
-- ---------------------------------------------------------------------------

-- Scale models: the fixed routines of two models and the generic routine.
INSERT INTO zarlo_pcp.balanca
    (id_balanca, nome_modelo_balanca, rotina, forma_envio_peso, posicao_inicio_seq_pesagem, tamanho_seq_pesagem)
VALUES
    (1, 'TOLEDO',   'F', 0, NULL, NULL),
    (2, 'LIDER',    'F', 0, NULL, NULL),
    (3, 'GENERICA', 'G', 0, NULL, NULL);

-- The station that loads the demo, for both companies, and a second
-- shipping station of the plant. The demo station reads boxes with a
-- keyboard-wedge scanner; its default scale is a network scale on this
-- machine (generic frames: STX, stability character, six weight digits with
-- three decimals, CR), with a serial platform scale as the second choice.
-- Labels go to a file (a port name that is not a device is written as a file).
INSERT INTO zarlo_pcp.parametro_balanca
    (id_parametro_balanca, estacao, codigo_empresa, porta_impressora_1, porta_impressora_2,
     resolucao_impressora_zebra, balanca, armazena_buffer, porta, sleep, caracter_estab,
     caracter_zerada, mascara_string_peso, utiliza_estabilizacao_balanca,
     utiliza_estabilizacao_balancao, tamanho_string, numero_decimais, inicio_string, fim_string,
     posicoes_peso, posicoes_estab, quantidade_verificacao_peso, variacao_verificacao_peso,
     bits_segundos, bits_dados, bits_parada, paridade, controle_fluxo, intervalo_peso,
     porta_leitor, tipo_leitor, string_inicio_leitor, string_fim_leitor, bits_segundos_leitor,
     bits_dados_leitor, bits_parada_leitor, paridade_leitor, controle_fluxo_leitor,
     enviar_feedback_leitor_serial, ativa_leitor_2, utiliza_leitor_ph, usa_spool_impressao_etiqueta,
     terminal_sem_porta_serial, utiliza_rfid, trocar_prod_balanca_zerada, terminal_dif)
VALUES
    (1, :'estacao_demo', 1, '/tmp/expedicao-etiquetas.prn', NULL,
     '2', 'GENERICA', 0, 'COM1', 100, 'E',
     'M', '000000', 1,
     1, 6, 3, 2, 13,
     3, 2, 3, 0.000,
     9600, 8, 1.0, 'NENHUM', 'NENHUM', 500,
     NULL, 'T', NULL, NULL, 9600,
     8, 1.0, 'NENHUM', 'NENHUM',
     0, 0, 0, 0,
     0, 0, 0, 0),
    (2, :'estacao_demo', 2, '/tmp/expedicao-etiquetas.prn', NULL,
     '2', NULL, 0, NULL, NULL, NULL,
     NULL, NULL, 1,
     1, NULL, NULL, NULL, NULL,
     NULL, NULL, NULL, NULL,
     NULL, NULL, NULL, NULL, NULL, NULL,
     NULL, 'T', NULL, NULL, NULL,
     NULL, NULL, NULL, NULL,
     0, 0, 0, 0,
     1, 0, 0, 0),
    (3, 'EXPEDICAO-DOCA2', 1, 'LPT1', NULL,
     '2', 'TOLEDO', 0, 'COM3', 150, ' ',
     'M', '000000', 1,
     1, 6, 3, 2, 13,
     5, 2, 3, 0.000,
     4800, 8, 1.0, 'NENHUM', 'NENHUM', 500,
     'COM4', 'S', NULL, '13', 9600,
     8, 1.0, 'NENHUM', 'NENHUM',
     1, 0, 0, 0,
     0, 0, 0, 0);

INSERT INTO zarlo_pcp.parametro_balanca_item
    (id_parametro_balanca_item, id_parametro_balanca, id_balanca, padrao, descricao_balanca,
     comunicacao, ip, ip_porta, detectar_porta_serial, tamanho_buffer, forma_envio_peso,
     comando_leitura_balanca, protocolo_captura_peso, porta, sleep)
VALUES
    (1, 1, 3, 1, 'BALANÇA DE PLATAFORMA DA DOCA (REDE)', 'I', '127.0.0.1', 4001, 0, 9, NULL,
        0, 0, NULL, NULL),
    (2, 1, 1, 0, 'BALANÇA DE BANCADA (SERIAL)',          'S', NULL, NULL, 0, 0, NULL,
        0, 0, 'COM2', NULL),
    (3, 3, 1, 1, 'BALANÇA DE PLATAFORMA DOCA 2',         'S', NULL, NULL, 0, 0, NULL,
        0, 0, 'COM3', NULL);


-- ---------------------------------------------------------------------------
-- NF-e gateway of the plant (taxpayer registration lookups)
-- ---------------------------------------------------------------------------

-- The second company has no gateway settings of its own. The password
-- statement stays out of the server log.
SET LOCAL log_statement = 'none';
SET LOCAL log_min_error_statement = 'panic';
INSERT INTO zarlo_nfe.parametros
    (codigo_empresa, edoc_host, edoc_porta, edoc_grupo, edoc_usuario, edoc_senha)
VALUES
    (1, 'http://127.0.0.1', :'nfe_port', 'FRIGOVALE', 'expedicao', :'nfe_password');
RESET log_min_error_statement;
RESET log_statement;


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
    PERFORM setval('zarlo_ven.sq_log_permissao_carga_exp',
                   GREATEST((SELECT max(id_log_permissao_carga_exp) FROM zarlo_ven.log_permissao_carga_exp), 1));
    PERFORM setval('zarlo_fin.sq_historico_bloqueio_cliente',
                   GREATEST((SELECT max(id_historico_bloqueio) FROM zarlo_fin.historico_bloqueio_cliente), 1));
END
$$;

COMMIT;
