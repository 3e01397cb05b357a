// The recording of a label the acceptance took (or the close of an item
// without it), the capote's parts, and the pallet the box leaves when its
// pallet is dismantled by itself. What the screen does after it is the
// detail's (ShippingDetail::aplica).

#include "BoxReading.h"

#include "BoxChecks.h"
#include "BoxReadingQueries.h"
#include "Database.h"
#include "Errors.h"
#include "Session.h"
#include "ShippingMessages.h"
#include "SqlText.h"
#include "SuiteRoutines.h"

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

ReadingChange BoxReading::mudanca(qint64 idEtiqueta, bool encerra) const
{
    ReadingChange c;
    c.sequencialPedido = m_contexto.pedido.sequencialPedido;
    c.sequencialItemPedido = m_state.item.sequencialItemPedido();
    c.idItemPedidoLote = idEtiqueta;
    c.numeroCaixa = m_state.numeroCaixa;
    c.itemEncerrado = encerra;
    c.composicao = m_state.item.composicao;
    if (c.composicao)
        c.codigoComposicao = m_state.item.row.toString("item_codigo_produto");
    c.emitirEtiqueta = m_state.dados.toInt("emitir_etiqueta") == 1;
    return c;
}

BoxReading::LabelValues BoxReading::valoresDaEtiqueta() const
{
    const ReadingRow& c = m_state.dados;
    LabelValues v;
    v.numeroCaixa = m_state.numeroCaixa;
    v.peso = m_state.peso;
    v.codigoProduto = m_state.produto.codigoProduto;
    v.quantidade = m_state.quantidade;
    v.dataProducao = m_state.dataProducao;
    // The box's warehouse; weighed at the scale without one, the selected
    // production line's.
    if (c.toInt("codigo_almoxarifado") > 0)
        v.codigoAlmoxarifado = c["codigo_almoxarifado"];
    else if (m_contexto.balanca())
        v.codigoAlmoxarifado = m_contexto.pesagem.almoxarifadoProducao;
    v.idLoteEntrada = c["id_lote_entrada"];
    v.idItemPrateleira = c["prateleira_item"];
    return v;
}

std::optional<qint64> BoxReading::gravaUma(const Recording& r, const LabelValues& v)
{
    const ReadingContext& ctx = m_contexto;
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
    e.importado = ctx.modo == ReadingMode::FileImport;
    e.codigoAlmoxarifado = v.codigoAlmoxarifado;
    e.lendoGancheira = ctx.leituraAgrupada() || ctx.pesagem.capoteSemEtiqueta;
    e.taraTotal = 0;
    e.idLoteEntrada = v.idLoteEntrada;
    e.nomeTerminal = ctx.estacao.nomeTerminal;
    e.idItemPedidoLoteCapote = v.idCapote;
    e.tara = ctx.pesagem.tara;
    e.codigoEmpresa = ctx.estacao.codigoEmpresa;
    e.idItemPrateleira = v.idItemPrateleira;
    e.logs = itemlog::json(r.logs);
    return session().routines.gravaEtiqueta(e);
}

ReadingOutcome BoxReading::jaExpedidaPorOutra(const QString& numeroCaixa)
{
    // Another station shipped the box first: its shipment, as the reading
    // would have found it.
    m_tx->rollback();
    QSqlQuery q = db().exec(readingsql::kCaixaExpedida,
                            {{"NUMERO_CAIXA", numeroCaixa}, {"CODIGO_EMPRESA", m_contexto.estacao.codigoEmpresa}});
    if (q.next()) {
        BoxReadingState agora = m_state;
        agora.dados = ReadingRow(q.record());
        if (auto r = verifica::caixaAindaNaoExpedida(agora))
            return ReadingOutcome::refused(*r);
    }
    return ReadingOutcome::refused({QStringLiteral("Este produto já foi expedido no Pedido: ") +
                                        QString::number(m_contexto.pedido.sequencialPedido) + QStringLiteral(" !"),
                                    12, false, std::nullopt});
}

