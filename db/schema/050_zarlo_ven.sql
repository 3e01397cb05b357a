-- Schema zarlo_ven: sales orders, load manifests and shipped labels.

-- FIFO (stock-rotation) campaigns reserving boxes.
CREATE TABLE zarlo_ven.campanha_fifo (
    id_campanha_fifo                 bigint,
    descricao                        varchar(100),
    data_vigencia_final              date,
    quantidade_disponivel            integer,
    tipo_faixa                       varchar(1),
    codigo_empresa                   integer,
    PRIMARY KEY (id_campanha_fifo)
);

-- Products of a FIFO campaign with their date ranges.
CREATE TABLE zarlo_ven.campanha_fifo_item (
    id_campanha_fifo                 bigint,
    sequencial_produto               bigint,
    data_validade_inicial            date,
    data_validade_final              date,
    data_producao_inicial            date,
    data_producao_final              date
);

-- Order categories.
CREATE TABLE zarlo_ven.categoria_pedido (
    sequencial_categoria_pedido      integer,
    obriga_conferencia_pesagem       smallint,
    remessa_armazenagem              smallint,
    retorno_benef_terceiro           smallint,
    almoxarifado_exp_carne_osso      smallint,
    codigo_almoxarifado              integer,
    gera_consistencia_entrada        smallint,
    consulta_sit_cliente_sefaz       smallint,
    gerar_nota_remessa               smallint,
    PRIMARY KEY (sequencial_categoria_pedido)
);

-- Product compositions (parts of a composed product / capote), per warehouse.
CREATE TABLE zarlo_ven.composicao (
    sequencial_produto               bigint,
    sequencial_produto_filho         bigint,
    quantidade                       numeric(10,3),
    percentual_peso                  numeric(6,3),
    codigo_almoxarifado              integer
);

-- Export containers of orders.
CREATE TABLE zarlo_ven.container (
    id_container                     bigint,
    sequencial_pedido                bigint,
    numero_container                 varchar(20),
    id_invoice                       bigint,
    PRIMARY KEY (id_container)
);

-- Products (order items) in a container.
CREATE TABLE zarlo_ven.container_produto (
    id_container                     bigint,
    sequencial_item_pedido           bigint,
    desativar_tolerancia_expedicao   smallint
);

-- Shipping criteria of an order item.
CREATE TABLE zarlo_ven.criterio_expedicao (
    id_criterio_expedicao            bigint,
    sequencial_item_pedido           bigint,
    criterio                         varchar(1),
    data_inicial                     date,
    data_final                       date,
    quantidade                       integer,
    numero_lote                      integer,
    usuario_criacao                  varchar(30) DEFAULT zarlo.usuario(),
    automatico                       smallint,
    id_qualidade_carcaca             integer,
    id_classificacao_pesagem         integer,
    PRIMARY KEY (id_criterio_expedicao)
);

-- Packagings.
CREATE TABLE zarlo_ven.embalagem (
    id_embalagem                     integer,
    peso                             numeric(10,3),
    PRIMARY KEY (id_embalagem)
);

-- Entities (persons/companies behind clients, carriers, employees, warehouses).
CREATE TABLE zarlo_ven.entidade (
    id_entidade                      bigint,
    ativa                            smallint,
    nome                             varchar(100),
    tipo                             varchar(1),
    PRIMARY KEY (id_entidade)
);

-- E-mail addresses of entities.
CREATE TABLE zarlo_ven.entidade_email (
    id_entidade                      bigint,
    email                            varchar(200)
);

-- Product substitutions (similar products).
CREATE TABLE zarlo_ven.grupo_produto (
    sequencial_produto               bigint,
    produto_substituido              bigint
);

-- Export invoices.
CREATE TABLE zarlo_ven.invoice (
    id_invoice                       bigint,
    id_ordem_venda                   bigint
);

