-- Schema zarlo_pcp: production lots and boxes, barcode and label layouts, scale parameters.

-- Laboratory analyses.
CREATE TABLE zarlo_pcp.analise_laboratorial (
    id_analise_laboratorial          bigint,
    id_analise_tipo                  integer,
    resultado                        varchar(1),
    PRIMARY KEY (id_analise_laboratorial)
);

-- Production orders of an analysis.
CREATE TABLE zarlo_pcp.analise_laboratorial_op (
    id_analise_laboratorial          bigint,
    id_tabela_pcp                    bigint
);

-- Analysis types.
CREATE TABLE zarlo_pcp.analise_tipo (
    id_analise_tipo                  integer,
    descricao                        varchar(100),
    PRIMARY KEY (id_analise_tipo)
);

-- Destinations requiring an analysis type.
CREATE TABLE zarlo_pcp.analise_tipo_destino (
    id_analise_tipo                  integer,
    id_destino_abate                 integer
);

-- Graphics files of a package.
CREATE TABLE zarlo_pcp.arquivos_grf (
    id_arquivos_grf                  integer,
    id_pacote_grf                    integer,
    nome_arquivo                     varchar(100),
    arquivo                          text,
    PRIMARY KEY (id_arquivos_grf)
);

-- Log of GRF files sent to printers (block that commits).
CREATE TABLE zarlo_pcp.arquivos_grf_impressao (
    id_arquivos_grf_impressao        bigint,
    id_arquivos_grf                  integer,
    descricao_pacote                 varchar(100),
    nome_arquivo                     varchar(100),
    data_impressao                   timestamp,
    usuario_impressao                varchar(30),
    estacao_trabalho                 varchar(60),
    porta_impressao                  varchar(60),
    PRIMARY KEY (id_arquivos_grf_impressao)
);

-- Scale models.
CREATE TABLE zarlo_pcp.balanca (
    id_balanca                       integer,
    nome_modelo_balanca              varchar(30),
    rotina                           varchar(1),
    forma_envio_peso                 smallint,
    posicao_inicio_seq_pesagem       integer,
    tamanho_seq_pesagem              integer,
    PRIMARY KEY (id_balanca)
);

-- Yield (raw-material) families.
CREATE TABLE zarlo_pcp.familia (
    id_familia                       integer,
    referencia_rastreabilidade       integer,
    PRIMARY KEY (id_familia)
);

-- Materials of a yield family.
CREATE TABLE zarlo_pcp.familia_materia_prima (
    id_familia                       integer,
    codigo_material                  integer
);

-- Blocking history of boxes.
CREATE TABLE zarlo_pcp.hist_bloqueio_lote_entrada (
    id_lote_entrada                  bigint,
    data_operacao                    timestamp,
    bloqueado                        smallint,
    id_setor                         integer,
    id_motivo                        integer
);

-- Hours history of production orders.
CREATE TABLE zarlo_pcp.historico_horas_tabela_pcp (
    id_tabela_pcp                    bigint,
    situacao                         varchar(1),
    data_fim                         timestamp
);

-- Fields of a barcode layout.
CREATE TABLE zarlo_pcp.item_parametro_codigo_barras (
    id_parametro_codigo_barras       bigint,
    coluna_relacionada               varchar(30),
    posicao                          integer,
    qtd_digitos                      integer
);

-- Shelf slots.
CREATE TABLE zarlo_pcp.item_prateleira (
    id_item_prateleira               bigint,
    id_prateleira                    bigint,
    id_lote_entrada                  bigint,
    nivel                            varchar(10),
    posicao                          varchar(10),
    PRIMARY KEY (id_item_prateleira)
);

-- Products of a production order.
CREATE TABLE zarlo_pcp.item_tabela_pcp (
    id_item_tabela_pcp               bigint,
    id_tabela_pcp                    bigint,
    sequencial_produto               bigint,
    id_ordem_venda                   bigint,
    PRIMARY KEY (id_item_tabela_pcp)
);

-- Production lines.
CREATE TABLE zarlo_pcp.linha_producao (
    id_linha_producao                integer,
    descricao                        varchar(100),
    codigo_fabrica                   integer,
    codigo_almoxarifado_producao     integer,
    id_endereco_almoxarifado         bigint,
    ativa                            smallint,
    tipo_processo                    varchar(1),
    codigo_empresa                   integer,
    padrao                           smallint,
    PRIMARY KEY (id_linha_producao)
);

