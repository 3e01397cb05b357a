// The recording of a label the acceptance took (or the close of an item
// without it), the capote's parts, and what the screen does after it: the
// pallet dismantled by itself, the counter and feedback, the orders and
// items read again, the item closed once nothing remains of it.

#include "BoxReading.h"

#include "BoxReadingQueries.h"
#include "Database.h"
#include "Errors.h"
#include "ManifestList.h"
#include "Session.h"
#include "ShippingDetail.h"
#include "SqlText.h"
#include "SuiteRoutines.h"

#include <QJsonDocument>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace {

double round3(double v)
{
    return std::round(v * 1000.0) / 1000.0;
}

QString pecaCapote(int tipoPeca)
{
    switch (tipoPeca) {
    case 1:
        return QStringLiteral("do Traseiro");
    case 2:
        return QStringLiteral("da PA");
    case 3:
        return QStringLiteral("do Dianteiro");
    default:
        return QString();
    }
}

} // namespace

void BoxReading::recordOrderRechecks()
{
    ShippingDetail& d = m_detail;
    const ReadingRow& c = m_state.contexto;
    if (c.toString("pedido_sefaz") == QLatin1String("B"))
        refuse(QStringLiteral("Cliente com Restrição na Sefaz! Não é possível expedir este pedido!"), 14);
    if (c.toString("pedido_sefaz_remessa") == QLatin1String("B"))
        refuse(QStringLiteral("Cliente da Nota de Remessa com Restrição na Sefaz! Não é possível expedir este pedido!"),
               12);
    if (c.toString("pedido_situacao") == QLatin1String("C"))
        refuse(QStringLiteral("Pedido Cancelado. Impossível expedir !"), 28);
    if (d.v_forma_faturamento == QLatin1String("P") && c.toInt("pedido_expedido") == 1 && !d.ArquivoImportacao)
        refuse(QStringLiteral("O Pedido ") + c.toString("pedido_numero") +
                   QStringLiteral(" foi liberado para faturamento.\r\nSerá necessário voltar o pedido para expedição "
                                  "antes de expedir!"),
               20, true);
}

BoxReading::LabelValues BoxReading::labelValues() const
{
    const ShippingDetail& d = m_detail;
    const ReadingRow& c = m_state.contexto;
    LabelValues v;
    v.numeroCaixa = m_state.numeroCaixa;
    v.peso = m_state.peso;
    v.codigoProduto = m_state.produto.codigoProduto;
    v.quantidade = m_state.quantidade;
    v.dataProducao = m_state.dataProducao;
    if (c.toInt("codigo_almoxarifado") > 0) {
        v.codigoAlmoxarifado = c["codigo_almoxarifado"];
    } else if (scaleMode()) {
        const Dataset& linha = d.Q_LinhaProducao;
        if (linha.isOpen() && linha.currentRow() >= 0)
            v.codigoAlmoxarifado = linha.value(QStringLiteral("codigo_almoxarifado_producao"));
    }
    v.idLoteEntrada = c["id_lote_entrada"];
    v.idItemPrateleira = c["prateleira_item"];
    return v;
}

qint64 BoxReading::recordOne(const Recording& r, const LabelValues& v)
{
    ShippingDetail& d = m_detail;
    SuiteRoutines::EtiquetaPedido e;
    e.aceita = r.aceita;
    e.encerra = r.encerra;
    e.sequencialItemPedido = m_state.item.sequencialItemPedido();
    e.idLote = m_state.codigo;
    e.peso = v.peso;
    e.quantidade = v.quantidade;
    e.numeroCaixa = v.numeroCaixa;
    e.dataProducao = v.dataProducao;
    e.codigoProduto = v.codigoProduto;
    e.importado = d.ArquivoImportacao;
    e.codigoAlmoxarifado = v.codigoAlmoxarifado;
    e.lendoGancheira =
        d.pesandoGancheira || d.LendoMultiplasEtiquetas || d.vLendoPalletTendal || m_routes->pesandoCapoteSemEtiqueta();
    e.taraTotal = 0;
    e.idLoteEntrada = v.idLoteEntrada;
    e.nomeTerminal = d.nomeTerminal;
    e.idItemPedidoLoteCapote = v.idCapote;
    e.tara = d.controls.text(QStringLiteral("NumEdit2")).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    e.codigoEmpresa = d.codigoEmpresa();
    e.idItemPrateleira = v.idItemPrateleira;
    if (!r.logs.isEmpty())
        e.logs = QString::fromUtf8(QJsonDocument(r.logs).toJson(QJsonDocument::Compact));

    const std::optional<qint64> id = session().routines.gravaEtiqueta(e);
    if (id)
        return *id;
    // Another station shipped the box first: its shipment, as the reading
    // would have found it.
    rollbackReading();
    QSqlQuery q = session().db.exec(readingsql::kCaixaExpedida,
                                    {{"NUMERO_CAIXA", v.numeroCaixa}, {"CODIGO_EMPRESA", d.codigoEmpresa()}});
    if (q.next())
        refuseWhenShipped(ReadingRow(q.record()));
    refuse(QStringLiteral("Este produto já foi expedido no Pedido: ") + pedido("sequencial_pedido").toString() +
               QStringLiteral(" !"),
           12);
}

