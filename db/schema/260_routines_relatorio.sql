-- What the loading report reads from the database beyond plain tables: the
-- agents (representatives) of a manifest in one text, and the way from an
-- invoice of the manifest's orders to its electronic invoice.


-- ---------------------------------------------------------------------------
-- ZARLO_VEN.PKG_ROMANEIO.CONCATENA_AGENTE: the agents of a manifest
-- ---------------------------------------------------------------------------

-- The company names of the representatives of the manifest's orders, each
-- once, in alphabetical order, separated by ", ". Empty (NULL) when no order
-- has a representative.
CREATE FUNCTION zarlo_ven.pkg_romaneio__concatena_agente(p_sequencial_romaneio bigint) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT string_agg(DISTINCT r.razao_social, ', ' ORDER BY r.razao_social)
      FROM zarlo_ven.pedido p
      JOIN zarlo_fin.representante r ON r.codigo_representante = p.codigo_representante
     WHERE p.sequencial_romaneio = p_sequencial_romaneio
$$;

CREATE INDEX ix_nota_fiscal_nota_saida ON zarlo_nfe.nota_fiscal (sq_nota_saida);
