-- Demo plant: the group's two companies, the configuration, the sales,
-- production and livestock parameters of each company, and the people:
-- three users with their logins and permission flags, a truck driver and two
-- deliverers.
--
-- Loaded by the administrator into a fresh copy of the suite template with
-- the psql variable demo_password (the password every demo login gets).
--
-- Numbers used here, so that later demo files can stay clear of them:
--   companies 1 and 2; employees 101-103 (logins) and 201-203 (truck crew),
--   with entities of the same numbers; job codes 20, 21, 40 (office and
--   shipping), 31 (truck driver, the configured driver job), 32 (deliverer).

\if :{?demo_password}
\else
    DO $$ BEGIN RAISE EXCEPTION 'demo: the psql variable demo_password is not set (tools/db.sh demo sets it).'; END $$;
    \quit
\endif


-- ---------------------------------------------------------------------------
-- Companies
-- ---------------------------------------------------------------------------

INSERT INTO zarlo_fis.pais (codigo_pais) VALUES (1058);   -- Brasil

INSERT INTO zarlo_fis.empresa
    (codigo_empresa, razao_social, logotipo, cgc, sif, codigo_pais, inscricao_estadual,
     endereco, numero, bairro, cidade, uf, fone, fax)
VALUES
    (1, 'Frigorífico Vale do Paranapanema S.A.', NULL, '31.806.452/0001-99', '3125', 1058,
     '562.134.877.011', 'Rodovia Raposo Tavares, Km 572', 'S/N', 'Distrito Industrial',
     'Presidente Prudente', 'SP', '(18) 3226-4100', '(18) 3226-4101'),
    (2, 'Frigorífico Pantanal Sul Ltda.', NULL, '27.451.936/0001-95', '2981', 1058,
     '283741597', 'Rodovia BR-163, Km 485', 'S/N', 'Núcleo Industrial Norte',
     'Campo Grande', 'MS', '(67) 3368-2200', NULL);


-- ---------------------------------------------------------------------------
-- Configuration (one row for the whole group)
-- ---------------------------------------------------------------------------

INSERT INTO zarlo.config_zarlo
    (forma_faturamento, arquivo_balanca_expedicao, utiliza_validacao_carga_exped,
     versao_controle_estoque, estoque_on_line, solicita_senha_expedicao, codigo_pais_empresa,
     codigo_funcao_motorista, fixar_tara_expedicao, calculo_faturamento,
     ordem_carregamento_romaneio, contrato_exportacao, utiliza_rastreabilidade,
     imprimir_etq_quarteio, filtra_tipo_embarque_expedicao, numero_caixa_expedicao_manual)
VALUES
    ('R',          -- billed per manifest
     NULL,         -- scales are read directly, not through a file
     1,            -- load-capacity check and load release in use
     2,            -- newer stock control
     1,            -- stock moves on line
     0,            -- no password to start shipping
     '1058',       -- Brasil
     31,           -- job code of truck drivers
     1,            -- the tare may be fixed on the weighing screen
     'METODO_E',
     0,            -- orders in loading order
     'O',          -- export orders are checked by sales order
     1,            -- carcass traceability in use
     1,            -- quartering labels printed
     0,
     0);           -- manual shipping reads whole barcodes


-- ---------------------------------------------------------------------------
-- Parameters per company
-- ---------------------------------------------------------------------------

-- Sales parameters. The plant (1) ships by weighing and by labels, asks for
-- the truck plate and checks weighbridge tolerances; the second company (2)
-- ships labelled boxes only.
INSERT INTO zarlo_ven.parametros
    (codigo_empresa, tipo_expedicao, utiliza_peso_minimo, tipo_balanca_expedicao,
     impressao_etiqueta_automatico, sleep_toledo, imprime_peso_bruto_romaneio,
     solicita_placa_expedicao, diretorio_arquivo_armazenagem, utiliza_remessa_armazenagem,
     imprimir_data_abate_etiqueta, incluir_devolucao_peps, utiliza_selo_fiscal,
     confirma_peso_expedicao_tendal, id_auto_texto_exped_logistica, email_dest_exped_logistica,
     desabilitar_pesagem_balancao, permite_pesagem_mult_romaneio, percentual_tolerancia_carga,
     peso_maximo_balancao, peso_minimo_balancao, sequencial_transportadora, versao_xml_nfe,
     utiliza_controle_csn, layout_etq_cliente_expedicao, imprime_etq_cliente_expedicao,
     manter_marcado_f4_expedicao, utiliza_etiqueta_rast, solicita_data_abate,
     almoxarifado_padrao, almoxarifado_devolucao, ativa_controle_log_etiqueta,
     expedir_com_uma_dev_pendente, trava_data_validade_expedicao, limite_dias_entrega,
     validar_producao_expedicao, exibe_opcao_nao_aceita_encerra, validar_sexo_produto_expedicao,
     dias_alerta_peps, dias_bloqueio_peps, peso_minimo_expedicao, peso_maximo_expedicao,
     peso_limite_expedicao, desab_estabilizacao_pesagem, utiliza_layout_carne_osso_exp,
     layout_cliente_carne_osso, expede_produto_terceiro, codigo_almoxarifado_expedicao)
