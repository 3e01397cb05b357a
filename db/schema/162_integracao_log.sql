-- The integration log keeps at most one pending attempt per resource,
-- operation and key: the latest failed one. Stations write their attempts
-- under the resource row's lock; this index makes the rule hold whatever
-- writes the table.
CREATE UNIQUE INDEX ux_integracao_log_pendente
    ON zarlo_mat.integracao_log (id_integracao_recurso, identificador, chave)
    WHERE resolve_integracao = 1;

-- An attempt and the earlier ones it supersedes are linked by key, the
-- earlier rows pointing at the new one: the link is checked when the
-- attempt's transaction commits, so that the marks can go before the new row.
ALTER TABLE zarlo_mat.integracao_log
    ALTER CONSTRAINT fk_integracao_log_id_resolve_integracao DEFERRABLE INITIALLY DEFERRED;

-- A document's attempts, read to tell which delivery of it is the last one
-- accepted.
CREATE INDEX ix_integracao_log_chave ON zarlo_mat.integracao_log (id_integracao_recurso, chave);
