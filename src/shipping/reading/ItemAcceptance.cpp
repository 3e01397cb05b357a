// Whether a normal item takes the label and whether the item closes
// (check 33): the weight and quantity bands with their option dialogs, the
// release of a complete item by a supervisor and the vehicle's capacity.

#include "BoxReading.h"

#include "BoxReadingQueries.h"
#include "DateFormat.h"
#include "ItemLogTexts.h"
#include "ManifestList.h"
#include "Session.h"
#include "ShippingDetail.h"

namespace {

// Quantities come from numeric columns; a sum that should land on the
// ordered amount must not miss it by a rounding of the last bit.
constexpr double kEpsilon = 1e-9;

bool atLeast(double a, double b)
{
    return a >= b - kEpsilon;
}

} // namespace

QJsonObject BoxReading::logRow(const QString& text, int liberacao, const QString& usuario) const
{
    QJsonObject o;
    o.insert(QStringLiteral("descricao"), text);
    o.insert(QStringLiteral("liberacao"), liberacao);
    if (!usuario.isEmpty())
        o.insert(QStringLiteral("usuario"), usuario);
    return o;
}

void BoxReading::closeWithoutLabel()
{
    const ReadingRow& r = m_state.item.row;
    Recording rec;
    rec.aceita = false;
    rec.encerra = true;
    rec.logs.append(
        logRow(itemlog::encerramento(r.toString("item_codigo_produto"), m_state.contexto.toString("pedido_numero"))));
    record(rec);
}

void BoxReading::checkProductionDateAgainstItem()
{
    const QDate dataItem = m_state.item.row.toDate("item_data_validade");
    if (dataItem.isValid() && dataItem > m_state.dataProducao)
        refuse(QStringLiteral("Data produção deve ser igual ou maior que %1 !").arg(datefmt::date(dataItem)), 20);
}

void BoxReading::checkVehicleCapacity()
{
    ShippingDetail& d = m_detail;
    ManifestList& list = d.list();
    if (!list.utilizaValidacaoCapacidadeCarga)
        return;
    const Dataset& v = d.Q_DadosVeiculo;
    if (!v.isOpen() || v.rowCount() == 0) {
        if (!list.possuiPesagemCadastrada())
            refuse(QStringLiteral("ATENÇÃO! Pesagem Balanção não foi informado no Romaneio !\rPor favor verifique."),
                   28, true);
        return; // a weighing whose truck is not in the fleet: no capacity to compare
    }
    const auto valor = [&v](const char* f) { return v.value(0, v.fieldIndex(QString::fromLatin1(f))).toDouble(); };
    if (valor("tara_kg") == 0)
        refuse(QStringLiteral("ATENÇÃO! A Tara do Veículo está com valor igual a Zero!\rPor favor verifique."), 28,
               true);
    const double capacidade = valor("capacidade_carga");
    const double tolerancia = d.listParametro("percentual_tolerancia_carga").toDouble();
    if (valor("carregado_carga") + m_state.peso <= capacidade + capacidade * tolerancia / 100 + kEpsilon)
        return;
    if (list.possuiLiberacaoCargaMaxima())
        return;
    if (d.mensagens.OpcaoCargaMaxima() != 3)
        endReading();
    if (!m_screens.liberacaoCargaMaxima)
        refuse(QStringLiteral("Liberação de Carga Máxima indisponível nesta tela!\r"
                              "A carga do romaneio deve ser liberada na lista de romaneios."),
               20, true);
    if (!m_screens.liberacaoCargaMaxima())
        endReading();
}

void BoxReading::releaseFlow(bool fromFile)
{
    ShippingDetail& d = m_detail;
    const ReadingRow& c = m_state.contexto;
    if (!fromFile && !d.mensagens.OpcaoLiberacaoQuantidade())
        endReading();
    if (c.toString("pedido_sefaz") == QLatin1String("B"))
        refuse(QStringLiteral("Cliente com Restrição na Sefaz! Não é possível expedir este pedido!"), 14);
    if (c.toString("pedido_sefaz_remessa") == QLatin1String("B"))
        refuse(QStringLiteral("Cliente da Nota de Remessa com Restrição na Sefaz! Não é possível expedir este pedido!"),
               12);
    if (c.toString("pedido_situacao") == QLatin1String("F"))
        refuse(QStringLiteral("Pedido Faturado. Impossível expedir !"), 28);
    if (d.v_forma_faturamento == QLatin1String("P") && c.toInt("pedido_expedido") == 1 && !fromFile)
        refuse(QStringLiteral("O Pedido ") + c.toString("pedido_numero") +
                   QStringLiteral(" foi liberado para faturamento.\r\nSerá necessário voltar o pedido para expedição "
                                  "antes de expedir!"),
               20, true);
}

