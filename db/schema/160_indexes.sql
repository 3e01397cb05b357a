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
