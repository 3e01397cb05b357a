-- The routine the market rules of a shipped carcass call: whether a
-- slaughter lot is disqualified for a destination (the registers it reads
-- are in 070_zarlo_pec.sql).


-- ---------------------------------------------------------------------------
-- ZARLO_PEC.DESCLASSIFICA_DESTINO_ABATE: is the slaughter lot disqualified?
-- ---------------------------------------------------------------------------

-- For a slaughter lot and a destination: the destination's short name
-- (its description when it has none) when the lot is disqualified for it,
-- NULL otherwise. The lot is disqualified by a row of the lot without a
-- slaughter record; p_id_registro_abate, when above 0, also counts the rows
-- of that carcass in the lot (0 asks about the lot alone).
CREATE FUNCTION zarlo_pec.desclassifica_destino_abate(p_id_lote_abate bigint,
                                                      p_id_registro_abate bigint,
                                                      p_id_destino_abate integer) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT COALESCE(NULLIF(BTRIM(d.sigla), ''), d.descricao)::text
      FROM zarlo_pec.destino_abate d
     WHERE d.id_destino_abate = p_id_destino_abate
       AND EXISTS (SELECT 1
                     FROM zarlo_pec.desclassificacao_abate x
                    WHERE x.id_lote_abate = p_id_lote_abate
                      AND x.id_destino_abate = p_id_destino_abate
                      AND (x.id_registro_abate IS NULL
                           OR (COALESCE(p_id_registro_abate, 0) > 0 AND x.id_registro_abate = p_id_registro_abate)))
$$;
