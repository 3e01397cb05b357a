-- Demo plant, integration API: the outside systems the plant notifies when a
-- load is closed or its closing reversed. The shipping document goes to the
-- resource "Expedicao" of the API "TolvanicWebhooks", which a stand-in peer
-- plays on the loopback address of the machine that runs the demo.
--
-- psql variables (tools/db.sh demo sets them):
--   webhook_port      port of the stand-in peer on 127.0.0.1
--   webhook_password  password of the API's demo user (demo setting)
--
-- Numbers used here: API 1, resource 1.

\if :{?webhook_port}
\else
    DO $$ BEGIN RAISE EXCEPTION 'demo: the psql variable webhook_port is not set (tools/db.sh demo sets it).'; END $$;
    \quit
\endif
\if :{?webhook_password}
\else
    DO $$ BEGIN RAISE EXCEPTION 'demo: the psql variable webhook_password is not set (tools/db.sh demo sets it).'; END $$;
    \quit
\endif

SET client_encoding = 'UTF8';

BEGIN;

-- The password statement stays out of the server log.
SET LOCAL log_statement = 'none';
SET LOCAL log_min_error_statement = 'panic';
INSERT INTO zarlo_mat.integracao_api (id_integracao_api, nome, url, usuario, senha)
VALUES (1, 'TolvanicWebhooks', 'http://127.0.0.1:' || :'webhook_port' || '/', 'expedicao', :'webhook_password');

-- Posted to <url>/webhooks/expedicao; nothing logged yet.
INSERT INTO zarlo_mat.integracao_recurso
    (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure, frequencia, id_job,
     resolve_automatico, ponteiro_integracao, ultima_mensagem)
VALUES (1, 1, 'Expedicao', 'webhooks/expedicao', 0, NULL, 0, NULL, NULL);

COMMIT;
