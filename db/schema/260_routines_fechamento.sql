-- Routines of the manifest and load closing, and the few others the shipping
-- screens call: closing and reopening a manifest's shipping, the billing
-- release of a closed load's orders, the representatives of a manifest, the
-- balance of a transport-document (CT-e) order, the stock movement of a box
-- and the replication mode of the session.
--
-- None of them commits: the caller's unit of work decides, so that a closing
-- of several manifests, or a load closing and its shipping document, stand or
-- fall together. Each locks the row whose dependants it changes before it
-- reads them (a manifest before its orders' items, an order before its
-- release), so that two stations closing the same load wait for each other
-- instead of working on what the other is changing.


-- ---------------------------------------------------------------------------
-- ZARLO_VEN.PKG_ROMANEIO.ENCERRAR_EXPEDICAO_ROMANEIO / DESFAZ_ENCERR_EXPED_ROMANEIO
-- ---------------------------------------------------------------------------

-- The manifest locked for the closing of its shipping; an unknown manifest
-- is an error.
CREATE FUNCTION zarlo_ven.pkg_romaneio__trava_romaneio(p_sequencial_romaneio bigint) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM 1 FROM zarlo_ven.romaneio r WHERE r.sequencial_romaneio = p_sequencial_romaneio FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Romaneio % não cadastrado.', p_sequencial_romaneio USING ERRCODE = 'P0002';
    END IF;
END
$$;

-- Closes the shipping of a manifest: every item of its active (not
-- cancelled) orders counts as shipped from now on, whatever it still lacks,
-- and those orders are released for billing. Items closed short keep what
-- they shipped, so the reopening below can tell them apart.
CREATE FUNCTION zarlo_ven.pkg_romaneio__encerrar_expedicao_romaneio(p_sequencial_romaneio bigint) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM zarlo_ven.pkg_romaneio__trava_romaneio(p_sequencial_romaneio);
    UPDATE zarlo_ven.item_pedido i
       SET expedido = 1
      FROM zarlo_ven.pedido p
     WHERE p.sequencial_pedido = i.sequencial_pedido
       AND p.sequencial_romaneio = p_sequencial_romaneio
       AND p.situacao IS DISTINCT FROM 'C'
       AND COALESCE(i.expedido, 0) = 0;
    UPDATE zarlo_ven.pedido p
       SET expedido = 1
     WHERE p.sequencial_romaneio = p_sequencial_romaneio
       AND p.situacao IS DISTINCT FROM 'C'
       AND COALESCE(p.expedido, 0) = 0;
END
$$;

-- Reopens the shipping of a manifest: the items of its active orders that
-- were closed before they had shipped what was ordered (by weight for items
-- sold by weight, by units otherwise) are open again, and so are their
-- orders (no longer released for billing). Cancelled items and items that
-- shipped everything stay closed.
CREATE FUNCTION zarlo_ven.pkg_romaneio__desfaz_encerr_exped_romaneio(p_sequencial_romaneio bigint) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM zarlo_ven.pkg_romaneio__trava_romaneio(p_sequencial_romaneio);
    UPDATE zarlo_ven.item_pedido i
       SET expedido = 0
      FROM zarlo_ven.pedido p
     WHERE p.sequencial_pedido = i.sequencial_pedido
       AND p.sequencial_romaneio = p_sequencial_romaneio
       AND p.situacao IS DISTINCT FROM 'C'
       AND i.expedido = 1
       AND COALESCE(i.rotulo, 'X') <> 'CANCELADO'
       AND CASE WHEN i.tipo_unidade_medida = 'P' THEN COALESCE(i.quantidade_peso, 0)
                ELSE COALESCE(i.quantidade_expedido, 0) END < COALESCE(i.quantidade, 0);
    UPDATE zarlo_ven.pedido p
       SET expedido = 0
     WHERE p.sequencial_romaneio = p_sequencial_romaneio
       AND p.situacao IS DISTINCT FROM 'C'
       AND EXISTS (SELECT 1 FROM zarlo_ven.item_pedido i
                    WHERE i.sequencial_pedido = p.sequencial_pedido AND i.expedido = 0);
