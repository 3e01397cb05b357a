/*
 * Holds the SQL texts the loading report runs. Each report query binds the same :ROMANEIOS bigint
 * array, so one statement covers every chosen manifest whatever its order in the array. kRelatorio
 * returns one row per manifest, kPedido the item lines, kProdutos the per-product sums by box or
 * piece kind, and kCriterioExpedicao the items' criteria; each row carries its manifest or item
 * number. kPedido and kProdutos are built by joining the kExpedido lateral and the
 * kItensDoRelatorio clause into their text, so both pick the same items and judge shipment the
 * same way. The remaining texts read the family and group lists kept under IN-list keys 8 and 9.
 */
#include "RelatorioExpedicaoSql.h"

namespace {

// The items the report prints: of the orders that go (neither cancelled nor
// under review), not cancelled themselves, of the chosen families and groups.
const QString kItensDoRelatorio =
    QStringLiteral(" WHERE P.SEQUENCIAL_ROMANEIO = ANY (:ROMANEIOS::bigint[])\n"
                   "   AND P.SITUACAO NOT IN ('E', 'C')\n"
                   "   AND I.ROTULO IS NULL\n"
                   "   AND (:P_FILTRAR_FAMILIA::integer = 0\n"
                   "        OR M.CODIGO_FAMILIA IN (SELECT CI.NUMERO FROM ZARLO.CLAUSULA_IN CI WHERE CI.CHAVE = 8))\n"
                   "   AND (:P_FILTRAR_GRUPO::integer = 0\n"
                   "        OR M.CODIGO_GRUPO IN (SELECT CI.NUMERO FROM ZARLO.CLAUSULA_IN CI WHERE CI.CHAVE = 9))\n");

// Whether an item counts as shipped: by its own flag when it is shipped by
// label reading, otherwise by what was shipped on it (EXPEDIDO) or by the
// weight recorded (PESO_EXPEDIDO).
const QString kExpedido =
    QStringLiteral(" CROSS JOIN LATERAL (\n"
                   "       SELECT CASE WHEN I.MODO_EMBARQUE = 'L' THEN COALESCE(I.EXPEDIDO, 0)\n"
                   "                   WHEN COALESCE(I.QUANTIDADE_EXPEDIDO, 0) > 0 THEN 1 ELSE 0 END AS EXPEDIDO,\n"
                   "              CASE WHEN I.MODO_EMBARQUE = 'L' THEN COALESCE(I.EXPEDIDO, 0)\n"
                   "                   WHEN I.QUANTIDADE_PESO > 0 THEN 1 ELSE 0 END AS PESO_EXPEDIDO) S\n");

} // namespace

