// A box read on a composition item: the part is mapped to the composite's
// composition, weighed against the composite's band and its limits, checked
// against what the item still needs of it, and the item closes once none of
// its parts is missing.

#include "BoxReading.h"

#include "BoxChecks.h"
#include "BoxReadingQueries.h"
#include "Database.h"
#include "DateFormat.h"
#include "ShippingMessages.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

constexpr double kEpsilon = 1e-9;

Refusal naoEComposicao()
{
    return {QStringLiteral("Este produto não é uma composição do produto selecionado !"), 18, false, std::nullopt};
}

Refusal quantidadeAtingida()
{
    return {QStringLiteral("A quantidade total desse produto já foi atingida !"), 20, false, std::nullopt};
}

} // namespace

ReadingOutcome BoxReading::aceitaComposicao()
{
    const ReadingContext& ctx = m_contexto;
    const ReadingRow& r = m_state.item.row;
    const bool arquivo = ctx.modo == ReadingMode::FileImport;
    const int empresa = ctx.estacao.codigoEmpresa;
    if (!m_state.item.found())
        return recusa(naoEComposicao());
    const qint64 item = m_state.item.sequencialItemPedido();

    // The composite and the part the label stands for.
    QSqlQuery qi = db().exec(readingsql::kLocalizaItem, {{"SEQUENCIAL_ITEM_PEDIDO", item}});
    if (!qi.next())
        return recusa(naoEComposicao());
    const ReadingRow composto(qi.record());
    const qint64 k = composto.toLongLong("k_sequencial_produto");
    qint64 parte = m_state.produto.sequencialProduto;
    QString parteCodigo = m_state.produto.codigoProduto;
    if (ctx.balanca() && !ctx.pesagem.lerEtiqueta && ctx.pesagem.carcaca.trimmed().isEmpty() &&
        ctx.estacao.versaoControleEstoque == 1 && !ctx.pesagem.capoteSemEtiqueta) {
        QSqlQuery q = db().exec(readingsql::kComposicaoParte,
                                {{"PRODUTO_COMPOSTO", k}, {"SEQUENCIAL_PRODUTO", parte}, {"CODIGO_EMPRESA", empresa}});
        if (q.next()) {
            parte = q.value(0).toLongLong();
            parteCodigo = q.value(1).toString();
        }
    }

    // The composite's band (a composite without a nominal weight has none:
    // it does not borrow the part's), the truck and the weight limits.
    const double nominal = composto.toDouble("k_peso_bruto");
    m_state.produtoItem = r;
    verifica::faixaDePeso(m_state);
    if (auto fim = capacidadeDoVeiculo())
        return *fim;
    if (auto recusado = regra(&ShippingRules::limitesPeso))
        return recusa(*recusado);

    const double w = m_state.peso;
    const bool acimaMaximo = w > m_state.maximo + kEpsilon;
    const bool completo = composto.toInt("expedido") == 1;
    if (acimaMaximo && completo && !arquivo)
        return recusa(quantidadeAtingida());

    // The part belongs to the composite and the item still needs it.
    QSqlQuery qp = db().exec(readingsql::kCompoParte, {{"SEQUENCIAL_ITEM_PEDIDO", item},
                                                       {"PRODUTO_COMPOSTO", k},
                                                       {"SEQUENCIAL_PRODUTO", parte},
                                                       {"CODIGO_EMPRESA", empresa}});
    qp.next();
    const ReadingRow compo(qp.record());
    if (!compo["valida_composicao"].toBool() && parte != k)
        return recusa({QStringLiteral("O produto ") + parteCodigo +
                           QStringLiteral(" não está cadastrado como composição do produto ") +
                           composto.toString("k_codigo_produto") + QStringLiteral(" em almoxarifados da empresa ") +
                           QString::number(empresa) + QStringLiteral(" !"),
                       19, true, std::nullopt});
    if (!compo["existe_compo"].toBool())
        return recusa(naoEComposicao());
    if (completo && !arquivo)
        return recusa(quantidadeAtingida());
    if (!arquivo && compo.toDouble("compo_expedido") >= compo.toDouble("compo_pedido") - kEpsilon)
        return recusa({QStringLiteral("A quantidade total desta composiçao de produto já foi atingida !"), 18, false,
                       std::nullopt});
    const QDate dataItem = composto.toDate("data_validade");
    if (dataItem.isValid() && dataItem > m_state.dataProducao)
        return recusa({QStringLiteral("Data produção deve ser igual ou maior que %1 !").arg(datefmt::date(dataItem)),
                       20, false, std::nullopt});

    const bool unidade = composto.toString("tipo_unidade_medida") == QLatin1String("U");
    const double q = m_state.produto.apuracaoQuantidade ? m_state.quantidade : 1;
    const QString numeroPedido = m_state.dados.toString("pedido_numero");
    Recording rec;
    if (m_state.trocaProduto)
        rec.logs.append(
            {itemlog::trocaProduto(composto.toString("k_codigo_produto"), m_state.produto.codigoProduto, numeroPedido),
             0,
             {}});

    // Above the composite's maximum: the label is taken only by choice.
    if (acimaMaximo) {
        switch (m_services.mensagens.OpcaoPesoForaFaixa()) {
        case RespostaPesoForaFaixa::NaoAceitaEncerra:
            return encerraSemEtiqueta(rec);
        case RespostaPesoForaFaixa::AceitaContinua:
            rec.encerra = composto.toDouble("quantidade_expedido") + (unidade ? q : w) >=
                          composto.toDouble("quantidade_pedido") - kEpsilon;
            rec.logs.append(
                {itemlog::pesoForaFaixa(composto.toString("k_codigo_produto"), numeroPedido, nominal, w), 0, {}});
            return grava(rec);
        case RespostaPesoForaFaixa::NaoAceitaContinua:
            break;
        }
        return encerra();
    }

    // The item closes when no part of the composite is missing any more (a
    // composite shipped as a manifest composition).
    if (composto.toInt("k_romaneio_composicao") == 1) {
        QSqlQuery qs =
            db().exec(readingsql::kPartesComposicao,
                      {{"SEQUENCIAL_ITEM_PEDIDO", item}, {"PRODUTO_COMPOSTO", k}, {"CODIGO_EMPRESA", empresa}});
        bool falta = false;
        bool algum = false;
        while (qs.next()) {
            algum = true;
            double expedido = qs.value(3).toDouble();
            if (qs.value(0).toString() == parteCodigo)
                expedido += unidade ? q : w;
            if (expedido < qs.value(2).toDouble() - kEpsilon)
                falta = true;
        }
        rec.encerra = algum && !falta;
    }
    return grava(rec);
}