VALUES
    (1, 'B', 1, 'TOLEDO',
     0, 200, 1,
     1, NULL, 0,
     1, 0, 0,
     1, NULL, 'logistica@valedoparanapanema.com.br',
     0, 0, 2.00,
     150.000, 150.000, NULL, '4.00',
     1, NULL, 'N',
     0, 1, 1,
     NULL, NULL, 1,
     0, 1, 30,
     1, 1, 1,
     5, 10, 90.00, 10.00,
     20.00, 0, 0,
     NULL, 0, NULL),
    (2, 'L', 0, NULL,
     0, NULL, 0,
     0, NULL, 0,
     0, 0, 0,
     0, NULL, NULL,
     1, 0, 2.00,
     NULL, NULL, NULL, '4.00',
     0, NULL, 'N',
     0, 0, 0,
     NULL, NULL, 0,
     0, 1, 30,
     1, 0, 0,
     5, 10, 90.00, 10.00,
     20.00, 0, 0,
     NULL, 0, NULL);

-- Production parameters: stock movement types of shipping, its reversal,
-- the chill-loss adjustments and quartering.
INSERT INTO zarlo_pcp.parametros
    (codigo_empresa, expedicao, estorno_expedicao, tp_mov_expedicao_ajuste_saida,
     tp_mov_expedicao_ajuste_entda, sql_carne_com_osso, utiliza_quebra_frio_expedicao,
     utiliza_quarteio_expedicao, layout_quarteio, layout_gancheira, tipo_mov_quarteio_entrada,
     tipo_mov_quarteio_saida, especie_mov_entrada, validar_padrao_etq_rastreab,
     padrao_etq_rastreabilidade, producao, estorno_entrada, tara_carretilha, tara_gancheira,
     utiliza_estocagem_producao, hora_inicio_dia)
VALUES
    (1, 51, 52, 53, 54, NULL, 1,
     1, NULL, NULL, 61,
     62, 'PRD', 1,
     'N', 10, 11, 1.200, 18.500,
     0, '05:00'),
    (2, 51, 52, 53, 54, NULL, 0,
     0, NULL, NULL, NULL,
     NULL, 'PRD', 0,
     NULL, 10, 11, NULL, NULL,
     0, '06:00');

-- Livestock parameters: only the plant is enabled for the European market.
INSERT INTO zarlo_pec.parametros (codigo_empresa, habilitado_ue)
VALUES (1, 1), (2, 0);


-- ---------------------------------------------------------------------------
-- Logins (roles belong to the cluster and may exist from an earlier load)
-- ---------------------------------------------------------------------------

-- Keep the password statements out of the server log.
SET log_statement = 'none';
SET log_min_error_statement = 'panic';

SELECT format('CREATE ROLE %I LOGIN', r)
  FROM unnest(ARRAY['expedidor', 'supervisor', 'consulta']) AS r
 WHERE NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = r)
\gexec

SELECT format('ALTER ROLE %I WITH LOGIN INHERIT NOSUPERUSER NOCREATEDB NOCREATEROLE PASSWORD %L',
              r, :'demo_password')
  FROM unnest(ARRAY['expedidor', 'supervisor', 'consulta']) AS r
\gexec

SELECT format('GRANT zarlo_user TO %I', r)
  FROM unnest(ARRAY['expedidor', 'supervisor', 'consulta']) AS r
\gexec

RESET log_min_error_statement;
RESET log_statement;


-- ---------------------------------------------------------------------------
-- People
-- ---------------------------------------------------------------------------

INSERT INTO zarlo_ven.entidade (id_entidade, ativa, nome, tipo)
VALUES
    (101, 1, 'Carlos Eduardo Ramos',        'F'),
    (102, 1, 'Mariana Lopes Teixeira',      'F'),
    (103, 1, 'Renata Cristina Albuquerque', 'F'),
    (201, 1, 'José Aparecido da Silva',     'F'),
    (202, 1, 'Antônio Marcos Pereira',      'F'),
    (203, 1, 'Luiz Fernando Batista',       'F');

-- The shipping clerk may close manifests, give hook and pallet counts and
-- ship manually; closing items, releases, reversals and invoice changes need
-- the supervisor. The query user has no right at all.
INSERT INTO zarlo_rh.funcionario
    (username, codigo_funcionario, nome, id_entidade, codigo_funcao,
     encerrar_item_expedicao, liberar_expedicao, permite_encerrar_romaneio_exp,
     permite_estorno_fech_expedicao, alterar_nota_saida, permite_liberar_carga_exp,
     permite_inf_qtde_ganchos_roman, permite_inf_qtde_pallet_roman, codbar_manual_expedicao,
     permite_expedicao_manual, permite_estorno_expedicao, libera_pedido_sem_sintegra)
VALUES
    ('EXPEDIDOR',  101, 'Carlos Eduardo Ramos',        101, 20,
     0, 0, 1,
     0, 0, 0,
     1, 1, 0,
     1, 0, 0),
    ('SUPERVISOR', 102, 'Mariana Lopes Teixeira',      102, 21,
     1, 1, 1,
     1, 1, 1,
     1, 1, 1,
     1, 1, 1),
    ('CONSULTA',   103, 'Renata Cristina Albuquerque', 103, 40,
     0, 0, 0,
     0, 0, 0,
     0, 0, 0,
     0, 0, 0);

-- Truck crew, without logins.
INSERT INTO zarlo_rh.funcionario (username, codigo_funcionario, nome, id_entidade, codigo_funcao)
VALUES
    (NULL, 201, 'José Aparecido da Silva', 201, 31),
    (NULL, 202, 'Antônio Marcos Pereira',  202, 32),
    (NULL, 203, 'Luiz Fernando Batista',   203, 32);

-- The query user works for the plant only; the others see both companies.
INSERT INTO zarlo.usuario_empresa (username, codigo_empresa) VALUES ('CONSULTA', 1);
