-- Routines of the box reading and label recording: the shipped state of a
-- box, the item totals kept after every label, the recording of one label
-- (with its lock against a second station reading the same box), the item
-- close of a triangular export, the automatic pallet dismantling, the sale
-- blocks of a box and the blocking history the refusals quote.


-- ---------------------------------------------------------------------------
-- ZARLO_PCP.V_HIST_BLOQUEIO_LOTE_ENTRADA: why a box is blocked
-- ---------------------------------------------------------------------------

-- One row per box whose latest blocking history row (highest data_operacao;
-- of two rows at the same moment the blocking one) blocks it. The history keeps the
-- sector and the reason by their codes only: this database has no register
-- of sectors or reasons, so their descriptions are empty and the texts the
-- messages quote ("setor", "motivo") are the codes themselves; a register,
-- once it exists, fills descricao_setor / descricao_motivo and the texts read
-- "code-description". mensagem_erro_pallet is the refusal of a pallet that
-- holds the box.
CREATE VIEW zarlo_pcp.v_hist_bloqueio_lote_entrada AS
SELECT h.id_lote_entrada,
       h.data_operacao,
       h.id_setor                                            AS codigo_setor,
       NULL::varchar(100)                                    AS descricao_setor,
       h.id_motivo                                           AS codigo_motivo,
       NULL::varchar(100)                                    AS descricao_motivo,
       h.id_setor::text                                      AS setor,
       h.id_motivo::text                                     AS motivo,
       ('Operação não permitida! Existem etiquetas bloqueadas pelo Setor: ' || COALESCE(h.id_setor::text, '')
        || '! Pelo motivo: ' || COALESCE(h.id_motivo::text, '')
        || ' dentro deste Pallet! Verifique!')::varchar(500) AS mensagem_erro_pallet
  FROM (SELECT DISTINCT ON (hb.id_lote_entrada) hb.*
          FROM zarlo_pcp.hist_bloqueio_lote_entrada hb
         ORDER BY hb.id_lote_entrada, hb.data_operacao DESC NULLS LAST, hb.bloqueado DESC NULLS LAST) h
 WHERE COALESCE(h.bloqueado, 0) = 1;


-- ---------------------------------------------------------------------------
-- ZARLO_MAT.PKG_SALDO_ESTOQUE.VALIDA_BLOQUEIO_PRODUCAO: may the box be sold?
-- ---------------------------------------------------------------------------

-- The box is the newest production row with that number, not cancelled and
-- not shipped, in a warehouse of the company, of a product of that material
-- (any product when the material is not given). Its result:
--   1  the box is addressed in a chamber that is not available for sale.
--      The chamber register keeps only a description, so that is where the
--      plant marks it: a description saying "não disponível para venda" or
--      "indisponível para venda" (any case, with or without accents);
--   2  the box has not been released for sale by production yet
--      (liberado = 0). Boxes that came back from a client are left to the
--      return rule of the box reading (their liberado speaks of the return);
--   0  otherwise, also when no such box exists (the reading says so).
CREATE FUNCTION zarlo_mat.pkg_saldo_estoque__valida_bloqueio_producao(p_codigo_empresa integer,
                                                                      p_codigo_material integer,
                                                                      p_numero_caixa text) RETURNS integer
LANGUAGE plpgsql STABLE AS $$
-- PL/pgSQL keeps the plan of its query for the session; a SQL function
-- called for every label would plan it on every call.
BEGIN
    RETURN COALESCE((
        SELECT CASE
                 WHEN translate(upper(c.descricao), 'ÁÀÂÃÉÊÍÓÔÕÚÇ', 'AAAAEEIOOOUC')
                      ~ '(NAO DISPONIVEL|INDISPONIVEL) PARA VENDA' THEN 1
                 WHEN le.id_item_lote_devolucao IS NULL AND COALESCE(le.liberado, 1) = 0 THEN 2
                 ELSE 0
               END
          FROM zarlo_pcp.lote_entrada le
          JOIN zarlo_mat.almoxarifado a ON a.codigo_almoxarifado = le.codigo_almoxarifado
          LEFT JOIN zarlo_ven.produto p ON p.sequencial_produto = le.sequencial_produto
          LEFT JOIN zarlo_mat.endereco_almoxarifado ea ON ea.id_endereco_almoxarifado = le.id_endereco_almoxarifado
          LEFT JOIN zarlo_mat.camara c ON c.id_camara = ea.id_camara
         WHERE le.numero_caixa = p_numero_caixa
           AND a.codigo_empresa = p_codigo_empresa
           AND COALESCE(le.cancelado, 0) = 0
           AND COALESCE(le.expedido, 0) = 0
           AND (p_codigo_material IS NULL OR p.codigo_material = p_codigo_material)
         ORDER BY le.id_lote_entrada DESC
         LIMIT 1), 0);
