-- Schema zarlo_nfe: electronic invoices.

-- Electronic invoices (NF-e) linked to ZARLO_MAT.NOTA_SAIDA.
CREATE TABLE zarlo_nfe.nota_fiscal (
    sq_nota_saida                    bigint,
    data_autorizacao                 timestamp,
    data_contingencia                timestamp
);

-- NF-e gateway ("Manager eDoc") settings per company.
CREATE TABLE zarlo_nfe.parametros (
    codigo_empresa                   integer,
    edoc_host                        varchar(200),
    edoc_porta                       varchar(10),
    edoc_grupo                       varchar(60),
    edoc_usuario                     varchar(60),
    edoc_senha                       varchar(60),
    PRIMARY KEY (codigo_empresa)
);