-- Boxes of return processes.
CREATE TABLE zarlo_ven.item_lote_devolucao (
    id_item_lote_devolucao           bigint,
    id_lote_devolucao                bigint,
    PRIMARY KEY (id_item_lote_devolucao)
);

-- Order items.
CREATE TABLE zarlo_ven.item_pedido (
    sequencial_item_pedido           bigint,
    sequencial_pedido                bigint,
    sequencial_produto               bigint,
    expedido                         smallint,
    rotulo                           varchar(20),
    modo_embarque                    varchar(1),
    quantidade                       numeric(14,3),
    quantidade_original              numeric(14,3),
    quantidade_corte                 numeric(14,3),
    quantidade_faturar               numeric(14,3),
    quantidade_expedido              numeric(14,3),
    quantidade_peso                  numeric(14,3),
    tipo_unidade_medida              varchar(1),
    preco_unitario                   numeric(15,4),
    peso_minimo_expedicao            numeric(14,3),
    id_contrato                      bigint,
    id_tabela_pcp                    bigint,
    id_ordem_venda                   bigint,
    id_destino_abate                 integer,
    desativar_contrato               smallint,
    permite_carregar_producao_dia    smallint,
    data_validade                    date,
    id_campanha_fifo                 bigint,
    PRIMARY KEY (sequencial_item_pedido)
);

-- Item log with fixed texts (closing, out-of-band weight, release, product exchange, reversal).
CREATE TABLE zarlo_ven.item_pedido_log (
    id_item_pedido_log               bigint,
    sequencial_item_pedido           bigint,
    data                             timestamp,
    username                         varchar(30),
    descricao                        varchar(500),
    liberacao                        smallint,
    PRIMARY KEY (id_item_pedido_log)
);

-- Shipped label: one box/unit recorded on an order item.
CREATE TABLE zarlo_ven.item_pedido_lote (
    id_item_pedido_lote              bigint,
    sequencial_item_pedido           bigint,
    id_lote                          varchar(40),
    peso                             numeric(14,3),
    numero_caixa                     varchar(40),
    data_producao                    date,
    sequencial_produto               bigint,
    quantidade                       numeric(10,2),
    data_movimentacao                timestamp,
    codigo_almoxarifado              integer,
    importado                        smallint,
    id_registro_abate_capote         bigint,
    nome_terminal                    varchar(60),
    id_item_pedido_lote_capote       bigint,
    tara                             numeric(14,3),
    id_item_prateleira               bigint,
    id_item_recepcao_produto         bigint,
    status_transferencia             integer,
    usuario_criacao                  varchar(30) DEFAULT zarlo.usuario(),
    PRIMARY KEY (id_item_pedido_lote)
);

-- Reversed shipped labels (copy of removed ITEM_PEDIDO_LOTE rows).
CREATE TABLE zarlo_ven.item_pedido_lote_estorno (
    id_item_pedido_lote_estorno      bigint,
    id_item_pedido_lote              bigint,
    sequencial_item_pedido           bigint,
    usuario                          varchar(30),
    data                             timestamp,
    numero_caixa                     varchar(40),
    sequencial_produto               bigint,
    peso                             numeric(14,3),
    quantidade                       integer,
    id_motivo_estorno_expedicao      integer,
    PRIMARY KEY (id_item_pedido_lote_estorno)
);

-- Items (boxes) of product receptions.
CREATE TABLE zarlo_ven.item_recepcao_produto (
    id_item_recepcao_produto         bigint,
    id_recepcao_produto              bigint,
    numero_caixa                     varchar(40),
    sequencial_produto_origem        bigint,
    PRIMARY KEY (id_item_recepcao_produto)
);

