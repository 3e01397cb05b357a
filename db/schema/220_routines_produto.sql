-- Routines of the sales schema about products that the module's statements
-- call inside SQL: the product tare, the shipped gross weight of an order item
-- and the parts of a composed product.


-- ---------------------------------------------------------------------------
-- ZARLO_VEN.PESO_BRUTO_PRODUTO: the product's tare total
-- ---------------------------------------------------------------------------

-- Despite its name the result is the product's tare ("tara_total") for a
-- number of pieces and boxes, the value a weighed unit stores and a label
-- adds to the net weight for the gross weight it prints:
--
--     embalagem_individual × pieces        (individual packaging of each piece)
--   + embalagem_coletiva   × boxes         (collective packaging)
--   + embalagem.peso       × boxes         (the box, zarlo_ven.embalagem through produto.id_embalagem)
--
-- which is the screen's taraEmbalagem (individual × pieces + collective)
-- plus its taraCaixa (the packaging's weight), so that tara_total =
-- tara_embalagem + tara_caixa as on the units the weighing writes. A missing
-- value counts 0; missing counts of pieces or boxes count 1. An unknown
-- product gives NULL. The second argument is always 0 in the calls of the
-- module and has no effect.
CREATE FUNCTION zarlo_ven.peso_bruto_produto(p_sequencial_produto bigint, p_opcao integer,
                                             p_qtd_pc numeric, p_qtd_cx numeric) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT COALESCE(p.embalagem_individual, 0) * COALESCE(p_qtd_pc, 1)
         + COALESCE(p.embalagem_coletiva, 0) * COALESCE(p_qtd_cx, 1)
         + COALESCE(e.peso, 0) * COALESCE(p_qtd_cx, 1)
      FROM zarlo_ven.produto p
      LEFT JOIN zarlo_ven.embalagem e ON e.id_embalagem = p.id_embalagem
     WHERE p.sequencial_produto = p_sequencial_produto
$$;

-- (product, 0, quantity): the tare of that many pieces in one box.
CREATE FUNCTION zarlo_ven.peso_bruto_produto(p_sequencial_produto bigint, p_opcao integer,
                                             p_quantidade numeric) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT zarlo_ven.peso_bruto_produto(p_sequencial_produto, p_opcao, p_quantidade, 1::numeric)
$$;

-- (product, 0): the tare of one piece in one box, the product's default tare.
CREATE FUNCTION zarlo_ven.peso_bruto_produto(p_sequencial_produto bigint, p_opcao integer) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT zarlo_ven.peso_bruto_produto(p_sequencial_produto, p_opcao, 1::numeric, 1::numeric)
$$;


-- ---------------------------------------------------------------------------
-- ZARLO_VEN.PESO_BRUTO_PRODUTO_EXPEDIDO: shipped gross weight of an item
-- ---------------------------------------------------------------------------

-- The sum, over the item's shipped labels, of the label's net weight plus its
-- tare. The tare of a label is, in this order:
--   1. the tare total of the box the label shipped (zarlo_pcp.lote_entrada of
--      the label's box number, the row linked to the label first, then a row
--      not cancelled, then the newest);
--   2. the tare recorded on the label itself, when above 0;
--   3. the default tare of the label's product for the label's pieces
--      (zarlo_ven.peso_bruto_produto(product, 0, pieces)).
-- An item without labels weighs 0.
CREATE FUNCTION zarlo_ven.peso_bruto_produto_expedido(p_sequencial_item_pedido bigint) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    -- A shipped label is nearly always linked to its box: that row is found
    -- by the link alone, and the search by box number runs for the others.
    SELECT COALESCE(SUM(COALESCE(ipl.peso, 0)
                        + COALESCE(CASE WHEN ligada.achou THEN ligada.tara_total ELSE caixa.tara_total END,
                                   NULLIF(ipl.tara, 0),
                                   zarlo_ven.peso_bruto_produto(ipl.sequencial_produto, 0, COALESCE(ipl.quantidade, 1)),
                                   0)), 0)
      FROM zarlo_ven.item_pedido_lote ipl
      LEFT JOIN LATERAL (
            SELECT l.tara_total, true AS achou
              FROM zarlo_pcp.lote_entrada l
             WHERE l.id_item_pedido_lote = ipl.id_item_pedido_lote
               AND l.numero_caixa = ipl.numero_caixa
             ORDER BY COALESCE(l.cancelado, 0), l.id_lote_entrada DESC
             LIMIT 1) ligada ON true
      LEFT JOIN LATERAL (
            SELECT l.tara_total
              FROM zarlo_pcp.lote_entrada l
             WHERE ligada.achou IS NULL
               AND l.numero_caixa = ipl.numero_caixa
             ORDER BY COALESCE(l.cancelado, 0), l.id_lote_entrada DESC
             LIMIT 1) caixa ON true
     WHERE ipl.sequencial_item_pedido = p_sequencial_item_pedido
$$;


-- ---------------------------------------------------------------------------
-- ZARLO_VEN.PKG_PRODUTO.PPL_COMPOSICAO: the parts of a composed product
-- ---------------------------------------------------------------------------

-- The parts of a composed product in one warehouse (the company's expedition
-- warehouse when an order item is resolved), one row per composition row: the direct parts
-- (nivel 1) and the parts of a part that is itself composed in the same
-- warehouse (nivel 2, sequencial_produto_pai = that part). quantidade and
-- percentual_peso are those of the row's own composition row. A NULL
-- warehouse matches no composition (as the suite's function compared it).
-- Used in SQL: "... IN (SELECT sequencial_produto FROM
-- zarlo_ven.pkg_produto__ppl_composicao(:produto, :almoxarifado))".
CREATE FUNCTION zarlo_ven.pkg_produto__ppl_composicao(p_sequencial_produto bigint, p_codigo_almoxarifado integer)
RETURNS TABLE (nivel integer,
               sequencial_produto_pai bigint,
               sequencial_produto bigint,
               codigo_produto varchar,
               quantidade numeric,
               percentual_peso numeric)
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT 1, c.sequencial_produto, c.sequencial_produto_filho, p.codigo_produto, c.quantidade, c.percentual_peso
      FROM zarlo_ven.composicao c
      LEFT JOIN zarlo_ven.produto p ON p.sequencial_produto = c.sequencial_produto_filho
     WHERE c.sequencial_produto = p_sequencial_produto
       AND c.codigo_almoxarifado = p_codigo_almoxarifado
    UNION ALL
    SELECT 2, c2.sequencial_produto, c2.sequencial_produto_filho, p.codigo_produto, c2.quantidade, c2.percentual_peso
      FROM zarlo_ven.composicao c1
      JOIN zarlo_ven.composicao c2 ON c2.sequencial_produto = c1.sequencial_produto_filho
                                  AND c2.codigo_almoxarifado = c1.codigo_almoxarifado
      LEFT JOIN zarlo_ven.produto p ON p.sequencial_produto = c2.sequencial_produto_filho
     WHERE c1.sequencial_produto = p_sequencial_produto
       AND c1.codigo_almoxarifado = p_codigo_almoxarifado
$$;
