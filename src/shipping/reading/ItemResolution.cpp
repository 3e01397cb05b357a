// The order item a box goes to (check 22), and the order's rules that
// follow it: palletisation (24), a product the order does not have and its
// exchange for a substitute, the contract and sales order (27), the item's
// own limits (28), production of today and of the future (30, 31), and the
// box's weight band (32). The rules that plug in (23, 25, 29, 32) are
// called from the reading's run.

#include "BoxReading.h"

#include "BoxReadingQueries.h"
#include "Database.h"
#include "DateFormat.h"
#include "ManifestList.h"
#include "PictureFormat.h"
#include "Session.h"
#include "ShippingDetail.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <limits>

namespace {

const QString kLinhaPallet = QStringLiteral("\r\nA linha desse produto obriga a montagem de pallet!");

bool isSimilar(const ReadingRow& r)
{
    return !r.isNull("sequencial_item_pedido") && r.toInt("composicao") == 0 && r.toInt("capote") == 0 &&
           r.toDouble("restante") > 0;
}

bool isPlain(const ReadingRow& r)
{
    return !r.isNull("sequencial_item_pedido") && r.toInt("do_produto") == 1 && r.toInt("composicao") == 0;
}

} // namespace

void BoxReading::defineMessageContext(const ReadingRow& item, const QString& format)
{
    m_detail.mensagens.DefineContextoMensagem(m_state.codigo, format, item.toDouble("quantidade_maxima"),
                                              item.toDouble("quantidade_minima"), item.toDouble("pesado"),
                                              item.toDouble("quantidade_pedido"));
}

void BoxReading::resolveItem()
{
    ShippingDetail& d = m_detail;
    const Dataset& itens = d.Q_Itens;
    const QVariant itemAtual =
        itens.isOpen() && itens.currentRow() >= 0 ? itens.value(QStringLiteral("sequencial_item_pedido")) : QVariant();
    const bool composicao = d.controls.visible(QStringLiteral("GB_Composicao")) || d.vComposicaoCapote;
    SqlParams params{{"SEQUENCIAL_PRODUTO", m_state.produto.sequencialProduto},
                     {"SEQUENCIAL_PEDIDO", pedido("sequencial_pedido")},
                     {"CODIGO_EMPRESA", d.codigoEmpresa()},
                     {"LOCAL", d.localItens}};
    ResolvedItem& item = m_state.item;
    item = ResolvedItem{};

    if (composicao) {
        // 1: the part of the composition item under the cursor.
        params.append({QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), itemAtual});
        const auto found = session().db.execPrepared(readingsql::localizaComposicao(), params);
        QSqlQuery& q = *found;
        if (q.next()) {
            item.row = ReadingRow(q.record());
            m_state.produtoItem = item.row;
        }
        item.composicao = true;
    } else {
        const auto found = session().db.execPrepared(readingsql::localizaItens(), params);
        QSqlQuery& q = *found;
        QList<ReadingRow>& rows = m_candidatos;
        rows.clear();
        while (q.next())
            rows.append(ReadingRow(q.record()));
        if (!rows.isEmpty())
            m_state.produtoItem = rows.first();
        // 2: similar items with something left, the one under the cursor
        // first when it still has something left.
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
            const bool atualTemRestante =
                itens.isOpen() && itens.currentRow() >= 0 && itens.value(QStringLiteral("restante")).toDouble() > 0;
            item.row = atualTemRestante ? atual : similares.first();
            item.similar = true;
        } else {
            // 3: the order's items of the product.
            for (const ReadingRow& r : rows) {
                if (isPlain(r)) {
                    item.row = r;
                    break;
                }
            }
        }
    }
    // 4, 5
    item.temCriterio = item.row.toInt("tem_criterio") == 1;
    if (!item.row.isEmpty() && !item.row.isNull("sequencial_item_pedido"))
        defineMessageContext(item.row, QStringLiteral("0.00"));
}

void BoxReading::checkPalletisation()
{
    if (m_state.produtoItem.toInt("l_valida_palletizacao") != 1)
        return;
    const ReadingRow& c = m_state.contexto;
    const QString caixa = m_state.numeroCaixa;
    if (!m_state.temLote())
        refuse(QStringLiteral("Foi obtida a Etiqueta ") + caixa + QStringLiteral(" porém ela não está Palletizada!") +
                   kLinhaPallet,
               20, true);
    if (c.isNull("pallet_operacao"))
        refuse(QStringLiteral("A Etiqueta ") + caixa + QStringLiteral(" não está Palletizada!") + kLinhaPallet, 20,
               true);
    const int operacao = c.toInt("pallet_operacao");
    if (operacao == 2)
        refuse(QStringLiteral("A Etiqueta ") + caixa + QStringLiteral(" foi retirada do Pallet ") +
                   c.toString("pallet_log_pallet") + QStringLiteral(" e neste momento não está Palletizada!") +
                   kLinhaPallet,
               20, true);
    if (operacao == 3)
        refuse(QStringLiteral("A Etiqueta ") + caixa + QStringLiteral(" pertence ao Pallet ") +
                   c.toString("pallet_log_pallet") + QStringLiteral(" desmontado!") + kLinhaPallet,
               20, true);
}