-- Production lot = one labelled box, carcass part/quarter or weighed unit ("caixa").
CREATE TABLE zarlo_pcp.lote_entrada (
    id_lote_entrada                  bigint,
    numero_caixa                     varchar(40),
    sequencial_produto               bigint,
    peso                             numeric(14,3),
    peso_expedido                    numeric(14,3),
    peso_base_quebra                 numeric(14,3),
    tara_total                       numeric(14,3),
    tara_embalagem                   numeric(14,3),
    tara_caixa                       numeric(14,3),
    quantidade                       numeric(10,2),
    data_producao                    date,
    data_impressa                    date,
    data_validade                    date,
    data_abate                       date,
    data_etiqueta                    timestamp,
    codigo_almoxarifado              integer,
    id_endereco_almoxarifado         bigint,
    id_pallet                        bigint,
    id_pallet_expedicao              bigint,
    id_gancheira                     bigint,
    cancelado                        smallint,
    bloqueado                        smallint,
    liberado                         smallint,
    expedido                         smallint,
    id_item_pedido_lote              bigint,
    item_pedido_lote_armazenagem     bigint,
    id_item_lote_devolucao           bigint,
    id_item_recepcao_produto         bigint,
    codigo_sif                       varchar(10),
    numero_lote                      integer,
    id_parametro_lote                bigint,
    id_ordem_venda                   bigint,
    id_tabela_pcp                    bigint,
    id_item_tabela_pcp               bigint,
    origem                           varchar(1),
    tipo_movimento                   integer,
    especie_movimento                varchar(5),
    tipo_embalagem                   integer,
    reimpressao                      smallint,
    producao                         smallint,
    reprocessamento                  smallint,
    id_idioma                        integer,
    quarteio                         smallint,
    corte_menor                      smallint,
    quarteio_sem_corte_menor         smallint,
    id_lote_anterior                 bigint,
    expedicao                        smallint,
    nome_terminal                    varchar(60),
    PRIMARY KEY (id_lote_entrada)
);

-- Reversed (cancelled) boxes.
CREATE TABLE zarlo_pcp.lote_entrada_estorno (
    numero_caixa                     varchar(40),
    data                             timestamp,
    usuario                          varchar(30)
);

-- Stoppage reasons (register maintained in the module).
CREATE TABLE zarlo_pcp.motivo_paralisacao (
    id_motivo_paralisacao            integer,
    descricao_motivo                 varchar(100),
    observacao                       varchar(4000),
    PRIMARY KEY (id_motivo_paralisacao)
);

-- Printer graphics packages.
CREATE TABLE zarlo_pcp.pacote_grf (
    id_pacote_grf                    integer,
    descricao                        varchar(100),
    PRIMARY KEY (id_pacote_grf)
);

-- Pallets.
CREATE TABLE zarlo_pcp.pallet (
    id_pallet                        bigint,
    desmontar_automatico             smallint,
    tipo                             varchar(1),
    PRIMARY KEY (id_pallet)
);

-- Palletisation log of boxes.
CREATE TABLE zarlo_pcp.pallet_log (
    id_pallet_log                    bigint,
    id_lote_entrada                  bigint,
    id_pallet                        bigint,
    operacao                         integer,
    PRIMARY KEY (id_pallet_log)
);

-- Shipping stoppages of a manifest.
CREATE TABLE zarlo_pcp.paralisacao (
    id_paralisacao                   bigint,
    id_motivo_paralisacao            integer,
    sequencial_romaneio              bigint,
    data_inicial                     timestamp,
    data_final                       timestamp,
    usuario                          varchar(30),
    PRIMARY KEY (id_paralisacao)
);