void BoxReading::record(const Recording& r)
{
    ShippingDetail& d = m_detail;
    recordOrderRechecks();
    const bool capote = r.aceita && d.vComposicaoCapote && m_state.codigo.startsWith(QLatin1Char('R')) &&
                        !m_routes->etiquetasRastreabilidadeColetadas();
    if (capote) {
        recordCapote(r);
        return;
    }
    recordOne(r, labelValues());
    commitReading();
    if (r.aceita)
        afterRecording();
    else
        afterDecision(false);
}

void BoxReading::recordCapote(const Recording& r)
{
    ShippingDetail& d = m_detail;
    struct Parte {
        QString codigoProduto;
        double percentual = 0;
        ReadingRow caixa;
        double peso = 0;
    };
    QList<Parte> partes;
    QSqlQuery q =
        session().db.exec(readingsql::kPartesCapote, {{"SEQUENCIAL_ITEM_PEDIDO", m_state.item.sequencialItemPedido()},
                                                      {"CODIGO_EMPRESA", d.codigoEmpresa()}});
    QList<std::pair<qint64, int>> produtos;
    while (q.next()) {
        Parte p;
        p.codigoProduto = q.value(1).toString();
        p.percentual = q.value(2).toDouble();
        partes.append(p);
        produtos.append({q.value(0).toLongLong(), q.value(3).toInt()});
    }

    // Every part's box first: a part missing or already shipped refuses the
    // capote before anything of it is written.
    const QString prefixo = sqltext::escapeLike(m_state.codigo.left(15)) + QLatin1Char('%');
    for (int i = 0; i < partes.size(); ++i) {
        QSqlQuery b =
            session().db.exec(readingsql::kCaixaParteCapote, {{"PREFIXO", prefixo},
                                                              {"SEQUENCIAL_PRODUTO", produtos.at(i).first},
                                                              {"CODIGO_EMPRESA", d.codigoEmpresa()},
                                                              {"SEQUENCIAL_PEDIDO", pedido("sequencial_pedido")}});
        if (!b.next())
            refuse(QStringLiteral("Etiqueta não localizada para o produto ") + partes.at(i).codigoProduto +
                       QStringLiteral(" pertencente a composição capote!"),
                   20, true);
        const ReadingRow caixa(b.record());
        if (!caixa.isNull("outro_romaneio"))
            refuse(QStringLiteral("Etiqueta ") + pecaCapote(produtos.at(i).second) +
                       QStringLiteral(" já expedida no Romaneio ") + caixa.toString("outro_romaneio") +
                       QStringLiteral("."),
                   20, true);
        if (caixa.toInt("expedido") == 1)
            refuse(QStringLiteral("Etiqueta ") + caixa.toString("numero_caixa") + QStringLiteral(" já expedida!"), 20,
                   true);
        partes[i].caixa = caixa;
    }

    // The label's weight shared by the parts' percentages, to the gram; the
    // first part takes what the rounding left over. Without a weight, each
    // part weighs what its box weighs.
    const double total = m_state.peso;
    double soma = 0;
    for (Parte& p : partes) {
        p.peso = total > 0 ? round3(total * p.percentual / 100) : p.caixa.toDouble("peso");
        soma += p.peso;
    }
    if (total > 0 && !partes.isEmpty())
        partes[0].peso = round3(partes[0].peso + (total - soma));

    beginWrites();
    QVariant primeiro;
    for (int i = 0; i < partes.size(); ++i) {
        const Parte& p = partes.at(i);
        LabelValues v;
        v.numeroCaixa = p.caixa.toString("numero_caixa");
        v.peso = p.peso;
        v.codigoProduto = p.codigoProduto;
        v.quantidade = 1;
        v.dataProducao = p.caixa.toDate("data_producao");
        v.codigoAlmoxarifado = p.caixa["codigo_almoxarifado"];
        v.idLoteEntrada = p.caixa["id_lote_entrada"];
        v.idCapote = primeiro;
        Recording parte = r;
        if (i > 0)
            parte.logs = QJsonArray(); // the logs go with the capote once
        if (i > 0)
            parte.encerra = r.encerra && i == partes.size() - 1;
        else
            parte.encerra = r.encerra && partes.size() == 1;
        const qint64 id = recordOne(parte, v);
        if (i == 0)
            primeiro = id;
    }
    commitReading();
    afterRecording();
}

