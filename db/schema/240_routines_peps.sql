-- Routines of stock rotation (first in, first out): the boxes a rotation
-- campaign holds, what is left of a campaign's reservation, and the IN-list
-- of campaign boxes that the rotation queries and the label details window
-- read under key 97.


-- ---------------------------------------------------------------------------
-- The boxes of one rotation campaign
-- ---------------------------------------------------------------------------

-- The boxes in stock of a product in a company that a campaign covers: not
-- shipped, not cancelled, off any order, not expired, on an ordinary lot (a
-- leftover lot is never reserved; a box without lot parameter is ordinary),
-- and by the campaign's kind of range ("tipo_faixa"), for the campaign's
-- item of that product:
--   F  the validity date lies in the item's validity range;
--   P  the printed production date lies in the item's production range;
--   C  every box.
-- Whether the campaign is in force is the caller's question. A plain SQL
-- function of one query, so that the planner inlines it and a caller asking
-- about one box reaches it by its key. One branch per kind of range, so that
-- each walks its own date index.
CREATE FUNCTION zarlo_pcp.pkg_lote_entrada__caixas_campanha_fifo(p_codigo_empresa integer,
                                                                 p_sequencial_produto bigint,
                                                                 p_id_campanha_fifo bigint)
RETURNS TABLE (id_lote_entrada bigint)
LANGUAGE sql STABLE AS $$
    SELECT l.id_lote_entrada
      FROM zarlo_ven.campanha_fifo cf
      JOIN zarlo_ven.campanha_fifo_item ci ON ci.id_campanha_fifo = cf.id_campanha_fifo
      JOIN zarlo_pcp.lote_entrada l ON l.sequencial_produto = ci.sequencial_produto
      JOIN zarlo_mat.almoxarifado a ON a.codigo_almoxarifado = l.codigo_almoxarifado
      LEFT JOIN zarlo_pcp.parametro_lote pl ON pl.id_parametro_lote = l.id_parametro_lote
     WHERE cf.id_campanha_fifo = p_id_campanha_fifo
       AND cf.tipo_faixa = 'F'
       AND ci.sequencial_produto = p_sequencial_produto
       AND l.expedido = 0 AND l.cancelado = 0 AND l.id_item_pedido_lote IS NULL
       AND l.data_validade >= LOCALTIMESTAMP(0)::date
       AND l.data_validade BETWEEN ci.data_validade_inicial AND ci.data_validade_final
       AND a.codigo_empresa = p_codigo_empresa
       AND COALESCE(pl.sobra_producao, 0) = 0 AND COALESCE(pl.permiti_expedir_sobra, 0) = 0
    UNION
    SELECT l.id_lote_entrada
      FROM zarlo_ven.campanha_fifo cf
      JOIN zarlo_ven.campanha_fifo_item ci ON ci.id_campanha_fifo = cf.id_campanha_fifo
      JOIN zarlo_pcp.lote_entrada l ON l.sequencial_produto = ci.sequencial_produto
      JOIN zarlo_mat.almoxarifado a ON a.codigo_almoxarifado = l.codigo_almoxarifado
      LEFT JOIN zarlo_pcp.parametro_lote pl ON pl.id_parametro_lote = l.id_parametro_lote
     WHERE cf.id_campanha_fifo = p_id_campanha_fifo
       AND cf.tipo_faixa = 'P'
       AND ci.sequencial_produto = p_sequencial_produto
       AND l.expedido = 0 AND l.cancelado = 0 AND l.id_item_pedido_lote IS NULL
       AND l.data_validade >= LOCALTIMESTAMP(0)::date
       AND l.data_impressa BETWEEN ci.data_producao_inicial AND ci.data_producao_final
       AND a.codigo_empresa = p_codigo_empresa
       AND COALESCE(pl.sobra_producao, 0) = 0 AND COALESCE(pl.permiti_expedir_sobra, 0) = 0
    UNION
    SELECT l.id_lote_entrada
      FROM zarlo_ven.campanha_fifo cf
      JOIN zarlo_pcp.lote_entrada l ON l.sequencial_produto = p_sequencial_produto
      JOIN zarlo_mat.almoxarifado a ON a.codigo_almoxarifado = l.codigo_almoxarifado
      LEFT JOIN zarlo_pcp.parametro_lote pl ON pl.id_parametro_lote = l.id_parametro_lote
     WHERE cf.id_campanha_fifo = p_id_campanha_fifo
       AND cf.tipo_faixa = 'C'
       AND EXISTS (SELECT 1 FROM zarlo_ven.campanha_fifo_item ci
                    WHERE ci.id_campanha_fifo = cf.id_campanha_fifo
                      AND ci.sequencial_produto = p_sequencial_produto)
       AND l.expedido = 0 AND l.cancelado = 0 AND l.id_item_pedido_lote IS NULL
       AND l.data_validade >= LOCALTIMESTAMP(0)::date
       AND a.codigo_empresa = p_codigo_empresa
       AND COALESCE(pl.sobra_producao, 0) = 0 AND COALESCE(pl.permiti_expedir_sobra, 0) = 0