-- Per-workstation (ESTACAO) and company peripheral parameters: default serial scale settings, barcode readers, printer ports, flags.
CREATE TABLE zarlo_pcp.parametro_balanca (
    id_parametro_balanca             bigint,
    estacao                          varchar(60),
    codigo_empresa                   integer,
    porta_impressora_1               varchar(60),
    porta_impressora_2               varchar(60),
    resolucao_impressora_zebra       varchar(1),
    balanca                          varchar(30),
    armazena_buffer                  smallint,
    porta                            varchar(20),
    sleep                            integer,
    caracter_estab                   varchar(5),
    caracter_zerada                  varchar(5),
    mascara_string_peso              varchar(30),
    utiliza_estabilizacao_balanca    smallint,
    utiliza_estabilizacao_balancao   smallint,
    tamanho_string                   integer,
    numero_decimais                  integer,
    inicio_string                    integer,
    fim_string                       integer,
    posicoes_peso                    integer,
    posicoes_estab                   integer,
    quantidade_verificacao_peso      integer,
    variacao_verificacao_peso        numeric(10,3),
    bits_segundos                    integer,
    bits_dados                       integer,
    bits_parada                      numeric(3,1),
    paridade                         varchar(10),
    controle_fluxo                   varchar(10),
    intervalo_peso                   integer,
    porta_leitor                     varchar(20),
    tipo_leitor                      varchar(1),
    string_inicio_leitor             varchar(10),
    string_fim_leitor                varchar(10),
    bits_segundos_leitor             integer,
    bits_dados_leitor                integer,
    bits_parada_leitor               numeric(3,1),
    paridade_leitor                  varchar(10),
    controle_fluxo_leitor            varchar(10),
    enviar_feedback_leitor_serial    smallint,
    ativa_leitor_2                   smallint,
    porta_leitor_2                   varchar(20),
    tipo_leitor_2                    varchar(1),
    string_inicio_leitor_2           varchar(10),
    string_fim_leitor_2              varchar(10),
    bits_segundos_leitor_2           integer,
    bits_dados_leitor_2              integer,
    bits_parada_leitor_2             numeric(3,1),
    paridade_leitor_2                varchar(10),
    controle_fluxo_leitor_2          varchar(10),
    env_feedback_leitor_serial_2     smallint,
    utiliza_leitor_ph                smallint,
    porta_leitor_ph                  varchar(20),
    tipo_leitor_ph                   varchar(1),
    bits_segundos_leitor_ph          integer,
    bits_dados_leitor_ph             integer,
    bits_parada_leitor_ph            numeric(3,1),
    paridade_leitor_ph               varchar(10),
    controle_fluxo_leitor_ph         varchar(10),
    string_inicio_leitor_ph          varchar(10),
    string_fim_leitor_ph             varchar(10),
    tamanho_medicao_ph               integer,
    posicao_inicio_medicao_ph        integer,
    numero_decimais_medicao_ph       integer,
    usa_spool_impressao_etiqueta     smallint,
    terminal_sem_porta_serial        smallint,
    utiliza_rfid                     smallint,
    equip_clas_confirmacao_auto      smallint,
    equip_clas_carc_ini_str          varchar(10),
    equip_clas_carc_fim_str          varchar(10),
    equip_clas_porta_comunicacao     varchar(20),
    equip_clas_bits_segundos         integer,
    equip_clas_bits_dados            integer,
    equip_clas_bits_parada           numeric(3,1),
    equip_clas_paridade              varchar(10),
    equip_clas_controle_fluxo        varchar(10),
    equip_clas_pos_ini_toucinho      integer,
    equip_clas_tamanho_toucinho      integer,
    equip_clas_pos_ini_lombo         integer,
    equip_clas_tamanho_lombo         integer,
    equip_clas_pos_carne_magra       integer,
    equip_clas_tamanho_carne_magra   integer,
    trocar_prod_balanca_zerada       smallint,
    terminal_dif                     smallint,
    PRIMARY KEY (id_parametro_balanca)
);

-- Scales of a station (zero or more).
CREATE TABLE zarlo_pcp.parametro_balanca_item (
    id_parametro_balanca_item        bigint,
    id_parametro_balanca             bigint,
    id_balanca                       integer,
    padrao                           smallint,
    descricao_balanca                varchar(100),
    comunicacao                      varchar(1),
    ip                               varchar(60),
    ip_porta                         integer,
    detectar_porta_serial            smallint,
    tamanho_buffer                   integer,
    forma_envio_peso                 smallint,
    posicao_inicio_seq_pesagem       integer,
    tamanho_seq_pesagem              integer,
    comando_leitura_balanca          smallint,
    protocolo_captura_peso           smallint,
    porta                            varchar(20),
    armazena_buffer                  smallint,
    sleep                            integer,
    caracter_estab                   varchar(5),
    caracter_zerada                  varchar(5),
    mascara_string_peso              varchar(30),
    utiliza_estabilizacao_balanca    smallint,
    tamanho_string                   integer,
    numero_decimais                  integer,
    inicio_string                    integer,
    fim_string                       integer,
    posicoes_peso                    integer,
    posicoes_estab                   integer,
    quantidade_verificacao_peso      integer,
    variacao_verificacao_peso        numeric(10,3),
    bits_segundos                    integer,
    bits_dados                       integer,
    bits_parada                      numeric(3,1),
    paridade                         varchar(10),
    controle_fluxo                   varchar(10),
    intervalo_peso                   integer,
    PRIMARY KEY (id_parametro_balanca_item)
);

