#include "PhysicalStock.h"

#include "Session.h"

namespace {

// The base date is a day: a box labelled at any time of it counts, and one
// that left at any time of it no longer does (the stock at the end of the
// day). Groups are kept apart by their keys, so that two chambers or
// addresses that share a description are not added together.
const QString kEstoqueFisicoSql = QStringLiteral(
    "/*PRG #7843*/\n"
    "SELECT COALESCE(C.DESCRICAO, 'NENHUMA') AS CAMARA,\n"
    "       COALESCE(E.DESCRICAO, 'NENHUM') AS ENDERECO,\n"
    "       V.DATA_PRODUCAO, V.CODIGO_SIF,\n"
    "       COUNT(V.ID_LOTE_ENTRADA) AS QTDE_CX,\n"
    "       SUM(V.PESO) AS QTDE_KG\n"
    "  FROM ZARLO.V_POSICAO_ETIQUETA V\n"
    "  JOIN ZARLO_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = V.CODIGO_ALMOXARIFADO\n"
    "  LEFT JOIN ZARLO_MAT.ENDERECO_ALMOXARIFADO E ON E.ID_ENDERECO_ALMOXARIFADO = V.ID_ENDERECO_ALMOXARIFADO\n"
    "  LEFT JOIN ZARLO_MAT.CAMARA C ON C.ID_CAMARA = E.ID_CAMARA\n"
    " WHERE V.CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO\n"
    "   AND V.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO\n"
    "   AND COALESCE(V.CANCELADO, 0) = 0\n"
    "   AND COALESCE(V.EXPEDIDO, 0) = 0\n"
    "   AND V.DATA_ETIQUETA < :DATA_BASE::date + 1\n"
    "   AND (V.DATA_MOVIMENTACAO_SAIDA IS NULL OR V.DATA_MOVIMENTACAO_SAIDA >= :DATA_BASE::date + 1)\n"
    " GROUP BY C.ID_CAMARA, C.DESCRICAO, E.ID_ENDERECO_ALMOXARIFADO, E.DESCRICAO, V.DATA_PRODUCAO, V.CODIGO_SIF\n"
    " ORDER BY 1, 2, 3, 4");

const QString kCabecalhoSql = QStringLiteral(
    "/*PRG #7843*/ "
    "SELECT (SELECT A.NOME FROM ZARLO_MAT.ALMOXARIFADO A WHERE A.CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO),"
    "       P.CODIGO_PRODUTO, SUBSTR(P.DESCRICAO, 1, 150) "
    "  FROM (SELECT 1) X "
    "  LEFT JOIN ZARLO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO");

} // namespace

PhysicalStock::PhysicalStock(Session& session, const QDate& dataBase, int codigoAlmoxarifado, qint64 sequencialProduto)
    : Q_EstoqueFisico(session.db), m_session(session), m_dataBase(dataBase), m_almoxarifado(codigoAlmoxarifado),
      m_produto(sequencialProduto)
{
    Q_EstoqueFisico.setSql(kEstoqueFisicoSql);
}

void PhysicalStock::open()
{
    const SqlParams keys{{QStringLiteral("CODIGO_ALMOXARIFADO"), m_almoxarifado},
                         {QStringLiteral("SEQUENCIAL_PRODUTO"), m_produto}};
    QSqlQuery header = m_session.db.exec(kCabecalhoSql, keys);
    if (header.next()) {
        m_nomeAlmoxarifado = header.value(0).toString();
        m_codigoProduto = header.value(1).toString();
        m_descricaoProduto = header.value(2).toString();
    }
    Q_EstoqueFisico.setParams(keys);
    Q_EstoqueFisico.setParam(QStringLiteral("DATA_BASE"), m_dataBase);
    Q_EstoqueFisico.open();
}