END
$$;


-- ---------------------------------------------------------------------------
-- Already shipped: the shipment that holds a box
-- ---------------------------------------------------------------------------

-- The shipped label of a box in an order of the company, newest first, when
-- the box counts as shipped: a label row not made by a product reception
-- whose box has a shipped production row, unless the box exists again
-- unshipped and uncancelled (made anew with the same number) and that row is
-- not a warehouse-file shipment, or the label's order does not ship by
-- warehouse file. Also gives the requisition that consumed the box
-- ("documento Data: dd/mm/yyyy"), when there is one.
-- The box reading (before the checks) and the recording (under the box's
-- lock) both ask here, so that they refuse the same boxes.
CREATE FUNCTION zarlo_ven.pkg_item_pedido_lote__caixa_expedida(p_numero_caixa text, p_codigo_empresa integer)
RETURNS TABLE (id_item_pedido_lote bigint,
               sequencial_pedido bigint,
               numero_pedido varchar,
               sequencial_romaneio bigint,
               data_movimentacao timestamp,
               requisicao text)
LANGUAGE sql STABLE AS $$
    SELECT ipl.id_item_pedido_lote, pe.sequencial_pedido, pe.numero_pedido, pe.sequencial_romaneio,
           ipl.data_movimentacao,
           (SELECT rq.documento || ' Data: ' || COALESCE(to_char(rq.data, 'DD/MM/YYYY'), '')
              FROM zarlo_ven.requisicao_produto rq
             WHERE rq.numero_caixa = ipl.numero_caixa
             ORDER BY rq.data DESC NULLS LAST
             LIMIT 1)
      FROM zarlo_ven.item_pedido_lote ipl
      JOIN zarlo_ven.item_pedido ip ON ip.sequencial_item_pedido = ipl.sequencial_item_pedido
      JOIN zarlo_ven.pedido pe ON pe.sequencial_pedido = ip.sequencial_pedido
      LEFT JOIN zarlo_ven.categoria_pedido cat ON cat.sequencial_categoria_pedido = pe.sequencial_categoria_pedido
     WHERE ipl.numero_caixa = p_numero_caixa
       AND ipl.id_item_recepcao_produto IS NULL
       AND pe.codigo_empresa = p_codigo_empresa
       AND EXISTS (SELECT 1 FROM zarlo_pcp.lote_entrada le
                    WHERE le.numero_caixa = ipl.numero_caixa AND le.expedido = 1)
       AND NOT EXISTS (SELECT 1 FROM zarlo_pcp.lote_entrada le
                        WHERE le.numero_caixa = ipl.numero_caixa
                          AND COALESCE(le.expedido, 0) = 0
                          AND COALESCE(le.cancelado, 0) = 0
                          AND (le.item_pedido_lote_armazenagem IS NULL
                               OR COALESCE(cat.remessa_armazenagem, 0) = 0))
     ORDER BY ipl.data_movimentacao DESC NULLS LAST, ipl.id_item_pedido_lote DESC
     LIMIT 1
$$;


-- ---------------------------------------------------------------------------
-- ZARLO_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO: item totals and boxes
-- ---------------------------------------------------------------------------

