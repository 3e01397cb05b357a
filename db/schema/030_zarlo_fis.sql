-- Schema zarlo_fis: companies and fiscal documents.

-- Transport-document (CT-e) orders.
CREATE TABLE zarlo_fis.cte_pedido (
    id_cte_pedido                    bigint,
    codigo_empresa                   integer,
    sequencial_transportadora        bigint,
    situacao                         varchar(1),
    data_emissao                     date,
    PRIMARY KEY (id_cte_pedido)
);

-- Companies (plants) of the group.
CREATE TABLE zarlo_fis.empresa (
    codigo_empresa                   integer,
    razao_social                     varchar(100),
    logotipo                         bytea,
    cgc                              varchar(20),
    sif                              varchar(10),
    codigo_pais                      integer,
    inscricao_estadual               varchar(20),
    endereco                         varchar(100),
    numero                           varchar(10),
    bairro                           varchar(60),
    cidade                           varchar(60),
    uf                               varchar(2),
    fone                             varchar(20),
    fax                              varchar(20),
    PRIMARY KEY (codigo_empresa)
);

-- Accounting posting inconsistencies, filled by ZARLO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA after a "CTB_ONLINE" error.
CREATE TABLE zarlo_fis.inconsistencia_contabilizacao (
    codigo_empresa                   integer,
    data                             timestamp,
    chave                            varchar(100),
    especie                          varchar(20),
    documento                        varchar(60),
    descricao_erro                   varchar(4000)
);

-- Freight modalities of the NF-e.
CREATE TABLE zarlo_fis.modalidade_frete_nfe (
    codigo_modalidade_frete          integer,
    descricao                        varchar(200),
    PRIMARY KEY (codigo_modalidade_frete)
);

-- Countries.
CREATE TABLE zarlo_fis.pais (
    codigo_pais                      integer,
    PRIMARY KEY (codigo_pais)
);