$$;


-- ---------------------------------------------------------------------------
-- What is left of a campaign's reservation
-- ---------------------------------------------------------------------------

-- The campaign's available quantity less the labels already shipped on the
-- items of the campaign in open orders (not invoiced "F", cancelled "C" or
-- refused "R"); all of it while no open order uses the campaign. Null when
-- the campaign has no quantity.
CREATE FUNCTION zarlo_ven.pkg_campanha_fifo__quantidade_reservada(p_id_campanha_fifo bigint) RETURNS bigint
LANGUAGE sql STABLE AS $$
    SELECT cf.quantidade_disponivel
           - (SELECT count(*)
                FROM zarlo_ven.item_pedido ip
                JOIN zarlo_ven.pedido pe ON pe.sequencial_pedido = ip.sequencial_pedido
                JOIN zarlo_ven.item_pedido_lote ipl ON ipl.sequencial_item_pedido = ip.sequencial_item_pedido
               WHERE ip.id_campanha_fifo = cf.id_campanha_fifo
                 AND COALESCE(pe.situacao, ' ') NOT IN ('F', 'C', 'R'))
      FROM zarlo_ven.campanha_fifo cf
     WHERE cf.id_campanha_fifo = p_id_campanha_fifo
$$;


-- ---------------------------------------------------------------------------
-- The campaign that holds a box
-- ---------------------------------------------------------------------------

-- The first campaign in force for the product in the company that holds the
-- box and needs every box it holds, as "key-description"; NULL when none
-- does. A campaign holds the box when the box is among its boxes; it needs
-- them all when what is left of its reservation is at least their number
-- (one more when the item names a campaign at all). The count runs only for
-- a campaign that holds the box. In plpgsql with one generic plan: as part
-- of a reading's statement, or with a plan made for each call, the campaign
-- queries were planned again on every reading (milliseconds).
CREATE FUNCTION zarlo_ven.pkg_campanha_fifo__campanha_reserva(p_codigo_empresa integer,
                                                              p_sequencial_produto bigint,
                                                              p_id_lote_entrada bigint,
                                                              p_item_campanha bigint) RETURNS text
LANGUAGE plpgsql STABLE SET plan_cache_mode = force_generic_plan AS $$
BEGIN
    -- Most products are in no campaign.
    IF NOT EXISTS (SELECT 1
                     FROM zarlo_ven.campanha_fifo_item ci
                     JOIN zarlo_ven.campanha_fifo cf ON cf.id_campanha_fifo = ci.id_campanha_fifo
                    WHERE ci.sequencial_produto = p_sequencial_produto
                      AND cf.codigo_empresa = p_codigo_empresa
                      AND cf.data_vigencia_final >= LOCALTIMESTAMP(0)::date) THEN
        RETURN NULL;
    END IF;
    RETURN (SELECT cf.id_campanha_fifo || '-' || COALESCE(cf.descricao, '')
              FROM zarlo_ven.campanha_fifo cf
             WHERE cf.codigo_empresa = p_codigo_empresa
               AND cf.data_vigencia_final >= LOCALTIMESTAMP(0)::date
               AND EXISTS (SELECT 1 FROM zarlo_ven.campanha_fifo_item ci
                            WHERE ci.id_campanha_fifo = cf.id_campanha_fifo
                              AND ci.sequencial_produto = p_sequencial_produto)
               AND CASE WHEN EXISTS (SELECT 1
                                       FROM zarlo_pcp.pkg_lote_entrada__caixas_campanha_fifo(
                                                p_codigo_empresa, p_sequencial_produto, cf.id_campanha_fifo) c
                                      WHERE c.id_lote_entrada = p_id_lote_entrada)
                        THEN zarlo_ven.pkg_campanha_fifo__quantidade_reservada(cf.id_campanha_fifo)
                             >= (SELECT count(*)
                                   FROM zarlo_pcp.pkg_lote_entrada__caixas_campanha_fifo(
                                            p_codigo_empresa, p_sequencial_produto, cf.id_campanha_fifo))
                                + CASE WHEN p_item_campanha IS NOT NULL THEN 1 ELSE 0 END
                        ELSE false END
             ORDER BY cf.id_campanha_fifo
             LIMIT 1);
