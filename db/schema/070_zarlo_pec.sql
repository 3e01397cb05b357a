-- Schema zarlo_pec: livestock, slaughter and truck weighing.

-- Carcass weighings (one per slaughter record).
CREATE TABLE zarlo_pec.carcaca_pesagem (
    id_carcaca_pesagem               bigint,
    id_registro_abate                bigint,
    codigo_almoxarifado              integer,
    classificacao                    varchar(10),
    idade_minima                     integer,
    idade_maxima                     integer,
    classificacao_chile_a            varchar(10),
    classificacao_chile_b            varchar(10),
    id_destino_abate_origem          integer,
    PRIMARY KEY (id_carcaca_pesagem)
);

-- Weighing categories.
CREATE TABLE zarlo_pec.categoria_pesagem (
    id_categoria_pesagem             integer,
    confere_faturamento              smallint,
    PRIMARY KEY (id_categoria_pesagem)
);

-- Weighing classifications (shipping criteria kind "C").
CREATE TABLE zarlo_pec.classificacao_pesagem (
    id_classificacao_pesagem         integer,
    descricao                        varchar(60),
    PRIMARY KEY (id_classificacao_pesagem)
);

-- Slaughter destinations / export markets (also serve as "origin destinations" of carcasses).
CREATE TABLE zarlo_pec.destino_abate (
    id_destino_abate                 integer,
    sigla                            varchar(10),
    descricao                        varchar(100),
    ph                               smallint,
    minimo_ph                        numeric(5,2),
    limite_ph                        numeric(5,2),
    minimo_ph_maturado               numeric(5,2),
    limite_ph_maturado               numeric(5,2),
    modelo_rastreabilidade           integer,
    tempo_maturacao                  smallint,
    qtde_tempo_maturacao             integer,
    exigencia_cronologia             smallint,
    mes_minino_cronologia            integer,
    mes_maximo_cronologia            integer,
    classificado_abate               smallint,
    exige_classificacao_chile        smallint,
    PRIMARY KEY (id_destino_abate)
);

-- Livestock species.
CREATE TABLE zarlo_pec.especie_gado (
    id_especie                       integer,
    descricao                        varchar(60),
    sequencial_produto               bigint,
    PRIMARY KEY (id_especie)
);

-- Slaughter lines.
CREATE TABLE zarlo_pec.linha_abate (
    id_linha_abate                   integer,
    descricao                        varchar(60),
    PRIMARY KEY (id_linha_abate)
);

-- Slaughter lots.
CREATE TABLE zarlo_pec.lote_abate (
    id_lote_abate                    bigint,
    id_ordem_compra_gado             bigint,
    PRIMARY KEY (id_lote_abate)
);

-- Cattle purchase / slaughter orders.
CREATE TABLE zarlo_pec.ordem_compra_gado (
    id_ordem_compra_gado             bigint,
    tipo_abate                       varchar(1),
    id_entidade_proprietario         bigint,
    PRIMARY KEY (id_ordem_compra_gado)
);

-- Livestock parameters.
CREATE TABLE zarlo_pec.parametros (
    codigo_empresa                   integer,
    habilitado_ue                    smallint
);

-- Truck weighings on the weighbridge ("balanção").
CREATE TABLE zarlo_pec.pesagem (
    id_pesagem                       bigint,
    codigo_empresa                   integer,
    id_categoria_pesagem             integer,
    data_criacao                     timestamp,
    placa                            varchar(10),
    uf_placa                         varchar(2),
    tara                             numeric(14,3),
    cancelado                        smallint,
    peso_bruto                       numeric(14,3),
    data_peso_bruto                  timestamp,
    peso_liquido                     numeric(14,3),
    peso_bruto_conferencia           numeric(14,3),
    data_conferencia_bruto           timestamp,
    usuario_conferencia_bruto        varchar(30),
    data_tara                        timestamp,
    observacao                       varchar(4000),
    PRIMARY KEY (id_pesagem)
);

-- Weighing audits of a manifest.
CREATE TABLE zarlo_pec.pesagem_auditoria (
    sequencial_romaneio              bigint,
    situacao                         varchar(1)
);