ReadingOutcome BoxReading::grava(const Recording& r)
{
    const ReadingContext& ctx = m_contexto;
    // What may have changed on the order while the operator answered.
    if (auto recusado = pedidoPodeExpedir(false))
        return recusa(*recusado);
    if (r.aceita && ctx.item.capote && m_state.codigo.startsWith(QLatin1Char('R')) && !ctx.pesagem.etiquetasColetadas)
        return gravaCapote(r);
    // One call writes the label, the item's figures and the logs: it stands
    // or falls alone, in autocommit unless a unit holds the reading.
    const std::optional<qint64> id = gravaUma(r, valoresDaEtiqueta());
    if (!id)
        return jaExpedidaPorOutra(m_state.numeroCaixa);
    m_tx->commit();
    const ReadingChange c = mudanca(*id, r.encerra);
    if (!r.aceita)
        return ReadingOutcome::itemClosed(c);
    return aposGravar(ReadingOutcome::recorded(c));
}

ReadingOutcome BoxReading::gravaCapote(const Recording& r)
{
    const ReadingContext& ctx = m_contexto;
    const int empresa = ctx.estacao.codigoEmpresa;
    struct Parte {
        QString codigoProduto;
        double percentual = 0;
        ReadingRow caixa;
        double peso = 0;
    };
    QList<Parte> partes;
    QSqlQuery q = db().exec(readingsql::kPartesCapote, {{"SEQUENCIAL_ITEM_PEDIDO", m_state.item.sequencialItemPedido()},
                                                        {"CODIGO_EMPRESA", empresa}});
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
        QSqlQuery b = db().exec(readingsql::kCaixaParteCapote, {{"PREFIXO", prefixo},
                                                                {"SEQUENCIAL_PRODUTO", produtos.at(i).first},
                                                                {"CODIGO_EMPRESA", empresa},
                                                                {"SEQUENCIAL_PEDIDO", ctx.pedido.sequencialPedido}});
        if (!b.next())
            return recusa({QStringLiteral("Etiqueta não localizada para o produto ") + partes.at(i).codigoProduto +
                               QStringLiteral(" pertencente a composição capote!"),
                           20, true, std::nullopt});
        const ReadingRow caixa(b.record());
        if (!caixa.isNull("outro_romaneio"))
            return recusa({QStringLiteral("Etiqueta ") + pecaCapote(produtos.at(i).second) +
                               QStringLiteral(" já expedida no Romaneio ") + caixa.toString("outro_romaneio") +
                               QStringLiteral("."),
                           20, true, std::nullopt});
        if (caixa.toInt("expedido") == 1)
            return recusa(
                {QStringLiteral("Etiqueta ") + caixa.toString("numero_caixa") + QStringLiteral(" já expedida!"), 20,
                 true, std::nullopt});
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

    // The parts stand or fall together.
    m_tx->begin();
    QVariant primeiro;
    qint64 idPrimeiro = 0;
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
            parte.logs.clear(); // the logs go with the capote once
        parte.encerra = r.encerra && i == partes.size() - 1;
        const std::optional<qint64> id = gravaUma(parte, v);
        if (!id)
            return jaExpedidaPorOutra(v.numeroCaixa);
        if (i == 0) {
            primeiro = *id;
            idPrimeiro = *id;
        }
    }
    m_tx->commit();
    return aposGravar(ReadingOutcome::recorded(mudanca(idPrimeiro, r.encerra)));
}

ReadingOutcome BoxReading::aposGravar(ReadingOutcome gravado)
{
    const ReadingContext& ctx = m_contexto;
    if (ctx.leituraPallets)
        return gravado;
    if (m_state.codigo.startsWith(QLatin1Char('P'))) {
        m_services.mensagens.MostraMensagem(QStringLiteral("É necessário habilitar a opção \"Leitura de Pallets\" !"),
                                            20);
        return gravado;
    }
    // A box leaving a pallet marked to be dismantled by itself takes the
    // pallet apart. Its failure leaves the label recorded and is told.
    const ReadingRow& c = m_state.dados;
    if (c.toInt("pallet_desmontar") != 1 || c.isNull("id_pallet"))
        return gravado;
    try {
        db().withSavepoint([&] { session().routines.desmontarPallet(c.toLongLong("id_pallet"), 1); });
    } catch (const AppError& e) {
        return std::move(gravado).withLateError(
            std::make_exception_ptr(AppError(e.message() + QStringLiteral("\r\nDesmontagem de Pallet comprometida."))));
    }
    return gravado;
}