END
$$;


-- ---------------------------------------------------------------------------
-- ZARLO_PCP.PKG_LOTE_ENTRADA.ETIQUETAS_CAMPANHA_FIFO: the campaign boxes
-- ---------------------------------------------------------------------------

-- Fills the session's IN-list under key 97 with the boxes (id_lote_entrada
-- in "numero") of a product in a company that rotation campaigns hold:
--   p_id_campanha_fifo > 0   the boxes of that campaign (an item sold on the
--                            campaign takes only those);
--   otherwise                the boxes of every campaign in force today for
--                            the product in the company whose reservation is
--                            not used up (an item without campaign leaves
--                            them alone).
-- The list is emptied first; returns how many boxes it holds.
CREATE FUNCTION zarlo_pcp.pkg_lote_entrada__etiquetas_campanha_fifo(p_codigo_empresa integer,
                                                                    p_sequencial_produto bigint,
                                                                    p_id_campanha_fifo bigint) RETURNS integer
LANGUAGE plpgsql VOLATILE AS $$
DECLARE
    v_caixas integer;
BEGIN
    DELETE FROM zarlo.clausula_in_sessao WHERE sessao = zarlo.sessao_id() AND chave = 97;
    -- Most products are in no campaign: the list stays empty without
    -- running the campaign queries.
    IF NOT EXISTS (SELECT 1
                     FROM zarlo_ven.campanha_fifo_item ci
                     JOIN zarlo_ven.campanha_fifo cf ON cf.id_campanha_fifo = ci.id_campanha_fifo
                    WHERE ci.sequencial_produto = p_sequencial_produto
                      AND CASE WHEN COALESCE(p_id_campanha_fifo, 0) > 0
                               THEN cf.id_campanha_fifo = p_id_campanha_fifo
                               ELSE cf.codigo_empresa = p_codigo_empresa
                                    AND cf.data_vigencia_final >= LOCALTIMESTAMP(0)::date END) THEN
        RETURN 0;
    END IF;
    IF COALESCE(p_id_campanha_fifo, 0) > 0 THEN
        INSERT INTO zarlo.clausula_in_sessao (chave, numero)
        SELECT 97, c.id_lote_entrada
          FROM zarlo_pcp.pkg_lote_entrada__caixas_campanha_fifo(p_codigo_empresa, p_sequencial_produto,
                                                                p_id_campanha_fifo) c;
    ELSE
        INSERT INTO zarlo.clausula_in_sessao (chave, numero)
        SELECT DISTINCT 97, c.id_lote_entrada
          FROM zarlo_ven.campanha_fifo cf
          CROSS JOIN LATERAL zarlo_pcp.pkg_lote_entrada__caixas_campanha_fifo(p_codigo_empresa, p_sequencial_produto,
                                                                              cf.id_campanha_fifo) c
         WHERE cf.codigo_empresa = p_codigo_empresa
           AND cf.data_vigencia_final >= LOCALTIMESTAMP(0)::date
           AND EXISTS (SELECT 1 FROM zarlo_ven.campanha_fifo_item ci
                        WHERE ci.id_campanha_fifo = cf.id_campanha_fifo
                          AND ci.sequencial_produto = p_sequencial_produto)
           AND zarlo_ven.pkg_campanha_fifo__quantidade_reservada(cf.id_campanha_fifo) > 0;
    END IF;
    GET DIAGNOSTICS v_caixas = ROW_COUNT;
    RETURN v_caixas;
END
$$;


-- ---------------------------------------------------------------------------
-- The oldest box that stock rotation compares a box with
-- ---------------------------------------------------------------------------

-- The oldest date among the boxes a product's box is compared with: the
-- product's boxes in stock in the company (unshipped, not cancelled, off any
-- order, not expired), on an ordinary lot, without a lot parameter or on a
-- leftover lot that may be shipped, not from a return unless returns count
-- (p_incluir_devolucao 1), among the campaign boxes of key 97 exactly when
-- the item is sold on a campaign (p_campanha), and not blocked by their
-- latest blocking history row. By validity date (p_habilita 2) or by printed
-- production date from p_data_criterio on (p_habilita 1). NULL when no box
-- counts.
--
-- The product's stock is walked in date order and the first box that counts
-- ends the walk: nearly always the first one. As one query with every
-- condition, the planner expected almost no box to pass and sorted the
-- product's whole stock (tens of thousands of boxes) on every reading.
-- Campaign boxes are few: for an item sold on a campaign they drive the
-- search instead.
CREATE FUNCTION zarlo_pcp.pkg_lote_entrada__menor_data_peps(p_codigo_empresa integer,
                                                            p_sequencial_produto bigint,
                                                            p_habilita_peps integer,
                                                            p_data_criterio date,
                                                            p_campanha boolean,
                                                            p_incluir_devolucao integer) RETURNS date
