#include "RegraPeps.h"

#include "Database.h"
#include "Errors.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The campaign check over the row `%1` (empresa, produto, id_lote,
// item_campanha): the campaign that holds the box, if any.
const QString kReservaCampanha = QStringLiteral(
    "zarlo_ven.pkg_campanha_fifo__campanha_reserva(%1.empresa, %1.produto, %1.id_lote, %1.item_campanha)");

// Which steps apply to the box, in one row:
//   passo            'N' nothing to check (warehouse held for third parties,
//                    or a release of the product for the order), 'C' only
//                    the campaign check, 'P' rotation and campaign check
//   habilita_peps, dias_alerta_peps, dias_bloqueio_peps
//                    the product line's rotation (tolerances falling back to
//                    the sales parameters, then 0)
//   item_campanha    the item's campaign (as stored: null and 0 differ)
//   data_criterio    start of the item's shipping criterion (1899-01-01)
//   caixas_campanha  step 'P': the campaign boxes now in the IN-list (key 97)
//   reserva          step 'C': the campaign that holds the box, if any
// The item is the one the box was resolved to, else the order's first item
// of the product. The line is the one of :PRODUTO_LINHA (the label's
// product, or a composition item's composite). Binds :CODIGO_EMPRESA,
// :SEQUENCIAL_PRODUTO, :PRODUTO_LINHA, :SEQUENCIAL_PEDIDO,
// :SEQUENCIAL_ITEM_PEDIDO, :ID_LOTE_ENTRADA, :CODIGO_ALMOXARIFADO and
// :BALANCA (1 in scale mode).
const QString kRegra =
    QStringLiteral(
        "/*PRG #7843*/\n"
        "WITH prm AS (\n"
        "  SELECT :CODIGO_EMPRESA::integer AS empresa, :SEQUENCIAL_PRODUTO::bigint AS produto,\n"
        "         :PRODUTO_LINHA::bigint AS produto_linha,\n"
        "         :SEQUENCIAL_PEDIDO::bigint AS pedido, :SEQUENCIAL_ITEM_PEDIDO::bigint AS item,\n"
        "         :ID_LOTE_ENTRADA::bigint AS id_lote, :CODIGO_ALMOXARIFADO::integer AS almoxarifado,\n"
        "         :BALANCA::integer AS balanca, LOCALTIMESTAMP(0)::date AS hoje),\n"
        "regra AS (\n"
        "  SELECT prm.empresa, prm.produto, prm.id_lote, prm.hoje,\n"
        "         CASE WHEN COALESCE(a.terceiros, 0) = 1 THEN 'N'\n"
        "              WHEN COALESCE(lin.habilita_peps, 0) NOT IN (1, 2) OR prm.balanca = 1\n"
        "                   OR COALESCE(cli.isenta_peps, 0) <> 0 THEN 'C'\n"
        "              WHEN EXISTS (SELECT 1 FROM zarlo_ven.liberacao_peps lp\n"
        "                            WHERE lp.sequencial_pedido = prm.pedido\n"
        "                              AND lp.sequencial_produto = prm.produto) THEN 'N'\n"
        "              ELSE 'P' END AS passo,\n"
        "         COALESCE(lin.habilita_peps, 0) AS habilita_peps,\n"
        "         COALESCE(lin.dias_alerta_peps, pv.dias_alerta_peps, 0) AS dias_alerta_peps,\n"
        "         COALESCE(lin.dias_bloqueio_peps, pv.dias_bloqueio_peps, 0) AS dias_bloqueio_peps,\n"
        "         it.id_campanha_fifo AS item_campanha,\n"
        "         COALESCE((SELECT ce.data_inicial FROM zarlo_ven.criterio_expedicao ce\n"
        "                    WHERE ce.sequencial_item_pedido = it.sequencial_item_pedido\n"
        "                    ORDER BY ce.id_criterio_expedicao LIMIT 1), DATE '1899-01-01') AS data_criterio\n"
        "    FROM prm\n"
        "    LEFT JOIN zarlo_mat.almoxarifado a ON a.codigo_almoxarifado = prm.almoxarifado\n"
        "    LEFT JOIN zarlo_ven.produto p ON p.sequencial_produto = prm.produto_linha\n"
        "    LEFT JOIN zarlo_ven.linha lin ON lin.sequencial_linha = p.sequencial_linha\n"
        "    LEFT JOIN LATERAL (SELECT v.dias_alerta_peps, v.dias_bloqueio_peps FROM zarlo_ven.parametros v\n"
        "                        WHERE v.codigo_empresa = prm.empresa LIMIT 1) pv ON TRUE\n"
        "    LEFT JOIN zarlo_ven.pedido pe ON pe.sequencial_pedido = prm.pedido\n"
        "    LEFT JOIN zarlo_fin.cliente cli ON cli.codigo_cliente = pe.codigo_cliente\n"
        "    LEFT JOIN zarlo_ven.item_pedido it\n"
        "           ON it.sequencial_item_pedido =\n"
        "              COALESCE(prm.item, (SELECT min(i2.sequencial_item_pedido) FROM zarlo_ven.item_pedido i2\n"
        "                                   WHERE i2.sequencial_pedido = prm.pedido\n"
        "                                     AND i2.sequencial_produto = prm.produto)))\n"
        "SELECT r.passo, r.habilita_peps, r.dias_alerta_peps, r.dias_bloqueio_peps, r.item_campanha, r.data_criterio,\n"
        "       CASE WHEN r.passo = 'P'\n"
        "            THEN zarlo_pcp.pkg_lote_entrada__etiquetas_campanha_fifo(r.empresa, r.produto,\n"
        "                                                                    COALESCE(r.item_campanha, 0))\n"
        "       END AS caixas_campanha,\n"
        "       CASE WHEN r.passo = 'C' AND COALESCE(r.item_campanha, 0) = 0 THEN\n") +
    kReservaCampanha.arg(QStringLiteral("r")) +
    QStringLiteral("\n       END AS reserva\n"
                   "  FROM regra r");

