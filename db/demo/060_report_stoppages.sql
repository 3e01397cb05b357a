-- Demo plant, loading report and stoppages: what the report of the demo
-- manifests shows beyond 020/030, and the reasons a stoppage of the loading
-- is recorded with.
--
-- Loaded after 030_detail.sql; every date is relative to the day of the
-- load. Nothing of the other files is renumbered; nothing here changes what
-- the manifest list or the box reading of 7001-7003 do.
--
-- Numbers used here:
--   stoppage reasons 1-4, stoppages 1-2 (both closed);
--   carcass qualities 61-62, weighing classifications 61-62, shipping
--   criteria 61-63 (on the concluded manifest 7004);
--   outgoing invoices 5001-5002 of the invoiced manifest 7005, with their
--   electronic invoices (its departure time comes from them).

SET client_encoding = 'UTF8';

BEGIN;

-- Reasons a loading stops; F3 on the stoppage dialog lists them, F4 keeps
-- the register.
INSERT INTO zarlo_pcp.motivo_paralisacao (id_motivo_paralisacao, descricao_motivo, observacao) VALUES
    (1, 'AGUARDANDO CAMINHÃO',     'Caminhão atrasado ou ainda não encostado na doca.'),
    (2, 'CÂMARA FRIA BLOQUEADA',   'Acesso à câmara interrompido (degelo, manutenção, inventário).'),
    (3, 'FALTA DE PRODUTO',        'Produto do pedido ainda em produção ou em túnel de congelamento.'),
    (4, 'QUEDA DE ENERGIA',        NULL);

-- Stoppages already over: the truck of 7002 waited, the cold room of 7003
-- was defrosting.
INSERT INTO zarlo_pcp.paralisacao
    (id_paralisacao, id_motivo_paralisacao, sequencial_romaneio, data_inicial, data_final, usuario)
VALUES
    (1, 1, 7002, current_date - 1 + time '07:40', current_date - 1 + time '08:02', 'EXPEDIDOR'),
    (2, 2, 7003, current_date - 2 + time '09:15', current_date - 2 + time '09:50', 'EXPEDIDOR');

-- Shipping criteria on the concluded manifest 7004, printed by the report
-- when asked: the forequarters by carcass quality, the picanha by
-- production dates.
INSERT INTO zarlo_pec.qualidade_carcaca (id_qualidade_carcaca, descricao) VALUES
    (61, 'ACABAMENTO MEDIANO'),
    (62, 'ACABAMENTO UNIFORME');
INSERT INTO zarlo_pec.classificacao_pesagem (id_classificacao_pesagem, descricao) VALUES
    (61, 'NOVILHO PRECOCE'),
    (62, 'BOI COMUM');
INSERT INTO zarlo_ven.criterio_expedicao
    (id_criterio_expedicao, sequencial_item_pedido, criterio, data_inicial, data_final, quantidade,
     numero_lote, usuario_criacao, automatico, id_qualidade_carcaca, id_classificacao_pesagem)
VALUES
    (61, 70040101, 'C', NULL, NULL, 3, NULL, 'SUPERVISOR', 0, 62, 61),
    (62, 70040101, 'C', NULL, NULL, 2, NULL, 'SUPERVISOR', 0, 61, 62),
    (63, 70040201, 'P', current_date - 12, current_date - 4, 3, NULL, 'SUPERVISOR', 0, NULL, NULL);

-- The invoices of 7005 (no truck weighing): the report's departure time is
-- the latest authorisation among them.
INSERT INTO zarlo_mat.nota_saida (sq_nota_saida, sequencial_pedido) VALUES
    (5001, 700501),
    (5002, 700502);
INSERT INTO zarlo_nfe.nota_fiscal (sq_nota_saida, data_autorizacao, data_contingencia) VALUES
    (5001, current_date - 4 + time '11:32', NULL),
    (5002, NULL, current_date - 4 + time '11:47');

DO $$
BEGIN
    PERFORM setval('zarlo_pcp.sq_motivo_paralisacao',
                   (SELECT max(id_motivo_paralisacao) FROM zarlo_pcp.motivo_paralisacao));
    PERFORM setval('zarlo_pcp.sq_paralisacao', (SELECT max(id_paralisacao) FROM zarlo_pcp.paralisacao));
END
$$;

COMMIT;