-- Recomputes what an order item has shipped from its label rows, and with
-- p_boxes = 1 (the default) also settles the shipped state of the boxes:
--   * item_pedido.quantidade_peso: the labels' net weight;
--   * item_pedido.quantidade_expedido: one per label, or the label's pieces
--     when its product (else the item's) counts shipped pieces; the parts of
--     a capote after the first (id_item_pedido_lote_capote set) are the same
--     capote and do not count again;
--   * each label not yet tied to a box takes the newest unshipped,
--     uncancelled production row with its number (of the order's company
--     first): expedido = 1, id_item_pedido_lote = the label;
--   * a box whose label of this item was reversed (its copy is in
--     item_pedido_lote_estorno and the row is gone) is back in stock:
--     expedido = 0, id_item_pedido_lote = NULL.
-- A label tied to its box is never tied to a second one, so a box made anew
-- with a shipped number stays in stock until a label of its own takes it.
-- The item row is locked before its labels are summed: a second station
-- recording on the same item waits here until the first one ends, and then
-- sums what the first one committed (an UPDATE that summed in its own
-- subquery would write, after waiting, the sums it read before).
CREATE FUNCTION zarlo_ven.pkg_item_pedido_lote__atualiza_item_pedido(p_sequencial_item_pedido bigint,
                                                                     p_boxes integer DEFAULT 1) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    -- The item first, in a statement of its own: the sums below are then
    -- read after every label of another station that held the item is
    -- committed (an UPDATE that waits for the row keeps the sums it read
    -- before waiting, and a label would be missing from the totals). The
    -- lock is the one the UPDATE takes, which the key share lock of a
    -- label's insert does not block.
    PERFORM 1 FROM zarlo_ven.item_pedido WHERE sequencial_item_pedido = p_sequencial_item_pedido FOR NO KEY UPDATE;
    UPDATE zarlo_ven.item_pedido ip
       SET quantidade_expedido = t.quantidade,
           quantidade_peso     = t.peso
      FROM (SELECT COALESCE(SUM(CASE WHEN ipl.id_item_pedido_lote_capote IS NOT NULL THEN 0
                                     WHEN COALESCE(pl.apuracao_quantidade_expedida, pi.apuracao_quantidade_expedida, 0) <> 0
                                     THEN COALESCE(ipl.quantidade, 1) ELSE 1 END), 0) AS quantidade,
                   COALESCE(SUM(COALESCE(ipl.peso, 0)), 0) AS peso
              FROM zarlo_ven.item_pedido i
              LEFT JOIN zarlo_ven.produto pi ON pi.sequencial_produto = i.sequencial_produto
              JOIN zarlo_ven.item_pedido_lote ipl ON ipl.sequencial_item_pedido = i.sequencial_item_pedido
              LEFT JOIN zarlo_ven.produto pl ON pl.sequencial_produto = ipl.sequencial_produto
             WHERE i.sequencial_item_pedido = p_sequencial_item_pedido) t
     WHERE ip.sequencial_item_pedido = p_sequencial_item_pedido;

    IF COALESCE(p_boxes, 1) <> 1 THEN
        RETURN;
    END IF;

    -- The item's labels not yet linked to a box first, then their boxes: a
    -- reading adds one label to an item that may already have hundreds.
    WITH pendente AS MATERIALIZED (
        SELECT ipl.id_item_pedido_lote, ipl.numero_caixa, pe.codigo_empresa
          FROM zarlo_ven.item_pedido_lote ipl
          JOIN zarlo_ven.item_pedido ip ON ip.sequencial_item_pedido = ipl.sequencial_item_pedido
          JOIN zarlo_ven.pedido pe ON pe.sequencial_pedido = ip.sequencial_pedido
         WHERE ipl.sequencial_item_pedido = p_sequencial_item_pedido
           AND NOT EXISTS (SELECT 1 FROM zarlo_pcp.lote_entrada v
                            WHERE v.id_item_pedido_lote = ipl.id_item_pedido_lote))
    UPDATE zarlo_pcp.lote_entrada le
       SET expedido = 1,
           id_item_pedido_lote = n.id_item_pedido_lote
      FROM (SELECT p.id_item_pedido_lote,
                   (SELECT b.id_lote_entrada
                      FROM zarlo_pcp.lote_entrada b
                      LEFT JOIN zarlo_mat.almoxarifado a ON a.codigo_almoxarifado = b.codigo_almoxarifado
                     WHERE b.numero_caixa = p.numero_caixa
                       AND COALESCE(b.expedido, 0) = 0
                       AND COALESCE(b.cancelado, 0) = 0
                     ORDER BY (a.codigo_empresa = p.codigo_empresa) DESC NULLS LAST, b.id_lote_entrada DESC
                     LIMIT 1) AS id_lote_entrada
              FROM pendente p) n
     WHERE le.id_lote_entrada = n.id_lote_entrada;

    UPDATE zarlo_pcp.lote_entrada le
       SET expedido = 0,
           id_item_pedido_lote = NULL
     WHERE le.id_item_pedido_lote IN (SELECT e.id_item_pedido_lote
                                        FROM zarlo_ven.item_pedido_lote_estorno e
                                       WHERE e.sequencial_item_pedido = p_sequencial_item_pedido)
       AND NOT EXISTS (SELECT 1 FROM zarlo_ven.item_pedido_lote x
                        WHERE x.id_item_pedido_lote = le.id_item_pedido_lote);
END
$$;


-- ---------------------------------------------------------------------------
-- ZARLO_VEN.PKG_ITEM_PEDIDO_LOTE.SET_RECEPCAO_TRIANGULAR
-- ---------------------------------------------------------------------------

-- The "triangular export reception" mode, set before an item of a
-- triangular export is closed and read by whatever reacts to the close. It
-- lasts until the end of the transaction that set it (a mode left on by a
-- failed close cannot leak into the next one); 0 turns it off.
CREATE FUNCTION zarlo_ven.pkg_item_pedido_lote__set_recepcao_triangular(p_flag integer) RETURNS void
LANGUAGE sql AS $$
    SELECT set_config('zarlo.recepcao_triangular', COALESCE(p_flag, 0)::text, true)
$$;

CREATE FUNCTION zarlo_ven.pkg_item_pedido_lote__get_recepcao_triangular() RETURNS integer
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN current_setting('zarlo.recepcao_triangular', true) = '1' THEN 1 ELSE 0 END
$$;

-- The item belongs to a triangular export: a container product of the item
-- whose container's order is the local order of a reception of kind 'X'.
CREATE FUNCTION zarlo_ven.pkg_item_pedido_lote__exportacao_triangular(p_sequencial_item_pedido bigint)
RETURNS boolean
LANGUAGE sql STABLE AS $$
    SELECT EXISTS (
        SELECT 1
          FROM zarlo_ven.container_produto cp
          JOIN zarlo_ven.container c ON c.id_container = cp.id_container
          JOIN zarlo_ven.recepcao_produto r ON r.sequencial_pedido_export_local = c.sequencial_pedido
         WHERE cp.sequencial_item_pedido = p_sequencial_item_pedido
           AND r.tipo_recepcao = 'X')
$$;


-- ---------------------------------------------------------------------------
-- Recording one label on an order item (the screen's Q_Item_Lote)
-- ---------------------------------------------------------------------------

-- The item row is locked first (see atualiza_item_pedido). With p_aceita = 1
-- the label is written on the item:
--   * the box is locked (a transaction-level advisory lock on its
--     number, so that boxes without a production row are covered too) and
--     the already-shipped rule is asked again, together with "already on
--     this order": a second station that read the same box waits here until
--     the first one commits or rolls back, then sees its label and is
--     refused. A refusal returns NULL and writes nothing;
--   * the label row: sequencial_produto of p_codigo_produto (NULL when there
--     is no such product), the first slaughter record of the transaction's
--     traceability list, the pieces of the unshipped production row of the
--     box (its quantidade when the product counts shipped pieces, else 1;
--     p_quantidade without such a row), data_movimentacao = the server's
--     date and time;
--   * the item's totals and the boxes' shipped state (atualiza_item_pedido).
--   * the box's shelf slot p_id_item_prateleira, when it sat on a shelf, is
--     freed and remembered on the label.
-- With p_encerra = 1 the item is closed (expedido = 1); an item of a
-- triangular export sets the triangular reception mode first.
-- With p_lendo_gancheira = 1 the box p_id_lote_entrada gets p_tara_total
-- (the hook rack, multiple-label, hanging-meat pallet and label-less capote
-- readings keep their tare there).
-- p_logs: item log rows written with the label, a JSON array of
-- {"descricao": text, "usuario": text (the database user when absent),
-- "liberacao": 0|1}; they are written only when the label is (or, without
-- p_aceita, when the item is closed).
-- Returns the new label's id, 0 when only the item was closed, NULL when the
-- box was refused. Nothing is committed here: the caller commits the reading
-- (or the unit of readings it belongs to).
CREATE FUNCTION zarlo_ven.pkg_item_pedido_lote__grava_etiqueta(
    p_aceita                      integer,
    p_encerra                     integer,
    p_sequencial_item_pedido      bigint,
    p_id_lote                     text,
    p_peso                        numeric,
    p_quantidade                  numeric,
    p_numero_caixa                text,
    p_data_producao               date,
    p_codigo_produto              text,
    p_importado                   integer,
    p_codigo_almoxarifado         integer,
    p_lendo_gancheira             integer,
    p_tara_total                  numeric,
    p_id_lote_entrada             bigint,
    p_nome_terminal               text,
    p_id_item_pedido_lote_capote  bigint,
    p_tara                        numeric,
    p_codigo_empresa              integer,
    p_id_item_prateleira          bigint DEFAULT NULL,
    p_logs                        jsonb DEFAULT NULL) RETURNS bigint
LANGUAGE plpgsql AS $$
DECLARE
    v_id               bigint := 0;
    v_sequencial_pedido bigint;
    v_sequencial_produto bigint;
    v_registro_abate   bigint;
    v_quantidade       numeric;
    v_log              jsonb;
BEGIN
    -- The item first: whatever this call reads of the item's figures is read
    -- once no other station is recording on it.
    SELECT ip.sequencial_pedido INTO v_sequencial_pedido
      FROM zarlo_ven.item_pedido ip
     WHERE ip.sequencial_item_pedido = p_sequencial_item_pedido
       FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Item do pedido % não encontrado.', p_sequencial_item_pedido;
    END IF;

    IF COALESCE(p_aceita, 0) = 1 THEN
        IF p_numero_caixa IS NULL OR btrim(p_numero_caixa) = '' THEN
            RAISE EXCEPTION 'Número da caixa não informado.';
        END IF;
        PERFORM pg_advisory_xact_lock(hashtextextended('zarlo_ven.item_pedido_lote:' || p_numero_caixa, 0));
        IF EXISTS (SELECT 1 FROM zarlo_ven.pkg_item_pedido_lote__caixa_expedida(p_numero_caixa, p_codigo_empresa))
           OR EXISTS (SELECT 1
                        FROM zarlo_ven.item_pedido_lote ipl
                        JOIN zarlo_ven.item_pedido ip ON ip.sequencial_item_pedido = ipl.sequencial_item_pedido
                       WHERE ipl.numero_caixa = p_numero_caixa
                         AND ip.sequencial_pedido = v_sequencial_pedido) THEN
            RETURN NULL;
        END IF;

        SELECT p.sequencial_produto INTO v_sequencial_produto
          FROM zarlo_ven.produto p
         WHERE p.codigo_produto = btrim(p_codigo_produto)
         ORDER BY p.sequencial_produto
         LIMIT 1;

        SELECT t.id_registro_abate INTO v_registro_abate
          FROM zarlo_ven.item_pedido_lote_quarteio_tmp t
         LIMIT 1;

        SELECT CASE WHEN COALESCE(p.apuracao_quantidade_expedida, 0) = 1 THEN le.quantidade ELSE 1 END
          INTO v_quantidade
          FROM zarlo_pcp.lote_entrada le
          LEFT JOIN zarlo_ven.produto p ON p.sequencial_produto = le.sequencial_produto
         WHERE le.numero_caixa = p_numero_caixa
           AND COALESCE(le.expedido, 0) = 0
           AND COALESCE(le.cancelado, 0) = 0
         ORDER BY le.id_lote_entrada DESC
         LIMIT 1;

        v_id := nextval('zarlo_ven.sq_item_pedido_lote');
        INSERT INTO zarlo_ven.item_pedido_lote
            (id_item_pedido_lote, sequencial_item_pedido, id_lote, peso, numero_caixa, data_producao,
             sequencial_produto, quantidade, data_movimentacao, codigo_almoxarifado, importado,
             id_registro_abate_capote, nome_terminal, id_item_pedido_lote_capote, tara, id_item_prateleira)
        VALUES
            (v_id, p_sequencial_item_pedido, p_id_lote, p_peso, p_numero_caixa, p_data_producao,
             v_sequencial_produto, COALESCE(v_quantidade, p_quantidade), LOCALTIMESTAMP(0),
             NULLIF(p_codigo_almoxarifado, 0), COALESCE(p_importado, 0),
             v_registro_abate, p_nome_terminal, p_id_item_pedido_lote_capote, p_tara, p_id_item_prateleira);

        IF p_id_item_prateleira IS NOT NULL THEN
            UPDATE zarlo_pcp.item_prateleira SET id_lote_entrada = NULL
             WHERE id_item_prateleira = p_id_item_prateleira;
        END IF;

        PERFORM zarlo_ven.pkg_item_pedido_lote__atualiza_item_pedido(p_sequencial_item_pedido, 1);
    END IF;

    IF COALESCE(p_encerra, 0) = 1 THEN
        IF zarlo_ven.pkg_item_pedido_lote__exportacao_triangular(p_sequencial_item_pedido) THEN
            PERFORM zarlo_ven.pkg_item_pedido_lote__set_recepcao_triangular(1);
        END IF;
        UPDATE zarlo_ven.item_pedido SET expedido = 1 WHERE sequencial_item_pedido = p_sequencial_item_pedido;
    END IF;

    IF COALESCE(p_lendo_gancheira, 0) = 1 AND p_id_lote_entrada IS NOT NULL THEN
        UPDATE zarlo_pcp.lote_entrada SET tara_total = p_tara_total WHERE id_lote_entrada = p_id_lote_entrada;
    END IF;

    IF p_logs IS NOT NULL AND jsonb_typeof(p_logs) = 'array'
       AND (COALESCE(p_aceita, 0) = 1 OR COALESCE(p_encerra, 0) = 1) THEN
        FOR v_log IN SELECT * FROM jsonb_array_elements(p_logs) LOOP
            INSERT INTO zarlo_ven.item_pedido_log
                (id_item_pedido_log, sequencial_item_pedido, data, username, descricao, liberacao)
            VALUES
                (nextval('zarlo_ven.sq_item_pedido_log'), p_sequencial_item_pedido, LOCALTIMESTAMP(0),
                 COALESCE(NULLIF(v_log->>'usuario', ''), zarlo.usuario()), v_log->>'descricao',
                 COALESCE((v_log->>'liberacao')::smallint, 0));
        END LOOP;
    END IF;

    RETURN v_id;
END
$$;


-- ---------------------------------------------------------------------------
-- ZARLO_PCP.PKG_PALLET.DESMONTAR_PALLET
-- ---------------------------------------------------------------------------

CREATE SEQUENCE zarlo_pcp.sq_pallet_log;

-- Dismantles a pallet: every box on it leaves it (id_pallet := NULL) and its
-- palletisation log gets a "pallet dismantled" row (operacao 3). p_opcao 1
-- is the dismantling the shipping does by itself once a box of a pallet
-- marked desmontar_automatico left; other values dismantle just the same.
-- An unknown pallet is an error.
CREATE FUNCTION zarlo_pcp.pkg_pallet__desmontar_pallet(p_id_pallet bigint, p_opcao integer) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM zarlo_pcp.pallet WHERE id_pallet = p_id_pallet) THEN
        RAISE EXCEPTION 'Pallet % não encontrado.', p_id_pallet;
    END IF;
    INSERT INTO zarlo_pcp.pallet_log (id_pallet_log, id_lote_entrada, id_pallet, operacao)
    SELECT nextval('zarlo_pcp.sq_pallet_log'), le.id_lote_entrada, p_id_pallet, 3
      FROM zarlo_pcp.lote_entrada le
     WHERE le.id_pallet = p_id_pallet
     ORDER BY le.id_lote_entrada;
    UPDATE zarlo_pcp.lote_entrada SET id_pallet = NULL WHERE id_pallet = p_id_pallet;
END
$$;
