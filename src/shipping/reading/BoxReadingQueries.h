#pragma once

#include <QString>

// The statements of the box reading, written for PostgreSQL. Parameters keep
// the suite's names; result columns are lower case. Each constant says what
// it binds and what it returns. Values read from a label are always bound.
namespace readingsql {

// The item selection (SetaItemPedido): the newest production row of the box
// number that is not cancelled, in any company, with its product, and how
// the item under the cursor stands to that product.
// Binds :NUMERO_CAIXA (text), :SEQUENCIAL_ITEM_PEDIDO (the item under the
// cursor, null when none) and :CODIGO_EMPRESA (its expedition warehouse).
// One row or none: id_lote_entrada, sequencial_produto, codigo_produto,
// descricao, tipo_classificacao, codigo_material, expedido, origem_op,
// item_aceita (1 when the item under the cursor takes the product as it is:
// the same product, a composition holding it or a product it substitutes,
// one or two levels down, a product it is substituted by, or one of the
// parts of its composition in the expedition warehouse, for an order that is
// not a re-delivery).
extern const QString kSelecaoItem;

// A box with this number came from the reception of a third party's
// composite product. Binds :NUMERO_CAIXA; a row when it did.
extern const QString kRecepcaoComposto;

// What the checks of one box reading read, in one row: the order as it
// stands, the box's production row (labeldata::kLoteEntrada, whose columns
// keep their names; all null without a row) and, around it:
//   agora                     the server's date and time
//   pedido_situacao, pedido_fechado, pedido_expedido, pedido_sefaz,
//   pedido_sefaz_remessa, pedido_numero, cliente_codigo, cliente_nome,
//   cliente_isenta_peps, cliente_permite_vencido
//   recepcao_devolucao        1 when the order returns no invoice, or the box
//                             belongs to the physical reception of the
//                             returned entry invoice; else 0
//   gancheira_id              hook rack of the newest uncancelled row of the
//                             box in the company
//   paralisacao_aberta        the manifest has an open stoppage
//   analise_possivel          1 when the order is in an export container and
//                             the box has a production order (the analyses
//                             are then read with kAnaliseLaboratorial)
//   expedida_id, expedida_pedido, expedida_romaneio, expedida_data,
//   expedida_requisicao
//                             the shipment that already holds the box (the
//                             already-shipped rule of the database)
//   ja_no_pedido              the box is already on a label of this order
//   alm_codigo, alm_nome, alm_empresa, alm_terceiros, alm_entidade,
//   alm_entidade_nome         warehouse of the box's unshipped row (any
//                             company) and its related entity
//   alm_terceiro_nome, alm_terceiro_entidade, alm_terceiro_entidade_nome
//                             the order's third-party warehouse and its entity
//   pedido_com_importadas     the order has boxes from a warehouse file
//   devolucoes_abertas        open return processes of the box
//   sif_restrito              the box's stamp is forbidden for the order's
//                             client on the product's line, without release
//   bloqueio_setor, bloqueio_motivo, bloqueio_historico
//                             the blocking history of the box
//   prateleira_item           the box's shelf slot
//   prateleira_validade, prateleira_caixa, prateleira_posicao
//                             the box on a shelf of the same product with the
//                             smallest validity not later than this box's
//                             (the smallest number among those)
//   validade                  the box's validity (stored, else production +
//                             the product's days)
//   estorno_data, estorno_usuario  the box number's reversal, newest
//   em_estoque                an unshipped row of the number in the company
//   pallet_operacao, pallet_log_pallet  the box's last palletisation entry
//   pallet_desmontar          the box's pallet is dismantled automatically
// Binds :NUMERO_CAIXA, :CODIGO_EMPRESA, :SEQUENCIAL_PEDIDO,
// :SEQUENCIAL_ROMANEIO, :SQ_NOTA_SAIDA_DEVOLUCAO and
// :CODIGO_ALMOXARIFADO_TERCEIRO (nulls allowed).
QString contextoCaixa();

// The items of the order a label's product may go to, with that product's
// settings in every row (one row with null item columns when no item takes
// it; none when the product does not exist):
//   p_sequencial_produto, p_codigo_produto, p_descricao, p_peso_bruto,
//   p_validar_limite_peso, p_tipo_limite_peso, p_peso_exped_minimo,
//   p_peso_exped_maximo, p_dias_validade, p_sexo, p_apuracao, p_permite_tendal,
//   p_sem_etiqueta, l_valida_palletizacao, l_habilita_peps, l_dias_alerta_peps,
//   l_dias_bloqueio_peps, l_produto_terceiro, liberacao_vencidos,
//   liberacao_peps;
// and per item the columns of the items grid (detailsql::kItens) plus
// do_produto (the item's product is the label's), tem_criterio,
// desativar_contrato, permite_carregar_producao_dia, item_data_validade,
// id_campanha_fifo, item_codigo_produto.
// The items are those whose product is the label's or one it substitutes,
// in the grid's order.
// Binds :SEQUENCIAL_PRODUTO, :SEQUENCIAL_PEDIDO, :CODIGO_EMPRESA, :LOCAL.
QString localizaItens();

// The composition item under the cursor for a part: the item as the items
// grid shows it, with the composite's settings (the p_* and l_* columns
// above are the item's product's: the rules measure the part by the
// composite) and:
//   compo_quantidade          the composition quantity of the part (0 when
//                             the item's product has no such part)
//   compo_pedido              that quantity times the quantity to bill
//   compo_expedido, compo_peso  the part's labels on the item
// Binds :SEQUENCIAL_ITEM_PEDIDO, :SEQUENCIAL_PRODUTO, :SEQUENCIAL_PEDIDO,
// :CODIGO_EMPRESA, :LOCAL.
QString localizaComposicao();

// A laboratory analysis of a production order pending ('P') or failed ('N')
// for the destination of the sales order of the order's export container:
// analise_resultado, analise_tipo, analise_destino, analise_op. Binds
// :SEQUENCIAL_PEDIDO and :ID_TABELA_PCP. Kept apart from the context: few
// orders are exported, and its joins cost more to plan than to run.
extern const QString kAnaliseLaboratorial;

// The products an item's product may be exchanged for (the lookup of the
// product exchange): "Produto" and "Descricao". Binds :CODIGO_PRODUTO (the
// item's product) and the lookup's :wordsearch.
extern const QString kSubstitutos;

// A release for shipping near-expiry boxes of a product in an order.
// Binds :SEQUENCIAL_PEDIDO and :CODIGO_PRODUTO; a row when there is one.
extern const QString kLiberacaoVencidos;

// The already-shipped rule alone (the recording's repeated check).
// Binds :NUMERO_CAIXA and :CODIGO_EMPRESA; columns as the expedida_* above.
extern const QString kCaixaExpedida;

// The item closed after its remaining quantity ran out. Binds
// :SEQUENCIAL_ITEM_PEDIDO.
extern const QString kEncerraItem;

// --- Composition items ---

// The composite K's composition row that the part maps to (the part as a
// child or as a grandchild), in the company's warehouses: sequencial_produto
// (the child), codigo_produto. Binds :PRODUTO_COMPOSTO, :SEQUENCIAL_PRODUTO,
// :CODIGO_EMPRESA.
extern const QString kComposicaoParte;

// The composite item: expedido, data_validade, quantidade_pedido,
// quantidade_expedido (units or weight, as the item counts),
// tipo_unidade_medida and its product K (k_sequencial_produto,
// k_codigo_produto, k_peso_bruto, k_romaneio_composicao). Binds
// :SEQUENCIAL_ITEM_PEDIDO.
extern const QString kLocalizaItem;

// What the composition checks read of a part in one row:
//   valida_composicao   the part is in K's composition in the company (as a
//                       child, a child's substitute or a grandchild)
//   existe_compo        the item's composition holds the part
//   compo_pedido, compo_expedido  the part's ordered and shipped quantity
//   compo_capote        the part's composition row is a capote part
// Binds :SEQUENCIAL_ITEM_PEDIDO, :PRODUTO_COMPOSTO, :SEQUENCIAL_PRODUTO,
// :CODIGO_EMPRESA.
extern const QString kCompoParte;

// The parts of K with what each has shipped on the item and what it was
// ordered (for closing the item once no part is missing): codigo_produto,
// descricao, pedido, expedido, romaneio_composicao (of K). Binds
// :SEQUENCIAL_ITEM_PEDIDO, :PRODUTO_COMPOSTO, :CODIGO_EMPRESA.
extern const QString kPartesComposicao;

// --- Capote recording ---

// The parts of a capote item's product: sequencial_produto, codigo_produto,
// percentual_peso, tipo_peca, in composition order. Binds
// :SEQUENCIAL_ITEM_PEDIDO and :CODIGO_EMPRESA.
extern const QString kPartesCapote;

// The box of a capote part (Q_EtiquetasComposicaoCapote): the newest
// production row in the company of the part whose number starts with the
// code's first 15 characters, not cancelled, unshipped first:
// id_lote_entrada, numero_caixa, peso, expedido, codigo_almoxarifado,
// data_producao, plus outro_romaneio (the manifest of a label of another
// order, not a re-delivery, that holds the box).
// Binds :PREFIXO (escaped LIKE pattern), :SEQUENCIAL_PRODUTO,
// :CODIGO_EMPRESA, :SEQUENCIAL_PEDIDO.
extern const QString kCaixaParteCapote;

} // namespace readingsql