END
$$;


-- ---------------------------------------------------------------------------
-- ZARLO_VEN.PKG_ROMANEIO.CONCATENA_AGENTE
-- ---------------------------------------------------------------------------

-- The representatives (agents) of a manifest's orders, each once, by name,
-- separated by ", " (the company name, else the trade name); NULL when no
-- order has one.
CREATE FUNCTION zarlo_ven.pkg_romaneio__concatena_agente(p_sequencial_romaneio bigint) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT string_agg(DISTINCT COALESCE(NULLIF(btrim(r.razao_social), ''), btrim(r.nome_fantasia)), ', '
                      ORDER BY COALESCE(NULLIF(btrim(r.razao_social), ''), btrim(r.nome_fantasia)))
      FROM zarlo_ven.pedido p
      JOIN zarlo_fin.representante r ON r.codigo_representante = p.codigo_representante
     WHERE p.sequencial_romaneio = p_sequencial_romaneio
       AND COALESCE(NULLIF(btrim(r.razao_social), ''), NULLIF(btrim(r.nome_fantasia), '')) IS NOT NULL
$$;


-- ---------------------------------------------------------------------------
-- ZARLO_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_PEDIDO_SIMILAR / DESFAZER_PEDIDO_SIMILAR
-- ---------------------------------------------------------------------------

-- After a load closing: the order is released for billing exactly when none
-- of its items is left unshipped (an order without items counts as shipped,
-- as the manifest list counts it). A cancelled order is left as it is.
CREATE FUNCTION zarlo_ven.pkg_item_pedido_lote__atualiza_pedido_similar(p_sequencial_pedido bigint) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM 1 FROM zarlo_ven.pedido p WHERE p.sequencial_pedido = p_sequencial_pedido FOR UPDATE;
    UPDATE zarlo_ven.pedido p
       SET expedido = CASE WHEN EXISTS (SELECT 1 FROM zarlo_ven.item_pedido i
                                         WHERE i.sequencial_pedido = p.sequencial_pedido
                                           AND COALESCE(i.expedido, 0) = 0) THEN 0 ELSE 1 END
     WHERE p.sequencial_pedido = p_sequencial_pedido
       AND p.situacao IS DISTINCT FROM 'C';
END
$$;

-- After a load closing is reversed: the order waits for the next closing
-- before it may be billed. An invoiced or cancelled order is left as it is.
CREATE FUNCTION zarlo_ven.pkg_item_pedido_lote__desfazer_pedido_similar(p_sequencial_pedido bigint) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    UPDATE zarlo_ven.pedido p
       SET expedido = 0
     WHERE p.sequencial_pedido = p_sequencial_pedido
       AND p.situacao IS DISTINCT FROM 'C'
       AND p.data_faturamento IS NULL;
END
$$;


-- ---------------------------------------------------------------------------
-- ZARLO_FIS.PKG_CTE_PEDIDO.SALDO_PEDIDO_CTE
-- ---------------------------------------------------------------------------

-- What is left to use of a transport-document order, as its issuer keeps it
-- up to date; an order with no balance recorded has none left.
ALTER TABLE zarlo_fis.cte_pedido ADD COLUMN saldo_pedido numeric(15,3);

CREATE FUNCTION zarlo_fis.pkg_cte_pedido__saldo_pedido_cte(p_id_cte_pedido bigint) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT COALESCE((SELECT c.saldo_pedido FROM zarlo_fis.cte_pedido c WHERE c.id_cte_pedido = p_id_cte_pedido), 0)
$$;


-- ---------------------------------------------------------------------------
-- ZARLO_PCP.PKG_LOTE_ENTRADA.INCLUIR_CONTA_CORRENTE
-- ---------------------------------------------------------------------------

