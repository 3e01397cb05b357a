-- Sequences that feed the keys and label numbers the module creates.

CREATE SEQUENCE zarlo.sq_log_leitura_etiqueta;
CREATE SEQUENCE zarlo.sq_notificacao;
CREATE SEQUENCE zarlo_ven.sq_log_permissao_carga_exp;
CREATE SEQUENCE zarlo_ven.sq_romaneio_certificado;
CREATE SEQUENCE zarlo_ven.sq_item_pedido_lote;
CREATE SEQUENCE zarlo_ven.sq_item_pedido_log;
CREATE SEQUENCE zarlo_pcp.sq_paralisacao;
CREATE SEQUENCE zarlo_pcp.sq_motivo_paralisacao;
CREATE SEQUENCE zarlo_pcp.sq_numero_caixa;
CREATE SEQUENCE zarlo_pcp.sq_lote_entrada;
CREATE SEQUENCE zarlo_pcp.sq_quarteio;
CREATE SEQUENCE zarlo_pcp.sq_arquivos_grf_impressao;
CREATE SEQUENCE zarlo_mat.sq_integracao_log;
CREATE SEQUENCE zarlo_fin.sq_historico_bloqueio_cliente;
CREATE SEQUENCE zarlo_fin.sq_ocorrencia_cliente;