-- Label layouts (and export layouts) of both engines.
CREATE TABLE zarlo_ven.layout_exp (
    id_layout_exp                    integer,
    descricao                        varchar(100),
    prefixo                          varchar(20),
    extensao                         varchar(10),
    tipo                             varchar(10),
    ativo                            smallint,
    sql                              text,
    novo_layout                      smallint,
    layout_etiqueta                  text,
    layout_etiqueta_300dpi           text,
    layout_etiqueta_600dpi           text,
    id_idioma                        integer,
    data_utilizacao                  date,
    PRIMARY KEY (id_layout_exp)
);

-- Fields of a layout record.
CREATE TABLE zarlo_ven.layout_exp_campo (
    id_layout_exp_campo              bigint,
    id_layout_exp_registro           bigint,
    ordem                            integer,
    tipo                             varchar(1),
    formato                          varchar(60),
    tamanho                          integer,
    conteudo                         varchar(4000),
    nome                             varchar(60),
    PRIMARY KEY (id_layout_exp_campo)
);

-- Graphics packages needed by a layout.
CREATE TABLE zarlo_ven.layout_exp_grf (
    id_layout_exp                    integer,
    id_pacote_grf                    integer
);

-- Records (output lines) of a record-and-field layout.
CREATE TABLE zarlo_ven.layout_exp_registro (
    id_layout_exp_registro           bigint,
    id_layout_exp                    integer,
    ordem                            integer,
    PRIMARY KEY (id_layout_exp_registro)
);

-- FIFO releases of a product in an order.
CREATE TABLE zarlo_ven.liberacao_peps (
    sequencial_pedido                bigint,
    sequencial_produto               bigint
);

-- Releases of a product for an order despite a SIF restriction.
CREATE TABLE zarlo_ven.liberacao_sif (
    sequencial_pedido                bigint,
    sequencial_produto               bigint
);

-- Releases for shipping near-expiry boxes of a product in an order.
CREATE TABLE zarlo_ven.liberacao_vencidos (
    sequencial_pedido                bigint,
    sequencial_produto               bigint
);

-- Product lines.
CREATE TABLE zarlo_ven.linha (
    sequencial_linha                 integer,
    local_embarque                   integer,
    origem                           varchar(1),
    origem_linha_tendal              varchar(1),
    valida_palletizacao_expedicao    smallint,
    habilita_peps                    smallint,
    dias_alerta_peps                 integer,
    dias_bloqueio_peps               integer,
    produto_terceiro                 smallint,
    PRIMARY KEY (sequencial_linha)
);

-- Product line per client (SIF restrictions).
CREATE TABLE zarlo_ven.linha_cliente (
    id_linha_cliente                 bigint,
    sequencial_linha                 integer,
    codigo_cliente                   integer
);

-- Load (maximum capacity) release log: one release per manifest and weighing.
CREATE TABLE zarlo_ven.log_permissao_carga_exp (
    id_log_permissao_carga_exp       bigint,
    id_pesagem                       bigint,
    sequencial_romaneio              bigint,
    usuario                          varchar(30),
    data_liberacao                   timestamp,
    motivo_liberacao                 varchar(4000),
    PRIMARY KEY (id_log_permissao_carga_exp)
);

-- Return processes.
CREATE TABLE zarlo_ven.lote_devolucao (
    id_lote_devolucao                bigint,
    data_fim_processo                timestamp,
    PRIMARY KEY (id_lote_devolucao)
);

-- Shipping reversal reasons.
CREATE TABLE zarlo_ven.motivo_estorno_expedicao (
    id_motivo_estorno_expedicao      integer,
    descricao                        varchar(100),
    ativo                            smallint,
    PRIMARY KEY (id_motivo_estorno_expedicao)
);

-- Sales orders (export contracts, O.V.).
CREATE TABLE zarlo_ven.ordem_venda (
    id_ordem_venda                   bigint,
    id_destino_abate                 integer,
    descricao                        varchar(100),
    PRIMARY KEY (id_ordem_venda)
);

-- Equipment (vehicle) parameters linking a driver.
CREATE TABLE zarlo_ven.parametro_equipamento (
    codigo_equipamento               integer,
    codigo_motorista                 integer
);

