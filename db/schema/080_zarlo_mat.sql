-- Schema zarlo_mat: warehouses and the integration registry.

-- Warehouses.
CREATE TABLE zarlo_mat.almoxarifado (
    codigo_almoxarifado              integer,
    nome                             varchar(100),
    codigo_empresa                   integer,
    terceiros                        smallint,
    devolucao                        smallint,
    id_entidade_relacionada          bigint,
    ativo                            smallint,
    PRIMARY KEY (codigo_almoxarifado)
);

-- Cold chambers.
CREATE TABLE zarlo_mat.camara (
    id_camara                        integer,
    descricao                        varchar(60),
    PRIMARY KEY (id_camara)
);

-- Warehouse addresses (positions).
CREATE TABLE zarlo_mat.endereco_almoxarifado (
    id_endereco_almoxarifado         bigint,
    codigo_almoxarifado              integer,
    descricao                        varchar(60),
    id_camara                        integer,
    PRIMARY KEY (id_endereco_almoxarifado)
);

-- Link entry invoice ↔ return note.
CREATE TABLE zarlo_mat.entrada_nota_devolucao (
    sequencial_nota_entrada          bigint,
    id_nota_devolucao                bigint
);

-- Brazilian states.
CREATE TABLE zarlo_mat.estado (
    uf                               varchar(2),
    nome                             varchar(60),
    PRIMARY KEY (uf)
);

-- Material families (report filter).
CREATE TABLE zarlo_mat.familia (
    codigo_familia                   integer,
    nome                             varchar(100),
    PRIMARY KEY (codigo_familia)
);

-- Suppliers.
CREATE TABLE zarlo_mat.fornecedor (
    codigo_fornecedor                integer,
    id_entidade                      bigint
);

-- Material groups (report filter).
CREATE TABLE zarlo_mat.grupo (
    codigo_grupo                     integer,
    descricao                        varchar(100),
    codigo_familia                   integer,
    PRIMARY KEY (codigo_grupo)
);

-- Registered integration APIs (HTTP endpoints).
CREATE TABLE zarlo_mat.integracao_api (
    id_integracao_api                bigint,
    nome                             varchar(100),
    url                              varchar(500),
    usuario                          varchar(100),
    senha                            varchar(100),
    PRIMARY KEY (id_integracao_api)
);

-- Integration attempt log, written on the integration's own connection (survives host rollback).
CREATE TABLE zarlo_mat.integracao_log (
    id_integracao_log                bigint,
    id_integracao_recurso            bigint,
    timestamp_log                    varchar(30),
    identificador                    varchar(20),
    chave                            varchar(60),
    situacao                         varchar(60),
    json_envio                       text,
    json_retorno                     text,
    mensagem_retorno                 varchar(4000),
    resolve_integracao               smallint,
    id_resolve_integracao            bigint,
    PRIMARY KEY (id_integracao_log)
);

-- Resources of an integration API.
CREATE TABLE zarlo_mat.integracao_recurso (
    id_integracao_recurso            bigint,
    id_integracao_api                bigint,
    nome_recurso                     varchar(100),
    stored_procedure                 varchar(200),
    frequencia                       integer,
    id_job                           bigint,
    resolve_automatico               smallint,
    ponteiro_integracao              varchar(30),
    ultima_mensagem                  varchar(200),
    PRIMARY KEY (id_integracao_recurso)
);

-- Materials (products are materials).
CREATE TABLE zarlo_mat.material (
    codigo_material                  integer,
    id_layout_exp                    integer,
    codigo_familia                   integer,
    codigo_grupo                     integer,
    tipo_material                    varchar(1),
    PRIMARY KEY (codigo_material)
);

-- Return notes of an outgoing invoice.
CREATE TABLE zarlo_mat.nota_devolucao (
    id_nota_devolucao                bigint,
    sq_nota_saida                    bigint
);

-- Entry (purchase/return) invoices.
CREATE TABLE zarlo_mat.nota_entrada (
    sequencial_nota_entrada          bigint,
    numero_nota                      varchar(20),
    serie                            varchar(5),
    codigo_fornecedor                integer
);

-- Outgoing invoices of orders (joined to ZARLO_NFE.NOTA_FISCAL).
CREATE TABLE zarlo_mat.nota_saida (
    sq_nota_saida                    bigint,
    sequencial_pedido                bigint
);

