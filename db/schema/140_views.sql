-- Views the module reads.

-- Manifests with the display names of their region, carrier, crew and truck.
-- Writes go to zarlo_ven.romaneio itself.
CREATE VIEW zarlo_ven.v_romaneio AS
SELECT r.*,
       rv.nome              AS regiao_nome,
       t.razao_social       AS razao_social_transportadora,
       mo.nome              AS motorista_nome,
       e1.nome              AS entregador_nome,
       e2.nome              AS entregador_nome2,
       eq.descricao         AS veiculo_descricao
  FROM zarlo_ven.romaneio r
  LEFT JOIN zarlo_fin.regiao_venda rv   ON rv.sequencial_regiao_venda = r.sequencial_regiao_venda
  LEFT JOIN zarlo_ven.transportadora t  ON t.sequencial_transportadora = r.sequencial_transportadora
  LEFT JOIN zarlo_rh.funcionario mo     ON mo.codigo_funcionario = r.codigo_motorista
  LEFT JOIN zarlo_rh.funcionario e1     ON e1.codigo_funcionario = r.codigo_entregador
  LEFT JOIN zarlo_rh.funcionario e2     ON e2.codigo_funcionario = r.codigo_entregador2
  LEFT JOIN zarlo_fro.equipamento eq    ON eq.codigo_equipamento = r.codigo_veiculo;

-- Active entities.
CREATE VIEW zarlo_ven.v_entidade AS
SELECT e.id_entidade, e.nome, e.tipo
  FROM zarlo_ven.entidade e
 WHERE COALESCE(e.ativa, 1) = 1;

-- Warehouses with their company and related entity.
CREATE VIEW zarlo_mat.v_almoxarifado AS
SELECT a.codigo_almoxarifado, a.nome, a.codigo_empresa, a.terceiros,
       a.id_entidade_relacionada, a.devolucao, a.ativo
  FROM zarlo_mat.almoxarifado a;

-- Name of the connected database.
CREATE VIEW sys."v_$database" AS
SELECT upper(current_database()::text)::varchar(30) AS name;