-- Hanging-meat carcass products shipped without weight confirmation.
CREATE TABLE zarlo_ven.parametro_expedicao_tendal (
    codigo_empresa                   integer,
    sequencial_produto               bigint
);

-- Export parameters per company.
CREATE TABLE zarlo_ven.parametro_exportacao (
    codigo_empresa                   integer,
    mascara_numero_container         varchar(30),
    tipo_tolerancia_expedicao        varchar(1),
    peso_tolerancia_expedicao        numeric(14,3),
    percent_tolerancia_expedicao     numeric(6,2),
    PRIMARY KEY (codigo_empresa)
);

-- Sales parameters per company (one row per company).
CREATE TABLE zarlo_ven.parametros (
    codigo_empresa                   integer,
    tipo_expedicao                   varchar(1),
    utiliza_peso_minimo              smallint,
    tipo_balanca_expedicao           varchar(10),
    impressao_etiqueta_automatico    smallint,
    sleep_toledo                     integer,
    imprime_peso_bruto_romaneio      smallint,
    solicita_placa_expedicao         smallint,
    diretorio_arquivo_armazenagem    varchar(255),
    utiliza_remessa_armazenagem      smallint,
    imprimir_data_abate_etiqueta     smallint,
    incluir_devolucao_peps           smallint,
    utiliza_selo_fiscal              smallint,
    confirma_peso_expedicao_tendal   smallint,
    id_auto_texto_exped_logistica    bigint,
    email_dest_exped_logistica       varchar(500),
    desabilitar_pesagem_balancao     smallint,
    permite_pesagem_mult_romaneio    smallint,
    percentual_tolerancia_carga      numeric(5,2),
    peso_maximo_balancao             numeric(14,3),
    peso_minimo_balancao             numeric(14,3),
    sequencial_transportadora        bigint,
    versao_xml_nfe                   varchar(10),
    utiliza_controle_csn             smallint,
    layout_etq_cliente_expedicao     integer,
    imprime_etq_cliente_expedicao    varchar(1),
    manter_marcado_f4_expedicao      smallint,
    utiliza_etiqueta_rast            smallint,
    solicita_data_abate              smallint,
    almoxarifado_padrao              integer,
    almoxarifado_devolucao           integer,
    ativa_controle_log_etiqueta      smallint,
    expedir_com_uma_dev_pendente     smallint,
    trava_data_validade_expedicao    smallint,
    limite_dias_entrega              integer,
    validar_producao_expedicao       smallint,
    exibe_opcao_nao_aceita_encerra   smallint,
    validar_sexo_produto_expedicao   smallint,
    dias_alerta_peps                 integer,
    dias_bloqueio_peps               integer,
    peso_minimo_expedicao            numeric(6,2),
    peso_maximo_expedicao            numeric(6,2),
    peso_limite_expedicao            numeric(6,2),
    desab_estabilizacao_pesagem      smallint,
    utiliza_layout_carne_osso_exp    smallint,
    layout_cliente_carne_osso        integer,
    expede_produto_terceiro          smallint,
    codigo_almoxarifado_expedicao    integer,
    PRIMARY KEY (codigo_empresa)
);

-- Sales orders.
CREATE TABLE zarlo_ven.pedido (
    sequencial_pedido                bigint,
    numero_pedido                    varchar(20),
    sequencial_romaneio              bigint,
    codigo_empresa                   integer,
    codigo_cliente                   integer,
    codigo_cliente_remessa           integer,
    codigo_representante             integer,
    sequencial_categoria_pedido      integer,
    situacao                         varchar(1),
    expedido                         smallint,
    situacao_sintegra                varchar(1),
    situacao_sefaz_expedicao         varchar(1),
    situacao_sefaz_remessa           varchar(1),
    data_faturamento                 date,
    data_chegada                     date,
    reentrega                        smallint,
    local_expedicao                  varchar(1),
    ordem_carregamento               integer,
    observacao                       varchar(4000),
    fechado                          smallint,
    PRIMARY KEY (sequencial_pedido)
);