void BoxReading::acceptNormalItem()
{
    ShippingDetail& d = m_detail;
    const ReadingRow& r = m_state.item.row;
    const double expedido = r.toDouble("pesado");
    const double w = m_state.peso;
    const double q = m_state.produto.apuracaoQuantidade ? m_state.quantidade : 1;
    const bool unidade = r.toString("tipo_unidade") == QLatin1String("Und");
    const double pedidoQt = r.toDouble("quantidade_pedido");
    const double minimo = r.toDouble("quantidade_minima");
    const double maximo = r.toDouble("quantidade_maxima");
    const bool completo = r.toInt("expedido") == 1;
    const QString produtoItem = r.toString("item_codigo_produto");
    const QString numeroPedido = m_state.contexto.toString("pedido_numero");

    Recording rec;
    if (m_state.trocaProduto)
        rec.logs.append(logRow(itemlog::trocaProduto(produtoItem, m_state.produto.codigoProduto, numeroPedido)));
    const auto liberar = [&] {
        releaseFlow(d.ArquivoImportacao);
        rec.encerra = true;
        if (d.ArquivoImportacao)
            return;
        if (!m_screens.confirmaLiberacao)
            endReading();
        const ReadingScreens::Liberacao lib = m_screens.confirmaLiberacao(session());
        if (!lib.conectou)
            endReading();
        if (!lib.permitido) {
            seam::showError(session().ui.dialogs,
                            QStringLiteral("Usuário não tem permissão para executar essa operação!"));
            endReading();
        }
        rec.logs.append(logRow(itemlog::liberacao(produtoItem, numeroPedido), 1, lib.usuario));
    };
    const auto foraDaFaixa = [&] {
        switch (d.mensagens.OpcaoPesoForaFaixa()) {
        case 1:
            closeWithoutLabel();
            return;
        case 3:
            rec.encerra = rec.encerra || atLeast(expedido + (unidade ? q : w), pedidoQt);
            rec.logs.append(logRow(
                itemlog::pesoForaFaixa(produtoItem, numeroPedido, m_state.produtoItem.toDouble("p_peso_bruto"), w)));
            record(rec);
            return;
        default:
            endReading();
        }
    };

    // The item would go past its ordered quantity: close it without the
    // label, record and close it, or end the reading.
    const auto acimaDoPedido = [&](bool peso) {
        switch (d.mensagens.OpcaoLimiteMaximo(peso)) {
        case 1:
            closeWithoutLabel();
            return;
        case 2:
            rec.encerra = true;
            record(rec);
            return;
        default:
            endReading();
        }
    };

    // 1: a weight above the box's maximum.
    if (w > m_state.maximo + kEpsilon) {
        if (completo)
            liberar();
        foraDaFaixa();
        return;
    }
    // 2: a complete item takes a label only when released.
    if (completo) {
        liberar();
        record(rec);
        return;
    }
    // 3
    checkProductionDateAgainstItem();
    checkVehicleCapacity();
    const double total = expedido + (unidade ? q : w);
    if (!unidade) {
        if (total < minimo - kEpsilon) {
            record(rec);
        } else if (atLeast(total, pedidoQt) && total <= maximo + kEpsilon) {
            rec.encerra = true;
            record(rec);
        } else if (total < pedidoQt) {
            rec.encerra = d.mensagens.OpcaoLimiteMinimo();
            record(rec);
        } else {
            acimaDoPedido(true);
        }
        return;
    }
    if (total <= pedidoQt + kEpsilon) {
        rec.encerra = atLeast(total, pedidoQt);
        record(rec);
        return;
    }
    acimaDoPedido(false);
}
