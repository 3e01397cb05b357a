-- Schema zarlo_rh: employees and their permission flags.

-- Employees with their database user name and permission flags (all flags 0/1).
CREATE TABLE zarlo_rh.funcionario (
    username                         varchar(30),
    codigo_funcionario               integer,
    nome                             varchar(100),
    id_entidade                      bigint,
    codigo_funcao                    integer,
    encerrar_item_expedicao          smallint,
    liberar_expedicao                smallint,
    permite_encerrar_romaneio_exp    smallint,
    permite_estorno_fech_expedicao   smallint,
    alterar_nota_saida               smallint,
    permite_liberar_carga_exp        smallint,
    permite_inf_qtde_ganchos_roman   smallint,
    permite_inf_qtde_pallet_roman    smallint,
    codbar_manual_expedicao          smallint,
    permite_expedicao_manual         smallint,
    permite_estorno_expedicao        smallint,
    libera_pedido_sem_sintegra       smallint,
    PRIMARY KEY (codigo_funcionario)
);
CREATE UNIQUE INDEX ux_funcionario_username ON zarlo_rh.funcionario (upper(trim(username)));