LANGUAGE plpgsql STABLE AS $$
DECLARE
    hoje CONSTANT date := LOCALTIMESTAMP(0)::date;
    caixas refcursor;
    r record;
BEGIN
    IF p_campanha THEN
        RETURN (SELECT min(CASE WHEN p_habilita_peps = 2 THEN l.data_validade ELSE l.data_impressa END)
                  FROM zarlo.clausula_in c
                  JOIN zarlo_pcp.lote_entrada l ON l.id_lote_entrada = c.numero
                  JOIN zarlo_mat.almoxarifado a ON a.codigo_almoxarifado = l.codigo_almoxarifado
                  LEFT JOIN zarlo_pcp.parametro_lote pl ON pl.id_parametro_lote = l.id_parametro_lote
                 WHERE c.chave = 97
                   AND l.sequencial_produto = p_sequencial_produto
                   AND l.expedido = 0 AND l.cancelado = 0 AND l.id_item_pedido_lote IS NULL
                   AND l.data_validade >= hoje
                   AND (p_habilita_peps = 2 OR l.data_impressa >= p_data_criterio)
                   AND a.codigo_empresa = p_codigo_empresa
                   AND ((pl.sobra_producao = 0 AND pl.permiti_expedir_sobra = 0)
                        OR (COALESCE(pl.sobra_producao, 1) = 1 AND COALESCE(pl.permiti_expedir_sobra, 1) = 1))
                   AND (l.id_item_lote_devolucao IS NULL OR p_incluir_devolucao = 1)
                   AND NOT EXISTS (SELECT 1 FROM zarlo_pcp.v_hist_bloqueio_lote_entrada h
                                    WHERE h.id_lote_entrada = l.id_lote_entrada));
    END IF;

    -- An explicit cursor is planned for its first rows: the date index is
    -- walked, not the stock sorted.
    IF p_habilita_peps = 2 THEN
        OPEN caixas FOR
            SELECT l.id_lote_entrada, l.codigo_almoxarifado, l.id_parametro_lote, l.id_item_lote_devolucao,
                   l.data_validade AS data
              FROM zarlo_pcp.lote_entrada l
             WHERE l.sequencial_produto = p_sequencial_produto
               AND l.expedido = 0 AND l.cancelado = 0 AND l.id_item_pedido_lote IS NULL
               AND l.data_validade >= hoje
             ORDER BY l.data_validade;
    ELSE
        OPEN caixas FOR
            SELECT l.id_lote_entrada, l.codigo_almoxarifado, l.id_parametro_lote, l.id_item_lote_devolucao,
                   l.data_impressa AS data
              FROM zarlo_pcp.lote_entrada l
             WHERE l.sequencial_produto = p_sequencial_produto
               AND l.expedido = 0 AND l.cancelado = 0 AND l.id_item_pedido_lote IS NULL
               AND l.data_impressa >= p_data_criterio
               AND l.data_validade >= hoje
             ORDER BY l.data_impressa;
    END IF;
    LOOP
        FETCH caixas INTO r;
        EXIT WHEN NOT FOUND;
        CONTINUE WHEN r.id_item_lote_devolucao IS NOT NULL AND p_incluir_devolucao IS DISTINCT FROM 1;
        CONTINUE WHEN NOT EXISTS (SELECT 1 FROM zarlo_mat.almoxarifado a
                                   WHERE a.codigo_almoxarifado = r.codigo_almoxarifado
                                     AND a.codigo_empresa = p_codigo_empresa);
        CONTINUE WHEN EXISTS (SELECT 1 FROM zarlo_pcp.parametro_lote pl
                               WHERE pl.id_parametro_lote = r.id_parametro_lote
                                 AND ((pl.sobra_producao = 0 AND pl.permiti_expedir_sobra = 0)
                                      OR (COALESCE(pl.sobra_producao, 1) = 1
                                          AND COALESCE(pl.permiti_expedir_sobra, 1) = 1)) IS NOT TRUE);
        CONTINUE WHEN EXISTS (SELECT 1 FROM zarlo.clausula_in c
                               WHERE c.chave = 97 AND c.numero = r.id_lote_entrada);
        CONTINUE WHEN EXISTS (SELECT 1 FROM zarlo_pcp.v_hist_bloqueio_lote_entrada h
                               WHERE h.id_lote_entrada = r.id_lote_entrada);
        CLOSE caixas;
        RETURN r.data;
    END LOOP;
    CLOSE caixas;
    RETURN NULL;
END
$$;
