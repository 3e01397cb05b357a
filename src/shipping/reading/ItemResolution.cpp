// The order item a box goes to: the part of the composition item under the
// cursor, a similar (substitutable) item with something left, or the order's
// item of the product; and the question of a product the order does not
// have, which may exchange it for a substitute the item takes.

#include "BoxReading.h"

#include "BoxReadingQueries.h"
#include "Database.h"
#include "ShippingMessages.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

bool isSimilar(const ReadingRow& r)
{
    return !r.isNull("sequencial_item_pedido") && r.toInt("composicao") == 0 && r.toInt("capote") == 0 &&
           r.toDouble("restante") > 0;
}

bool isPlain(const ReadingRow& r)
{
    return !r.isNull("sequencial_item_pedido") && r.toInt("do_produto") == 1 && r.toInt("composicao") == 0;
}

QVariant orNull(qint64 key)
{
    return key != 0 ? QVariant(key) : QVariant();
}

} // namespace

void BoxReading::defineContextoMensagem(const ReadingRow& item)
{
    m_services.mensagens.DefineContextoMensagem(m_state.codigo, QStringLiteral("0.00"),
                                                item.toDouble("quantidade_maxima"), item.toDouble("quantidade_minima"),
                                                item.toDouble("pesado"), item.toDouble("quantidade_pedido"));
}

void BoxReading::resolveItem()
{
    const ReadingContext& ctx = m_contexto;
    const QVariant itemAtual = orNull(ctx.item.sequencialItemPedido);
    SqlParams params{{"SEQUENCIAL_PRODUTO", m_state.produto.sequencialProduto},
                     {"SEQUENCIAL_PEDIDO", orNull(ctx.pedido.sequencialPedido)},
                     {"CODIGO_EMPRESA", ctx.estacao.codigoEmpresa},
                     {"LOCAL", ctx.item.localItens}};
    ResolvedItem& item = m_state.item;
    item = ResolvedItem{};

    if (ctx.item.composicao) {
        // The part of the composition item under the cursor; the rules
        // measure it by the composite.
        params.append({QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), itemAtual});
        const auto found = db().execPrepared(readingsql::localizaComposicao(), params);
        QSqlQuery& q = *found;
        if (q.next()) {
            item.row = ReadingRow(q.record());
            m_state.produtoItem = item.row;
        }
        item.composicao = true;
    } else {
        const auto found = db().execPrepared(readingsql::localizaItens(), params);
        QSqlQuery& q = *found;
        QList<ReadingRow>& rows = m_candidatos;
        rows.clear();
        while (q.next())
            rows.append(ReadingRow(q.record()));
        if (!rows.isEmpty())
            m_state.produtoItem = rows.first();
        // Similar items with something left, the one under the cursor first
        // when it still has something left.
        QList<ReadingRow> similares;
        for (const ReadingRow& r : rows) {
            if (isSimilar(r))
                similares.append(r);
        }
        if (!similares.isEmpty()) {
            ReadingRow atual = similares.first();
            if (similares.size() > 1) {
                for (const ReadingRow& r : similares) {
                    if (r["sequencial_item_pedido"] == itemAtual) {
                        atual = r;
                        break;
                    }
                }
            }
            const bool atualTemRestante = ctx.item.exists() && ctx.item.restante > 0;
            item.row = atualTemRestante ? atual : similares.first();
            item.similar = true;
        } else {
            // The order's items of the product.
            for (const ReadingRow& r : rows) {
                if (isPlain(r)) {
                    item.row = r;
                    break;
                }
            }
        }
    }
    item.temCriterio = item.row.toInt("tem_criterio") == 1;
    if (item.found())
        defineContextoMensagem(item.row);
}

std::optional<ReadingOutcome> BoxReading::trocaDeProduto()
{
    const ReadingContext& ctx = m_contexto;
    ResolvedItem& item = m_state.item;
    if (item.similar || item.found())
        return std::nullopt;

    // A product the order does not have: the user may exchange it for one
    // the item under the cursor takes instead.
    if (m_services.mensagens.OpcaoTrocaProduto() != RespostaTrocaProduto::Substitui)
        return encerra();
    if (ctx.modo == ReadingMode::MultiLabel || ctx.modo == ReadingMode::TendalPallet)
        return encerra();
    if (!ctx.item.exists() || !m_screens.pesquisaSubstituto)
        return encerra();
    const QVariant escolhido =
        m_screens.pesquisaSubstituto(session(), readingsql::kSubstitutos, {{"CODIGO_PRODUTO", ctx.item.codigoProduto}});
    if (escolhido.isNull())
        return encerra();
    if (escolhido.toString() != m_state.produto.codigoProduto) {
        m_services.mensagens.MensagemProdutoDiferente();
        return encerra();
    }
    // The label goes to the item under the cursor, as an exchange.
    for (const ReadingRow& r : m_candidatos) {
        if (r.toLongLong("sequencial_item_pedido") == ctx.item.sequencialItemPedido) {
            item.row = r;
            break;
        }
    }
    if (!item.found())
        return encerra();
    item.temCriterio = item.row.toInt("tem_criterio") == 1;
    m_state.trocaProduto = true;
    defineContextoMensagem(item.row);
    return std::nullopt;
}
