-- Views the shipping screens read besides the suite's own.

-- Where each label (box) stands: warehouse, address, production date and
-- stamp, weight, its cancelled and shipped flags, when it came into stock
-- (the label's date) and when it left it. A box leaves the stock when a
-- shipped label takes it, at the time that label was recorded; a reversal
-- deletes the label and so puts the box back. One row per box, counted by
-- id_lote_entrada (box numbers may repeat).
CREATE VIEW zarlo.v_posicao_etiqueta AS
SELECT le.id_lote_entrada,
       le.numero_caixa,
       le.codigo_almoxarifado,
       le.sequencial_produto,
       le.cancelado,
       le.expedido,
       le.data_etiqueta,
       il.data_movimentacao AS data_movimentacao_saida,
       le.id_endereco_almoxarifado,
       le.data_producao,
       le.codigo_sif,
       le.peso
  FROM zarlo_pcp.lote_entrada le
  LEFT JOIN zarlo_ven.item_pedido_lote il ON il.id_item_pedido_lote = le.id_item_pedido_lote;

-- The physical stock query reads one product's boxes in one warehouse.
CREATE INDEX ix_lote_entrada_almoxarifado_produto ON zarlo_pcp.lote_entrada (codigo_almoxarifado, sequencial_produto);
