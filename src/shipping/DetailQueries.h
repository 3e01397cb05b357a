#pragma once

#include <QString>
#include <QVariant>

// The statements of the shipping detail screen, written for PostgreSQL.
// Parameters keep the suite's names; result columns are lower case. Each
// constant says what it binds and what it returns.
namespace detailsql {

// Q_Pedidos: the orders of the manifest.
// Binds :SEQUENCIAL_ROMANEIO. Leaves out re-deliveries and cancelled orders;
// under a manifest whose local_expedicao is 'M' only orders whose own
// local_expedicao is 'L'.
// Columns: sequencial_pedido, numero_pedido, sequencial_romaneio,
// codigo_empresa, sequencial_categoria_pedido, local_expedicao,
// ordem_carregamento, observacao, codigo_cliente, cliente (the client's
// trade name, else its corporate name), razao_social, cgc, situacao,
// representante, ordem_carregamento_romaneio (configuration),
// sq_nota_saida_devolucao, pedidos (1 = order open, situacao 'A'), expedidos
// (1 = no item left unshipped), tem_item_lote (labels of the order), liberado
// (item log rows with liberacao = 1), itens_expedido (items, when all are
// shipped, else 0), remessa_armazenagem, retorno_benef_terceiro,
// gera_consistencia_entrada (the category's, 0 when unset),
// almoxarifado_exp_carne_osso (the category's, 0 when unset),
// codigo_almoxarifado_terceiro (the client's own active warehouse, else the
// category's warehouse when almoxarifado_exp_carne_osso = 1, else null),
// id_endereco_almox_terceiro (that warehouse's first address), fechado,
// layout_etq_cliente_expedicao (the client's), situacao_sefaz_expedicao,
// situacao_sefaz_remessa, expedido (the order's flag, 0 when unset).
//
// Order: the statement holds the marker kFiltro; the showing of the screen
// replaces it with "PE.ORDEM_CARREGAMENTO" (configuration 0) or
// "PE.ORDEM_CARREGAMENTO DESC" (1), plainly with QString::replace, or through
// pedidosOrdenados(). The marker sits in text constants that the ORDER BY
// compares, so the statement stays valid however it is left: replaced, the
// orders go by loading order in that direction; left as is (any other
// configuration value), by order key. Ties go by order key.
extern const QString kPedidos;
inline const QString kFiltro = QStringLiteral("/*FILTRO*/");
// kPedidos with the marker replaced as the showing does for the configuration
// value ordem_carregamento_romaneio (null or any value but 0 and 1: left).
QString pedidosOrdenados(const QVariant& ordemCarregamentoRomaneio);

// Q_Itens: the reader-mode items (modo_embarque 'L') of an order that are not
// fully cut (quantidade_original - quantidade_corte > 0).
// Binds :SEQUENCIAL_PEDIDO, :CODIGO_EMPRESA (the capote test) and :LOCAL (the
// line's local_embarque, 1 when unset; null or empty text = every line).
// Columns: sequencial_item_pedido, sequencial_pedido, sequencial_produto,
// codigo_produto, descricao, codigo_material, tipo_unidade_medida, quantidade,
// quantidade_original, quantidade_corte, quantidade_faturar, modo_embarque,
// faixa_limite, quantidade_minima, quantidade_maxima, tipo_unidade ('Und' for
// tipo_unidade_medida 'U', else 'Peso'), quantidade_pedido (the current
// quantidade when below quantidade_original, else quantidade_original, as the
// composition counts it), quantidade_und_pedido, quantidade_peso_pedido (the
// ordered quantity in units and in kg through the product's peso_liquido),
// pesado, restante (never below 0), peso_total (quantidade_peso), quantidade_total
// (quantidade_expedido), expedido, liberado, tem_item_lote, composicao
// (romaneio_composicao, 0 when unset), capote, the window sums
// quantidade_geral_unidade, quantidade_geral_peso, total_pesado_und,
// total_pesado_peso, peso_total_geral, peso_minimo_expedicao, id_contrato,
// id_tabela_pcp, id_ordem_venda, id_destino_abate, descricao_ov,
// descricao_destino ('M.I.' without destination).
// Order: expedido, descricao, tipo_unidade.
extern const QString kItens;

// Q_Composicao: the parts of a composition (or capote) item.
// Binds :SEQUENCIAL_ITEM_PEDIDO and :CODIGO_EMPRESA.
// One row per direct part of the item's product in the company's warehouses
// (a composition kept in several warehouses of the company counts once, from
// the lowest warehouse code). The second level: a part that is itself a
// capote (composed, romaneio_composicao 0) ships as its own parts; their
// labels count for it, and the part's shipped quantity is divided by
// qtde_pecas_capote (the sum of its own composition quantities).
// Columns: sequencial_produto, codigo_produto, descricao, quantidade_composicao,
// percentual_peso, quantidade_pedido, quantidade_expedido, total_peso,
// qtde_pecas_capote, capote, quantidade_restante (never below 0), expedido
// (1 when nothing remains). Order: expedido, descricao.
extern const QString kComposicao;

// Q_Totalizacao_Romaneio: the manifest's totals, one row (zeros without labels).
// Binds :SEQUENCIAL_ROMANEIO and :imprime_peso_bruto_romaneio.
// Columns: peso_liquido_total_romaneio, peso_bruto_total_romaneio (0 when the
// parameter is 0), quantidade_total_romaneio, quantidade_etiqueta.
extern const QString kTotalizacaoRomaneio;

// Q_DadosVeiculo: the truck's load for the manifest or its master.
// Binds :SEQUENCIAL_ROMANEIO. One row when the master manifest has a weighing
// whose plate matches a fleet vehicle (upper case, without blanks and
// hyphens), none otherwise.
// Columns: capacidade_carga, carregado_carga, restante_carga, peso_expedido,
// tara_kg, numero_placa, id_pesagem, sequencial_romaneio (the master's).
extern const QString kDadosVeiculo;

// Q_Parametro_Venda: the company's sales parameters (every column of
// zarlo_ven.parametros) with the client label layout (descricao_layout_etq_cliente,
// layout_etq_cliente_ativo) and the return warehouse (devolucao, nome).
// Binds :CODIGO_EMPRESA.
extern const QString kParametroVenda;

// Q_Parametros of this screen: the company's production parameters (every
// column of zarlo_pcp.parametros) with the quarter and hook-rack layouts
// (layout_quarteio_ativo, id_idioma_quarteio, layout_gancheira_ativo).
// utiliza_quarteio_expedicao reads 0 unless :possuiBalanca is 1.
// Binds :CODIGO_EMPRESA and :possuiBalanca (0 or 1).
extern const QString kParametrosProducao;

// Q_ParametroExportacao: the company's export parameters. Binds :CODIGO_EMPRESA.
extern const QString kParametroExportacao;

// Q_DetalhesProduto: the product with that code. Binds :CODIGO_PRODUTO (text).
// Columns: the product's keys and settings, embalagem_individual,
// embalagem_coletiva, peso_embalagem, tara (the default tare,
// zarlo_ven.peso_bruto_produto(product, 0)), limite_peso, origem and
// origem_linha_tendal of the line, produto_sem_etiqueta, emitir_etiqueta
// (1 when unset).
extern const QString kDetalhesProduto;

// Q_LinhaProducao: the active hanging-meat (tipo_processo 'T') production
// lines that the session's database user may use, in companies the user may
// see, by description. Binds nothing.
// Columns: id_linha_producao, descricao, codigo_fabrica,
// codigo_almoxarifado_producao, id_endereco_almoxarifado, codigo_empresa,
// tipo_processo.
extern const QString kLinhaProducao;

// Q_LinhaPadrao: the company's default production line: its active line
// marked padrao = 1 (the lowest id when several). Binds :CODIGO_EMPRESA.
// Columns: id_linha_producao, descricao.
extern const QString kLinhaPadrao;

// Q_ParametroLote: the company's lot parameter with that lot number; the
// first column (id_parametro_lote) is never null. Binds :CODIGO_EMPRESA and
// :NUMERO_LOTE (number or its text).
extern const QString kParametroLote;

// When the screen is shown: pending quantity releases of the manifest (liberacao = 1
// on item log rows of orders that are not re-deliveries) go back to 0.
// Binds :SEQUENCIAL_ROMANEIO.
extern const QString kCancelaLiberacoes;

// The lookups of the weighing fields, for TF_PesquisaGlobal2.
// Lot parameters of the company with origem 'T' and operacao 'PR'; binds
// :CODIGO_EMPRESA; columns "Número do Lote" (the result) and "Descrição".
extern const QString kLotesTendal;
inline const QString kLotesTendalResultado = QStringLiteral("Número do Lote");
// Products whose line has origem 'T'; binds nothing; columns "Código" (the
// result) and "Descrição".
extern const QString kProdutosTendal;
inline const QString kProdutosTendalResultado = QStringLiteral("Código");

} // namespace detailsql
