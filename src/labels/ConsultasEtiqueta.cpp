/*
 * Holds the SQL text of the shipping-label statements, built once as constants that callers run
 * through the session database with named parameter lists. The statements are PostgreSQL:
 * placeholders are cast in place (CAST(... AS ...) or ::type), so the server types each bound
 * value whatever type it arrives with. Lookups by product code order by SEQUENCIAL_PRODUTO and
 * take one row, so when a code repeats across products the lowest key wins. Missing related rows
 * are handled with LEFT JOINs and COALESCE, so most statements return nulls or zeros rather than
 * dropping the row.
 */
#include "ConsultasEtiqueta.h"

namespace consultas {

// The row depends only on the product found by SEQUENCIAL_PRODUTO: company, client and similar
// product are LEFT JOINs, so an unknown company or client leaves their columns null, and the CROSS
// JOIN LATERAL always yields exactly one barcode. descricao uses the similar product's text only
// when PRODUTO_SIMILAR is non-zero and that product exists; null or 0 keeps the product's own. The
// weight part of the barcode: PESO 12.345 gives round(12345) = '0012345', and CODIGO_FABRICA 7
// gives '007'. peso_bruto and peso_liquido are truncated, so 25.67 prints as 25.6. Any sexo other
// than 'F', null included, reads MACHO.
const QString kEtiquetaPadrao = QStringLiteral(
    "SELECT /*PRG #7843*/\n"
    "       TRIM(CAST(:NUMERO_CAIXA AS text)) AS numero_etiqueta,\n"
    "       TRIM(CAST(:NUMERO_CAIXA AS text)) AS etiqueta,\n"
    "       TRIM(CAST(:NUMERO_CAIXA AS text)) AS numero_caixa,\n"
    "       CAST(:DATA_PRODUCAO AS timestamp) AS data_producao,\n"
    "       CAST(:DATA_VALIDADE AS timestamp) AS data_validade,\n"
    "       CAST(:PESO AS numeric) AS peso,\n"
    "       CAST(:NUMERO_LOTE AS numeric) AS numero_lote,\n"
    "       CAST(:QUANTIDADE AS numeric) AS quantidade,\n"
    "       CAST(:TARA_EMBALAGEM AS numeric) + CAST(:TARA_CAIXA AS numeric) AS tara_total,\n"
    "       to_char(CAST(:CODIGO_PRODUTO AS numeric), 'FM000000') AS codigo_produto,\n"
    "       CASE WHEN COALESCE(CAST(:PRODUTO_SIMILAR AS integer), 0) = 0 THEN p.descricao\n"
    "            ELSE COALESCE(ps.descricao, p.descricao) END AS descricao,\n"
    "       b.codigo_barra,\n"
    "       length(b.codigo_barra) AS quantidade_digitos,\n"
    "       p.id_embalagem, p.registro_rotulo, p.descricao_ministerio, p.quantidade_embalagem,\n"
    "       p.descricao_etiqueta, p.sif, p.sequencial_produto,\n"
    "       CAST(:TARA_EMBALAGEM AS numeric) AS peso_embalagem,\n"
    "       CAST(:TARA_CAIXA AS numeric) AS tara_caixa,\n"
    "       trunc(CAST(:PESO_BRUTO AS numeric), 1) AS peso_bruto,\n"
    "       trunc(CAST(:PESO_LIQUIDO AS numeric), 1) AS peso_liquido,\n"
    "       CAST('.' AS text) AS quinzena,\n"
    "       CAST('.' AS text) AS segunda_via,\n"
    "       CASE WHEN p.sexo = 'F' THEN 'FEMEA' ELSE 'MACHO' END AS campo_sexo,\n"
    "       CAST(:CLIENTE AS integer) AS cliente,\n"
    "       cl.nome_fantazia AS campo_marca,\n"
    "       em.razao_social AS razao_social_empresa,\n"
    "       TRIM(COALESCE(em.endereco, '') || ' ' || COALESCE(em.numero, '')) AS endereco_empresa,\n"
    "       em.bairro AS bairro_empresa, em.cidade AS cidade_empresa, em.uf AS uf_empresa,\n"
    "       em.cgc AS cnpj_empresa, em.inscricao_estadual AS inscricao_empresa,\n"
    "       em.fone AS fone_empresa, em.fax AS fax_empresa\n"
    "  FROM zarlo_ven.produto p\n"
    "  LEFT JOIN zarlo_ven.produto ps ON ps.sequencial_produto = CAST(:SEQUENCIAL_PRODUTO_SIMILAR AS bigint)\n"
    "  LEFT JOIN zarlo_fis.empresa em ON em.codigo_empresa = CAST(:CODIGO_EMPRESA AS integer)\n"
    "  LEFT JOIN zarlo_fin.cliente cl ON cl.codigo_cliente = CAST(:CLIENTE AS integer)\n"
    " CROSS JOIN LATERAL (\n"
    "       SELECT TRIM(substr(TRIM(CAST(:NUMERO_CAIXA AS text)), 1, 8))\n"
    "           || to_char(CAST(:CODIGO_FABRICA AS integer), 'FM000')\n"
    "           || TRIM(COALESCE(p.codigo_barra, ''))\n"
    "           || to_char(round(CAST(:PESO AS numeric) * 1000), 'FM0000000')\n"
    "           || '3'\n"
    "           || to_char(CAST(:DATA_PRODUCAO AS timestamp), 'YYMMDD')\n"
    "           || '00' AS codigo_barra) b\n"
    " WHERE p.sequencial_produto = CAST(:SEQUENCIAL_PRODUTO AS bigint)");

// The inner JOIN to the material means a product without a material returns no row at all. A
// material whose layout id points at no LAYOUT_EXP row still returns ID_LAYOUT_EXP, with
// LAYOUT_ATIVO and NOVO_LAYOUT null.
const QString kLayoutProduto =
    QStringLiteral("SELECT /*PRG #7843*/ M.ID_LAYOUT_EXP, L.ATIVO AS LAYOUT_ATIVO, L.NOVO_LAYOUT"
                   "  FROM ZARLO_VEN.PRODUTO P"
                   "  JOIN ZARLO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL"
                   "  LEFT JOIN ZARLO_VEN.LAYOUT_EXP L ON L.ID_LAYOUT_EXP = M.ID_LAYOUT_EXP"
                   " WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO::text"
                   " ORDER BY P.SEQUENCIAL_PRODUTO"
                   " LIMIT 1");

// Returns no row both when the layout does not exist and when ATIVO is anything but 1, so callers
// cannot tell the two apart.
const QString kLayoutAtivo = QStringLiteral("SELECT /*PRG #7843*/ ID_LAYOUT_EXP, DESCRICAO, PREFIXO, EXTENSAO, TIPO"
                                            "  FROM ZARLO_VEN.LAYOUT_EXP"
                                            " WHERE ID_LAYOUT_EXP = :ID_LAYOUT::integer"
                                            "   AND ATIVO = 1");

// COALESCE turns a layout without a language into 0; a layout id that does not exist returns no
// row instead.
const QString kIdiomaLayout = QStringLiteral("Select /*PRG#7794*/ COALESCE(le.id_idioma, 0) id_idioma "
                                             " from zarlo_ven.layout_exp le "
                                             " Where le.id_layout_exp = :id_layout_exp::integer ");

// An existence check: the item counts as open while original minus cut quantity, nulls read as 0,
// is above zero. Original 10 and cut 10 gives 0, so the item is closed. A null ROMANEIO_COMPOSICAO
// counts as not a composition.
const QString kItemLeituraAberto =
    QStringLiteral("SELECT /*PRG #7843*/ 1"
                   "  FROM ZARLO_VEN.ITEM_PEDIDO I"
                   "  JOIN ZARLO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
                   " WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO::bigint"
                   "   AND I.MODO_EMBARQUE = 'L'"
                   "   AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO::text"
                   "   AND COALESCE(I.QUANTIDADE_ORIGINAL, 0) - COALESCE(I.QUANTIDADE_CORTE, 0) > 0"
                   "   AND COALESCE(P.ROMANEIO_COMPOSICAO, 0) <> 1"
                   " LIMIT 1");

// Null shelf-life days and a null PERMITE_TENDAL both come back as 0.
const QString kProduto =
    QStringLiteral("SELECT /*PRG #7843*/ P.SEQUENCIAL_PRODUTO, COALESCE(P.DIAS_VALIDADE, 0) AS DIAS_VALIDADE,"
                   "       COALESCE(P.PERMITE_TENDAL, 0) AS PERMITE_TENDAL"
                   "  FROM ZARLO_VEN.PRODUTO P"
                   " WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO::text"
                   " ORDER BY P.SEQUENCIAL_PRODUTO"
                   " LIMIT 1");

// Each tare comes back as 0 when null; an unknown ID_LOTE_ENTRADA returns no row.
const QString kTarasLote = QStringLiteral(
    "SELECT /*PRG #7843*/ COALESCE(L.TARA_EMBALAGEM, 0) AS TARA_EMBALAGEM, COALESCE(L.TARA_CAIXA, 0) AS TARA_CAIXA,"
    "       COALESCE(L.TARA_TOTAL, 0) AS TARA_TOTAL"
    "  FROM ZARLO_PCP.LOTE_ENTRADA L"
    " WHERE L.ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA::bigint");

// The tares come from the newest production row with the same box number and product; when none
// exists, they are derived from the product. For example, individual packaging 0.05 with
// QUANTIDADE 4 plus collective 0.3 gives TARA_EMBALAGEM 0.5, and TARA_CAIXA falls back to the
// packaging's weight, then 0. DATA_VALIDADE adds the shelf-life days to the production date. The
// newest label is the highest ID_ITEM_PEDIDO_LOTE created under ZARLO.USUARIO().
const QString kUltimaEtiqueta = QStringLiteral(
    "SELECT /*PRG #7843*/ IPL.NUMERO_CAIXA, IPL.PESO, IPL.QUANTIDADE, IPL.DATA_PRODUCAO, IPL.SEQUENCIAL_PRODUTO,\n"
    "       COALESCE(LE.TARA_TOTAL, ZARLO_VEN.PESO_BRUTO_PRODUTO(P.SEQUENCIAL_PRODUTO, 0, IPL.QUANTIDADE))\n"
    "           AS TARA_TOTAL,\n"
    "       COALESCE(LE.TARA_EMBALAGEM,\n"
    "                COALESCE(P.EMBALAGEM_INDIVIDUAL, 0) * COALESCE(IPL.QUANTIDADE, 1)\n"
    "                + COALESCE(P.EMBALAGEM_COLETIVA, 0)) AS TARA_EMBALAGEM,\n"
    "       COALESCE(LE.TARA_CAIXA, E.PESO, 0) AS TARA_CAIXA,\n"
    "       P.CODIGO_PRODUTO, P.DESCRICAO, COALESCE(P.EMITIR_ETIQUETA, 1) AS EMITIR_ETIQUETA,\n"
    "       COALESCE(P.DIAS_VALIDADE, 0) AS DIAS_VALIDADE,\n"
    "       IPL.DATA_PRODUCAO + COALESCE(P.DIAS_VALIDADE, 0) AS DATA_VALIDADE\n"
    "  FROM ZARLO_VEN.ITEM_PEDIDO_LOTE IPL\n"
    "  JOIN ZARLO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO\n"
    "  JOIN ZARLO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO\n"
    "  JOIN ZARLO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = IPL.SEQUENCIAL_PRODUTO\n"
    "  LEFT JOIN ZARLO_VEN.EMBALAGEM E ON E.ID_EMBALAGEM = P.ID_EMBALAGEM\n"
    "  LEFT JOIN LATERAL (SELECT L.TARA_TOTAL, L.TARA_EMBALAGEM, L.TARA_CAIXA\n"
    "                       FROM ZARLO_PCP.LOTE_ENTRADA L\n"
    "                      WHERE L.NUMERO_CAIXA = IPL.NUMERO_CAIXA\n"
    "                        AND L.SEQUENCIAL_PRODUTO = IPL.SEQUENCIAL_PRODUTO\n"
    "                      ORDER BY L.ID_LOTE_ENTRADA DESC\n"
    "                      LIMIT 1) LE ON TRUE\n"
    " WHERE IPL.USUARIO_CRIACAO = ZARLO.USUARIO()\n"
    "   AND PE.CODIGO_EMPRESA = :CODIGO_EMPRESA::integer\n"
    " ORDER BY IPL.ID_ITEM_PEDIDO_LOTE DESC\n"
    " LIMIT 1");

// The LEFT JOIN keeps the parameters row when the configured layout does not exist, with
// LAYOUT_GANCHEIRA_ATIVO null; a company without parameters returns no row.
const QString kLayoutGancheira =
    QStringLiteral("SELECT /*PRG #7843*/ P.LAYOUT_GANCHEIRA, L.ATIVO AS LAYOUT_GANCHEIRA_ATIVO"
                   "  FROM ZARLO_PCP.PARAMETROS P"
                   "  LEFT JOIN ZARLO_VEN.LAYOUT_EXP L ON L.ID_LAYOUT_EXP = P.LAYOUT_GANCHEIRA"
                   " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA::integer");

// Read as a scalar: a missing layout or a null SQL column gives a null value.
const QString kSqlLayout = QStringLiteral(
    "SELECT /*PRG #7843*/ L.SQL FROM ZARLO_VEN.LAYOUT_EXP L WHERE L.ID_LAYOUT_EXP = :ID_LAYOUT_EXP::integer");

} // namespace consultas