// The oldest date (Q_MenorDataValidade / Q_MenorDataProducao) and, unless
// the box is refused for it, the campaign check:
//   menor_data   the smallest validity date (habilita 2) or printed
//                production date from the criterion date on (habilita 1)
//                among the boxes rotation compares the box with (the
//                routine says which)
//   reserva      the campaign that holds the box, if any
// Binds :CODIGO_EMPRESA, :SEQUENCIAL_PRODUTO, :ID_LOTE_ENTRADA,
// :HABILITA_PEPS, :ITEM_CAMPANHA, :DATA_CRITERIO, :INCLUIR_DEVOLUCAO,
// :DATA_CAIXA (the box's date of the same kind) and :DIAS_BLOQUEIO.
const QString kMenorData =
    QStringLiteral("/*PRG #7843*/\n"
                   "WITH prm AS (\n"
                   "  SELECT :CODIGO_EMPRESA::integer AS empresa, :SEQUENCIAL_PRODUTO::bigint AS produto,\n"
                   "         :ID_LOTE_ENTRADA::bigint AS id_lote, :HABILITA_PEPS::integer AS habilita,\n"
                   "         :ITEM_CAMPANHA::bigint AS item_campanha, :DATA_CRITERIO::date AS data_criterio,\n"
                   "         :INCLUIR_DEVOLUCAO::integer AS incluir_devolucao, :DATA_CAIXA::date AS data_caixa,\n"
                   "         :DIAS_BLOQUEIO::integer AS dias_bloqueio, LOCALTIMESTAMP(0)::date AS hoje),\n"
                   "menor AS MATERIALIZED (\n"
                   "  SELECT prm.*,\n"
                   "         zarlo_pcp.pkg_lote_entrada__menor_data_peps(prm.empresa, prm.produto, prm.habilita,\n"
                   "                                                     prm.data_criterio,\n"
                   "                                                     COALESCE(prm.item_campanha, 0) > 0,\n"
                   "                                                     prm.incluir_devolucao) AS menor_data\n"
                   "    FROM prm)\n"
                   "SELECT m.menor_data,\n"
                   "       CASE WHEN COALESCE(m.item_campanha, 0) = 0\n"
                   "             AND NOT COALESCE(m.data_caixa > m.menor_data\n"
                   "                              AND m.data_caixa - m.menor_data >= m.dias_bloqueio, false) THEN\n") +
    kReservaCampanha.arg(QStringLiteral("m")) +
    QStringLiteral("\n       END AS reserva\n"
                   "  FROM menor m");

QVariant nullable(const QVariant& v)
{
    return v.isNull() ? QVariant() : v;
}

QVariant dateOrNull(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

} // namespace

QString RegraPeps::mensagemValidade()
{
    return QStringLiteral(
        "Etiqueta lida não atende o critério de PEPS.\r Existem etiquetas produzidas com data de Validade "
        "mais antiga disponível no estoque.");
}

QString RegraPeps::mensagemProducao()
{
    return QStringLiteral(
        "Etiqueta lida não atende o critério de PEPS.\r Existem etiquetas produzidas com data de Produção "
        "mais antiga disponível no estoque.");
}

QString RegraPeps::alerta()
{
    return QStringLiteral("\r\nAlerta!");
}

Refusal RegraPeps::reservaCampanha(const QString& campanha)
{
    return {QStringLiteral("Esta etiqueta não pode ser expedida neste pedido!\r A mesma encontra-se reservada para "
                           "venda da campanha: \r") +
                campanha + QStringLiteral("\r"),
            16, true, std::nullopt};
}