-- Products (sales catalogue).
CREATE TABLE zarlo_ven.produto (
    sequencial_produto               bigint,
    codigo_produto                   varchar(20),
    descricao                        varchar(150),
    sequencial_linha                 integer,
    codigo_material                  integer,
    id_embalagem                     integer,
    peso_bruto                       numeric(14,3),
    peso_liquido                     numeric(14,3),
    permite_peso_padrao              smallint,
    romaneio_composicao              smallint,
    tipo_peca                        integer,
    apuracao_quantidade_expedida     smallint,
    tipo_classificacao               varchar(5),
    utiliza_gancheira                smallint,
    tara_gancheira                   numeric(10,3),
    tara_carretilha                  numeric(10,3),
    permite_tendal                   smallint,
    percentual_limite_peso           numeric(5,2),
    exige_expedir_todas_etiquetas    smallint,
    multiplas_etq_expedicao          smallint,
    multiplas_etq_expedicao_imp      smallint,
    dias_validade                    integer,
    sexo                             varchar(1),
    quarto_traseiro                  smallint,
    movimentacao_producao            varchar(1),
    forma_movimentacao               varchar(1),
    emitir_etiqueta                  smallint,
    especie_volume                   varchar(5),
    validar_limite_peso              smallint,
    tipo_limite_peso                 varchar(1),
    peso_exped_minimo                numeric(14,3),
    peso_exped_maximo                numeric(14,3),
    embalagem_individual             numeric(10,3),
    embalagem_coletiva               numeric(10,3),
    codigo_barra                     varchar(20),
    registro_rotulo                  varchar(30),
    descricao_ministerio             varchar(150),
    quantidade_embalagem             numeric(10,2),
    descricao_etiqueta               varchar(150),
    sif                              varchar(10),
    PRIMARY KEY (sequencial_produto)
);

-- EAN codes of products.
CREATE TABLE zarlo_ven.produto_ean (
    sequencial_produto               bigint,
    codigo_ean                       varchar(14),
    codigo_empresa                   integer
);

-- Product receptions.
CREATE TABLE zarlo_ven.recepcao_produto (
    id_recepcao_produto              bigint,
    tipo_recepcao                    varchar(1),
    sequencial_pedido_export_local   bigint,
    numero_nota_entrada              varchar(20),
    serie_nota_entrada               varchar(5),
    id_entidade_fornecedor           bigint,
    PRIMARY KEY (id_recepcao_produto)
);

-- Product requisitions (boxes consumed in a reception).
CREATE TABLE zarlo_ven.requisicao_produto (
    numero_caixa                     varchar(40),
    documento                        varchar(30),
    data                             date
);

-- SIF stamps forbidden for a client's product line.
CREATE TABLE zarlo_ven.restricao_sif_cliente (
    id_linha_cliente                 bigint,
    codigo_sif                       varchar(10)
);