-- Stock movements ("conta corrente") of boxes: 'E' a box comes into stock,
-- 'S' it leaves it.
CREATE TABLE zarlo_pcp.conta_corrente_lote (
    id_conta_corrente_lote           bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    data                             timestamp NOT NULL,
    operacao                         varchar(1) NOT NULL CHECK (operacao IN ('E', 'S')),
    especie_movimento                varchar(5),
    tipo_movimento                   integer,
    id_lote_entrada                  bigint,
    numero_caixa                     varchar(40),
    sequencial_produto               bigint,
    peso                             numeric(14,3),
    quantidade                       numeric(10,2),
    codigo_empresa                   integer,
    id_parametro_lote                bigint,
    sequencial_linha                 integer,
    codigo_almoxarifado              integer,
    documento                        varchar(60),
    origem                           integer,
    usuario                          varchar(30) NOT NULL DEFAULT zarlo.usuario()
);
CREATE INDEX ix_conta_corrente_lote_lote ON zarlo_pcp.conta_corrente_lote (id_lote_entrada);

-- Posts one movement of a box. The calls pass, in this order: the date, the
-- movement's species, the box (lot) id, its weight, its product, the
-- movement type, the box number, three values the plant leaves at 0, the
-- company, the lot parameter, the quantity, the production line, the
-- warehouse, two more values left at 0, the operation ('E' entry, 'S' exit),
-- a document (may be NULL) and, from the weighing, the origin of the
-- movement (1 = made by the shipping itself).
CREATE FUNCTION zarlo_pcp.pkg_lote_entrada__incluir_conta_corrente(
    p_data timestamp, p_especie_movimento text, p_id_lote_entrada bigint, p_peso numeric,
    p_sequencial_produto bigint, p_tipo_movimento integer, p_numero_caixa text,
    p_valor_1 numeric, p_valor_2 numeric, p_valor_3 numeric,
    p_codigo_empresa integer, p_id_parametro_lote bigint, p_quantidade numeric, p_sequencial_linha integer,
    p_codigo_almoxarifado integer, p_valor_4 numeric, p_valor_5 numeric,
    p_operacao text, p_documento text, p_origem integer DEFAULT NULL) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF p_operacao IS NULL OR p_operacao NOT IN ('E', 'S') THEN
        RAISE EXCEPTION 'Operação de conta corrente inválida: "%" (use E ou S).', COALESCE(p_operacao, '');
    END IF;
    IF p_id_lote_entrada IS NULL AND NULLIF(btrim(p_numero_caixa), '') IS NULL THEN
        RAISE EXCEPTION 'Movimento de conta corrente sem a caixa.';
    END IF;
    INSERT INTO zarlo_pcp.conta_corrente_lote
        (data, operacao, especie_movimento, tipo_movimento, id_lote_entrada, numero_caixa, sequencial_produto,
         peso, quantidade, codigo_empresa, id_parametro_lote, sequencial_linha, codigo_almoxarifado, documento,
         origem)
    VALUES (COALESCE(p_data, LOCALTIMESTAMP(0)), p_operacao, p_especie_movimento, p_tipo_movimento,
            p_id_lote_entrada, p_numero_caixa, p_sequencial_produto, p_peso, p_quantidade, p_codigo_empresa,
            p_id_parametro_lote, p_sequencial_linha, p_codigo_almoxarifado, p_documento, p_origem);
END
$$;


-- ---------------------------------------------------------------------------
-- ZARLO.PKG_RPL.ENABLE_REPLICATION_MODE / DISABLE_REPLICATION_MODE
-- ---------------------------------------------------------------------------

-- Replication mode of the session: while it is on, triggers that keep other
-- systems' copies up to date leave alone the rows written (the shipped
-- weight of a box is the shipping's own figure). It is a setting of the
-- connection, so a mode switched on in a transaction that rolls back is off
-- again.
CREATE FUNCTION zarlo.pkg_rpl__enable_replication_mode() RETURNS void
LANGUAGE sql AS $$ SELECT set_config('zarlo.modo_replicacao', '1', false) $$;

CREATE FUNCTION zarlo.pkg_rpl__disable_replication_mode() RETURNS void
LANGUAGE sql AS $$ SELECT set_config('zarlo.modo_replicacao', '0', false) $$;

CREATE FUNCTION zarlo.pkg_rpl__replication_mode() RETURNS boolean
LANGUAGE sql STABLE AS $$ SELECT COALESCE(current_setting('zarlo.modo_replicacao', true), '') = '1' $$;
