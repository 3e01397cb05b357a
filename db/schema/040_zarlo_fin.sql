-- Schema zarlo_fin: clients and representatives.

-- Cities (IBGE).
CREATE TABLE zarlo_fin.cidade (
    descricao                        varchar(100),
    codigo_municipio_ibge            integer,
    uf                               varchar(2)
);

-- Clients.
CREATE TABLE zarlo_fin.cliente (
    codigo_cliente                   integer,
    cgc                              varchar(20),
    razao_social                     varchar(100),
    nome_fantazia                    varchar(100),
    uf                               varchar(2),
    tipo_pessoa                      varchar(1),
    inscricao_estadual               varchar(20),
    isenta_peps                      smallint,
    permite_expedir_prod_vencido     smallint,
    layout_etq_cliente_expedicao     integer,
    id_entidade                      bigint,
    PRIMARY KEY (codigo_cliente)
);

-- Client block history.
CREATE TABLE zarlo_fin.historico_bloqueio_cliente (
    id_historico_bloqueio            bigint,
    data                             timestamp,
    motivo                           varchar(200),
    tipo                             varchar(1),
    codigo_cliente                   integer,
    usuario                          varchar(30),
    tipo_motivo                      integer,
    PRIMARY KEY (id_historico_bloqueio)
);

-- Client occurrence history.
CREATE TABLE zarlo_fin.ocorrencia_cliente (
    sequencial_ocorrencia_cliente    bigint,
    codigo_cliente                   integer,
    data                             timestamp,
    tipo_consulta                    varchar(1),
    tipo_ocorrencia                  integer,
    historico                        varchar(4000),
    data_criacao                     timestamp,
    usuario                          varchar(30),
    nome_arquivo                     varchar(100),
    arquivo                          text,
    PRIMARY KEY (sequencial_ocorrencia_cliente)
);

-- Sales regions.
CREATE TABLE zarlo_fin.regiao_venda (
    sequencial_regiao_venda          integer,
    nome                             varchar(100),
    PRIMARY KEY (sequencial_regiao_venda)
);

-- Sales representatives (agents).
CREATE TABLE zarlo_fin.representante (
    codigo_representante             integer,
    nome_fantasia                    varchar(100),
    razao_social                     varchar(100),
    cidade                           varchar(60),
    uf                               varchar(2),
    PRIMARY KEY (codigo_representante)
);

