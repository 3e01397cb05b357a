-- Stock rotation runs on every box read: the oldest box of a product still
-- in stock (by validity or by printed production date), the boxes of a
-- rotation campaign, and the labels shipped on a campaign's orders. Boxes in
-- stock are few beside the shipped ones, so the box indexes hold only those;
-- the queries repeat the indexes' condition word for word so that the
-- planner can use them, and walk them in date order from the first date
-- that counts.

CREATE INDEX ix_lote_entrada_estoque_validade ON zarlo_pcp.lote_entrada (sequencial_produto, data_validade)
    WHERE expedido = 0 AND cancelado = 0 AND id_item_pedido_lote IS NULL;
CREATE INDEX ix_lote_entrada_estoque_impressa ON zarlo_pcp.lote_entrada (sequencial_produto, data_impressa)
    WHERE expedido = 0 AND cancelado = 0 AND id_item_pedido_lote IS NULL;

-- The campaigns of a product, and the order items sold on a campaign.
CREATE INDEX ix_campanha_fifo_item_produto ON zarlo_ven.campanha_fifo_item (sequencial_produto, id_campanha_fifo);
CREATE INDEX ix_item_pedido_campanha_fifo ON zarlo_ven.item_pedido (id_campanha_fifo)
    WHERE id_campanha_fifo IS NOT NULL;

-- A box looked up in the session's IN-list (the campaign boxes under key
-- 97 can be a product's whole stock).
CREATE INDEX ix_clausula_in_sessao_numero ON zarlo.clausula_in_sessao (sessao, chave, numero);