-- Barcode layouts, keyed by the length of the code.
CREATE TABLE zarlo_pcp.parametro_codigo_barras (
    id_parametro_codigo_barras       bigint,
    campo_chave                      integer,
    PRIMARY KEY (id_parametro_codigo_barras)
);

-- Lot parameters (production lots).
CREATE TABLE zarlo_pcp.parametro_lote (
    id_parametro_lote                bigint,
    numero_lote                      integer,
    descricao                        varchar(100),
    origem                           varchar(1),
    operacao                         varchar(2),
    codigo_empresa                   integer,
    sobra_producao                   smallint,
    permiti_expedir_sobra            smallint,
    PRIMARY KEY (id_parametro_lote)
);

-- Label-number parameters per company.
CREATE TABLE zarlo_pcp.parametro_numero_etiqueta (
    codigo_empresa                   integer,
    formato_numero_caixa             varchar(20),
    imprime_empresa                  smallint,
    PRIMARY KEY (codigo_empresa)
);

-- Quarter products set up per species.
CREATE TABLE zarlo_pcp.parametro_quarteio_especie (
    sequencial_produto               bigint,
    id_especie                       integer
);

-- Slaughter lines allowed per quarter product.
CREATE TABLE zarlo_pcp.parametro_quarteio_linha (
    sequencial_produto               bigint,
    id_linha_abate                   integer
);

-- Production parameters per company.
CREATE TABLE zarlo_pcp.parametros (
    codigo_empresa                   integer,
    expedicao                        integer,
    estorno_expedicao                integer,
    tp_mov_expedicao_ajuste_saida    integer,
    tp_mov_expedicao_ajuste_entda    integer,
    sql_carne_com_osso               text,
    utiliza_quebra_frio_expedicao    smallint,
    utiliza_quarteio_expedicao       smallint,
    layout_quarteio                  integer,
    layout_gancheira                 integer,
    tipo_mov_quarteio_entrada        integer,
    tipo_mov_quarteio_saida          integer,
    especie_mov_entrada              varchar(5),
    validar_padrao_etq_rastreab      smallint,
    padrao_etq_rastreabilidade       varchar(1),
    producao                         integer,
    estorno_entrada                  integer,
    tara_carretilha                  numeric(10,3),
    tara_gancheira                   numeric(10,3),
    utiliza_estocagem_producao       smallint,
    hora_inicio_dia                  varchar(5),
    PRIMARY KEY (codigo_empresa)
);

-- Shelves (storage of boxes by product).
CREATE TABLE zarlo_pcp.prateleira (
    id_prateleira                    bigint,
    sequencial_produto               bigint,
    corredor                         varchar(10),
    numero_prateleira                varchar(10),
    PRIMARY KEY (id_prateleira)
);

-- Quartering rows: one carcass piece (quarter) of a slaughter record and side.
CREATE TABLE zarlo_pcp.quarteio (
    id_quarteio                      bigint,
    codigo_almoxarifado              integer,
    id_endereco_almoxarifado         bigint,
    sequencial_produto               bigint,
    id_carcaca_pesagem               bigint,
    data_movimentacao                timestamp,
    peso                             numeric(14,3),
    tara                             numeric(14,3),
    usuario_criacao                  varchar(30),
    id_linha_producao                integer,
    forma_pesagem                    varchar(1),
    tipo_peca                        integer,
    id_registro_abate                bigint,
    banda                            integer,
    origem                           varchar(1),
    sequencial_pedido                bigint,
    historico_estoque                varchar(20),
    nome_terminal                    varchar(60),
    id_tabela_pcp                    bigint,
    id_lote_entrada                  bigint,
    data_estorno                     timestamp,
    usuario_estorno                  varchar(30),
    PRIMARY KEY (id_quarteio)
);

-- Production orders (OP).
CREATE TABLE zarlo_pcp.tabela_pcp (
    id_tabela_pcp                    bigint,
    origem                           varchar(1),
    id_linha_producao                integer,
    id_ordem_venda                   bigint,
    PRIMARY KEY (id_tabela_pcp)
);

-- Users allowed on production lines.
CREATE TABLE zarlo_pcp.usuario_linha_producao (
    id_linha_producao                integer,
    usuario                          varchar(30)
);

