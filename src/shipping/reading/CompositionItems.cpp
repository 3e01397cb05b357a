// A box read on a composition item (check 26): the part is mapped to the
// composite's composition, checked against what the item still needs of it,
// weighed against the composite's band, and the item closes once none of
// its parts is missing.

#include "BoxReading.h"

#include "BoxReadingQueries.h"
#include "Database.h"
#include "DateFormat.h"
#include "ItemLogTexts.h"
#include "ManifestList.h"
#include "Session.h"
#include "ShippingDetail.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

constexpr double kEpsilon = 1e-9;

} // namespace

void BoxReading::composicaoChecks()
{
    ShippingDetail& d = m_detail;
    const ReadingRow& r = m_state.item.row;
    const bool arquivo = d.ArquivoImportacao;
    if (r.isNull("sequencial_item_pedido"))
        refuse(QStringLiteral("Este produto não é uma composição do produto selecionado !"), 18);
    const qint64 item = r.toLongLong("sequencial_item_pedido");

    // 1: the composite and the part the label stands for.
    QSqlQuery qi = session().db.exec(readingsql::kLocalizaItem, {{"SEQUENCIAL_ITEM_PEDIDO", item}});
    if (!qi.next())
        refuse(QStringLiteral("Este produto não é uma composição do produto selecionado !"), 18);
    const ReadingRow composto(qi.record());
    const qint64 k = composto.toLongLong("k_sequencial_produto");
    qint64 parte = m_state.produto.sequencialProduto;
    QString parteCodigo = m_state.produto.codigoProduto;
    if (scaleMode() && !d.controls.checked(QStringLiteral("CheckBox_LerEtiqueta")) &&
        d.controls.text(QStringLiteral("Edit_Carcaca")).trimmed().isEmpty() && d.list().versao_controle_estoque == 1 &&
        !m_routes->pesandoCapoteSemEtiqueta()) {
        QSqlQuery q = session().db.exec(
            readingsql::kComposicaoParte,
            {{"PRODUTO_COMPOSTO", k}, {"SEQUENCIAL_PRODUTO", parte}, {"CODIGO_EMPRESA", d.codigoEmpresa()}});
        if (q.next()) {
            parte = q.value(0).toLongLong();
            parteCodigo = q.value(1).toString();
        }
    }

    // 2: the composite's band, the vehicle and the weight rules.
    const double nominal = composto.toDouble("k_peso_bruto");
    m_state.produtoItem = r;
    const double pecas = m_state.quantidade > 0 ? m_state.quantidade : 1;
    if (nominal > 0) {
        m_state.maximo = (venda("peso_maximo_expedicao").toDouble() / 100 + 1) * nominal * pecas;
        m_state.minimo = venda("peso_minimo_expedicao").toDouble() / 100 * nominal * pecas;
        m_state.limite = (venda("peso_limite_expedicao").toDouble() / 100 + 1) * nominal * pecas;
    } else {
        computeWeightBand();
    }
    checkVehicleCapacity();
    if (const auto recusa = m_rules->limitesPeso(m_state))
        refuse(*recusa);

    const double w = m_state.peso;
    const bool acimaMaximo = w > m_state.maximo + kEpsilon;
    const bool completo = composto.toInt("expedido") == 1;
    // 3
    if (acimaMaximo && completo && !arquivo)
        refuse(QStringLiteral("A quantidade total desse produto já foi atingida !"), 20);

    // 4: the part belongs to the composite and the item still needs it.
    QSqlQuery qp = session().db.exec(readingsql::kCompoParte, {{"SEQUENCIAL_ITEM_PEDIDO", item},
                                                               {"PRODUTO_COMPOSTO", k},
                                                               {"SEQUENCIAL_PRODUTO", parte},
                                                               {"CODIGO_EMPRESA", d.codigoEmpresa()}});
    qp.next();
    const ReadingRow compo(qp.record());
    if (!compo["valida_composicao"].toBool() && parte != k)
        refuse(QStringLiteral("O produto ") + parteCodigo +
                   QStringLiteral(" não está cadastrado como composição do produto ") +
                   composto.toString("k_codigo_produto") + QStringLiteral(" em almoxarifados da empresa ") +
                   QString::number(d.codigoEmpresa()) + QStringLiteral(" !"),
               19, true);
    if (!compo["existe_compo"].toBool())
        refuse(QStringLiteral("Este produto não é uma composição do produto selecionado !"), 18);
    if (completo && !arquivo)
        refuse(QStringLiteral("A quantidade total desse produto já foi atingida !"), 20);
    if (!arquivo && compo.toDouble("compo_expedido") >= compo.toDouble("compo_pedido") - kEpsilon)
        refuse(QStringLiteral("A quantidade total desta composiçao de produto já foi atingida !"), 18);
    const QDate dataItem = composto.toDate("data_validade");
    if (dataItem.isValid() && dataItem > m_state.dataProducao)
        refuse(QStringLiteral("Data produção deve ser igual ou maior que %1 !").arg(datefmt::date(dataItem)), 20);

    const bool unidade = composto.toString("tipo_unidade_medida") == QLatin1String("U");
    const double q = m_state.produto.apuracaoQuantidade ? m_state.quantidade : 1;
    const QString numeroPedido = m_state.contexto.toString("pedido_numero");
    Recording rec;
    if (m_state.trocaProduto)
        rec.logs.append(logRow(
            itemlog::trocaProduto(composto.toString("k_codigo_produto"), m_state.produto.codigoProduto, numeroPedido)));

    // 5: above the composite's maximum.
    if (acimaMaximo) {
        switch (d.mensagens.OpcaoPesoForaFaixa()) {
        case 1:
            closeWithoutLabel();
            return;
        case 3:
            rec.encerra = composto.toDouble("quantidade_expedido") + (unidade ? q : w) >=
                          composto.toDouble("quantidade_pedido") - kEpsilon;
            rec.logs.append(
                logRow(itemlog::pesoForaFaixa(composto.toString("k_codigo_produto"), numeroPedido, nominal, w)));
            record(rec);
            return;
        default:
            endReading();
        }
    }

    // 6: the item closes when no part of the composite is missing any more
    // (a composite shipped as a manifest composition).
    if (composto.toInt("k_romaneio_composicao") == 1) {
        QSqlQuery qs = session().db.exec(
            readingsql::kPartesComposicao,
            {{"SEQUENCIAL_ITEM_PEDIDO", item}, {"PRODUTO_COMPOSTO", k}, {"CODIGO_EMPRESA", d.codigoEmpresa()}});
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
    record(rec);
}
