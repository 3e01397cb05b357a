-- Demo plant, load closing: what the closing detail screen offers and a
-- manifest ready to close. The freight modalities of the NF-e, the carriers'
-- transport-document (CT-e) orders, the notification of a load released
-- above the truck's capacity, and:
--
--   7019  today, concluded (every order shipped), carrier 31 (issues CT-e:
--         order 801 is open for it), truck QKD 7B52 weighed in on 9010,
--         driver and deliverers, shipping started by the clerk. "Fechamento"
--         asks for the clerk's password, then the seal and the CT-e order;
--         the shipping document goes to the integration API's stand-in peer.
--
-- Numbers used here: manifest 7019, its orders 701901-701902 and items
-- 70190101...; weighing 9010; CT-e orders 801-804; automatic text 1.

SET client_encoding = 'UTF8';

BEGIN;

INSERT INTO zarlo_fis.modalidade_frete_nfe (codigo_modalidade_frete, descricao) VALUES
    (0, 'Contratação do Frete por conta do Remetente (CIF)'),
    (1, 'Contratação do Frete por conta do Destinatário (FOB)'),
    (2, 'Contratação do Frete por conta de Terceiros'),
    (3, 'Transporte Próprio por conta do Remetente'),
    (4, 'Transporte Próprio por conta do Destinatário'),
    (9, 'Sem Ocorrência de Transporte')
ON CONFLICT (codigo_modalidade_frete) DO NOTHING;

-- Logistics hears of every load released above its truck's capacity.
INSERT INTO zarlo.processo_notificacao (id_processo_notificacao, remetente_default)
VALUES (5, 'expedicao@valedoparanapanema.com.br')
ON CONFLICT (id_processo_notificacao) DO NOTHING;
INSERT INTO zarlo.auto_texto (id_auto_texto, assunto, mensagem) VALUES
    (1, 'Carga liberada acima da capacidade do veículo',
     'O veículo <PLACA_VEICULO> (tara <TARA_VEICULO> kg, capacidade <CAPACIDADE_CARGA_VEICULO> kg) saiu com '
     '<PESO_ROMANEIO> kg; diferença <DIFERENCA_PESO_ROMANEIO> kg. Motivo da liberação: <MOTIVO_LIBERACAO>');
UPDATE zarlo_ven.parametros SET id_auto_texto_exped_logistica = 1 WHERE codigo_empresa = 1;
INSERT INTO zarlo_ven.entidade_email (id_entidade, email)
VALUES (102, 'mariana.teixeira@valedoparanapanema.com.br');

-- CT-e orders of the carriers: 801 open for Rodofrio with four loads left,
-- 802 taken up, 803 of another carrier, 804 closed.
INSERT INTO zarlo_fis.cte_pedido
    (id_cte_pedido, codigo_empresa, sequencial_transportadora, situacao, data_emissao, saldo_pedido)
VALUES
    (801, 1, 31, 'P', current_date - 2,  4),
    (802, 1, 31, 'A', current_date - 9,  0),
    (803, 1, 32, 'P', current_date - 1,  2),
    (804, 1, 31, 'F', current_date - 30, 0);

-- The truck of 7019, weighed in this morning.
INSERT INTO zarlo_pec.pesagem
    (id_pesagem, codigo_empresa, id_categoria_pesagem, data_criacao, placa, uf_placa, tara, cancelado,
     peso_bruto, data_peso_bruto, peso_liquido, data_tara, observacao)
VALUES
    (9010, 1, 1, GREATEST(current_date::timestamp, LOCALTIMESTAMP(0) - interval '3 hours'), 'QKD 7B52', 'PR',
     9380.000, 0, NULL, NULL, NULL, GREATEST(current_date::timestamp, LOCALTIMESTAMP(0) - interval '3 hours'),
     'Carga para o Paraná');

INSERT INTO zarlo_ven.romaneio
    (sequencial_romaneio, codigo_empresa, data, data_saida, situacao_romaneio, local_expedicao,
     expedido, placa_veiculo, uf_placa, marca_veiculo, numero_lacre, horario_lacre, id_pesagem, observacoes,
     sequencial_transportadora, exportacao, frete, tipo_transporte, codigo_motorista, codigo_entregador,
     codigo_entregador2, sequencial_regiao_venda, id_setor_entrega, codigo_veiculo, codigo_modalidade_frete)
VALUES
    (7019, 1, current_date, current_date, 'A', 'L', 1, 'QKD 7B52', 'PR', 'VOLVO FH 460', NULL, NULL, 9010,
     'Pronto para o fechamento: lacrar e informar o pedido CT-e.', 31, 0, 'C', 'TE', 201, 202, NULL, 14, 23,
     302, 0);

INSERT INTO zarlo_ven.pedido
    (sequencial_pedido, numero_pedido, sequencial_romaneio, codigo_empresa, codigo_cliente,
     codigo_representante, sequencial_categoria_pedido, situacao, expedido, situacao_sefaz_expedicao,
     data_chegada, reentrega, local_expedicao, ordem_carregamento, fechado)
VALUES
    (701901, '701901', 7019, 1, 1004, 504, 1, 'A', 1, 'H', current_date + 1, 0, 'L', 1, 1),
    (701902, '701902', 7019, 1, 1002, 502, 1, 'A', 1, 'H', current_date + 1, 0, 'L', 2, 1);

-- Everything shipped: boxes counted in units, the hanging quarters in kg.
INSERT INTO zarlo_ven.item_pedido
    (sequencial_item_pedido, sequencial_pedido, sequencial_produto, expedido, quantidade,
     quantidade_original, quantidade_corte, quantidade_faturar, quantidade_expedido, quantidade_peso,
     tipo_unidade_medida, preco_unitario, desativar_contrato, permite_carregar_producao_dia)
VALUES
    (70190101, 701901, 1002, 1, 12, 12, 0, 12, 12, 301.450, 'U', 52.50, 0, 0),
    (70190102, 701901, 1005, 1, 8, 8, 0, 8, 8, 215.880, 'U', 39.90, 0, 0),
    (70190201, 701902, 1010, 1, 380, 380, 0, 380, 384.600, 384.600, 'P', 24.80, 0, 0);

INSERT INTO zarlo_ven.romaneio_log (sequencial_romaneio, data_inicio, usuario_inicio)
VALUES (7019, GREATEST(current_date::timestamp, LOCALTIMESTAMP(0) - interval '2 hours'), 'EXPEDIDOR');

COMMIT;
