-- Schema zarlo: configuration and shared services.

-- Automatic texts (e-mail templates).
CREATE TABLE zarlo.auto_texto (
    id_auto_texto                    bigint,
    assunto                          varchar(200),
    mensagem                         text,
    PRIMARY KEY (id_auto_texto)
);

-- Cache of NF-e gateway taxpayer-registration replies (24 h reuse).
CREATE TABLE zarlo.cache_cadastro (
    cnpj                             varchar(20),
    uf                               varchar(2),
    xml                              varchar(4000),
    data                             timestamp NOT NULL DEFAULT LOCALTIMESTAMP(0)
);

-- IN-list work table: passes lists of values to report, label and rotation
-- queries as a join. Each database session sees only its own rows (two
-- workstations filling the same list key never mix their members).
CREATE TABLE zarlo.clausula_in_sessao (
    sessao                           text NOT NULL DEFAULT zarlo.sessao_id(),
    chave                            integer NOT NULL,
    numero                           numeric,
    data                             timestamp,
    caracter                         varchar(4000)
);
CREATE INDEX ix_clausula_in_sessao ON zarlo.clausula_in_sessao (sessao, chave);

CREATE VIEW zarlo.clausula_in AS
SELECT chave, numero, data, caracter
  FROM zarlo.clausula_in_sessao
 WHERE sessao = zarlo.sessao_id();

-- One-row configuration table.
CREATE TABLE zarlo.config_zarlo (
    forma_faturamento                varchar(1),
    arquivo_balanca_expedicao        varchar(255),
    utiliza_validacao_carga_exped    smallint,
    versao_controle_estoque          integer,
    estoque_on_line                  smallint,
    solicita_senha_expedicao         smallint,
    codigo_pais_empresa              varchar(10),
    codigo_funcao_motorista          integer,
    fixar_tara_expedicao             smallint,
    calculo_faturamento              varchar(20),
    ordem_carregamento_romaneio      smallint,
    contrato_exportacao              varchar(1),
    utiliza_rastreabilidade          smallint,
    imprimir_etq_quarteio            smallint,
    filtra_tipo_embarque_expedicao   smallint,
    numero_caixa_expedicao_manual    smallint
);

-- Label-read log written (and committed) by the label-read log service.
CREATE TABLE zarlo.log_leitura_etiqueta (
    id_log_leitura_etiqueta          bigint,
    usuario                          varchar(30),
    data                             timestamp,
    terminal                         varchar(60),
    codbar                           varchar(100),
    chave                            varchar(60),
    processo                         varchar(20),
    PRIMARY KEY (id_log_leitura_etiqueta)
);

-- Outgoing notification (e-mail) queue row written by Q_InserirNotificacao in a block that commits.
CREATE TABLE zarlo.notificacao (
    id_notificacao                   bigint,
    id_processo_notificacao          integer,
    data_criacao                     date,
    usuario_criacao                  varchar(30),
    tipo                             varchar(1),
    remetente                        varchar(200),
    destinatario                     varchar(1000),
    assunto                          varchar(200),
    mensagem                         text,
    enviado                          smallint,
    tabela                           varchar(60),
    chave                            varchar(60),
    codigo_empresa                   integer,
    PRIMARY KEY (id_notificacao)
);

-- Notification processes.
CREATE TABLE zarlo.processo_notificacao (
    id_processo_notificacao          integer,
    remetente_default                varchar(200),
    PRIMARY KEY (id_processo_notificacao)
);

-- Session-parameter hand-off rows written by the host before it hands its
-- connection to the module, which reads and consumes them. Rows are private to
-- the database session that wrote them, so hosts starting at the same time on
-- several workstations never read each other's parameters.
CREATE TABLE zarlo.zarlo_session_linha (
    sessao                           text NOT NULL DEFAULT zarlo.sessao_id(),
    name                             varchar(100) NOT NULL,
    c_value                          varchar(4000),
    n_value                          numeric,
    PRIMARY KEY (sessao, name)
);

CREATE VIEW zarlo.zarlo_session AS
SELECT name, c_value, n_value
  FROM zarlo.zarlo_session_linha
 WHERE sessao = zarlo.sessao_id();
