-- What the loading report reads from the database beyond plain tables: the
-- way from an invoice of the manifest's orders to its electronic invoice.


-- The agents of a manifest in one text (ZARLO_VEN.PKG_ROMANEIO.CONCATENA_AGENTE)
-- are in 260_routines_fechamento.sql, which the closing shares.

CREATE INDEX ix_nota_fiscal_nota_saida ON zarlo_nfe.nota_fiscal (sq_nota_saida);
