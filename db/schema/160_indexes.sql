-- Indexes for the ways the module reaches its rows: a company's manifests by
-- date, a manifest's orders, an order's items, an item's shipped labels, a
-- box by its number, and the small logs and histories read per manifest or
-- client.

CREATE INDEX ix_romaneio_empresa_data ON zarlo_ven.romaneio (codigo_empresa, data);
CREATE INDEX ix_romaneio_mestre ON zarlo_ven.romaneio (sequencial_romaneio_mestre)
    WHERE sequencial_romaneio_mestre IS NOT NULL;
CREATE INDEX ix_romaneio_pesagem ON zarlo_ven.romaneio (id_pesagem) WHERE id_pesagem IS NOT NULL;
CREATE INDEX ix_pedido_romaneio ON zarlo_ven.pedido (sequencial_romaneio);
CREATE INDEX ix_item_pedido_pedido ON zarlo_ven.item_pedido (sequencial_pedido);
CREATE INDEX ix_item_pedido_lote_item ON zarlo_ven.item_pedido_lote (sequencial_item_pedido);
CREATE INDEX ix_item_pedido_lote_caixa ON zarlo_ven.item_pedido_lote (numero_caixa);
CREATE INDEX ix_lote_entrada_caixa ON zarlo_pcp.lote_entrada (numero_caixa);
CREATE INDEX ix_log_permissao_carga_romaneio ON zarlo_ven.log_permissao_carga_exp (sequencial_romaneio, id_pesagem);
CREATE UNIQUE INDEX ux_parametro_balanca_estacao ON zarlo_pcp.parametro_balanca (estacao, codigo_empresa);
CREATE INDEX ix_parametro_balanca_item_param ON zarlo_pcp.parametro_balanca_item (id_parametro_balanca);
CREATE INDEX ix_pesagem_placa ON zarlo_pec.pesagem (placa, data_criacao);
CREATE INDEX ix_pesagem_item_pesagem ON zarlo_pec.pesagem_item (id_pesagem);
CREATE INDEX ix_historico_bloqueio_cliente ON zarlo_fin.historico_bloqueio_cliente (codigo_cliente, data, id_historico_bloqueio);
CREATE INDEX ix_ocorrencia_cliente ON zarlo_fin.ocorrencia_cliente (codigo_cliente);
CREATE INDEX ix_cache_cadastro ON zarlo.cache_cadastro (cnpj, uf);

-- The shipping detail screen: an item's log rows (pending releases), a
-- product's compositions and substitutes, an order's invoices and their
-- return notes, and a product by its code.
CREATE INDEX ix_item_pedido_log_item ON zarlo_ven.item_pedido_log (sequencial_item_pedido, liberacao);
CREATE INDEX ix_composicao_produto ON zarlo_ven.composicao (sequencial_produto, codigo_almoxarifado);
CREATE INDEX ix_grupo_produto_produto ON zarlo_ven.grupo_produto (sequencial_produto);
CREATE INDEX ix_nota_saida_pedido ON zarlo_mat.nota_saida (sequencial_pedido);
CREATE INDEX ix_nota_devolucao_nota_saida ON zarlo_mat.nota_devolucao (sq_nota_saida);
CREATE INDEX ix_produto_codigo ON zarlo_ven.produto (codigo_produto);

-- Label reading: the boxes of a pallet, by the pallet they sit on or were
-- shipped on (most boxes are on none). A box's production row is reached by
-- ix_lote_entrada_caixa and the keys of the rows it joins.
CREATE INDEX ix_lote_entrada_pallet ON zarlo_pcp.lote_entrada ((COALESCE(id_pallet, id_pallet_expedicao)))
    WHERE COALESCE(id_pallet, id_pallet_expedicao) IS NOT NULL;

-- The box reading: a box's shipped label, its reversals, blocks, shelf slot,
-- palletisation log, requisitions and receptions; the manifest's open
-- stoppage; an order's containers and releases; an item's criteria.
CREATE INDEX ix_lote_entrada_item_pedido_lote ON zarlo_pcp.lote_entrada (id_item_pedido_lote)
    WHERE id_item_pedido_lote IS NOT NULL;
CREATE INDEX ix_item_pedido_lote_estorno_item ON zarlo_ven.item_pedido_lote_estorno (sequencial_item_pedido);
CREATE INDEX ix_hist_bloqueio_lote_entrada ON zarlo_pcp.hist_bloqueio_lote_entrada (id_lote_entrada, data_operacao);
CREATE INDEX ix_paralisacao_aberta ON zarlo_pcp.paralisacao (sequencial_romaneio) WHERE data_final IS NULL;
CREATE INDEX ix_pallet_log_lote_entrada ON zarlo_pcp.pallet_log (id_lote_entrada, id_pallet_log);
CREATE INDEX ix_item_prateleira_lote_entrada ON zarlo_pcp.item_prateleira (id_lote_entrada);
CREATE INDEX ix_requisicao_produto_caixa ON zarlo_ven.requisicao_produto (numero_caixa);
CREATE INDEX ix_item_recepcao_produto_caixa ON zarlo_ven.item_recepcao_produto (numero_caixa);
CREATE INDEX ix_lote_entrada_estorno_caixa ON zarlo_pcp.lote_entrada_estorno (numero_caixa);
CREATE INDEX ix_container_pedido ON zarlo_ven.container (sequencial_pedido);
CREATE INDEX ix_analise_laboratorial_op_tabela ON zarlo_pcp.analise_laboratorial_op (id_tabela_pcp);
CREATE INDEX ix_criterio_expedicao_item ON zarlo_ven.criterio_expedicao (sequencial_item_pedido);
CREATE INDEX ix_liberacao_vencidos ON zarlo_ven.liberacao_vencidos (sequencial_pedido, sequencial_produto);
CREATE INDEX ix_liberacao_sif ON zarlo_ven.liberacao_sif (sequencial_pedido, sequencial_produto);
CREATE INDEX ix_liberacao_peps ON zarlo_ven.liberacao_peps (sequencial_pedido, sequencial_produto);
CREATE INDEX ix_linha_cliente_cliente ON zarlo_ven.linha_cliente (codigo_cliente, sequencial_linha);
CREATE INDEX ix_restricao_sif_cliente ON zarlo_ven.restricao_sif_cliente (id_linha_cliente, codigo_sif);
