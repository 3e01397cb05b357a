-- Schema zarlo_fro: fleet.

-- Fleet equipment (trucks).
CREATE TABLE zarlo_fro.equipamento (
    codigo_equipamento               integer,
    descricao                        varchar(100),
    numero_placa                     varchar(10),
    uf                               varchar(2),
    situacao                         varchar(1),
    condicao                         varchar(1),
    capacidade_carga                 numeric(14,3),
    id_tipo_frota                    integer,
    PRIMARY KEY (codigo_equipamento)
);

-- Truck types with weighbridge divergence limits.
CREATE TABLE zarlo_fro.tipo_frota (
    id_tipo_frota                    integer,
    peso_maximo_frota_balancao       numeric(14,3),
    peso_minimo_frota_balancao       numeric(14,3),
    PRIMARY KEY (id_tipo_frota)
);

