#pragma once

#include <QString>

// The statements of the shipping labels.
namespace consultas {

// The data query of weighing labels when the company keeps none of its own
// (ZARLO_PCP.PARAMETROS.SQL_CARNE_COM_OSSO): the label's number, dates,
// weights, product and company data, and the barcode. Binds NUMERO_CAIXA,
// CODIGO_EMPRESA, DATA_PRODUCAO, DATA_VALIDADE, PESO, NUMERO_LOTE,
// QUANTIDADE, TARA_EMBALAGEM, TARA_CAIXA, CODIGO_PRODUTO, PRODUTO_SIMILAR,
// SEQUENCIAL_PRODUTO_SIMILAR, CODIGO_FABRICA, PESO_BRUTO, PESO_LIQUIDO,
// CLIENTE and SEQUENCIAL_PRODUTO. One row (none for an unknown product).
//
// codigo_barra: the first 8 characters of the number, the plant code in 3
// digits, the product's barcode, the net weight in grams rounded to 7
// digits, "3", the production date as YYMMDD and "00".
extern const QString kEtiquetaPadrao;

// Q_Layout: the product's layout (ID_LAYOUT_EXP, LAYOUT_ATIVO, NOVO_LAYOUT);
// LAYOUT_ATIVO is null when the material has no layout. Binds CODIGO_PRODUTO.
extern const QString kLayoutProduto;
// Q_Arquivos: the layout's row when it is active. Binds ID_LAYOUT.
extern const QString kLayoutAtivo;
// idiomaLayout. Binds ID_LAYOUT_EXP.
extern const QString kIdiomaLayout;
// Q_Verifica: a reader-mode item of the order still open for the product,
// not a composition. Binds SEQUENCIAL_PEDIDO, CODIGO_PRODUTO.
extern const QString kItemLeituraAberto;
// The product's key and shelf life. Binds CODIGO_PRODUTO.
extern const QString kProduto;
// The tares of a production row. Binds ID_LOTE_ENTRADA.
extern const QString kTarasLote;
// Q_UltimaEtiqueta: the session user's newest shipped label in an order of
// the company. Binds CODIGO_EMPRESA.
extern const QString kUltimaEtiqueta;
// The company's hook-rack label layout and whether it is active. Binds
// CODIGO_EMPRESA.
extern const QString kLayoutGancheira;
// The layout's own data query. Binds ID_LAYOUT_EXP.
extern const QString kSqlLayout;

} // namespace consultas