std::optional<Refusal> RegraPeps::verifica(const BoxReadingState& state)
{
    Database& db = m_db;
    const ReadingContext& ctx = state.contexto();
    const ReadingRow& caixa = state.dados;
    const bool balanca = ctx.balanca();
    const int empresa = ctx.estacao.codigoEmpresa;

    // The box's warehouse; a box without one weighed at the scale goes to
    // the selected production line's.
    QVariant almoxarifado;
    if (caixa.toInt("codigo_almoxarifado") > 0)
        almoxarifado = caixa["codigo_almoxarifado"];
    else if (balanca)
        almoxarifado = nullable(ctx.pesagem.almoxarifadoProducao);
    const QVariant pedido = ctx.pedido.exists() ? QVariant(ctx.pedido.sequencialPedido) : QVariant();
    const QVariant item = state.item.found() ? QVariant(state.item.sequencialItemPedido()) : QVariant();
    const QVariant idLote = nullable(caixa["id_lote_entrada"]);
    // The line whose rotation applies: the product the item is measured by
    // (a composition item's composite), else the label's.
    const qint64 produtoLinha = state.produtoItem.isNull("p_sequencial_produto")
                                    ? state.produto.sequencialProduto
                                    : state.produtoItem.toLongLong("p_sequencial_produto");

    ReadingRow regra;
    {
        const auto found = db.execPrepared(kRegra, {{"CODIGO_EMPRESA", empresa},
                                                    {"SEQUENCIAL_PRODUTO", state.produto.sequencialProduto},
                                                    {"PRODUTO_LINHA", produtoLinha},
                                                    {"SEQUENCIAL_PEDIDO", pedido},
                                                    {"SEQUENCIAL_ITEM_PEDIDO", item},
                                                    {"ID_LOTE_ENTRADA", idLote},
                                                    {"CODIGO_ALMOXARIFADO", almoxarifado},
                                                    {"BALANCA", balanca ? 1 : 0}});
        QSqlQuery& q = *found;
        if (!q.next())
            throw AppError(QStringLiteral("Regra de PEPS sem retorno do banco de dados."));
        regra = ReadingRow(q.record());
    }

    const QString passo = regra.toString("passo");
    if (passo == QLatin1String("N"))
        return std::nullopt;
    if (passo == QLatin1String("C")) {
        if (!regra.isNull("reserva"))
            return reservaCampanha(regra.toString("reserva"));
        return std::nullopt;
    }

    const int habilita = regra.toInt("habilita_peps");
    const int diasAlerta = regra.toInt("dias_alerta_peps");
    const int diasBloqueio = regra.toInt("dias_bloqueio_peps");
    const QDate dataCaixa = habilita == 2 ? state.dataValidade : state.dataProducao;

    ReadingRow menor;
    {
        const auto found = db.execPrepared(kMenorData, {{"CODIGO_EMPRESA", empresa},
                                                        {"SEQUENCIAL_PRODUTO", state.produto.sequencialProduto},
                                                        {"ID_LOTE_ENTRADA", idLote},
                                                        {"HABILITA_PEPS", habilita},
                                                        {"ITEM_CAMPANHA", nullable(regra["item_campanha"])},
                                                        {"DATA_CRITERIO", regra["data_criterio"]},
                                                        {"INCLUIR_DEVOLUCAO", ctx.estacao.incluirDevolucaoPeps},
                                                        {"DATA_CAIXA", dateOrNull(dataCaixa)},
                                                        {"DIAS_BLOQUEIO", diasBloqueio}});
        QSqlQuery& q = *found;
        if (!q.next())
            throw AppError(QStringLiteral("Regra de PEPS sem retorno do banco de dados."));
        menor = ReadingRow(q.record());
    }

    const QDate menorData = menor.toDate("menor_data");
    if (menorData.isValid() && dataCaixa.isValid() && dataCaixa > menorData) {
        const qint64 dias = menorData.daysTo(dataCaixa);
        const QString texto = habilita == 2 ? mensagemValidade() : mensagemProducao();
        // What the label details window lists when the operator asks.
        LabelDetailsRequest detalhes;
        detalhes.codigoProduto = state.produto.codigoProduto;
        detalhes.dataBase = dataCaixa;
        detalhes.sequencialPedido = ctx.pedido.sequencialPedido;
        detalhes.habilitaPeps = habilita;
        detalhes.codigoEmpresa = empresa;
        detalhes.incluirDevolucaoPeps = ctx.estacao.incluirDevolucaoPeps;
        if (dias >= diasBloqueio)
            return Refusal{texto, 16, true, detalhes};
        if (dias >= diasAlerta)
            state.avisa(Refusal{habilita == 2 ? texto : texto + alerta(), 16, true, detalhes});
    }
    // A warning does not free a box that a campaign holds.
    if (!menor.isNull("reserva"))
        return reservaCampanha(menor.toString("reserva"));
    return std::nullopt;
}