namespace relatoriosql {

// Where the truck left: its gross weighing, else the latest invoice of the
// manifest's orders, else the latest box shipped on them.
const QString kRelatorio = QStringLiteral(
    "/*PRG 4400*/\n"
    "SELECT X.*\n"
    "  FROM (SELECT R.SEQUENCIAL_ROMANEIO,\n"
    "               SUBSTR(R.OBSERVACOES, 1, 200) AS OBSERVACOES,\n"
    "               R.DATA,\n"
    "               R.DATA_SAIDA,\n"
    "               SUBSTR(ZARLO_VEN.PKG_ROMANEIO__CONCATENA_AGENTE(R.SEQUENCIAL_ROMANEIO), 1, 250) AS AGENTE,\n"
    "               A.CODIGO_AGENTE,\n"
    "               A.QUANTIDADE_AGENTE,\n"
    "               A.PEDIDO,\n"
    "               R.PLACA_VEICULO,\n"
    "               R.CODIGO_ENTREGADOR,\n"
    "               R.CODIGO_ENTREGADOR2,\n"
    "               R.CODIGO_MOTORISTA,\n"
    "               COALESCE(PS.DATA_PESO_BRUTO,\n"
    "                        (SELECT MAX(COALESCE(NF.DATA_AUTORIZACAO, NF.DATA_CONTINGENCIA))\n"
    "                           FROM ZARLO_VEN.PEDIDO PN\n"
    "                           JOIN ZARLO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO = PN.SEQUENCIAL_PEDIDO\n"
    "                           JOIN ZARLO_NFE.NOTA_FISCAL NF ON NF.SQ_NOTA_SAIDA = NS.SQ_NOTA_SAIDA\n"
    "                          WHERE PN.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO),\n"
    "                        (SELECT MAX(IL.DATA_MOVIMENTACAO)\n"
    "                           FROM ZARLO_VEN.PEDIDO PL\n"
    "                           JOIN ZARLO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = PL.SEQUENCIAL_PEDIDO\n"
    "                           JOIN ZARLO_VEN.ITEM_PEDIDO_LOTE IL ON IL.SEQUENCIAL_ITEM_PEDIDO = "
    "IP.SEQUENCIAL_ITEM_PEDIDO\n"
    "                          WHERE PL.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO)) AS DATA_HORA_SAIDA,\n"
    "               T.RAZAO_SOCIAL AS TRANSPORTADORA,\n"
    "               RP.RAZAO_SOCIAL AS NOME_AGENTE,\n"
    "               CASE WHEN A.QUANTIDADE_AGENTE = 1 THEN A.CODIGO_AGENTE ELSE 0 END AS CODIGO_REPRESENTANTE,\n"
    "               CASE WHEN A.QUANTIDADE_AGENTE = 1 THEN RP.NOME_FANTASIA ELSE 'DIVERSOS' END AS NOME_FANTASIA,\n"
    "               RP.CIDADE AS CIDADE_AGENTE,\n"
    "               RP.UF AS UF_AGENTE,\n"
    "               TRIM(ZARLO.USUARIO()) AS USUARIO,\n"
    "               E1.NOME AS NOME_ENTREGADOR1,\n"
    "               E2.NOME AS NOME_ENTREGADOR2,\n"
    "               MO.NOME AS NOME_MOTORISTA\n"
    "          FROM ZARLO_VEN.ROMANEIO R\n"
    "         CROSS JOIN LATERAL (\n"
    "               SELECT MIN(P.CODIGO_REPRESENTANTE) AS CODIGO_AGENTE,\n"
    "                      COUNT(DISTINCT P.CODIGO_REPRESENTANTE) AS QUANTIDADE_AGENTE,\n"
    "                      COUNT(*) FILTER (WHERE P.SITUACAO NOT IN ('E', 'C')) AS PEDIDO\n"
    "                 FROM ZARLO_VEN.PEDIDO P\n"
    "                WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO) A\n"
    "          JOIN ZARLO_FIN.REPRESENTANTE RP ON RP.CODIGO_REPRESENTANTE = A.CODIGO_AGENTE\n"
    "          LEFT JOIN ZARLO_PEC.PESAGEM PS ON PS.ID_PESAGEM = R.ID_PESAGEM\n"
    "          LEFT JOIN ZARLO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA\n"
    "          LEFT JOIN ZARLO_RH.FUNCIONARIO E1 ON E1.CODIGO_FUNCIONARIO = R.CODIGO_ENTREGADOR\n"
    "          LEFT JOIN ZARLO_RH.FUNCIONARIO E2 ON E2.CODIGO_FUNCIONARIO = R.CODIGO_ENTREGADOR2\n"
    "          LEFT JOIN ZARLO_RH.FUNCIONARIO MO ON MO.CODIGO_FUNCIONARIO = R.CODIGO_MOTORISTA\n"
    "         WHERE R.SEQUENCIAL_ROMANEIO = ANY (:ROMANEIOS::bigint[])) X\n"
    " ORDER BY X.SEQUENCIAL_ROMANEIO");

// The item lines. A weight item not yet shipped shows its boxes (rounded
// up) and its ordered kilos; without a net weight of the product the boxes
// cannot be worked out and print empty.
const QString kPedido = QStringLiteral("/*PRG 4400*/\n"
                                       "SELECT P.SEQUENCIAL_ROMANEIO,\n"
                                       "       P.SEQUENCIAL_PEDIDO,\n"
                                       "       P.ORDEM_CARREGAMENTO,\n"
                                       "       C.CODIGO_CLIENTE,\n"
                                       "       C.RAZAO_SOCIAL AS RAZAO_SOCIAL_CLIENTE,\n"
                                       "       C.NOME_FANTAZIA,\n"
                                       "       PR.CODIGO_PRODUTO,\n"
                                       "       PR.DESCRICAO AS DESCRICAO_PRODUTO,\n"
                                       "       I.SEQUENCIAL_ITEM_PEDIDO,\n"
                                       "       REPLACE(P.OBSERVACAO, CHR(13), '') AS OBSERVACAO_EXPEDICAO,\n"
                                       "       S.EXPEDIDO,\n"
                                       "       CASE WHEN S.EXPEDIDO = 1 THEN I.QUANTIDADE_EXPEDIDO\n"
                                       "            WHEN I.TIPO_UNIDADE_MEDIDA = 'P'\n"
                                       "            THEN ROUND((I.QUANTIDADE / NULLIF(PR.PESO_LIQUIDO, 0)) + 0.4999)\n"
                                       "            ELSE I.QUANTIDADE END AS QUANTIDADE,\n"
                                       "       CASE WHEN I.QUANTIDADE_PESO IS NULL THEN NULL\n"
                                       "            WHEN I.QUANTIDADE_PESO <> 0 THEN I.QUANTIDADE_PESO\n"
                                       "            WHEN S.PESO_EXPEDIDO = 1 THEN I.QUANTIDADE_PESO\n"
                                       "            WHEN I.TIPO_UNIDADE_MEDIDA = 'P' THEN I.QUANTIDADE\n"
                                       "            ELSE I.QUANTIDADE * PR.PESO_LIQUIDO END AS PESO,\n"
                                       "       CASE WHEN I.MODO_EMBARQUE = 'B' THEN '(S/LEITOR)' ELSE '' END AS "
                                       "TIPO_EMBARQUE,\n"
                                       "       CASE I.TIPO_UNIDADE_MEDIDA WHEN 'U' THEN 'UN' WHEN 'P' THEN 'KG' END "
                                       "AS CODIGO_UNIDADE_MEDIDA,\n"
                                       "       O.FUNDO,\n"
                                       "       O.PORTA\n"
                                       "  FROM ZARLO_VEN.PEDIDO P\n"
                                       "  JOIN (SELECT PO.SEQUENCIAL_ROMANEIO,\n"
                                       "               MIN(PO.ORDEM_CARREGAMENTO) AS FUNDO,\n"
                                       "               MAX(PO.ORDEM_CARREGAMENTO) AS PORTA\n"
                                       "          FROM ZARLO_VEN.PEDIDO PO\n"
                                       "         WHERE PO.SEQUENCIAL_ROMANEIO = ANY (:ROMANEIOS::bigint[])\n"
                                       "           AND PO.SITUACAO NOT IN ('E', 'C')\n"
                                       "         GROUP BY PO.SEQUENCIAL_ROMANEIO) O\n"
                                       "    ON O.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO\n"
                                       "  JOIN ZARLO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
                                       "  JOIN ZARLO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
                                       "  LEFT JOIN ZARLO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE\n"
                                       "  LEFT JOIN ZARLO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = PR.CODIGO_MATERIAL\n") +
                        kExpedido + kItensDoRelatorio +
                        QStringLiteral(" ORDER BY P.SEQUENCIAL_ROMANEIO, P.ORDEM_CARREGAMENTO, C.RAZAO_SOCIAL,\n"
                                       "          P.SEQUENCIAL_PEDIDO, I.SEQUENCIAL_ITEM_PEDIDO");

// Per item: what was shipped when shipped, otherwise what was ordered (in
// boxes, to two decimals, for weight items); its weight, or the ordered
// weight when none was recorded. A product of no kind of volume is a box.
const QString kProdutos =
    QStringLiteral("/*PRG 4400*/\n"
                   "SELECT P.SEQUENCIAL_ROMANEIO,\n"
                   "       CASE WHEN PR.ESPECIE_VOLUME = 'PC' THEN 'PC' ELSE 'CX' END AS ESPECIE,\n"
                   "       PR.CODIGO_PRODUTO,\n"
                   "       PR.DESCRICAO AS DESCRICAO_PRODUTO,\n"
                   "       SUM(Q.QUANTIDADE) AS QUANTIDADE,\n"
                   "       SUM(W.PESO) AS PESO\n"
                   "  FROM ZARLO_VEN.PEDIDO P\n"
                   "  JOIN ZARLO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
                   "  JOIN ZARLO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
                   "  LEFT JOIN ZARLO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = PR.CODIGO_MATERIAL\n") +
    kExpedido +
    QStringLiteral(" CROSS JOIN LATERAL (\n"
                   "       SELECT CASE WHEN S.EXPEDIDO = 1 THEN I.QUANTIDADE_EXPEDIDO\n"
                   "                   WHEN I.TIPO_UNIDADE_MEDIDA = 'P'\n"
                   "                   THEN ROUND(I.QUANTIDADE / NULLIF(PR.PESO_LIQUIDO, 0), 2)\n"
                   "                   ELSE I.QUANTIDADE END AS QUANTIDADE) Q\n"
                   " CROSS JOIN LATERAL (\n"
                   "       SELECT CASE WHEN COALESCE(I.QUANTIDADE_PESO, 0) <> 0 THEN I.QUANTIDADE_PESO\n"
                   "                   WHEN I.TIPO_UNIDADE_MEDIDA = 'P' THEN I.QUANTIDADE\n"
                   "                   ELSE Q.QUANTIDADE * PR.PESO_LIQUIDO END AS PESO) W\n") +
    kItensDoRelatorio +
    QStringLiteral(" GROUP BY P.SEQUENCIAL_ROMANEIO, 2, PR.CODIGO_PRODUTO, PR.DESCRICAO\n"
                   " ORDER BY P.SEQUENCIAL_ROMANEIO, 2, PR.DESCRICAO, PR.CODIGO_PRODUTO");

// Reads the criteria of every item on orders of the chosen manifests, without the item filters of
// kItensDoRelatorio, so it can return criteria for items that print no line. Rows come grouped by
// item, each item's criteria in ID_CRITERIO_EXPEDICAO order. Quality and classification are
// left-joined, so their descriptions are null when the criterion has none.
const QString kCriterioExpedicao = QStringLiteral(
    "/*PRG 4400*/\n"
    "SELECT CP.ID_CRITERIO_EXPEDICAO,\n"
    "       CP.SEQUENCIAL_ITEM_PEDIDO,\n"
    "       CP.DATA_INICIAL,\n"
    "       CP.DATA_FINAL,\n"
    "       CP.QUANTIDADE,\n"
    "       CP.USUARIO_CRIACAO,\n"
    "       CP.AUTOMATICO,\n"
    "       CP.NUMERO_LOTE,\n"
    "       CP.CRITERIO,\n"
    "       CP.ID_QUALIDADE_CARCACA,\n"
    "       Q.DESCRICAO AS DESC_QUALIDADE,\n"
    "       CP.ID_CLASSIFICACAO_PESAGEM,\n"
    "       C.DESCRICAO AS DESC_CLASSIFICACAO\n"
    "  FROM ZARLO_VEN.CRITERIO_EXPEDICAO CP\n"
    "  JOIN ZARLO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = CP.SEQUENCIAL_ITEM_PEDIDO\n"
    "  JOIN ZARLO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO\n"
    "  LEFT JOIN ZARLO_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = CP.ID_QUALIDADE_CARCACA\n"
    "  LEFT JOIN ZARLO_PEC.CLASSIFICACAO_PESAGEM C ON C.ID_CLASSIFICACAO_PESAGEM = CP.ID_CLASSIFICACAO_PESAGEM\n"
    " WHERE P.SEQUENCIAL_ROMANEIO = ANY (:ROMANEIOS::bigint[])\n"
    " ORDER BY CP.SEQUENCIAL_ITEM_PEDIDO, CP.ID_CRITERIO_EXPEDICAO");

// STRING_AGG yields a single row such as "code - name, code - name" ordered by code. It is null
// when no family matches key 8.
const QString kTextoFamilias = QStringLiteral(
    "/*PRG 4400*/\n"
    "SELECT STRING_AGG(F.CODIGO_FAMILIA || ' - ' || F.NOME, ', ' ORDER BY F.CODIGO_FAMILIA) AS FAMILIAS\n"
    "  FROM ZARLO_MAT.FAMILIA F\n"
    " WHERE F.CODIGO_FAMILIA IN (SELECT CI.NUMERO FROM ZARLO.CLAUSULA_IN CI WHERE CI.CHAVE = 8)");

// Gives the same single-row list for the groups under key 9, ordered by group code, and is null
// when none match.
const QString kTextoGrupos =
    QStringLiteral("/*PRG 4400*/\n"
                   "SELECT STRING_AGG(G.CODIGO_GRUPO || ' - ' || G.DESCRICAO, ', ' ORDER BY G.CODIGO_GRUPO) AS GRUPOS\n"
                   "  FROM ZARLO_MAT.GRUPO G\n"
                   " WHERE G.CODIGO_GRUPO IN (SELECT CI.NUMERO FROM ZARLO.CLAUSULA_IN CI WHERE CI.CHAVE = 9)");

// Lists only families that have at least one material of type 'P'. The quoted aliases keep their
// case and accents as column captions, and with no ORDER BY the row order is left to the database.
const QString kPesquisaFamilias =
    QStringLiteral("SELECT F.CODIGO_FAMILIA AS \"Código\", F.NOME AS \"Nome\"\n"
                   "  FROM ZARLO_MAT.FAMILIA F\n"
                   " WHERE EXISTS (SELECT 1 FROM ZARLO_MAT.MATERIAL M\n"
                   "                WHERE M.CODIGO_FAMILIA = F.CODIGO_FAMILIA AND M.TIPO_MATERIAL = 'P')");

// Groups are limited to the families under key 8, so the groups offered follow the families
// already chosen, ordered by family and then by group.
const QString kPesquisaGrupos =
    QStringLiteral("SELECT G.CODIGO_GRUPO AS \"Grupo\", G.DESCRICAO AS \"Descrição Grupo\",\n"
                   "       G.CODIGO_FAMILIA AS \"Família\", F.NOME AS \"Descrição Família\"\n"
                   "  FROM ZARLO_MAT.GRUPO G\n"
                   "  JOIN ZARLO_MAT.FAMILIA F ON F.CODIGO_FAMILIA = G.CODIGO_FAMILIA\n"
                   " WHERE G.CODIGO_FAMILIA IN (SELECT CI.NUMERO FROM ZARLO.CLAUSULA_IN CI WHERE CI.CHAVE = 8)\n"
                   " ORDER BY G.CODIGO_FAMILIA, G.CODIGO_GRUPO");

} // namespace relatoriosql