void BoxReading::dismantlePallet()
{
    ShippingDetail& d = m_detail;
    if (d.controls.checked(QStringLiteral("cbLeituraDePallets")))
        return;
    if (m_state.codigo.startsWith(QLatin1Char('P'))) {
        d.mensagens.MostraMensagem(QStringLiteral("É necessário habilitar a opção \"Leitura de Pallets\" !"), 20);
        return;
    }
    const ReadingRow& c = m_state.contexto;
    if (c.toInt("pallet_desmontar") != 1 || c.isNull("id_pallet"))
        return;
    try {
        session().routines.desmontarPallet(c.toLongLong("id_pallet"), 1);
        commitReading();
    } catch (const AppError& e) {
        rollbackReading();
        throw AppError(e.message() + QStringLiteral("\r\nDesmontagem de Pallet comprometida."));
    }
}

void BoxReading::afterRecording()
{
    // The label is recorded: what fails from here on leaves it so.
    m_detail.gravou = true;
    m_labelCommitted = !inUnit();
    dismantlePallet();
    afterDecision(true);
}

void BoxReading::afterDecision(bool recorded)
{
    ShippingDetail& d = m_detail;
    d.gravou = recorded;

    // The client label check box follows the sales parameters.
    const QString imprime = venda("imprime_etq_cliente_expedicao").toString();
    if (imprime == QLatin1String("P"))
        d.controls.setChecked(QStringLiteral("cbImprimeEtiquetaCliente"),
                              m_state.contexto.toInt("emitir_etiqueta") == 1);
    else if (imprime == QLatin1String("N"))
        d.controls.setChecked(QStringLiteral("cbImprimeEtiquetaCliente"), false);
    const bool impressa = recorded && d.controls.checked(QStringLiteral("cbImprimeEtiquetaCliente")) &&
                          d.controls.visible(QStringLiteral("cbImprimeEtiquetaCliente")) &&
                          m_routes->imprimeEtiquetaCliente(m_state);

    const bool composicao = m_state.item.composicao;
    if (composicao)
        d.CodigoComposicao = m_state.item.row.toString("item_codigo_produto");

    // The orders read again and the order located (the next one when this
    // one is complete), which reads the items and the totals again; a label
    // printed for the client, a composition or a carcass keep the order.
    const bool mantemPedido =
        impressa || composicao || !d.controls.text(QStringLiteral("Edit_Carcaca")).trimmed().isEmpty();
    if (recorded) {
        if (etiquetaAceita)
            etiquetaAceita(mantemPedido);
        else
            d.etiquetaAceita(mantemPedido);
    } else if (!mantemPedido) {
        const QVariant atual = pedido("sequencial_pedido");
        d.Q_Pedidos.refresh();
        d.Q_Pedidos.locate(QStringLiteral("sequencial_pedido"), atual);
        d.Q_PedidosAfterScroll();
    }
    Dataset& itens = d.Q_Itens;
    if (mantemPedido && itens.isOpen()) {
        itens.refresh();
        d.refreshTotals();
    }

    // The item located again; closed once nothing remains of it.
    const QVariant item = m_state.item.row["sequencial_item_pedido"];
    if (itens.isOpen() && itens.locate(QStringLiteral("sequencial_item_pedido"), item)) {
        if (itens.value(QStringLiteral("restante")).toDouble() <= 0 &&
            itens.value(QStringLiteral("expedido")).toInt() == 0) {
            beginWrites();
            session().db.exec(readingsql::kEncerraItem, {{"SEQUENCIAL_ITEM_PEDIDO", item}});
            session().routines.atualizaItemPedido(item.toLongLong());
            commitReading();
            itens.refresh();
            itens.locate(QStringLiteral("sequencial_item_pedido"), item);
        }
        if (itens.value(QStringLiteral("expedido")).toInt() == 1)
            itens.first();
    } else if (recorded && itens.isOpen()) {
        SetaItemPedido(m_state.numeroCaixa);
    }

    if (d.list().utilizaValidacaoCapacidadeCarga && d.Q_DadosVeiculo.isOpen())
        d.Q_DadosVeiculo.refresh();
    if (atualizaTela)
        atualizaTela();
}