-- Load manifest (romaneio): one truck load of orders.
CREATE TABLE zarlo_ven.romaneio (
    sequencial_romaneio              bigint,
    codigo_empresa                   integer,
    data                             date,
    data_saida                       date,
    situacao_romaneio                varchar(1),
    local_expedicao                  varchar(1),
    expedido                         smallint,
    placa_veiculo                    varchar(10),
    uf_placa                         varchar(2),
    marca_veiculo                    varchar(30),
    numero_lacre                     varchar(30),
    numero_lacre_agencia             varchar(30),
    horario_lacre                    varchar(5),
    lacre_navio                      varchar(30),
    lacre_inspecao                   varchar(30),
    id_pesagem                       bigint,
    observacoes                      varchar(4000),
    quantidade_gancho                integer,
    quantidade_pallet                integer,
    quantidade_gancheira             integer,
    sequencial_romaneio_mestre       bigint,
    sequencial_transportadora        bigint,
    exportacao                       smallint,
    frete                            varchar(1),
    embarcacao                       varchar(60),
    data_remessa                     date,
    tipo_transporte                  varchar(2),
    codigo_motorista                 integer,
    codigo_entregador                integer,
    codigo_entregador2               integer,
    sequencial_regiao_venda          integer,
    numero_certificado               varchar(30),
    numero_container                 varchar(20),
    placa_carreta                    varchar(10),
    placa_carreta2                   varchar(10),
    carregamento                     varchar(30),
    id_setor_entrega                 integer,
    id_cte_pedido                    bigint,
    codigo_veiculo                   integer,
    selo_fiscal_numero               varchar(20),
    selo_fiscal_digito               varchar(2),
    selo_fiscal_serie                varchar(5),
    codigo_modalidade_frete          integer,
    valor_frete                      numeric(15,2),
    PRIMARY KEY (sequencial_romaneio)
);

-- National health certificates (CSN) of a manifest.
CREATE TABLE zarlo_ven.romaneio_certificado (
    id_romaneio_certificado          bigint,
    sequencial_romaneio              bigint,
    certificado_sanitario_nacional   varchar(30),
    PRIMARY KEY (id_romaneio_certificado)
);

-- Shipping record of a manifest: start, end and undo stamps (one row per manifest).
CREATE TABLE zarlo_ven.romaneio_log (
    sequencial_romaneio              bigint,
    data_inicio                      timestamp,
    usuario_inicio                   varchar(30),
    data_termino                     timestamp,
    usuario_termino                  varchar(30),
    data_desfazer_termino            timestamp,
    usuario_desfazer_termino         varchar(30),
    PRIMARY KEY (sequencial_romaneio)
);

-- Delivery sectors.
CREATE TABLE zarlo_ven.setor_entrega (
    id_setor_entrega                 integer,
    codigo_setor_entrega             varchar(10),
    descricao_setor_entrega          varchar(100),
    PRIMARY KEY (id_setor_entrega)
);

-- Carriers.
CREATE TABLE zarlo_ven.transportadora (
    sequencial_transportadora        bigint,
    razao_social                     varchar(100),
    gerar_conhecimento_transporte    smallint,
    id_entidade                      bigint,
    cgc                              varchar(20),
    PRIMARY KEY (sequencial_transportadora)
);


-- Traceability list of one animal's labels read in the traceability window.
-- The rows belong to the transaction that wrote them: a deferred trigger
-- removes each row when that transaction commits, and a rollback removes it
-- anyway, so no other transaction ever reads them.
CREATE TABLE zarlo_ven.item_pedido_lote_quarteio_tmp_linha (
    id_linha                         bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    transacao                        xid8 NOT NULL DEFAULT pg_current_xact_id(),
    id_registro_abate                bigint,
    tipo_peca                        integer,
    banda                            integer
);

CREATE VIEW zarlo_ven.item_pedido_lote_quarteio_tmp AS
SELECT id_registro_abate, tipo_peca, banda
  FROM zarlo_ven.item_pedido_lote_quarteio_tmp_linha
 WHERE transacao = pg_current_xact_id_if_assigned();

CREATE FUNCTION zarlo_ven.item_pedido_lote_quarteio_tmp_ao_confirmar() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM zarlo_ven.item_pedido_lote_quarteio_tmp_linha WHERE id_linha = NEW.id_linha;
    RETURN NULL;
END
$$;

CREATE CONSTRAINT TRIGGER tg_item_pedido_lote_quarteio_tmp_commit
    AFTER INSERT ON zarlo_ven.item_pedido_lote_quarteio_tmp_linha
    DEFERRABLE INITIALLY DEFERRED
    FOR EACH ROW EXECUTE FUNCTION zarlo_ven.item_pedido_lote_quarteio_tmp_ao_confirmar();