-- Boning-room entry weighings.
CREATE TABLE zarlo_pec.pesagem_desossa (
    id_lote_entrada                  bigint
);

-- Entry/exit readings of a weighing (divergence check).
CREATE TABLE zarlo_pec.pesagem_item (
    id_pesagem_item                  bigint,
    id_pesagem                       bigint,
    peso_saida                       numeric(14,3),
    peso_entrada                     numeric(14,3),
    justificativa                    varchar(4000),
    usuario_justificativa            varchar(30),
    data_justificativa               timestamp,
    PRIMARY KEY (id_pesagem_item)
);

-- Carcass qualities (shipping criteria kind "C").
CREATE TABLE zarlo_pec.qualidade_carcaca (
    id_qualidade_carcaca             integer,
    descricao                        varchar(60),
    PRIMARY KEY (id_qualidade_carcaca)
);

-- Slaughter records (one animal).
CREATE TABLE zarlo_pec.registro_abate (
    id_registro_abate                bigint,
    id_carcaca_pesagem               bigint,
    data_abate                       date,
    sexo                             varchar(1),
    id_especie                       integer,
    id_lote_abate                    bigint,
    sequencia_abate                  integer,
    id_linha_abate                   integer,
    id_linha_abate_b                 integer,
    PRIMARY KEY (id_registro_abate)
);


-- ---------------------------------------------------------------------------
-- Registers of the market destinations and of the carcasses
-- ---------------------------------------------------------------------------

-- The origins (destinations a carcass is enabled for) that a market
-- destination takes. A destination without rows has not been set up; a row
-- with permitir = 0 names an origin the destination refuses. An origin row
-- with exige_classificacao_chile = 1 asks for the Chile classification of
-- the carcass's side.
CREATE TABLE zarlo_pec.destino_abate_procedencia (
    id_destino_abate                 integer NOT NULL REFERENCES zarlo_pec.destino_abate,
    id_destino_abate_origem          integer NOT NULL REFERENCES zarlo_pec.destino_abate,
    permitir                         smallint NOT NULL DEFAULT 1,
    exige_classificacao_chile        smallint NOT NULL DEFAULT 0,
    PRIMARY KEY (id_destino_abate, id_destino_abate_origem)
);

-- The Chile classifications a market destination takes.
CREATE TABLE zarlo_pec.destino_abate_classif_chile (
    id_destino_abate                 integer NOT NULL REFERENCES zarlo_pec.destino_abate,
    classificacao                    varchar(10) NOT NULL,
    PRIMARY KEY (id_destino_abate, classificacao)
);

-- The pH typed for a carcass (one row per reading) and the chamber it was
-- read in: maturacao = 1 for a reading of matured meat; the chamber's
-- closing and opening give the hours it matured.
CREATE TABLE zarlo_pec.digitacao_ph (
    id_digitacao_ph                  bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    id_registro_abate                bigint NOT NULL,
    ph                               numeric(5,2),
    maturacao                        smallint NOT NULL DEFAULT 0,
    resultado_classificacao          varchar(2),
    id_camara                        integer,
    camara_maturada                  smallint NOT NULL DEFAULT 0,
    data_fechamento                  timestamp,
    data_abertura                    timestamp
);
CREATE INDEX digitacao_ph_registro ON zarlo_pec.digitacao_ph (id_registro_abate);

-- Why a carcass (id_registro_abate) or a whole slaughter lot (id_lote_abate,
-- with no slaughter record) may not go to a destination.
CREATE TABLE zarlo_pec.desclassificacao_abate (
    id_desclassificacao_abate        bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    id_registro_abate                bigint,
    id_lote_abate                    bigint,
    id_destino_abate                 integer NOT NULL REFERENCES zarlo_pec.destino_abate,
    motivo                           varchar(200),
    CHECK (id_registro_abate IS NOT NULL OR id_lote_abate IS NOT NULL)
);
CREATE INDEX desclassificacao_abate_registro ON zarlo_pec.desclassificacao_abate (id_registro_abate, id_destino_abate);
CREATE INDEX desclassificacao_abate_lote ON zarlo_pec.desclassificacao_abate (id_lote_abate, id_destino_abate);