void BoxReading::checkNotInOrderAndContract()
{
    ShippingDetail& d = m_detail;
    ResolvedItem& item = m_state.item;

    // A product the order does not have: the user may exchange it for one
    // the item under the cursor takes instead.
    if (!item.similar && item.row.isNull("sequencial_item_pedido")) {
        if (!d.mensagens.OpcaoTrocaProduto())
            endReading();
        if (d.LendoMultiplasEtiquetas || d.vLendoPalletTendal)
            endReading();
        const Dataset& itens = d.Q_Itens;
        if (!itens.isOpen() || itens.currentRow() < 0 || !m_screens.pesquisaSubstituto)
            endReading();
        const QVariant escolhido = m_screens.pesquisaSubstituto(
            session(), readingsql::kSubstitutos,
            {{"CODIGO_PRODUTO", itens.value(QStringLiteral("codigo_produto")).toString()}});
        if (escolhido.isNull())
            endReading();
        if (escolhido.toString() != m_state.produto.codigoProduto) {
            d.mensagens.MensagemProdutoDiferente();
            endReading();
        }
        // The label goes to the item under the cursor, as an exchange.
        const QVariant atual = itens.value(QStringLiteral("sequencial_item_pedido"));
        for (const ReadingRow& r : m_candidatos) {
            if (r["sequencial_item_pedido"] == atual) {
                item.row = r;
                break;
            }
        }
        if (item.row.isNull("sequencial_item_pedido"))
            endReading();
        item.temCriterio = item.row.toInt("tem_criterio") == 1;
        m_state.trocaProduto = true;
        defineMessageContext(item.row, QStringLiteral("0.00"));
    }

    // The contract and the sales order the box was produced for.
    const ReadingRow& r = item.row;
    if (r.toInt("desativar_contrato") != 0)
        return;
    if (d.contrato_exportacao == QLatin1String("C"))
        refuse(QStringLiteral("Sistema de validação de Ordem de Venda está com problemas de parametrização!\r\n"
                              "Parâmetro \"Contrato Exportação\" deve ser igual a \"O\""),
               20, true);
    const QVariant ovItem = r["id_ordem_venda"];
    const QVariant ovCaixa = m_state.contexto["id_ordem_venda"];
    if (ovItem.isNull()) {
        if (!ovCaixa.isNull())
            refuse(QStringLiteral("Etiqueta não pode ser expedida pois pertence a Ordem de Venda ") +
                       ovCaixa.toString(),
                   20, true);
        return;
    }
    if (ovCaixa.isNull() || ovCaixa.toLongLong() != ovItem.toLongLong()) {
        const QString produzida = ovCaixa.isNull()
                                      ? QStringLiteral("Etiqueta lida foi produzida SEM CONTRATO")
                                      : QStringLiteral("Etiqueta lida foi produzida para a O.V. ") + ovCaixa.toString();
        refuse(QStringLiteral("Etiqueta não pertence a Ordem Venda ") + ovItem.toString() + QStringLiteral(" - ") +
                   r.toString("descricao_destino") + QStringLiteral("\r\n\r\n") + produzida.left(60),
               20, true);
    }
}

void BoxReading::checkItemRules28To31(bool& criterios)
{
    const ReadingRow& r = m_state.item.row;
    // 28
    if (!r.isNull("id_tabela_pcp"))
        refuse(QStringLiteral("Critério de expedição usado no item é obsoleto! (Ordem de Produção)"), 26, true);
    const double minimo = r.toDouble("peso_minimo_expedicao");
    if (minimo > m_state.peso)
        refuse(QStringLiteral("Peso(") + picture::format(QStringLiteral("0.000"), m_state.peso) +
                   QStringLiteral(") inferior ao Peso Mínimo(") + picture::format(QStringLiteral("0.000"), minimo) +
                   QStringLiteral(") especificado no Pedido!"),
               25, true);
    const QDate dataItem = r.toDate("item_data_validade");
    if (dataItem.isValid() && dataItem > m_state.dataProducao)
        refuse(QStringLiteral("Data de Produção(") + datefmt::date(m_state.dataProducao) +
                   QStringLiteral(") da Etiqueta não permitida !\r\nFoi fixado no Pedido datas à partir de ") +
                   datefmt::date(dataItem),
               25, true);

    // 29
    criterios = m_state.item.temCriterio;
    if (const auto recusa = m_rules->criterios(m_state))
        refuse(*recusa);
    if (criterios)
        return;

    // 30, 31
    if (r.toInt("permite_carregar_producao_dia") == 0 && m_state.dataProducao == m_state.hoje &&
        !m_routes->ultimoProdutoManualTerceiro())
        refuse(QStringLiteral("Não carregar produtos produzidos hoje !"), 28);
    if (venda("validar_producao_expedicao").toInt() == 1 && m_state.dataProducao > m_state.hoje)
        refuse(QStringLiteral("Etiqueta com data de produção maior que a data do dia!"), 20);
}

void BoxReading::computeWeightBand()
{
    // A product without a nominal weight has no band: nothing to compare.
    const double nominal = m_state.produtoItem.toDouble("p_peso_bruto");
    const double pecas = m_state.quantidade > 0 ? m_state.quantidade : 1;
    if (!(nominal > 0)) {
        m_state.maximo = std::numeric_limits<double>::infinity();
        m_state.limite = std::numeric_limits<double>::infinity();
        m_state.minimo = 0;
        return;
    }
    m_state.maximo = (venda("peso_maximo_expedicao").toDouble() / 100 + 1) * nominal * pecas;
    m_state.minimo = venda("peso_minimo_expedicao").toDouble() / 100 * nominal * pecas;
    m_state.limite = (venda("peso_limite_expedicao").toDouble() / 100 + 1) * nominal * pecas;
}
