#pragma once

#include <QString>

// The statements of the loading report. The chosen manifests are one bound
// array (:ROMANEIOS, "{n,n,...}"); the family and group filters are the
// IN-lists 8 and 9, applied when :P_FILTRAR_FAMILIA / :P_FILTRAR_GRUPO are 1.
namespace relatoriosql {

// One row per manifest that has a representative on its orders.
extern const QString kRelatorio;
// The item lines of every manifest, in loading order.
extern const QString kPedido;
// The summary by product of every manifest: boxes and pieces.
extern const QString kProdutos;
// The shipping criteria of the manifests' items.
extern const QString kCriterioExpedicao;
// The header texts of the chosen families (list 8) and groups (list 9).
extern const QString kTextoFamilias;
extern const QString kTextoGrupos;
// The lookups of families (of materials sold) and of the groups of the
// families in list 8.
extern const QString kPesquisaFamilias;
extern const QString kPesquisaGrupos;

} // namespace relatoriosql
