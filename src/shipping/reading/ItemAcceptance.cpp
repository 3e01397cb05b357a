// Whether a normal item takes the label and whether the item closes: the
// weight and quantity bands with their option dialogs, the release of a
// complete item by a supervisor and the truck's capacity.

#include "BoxReading.h"

#include "DateFormat.h"
#include "ManifestList.h"
#include "Session.h"
#include "ShippingMessages.h"

namespace {

// Quantities come from numeric columns; a sum that should land on the
// ordered amount must not miss it by a rounding of the last bit.
constexpr double kEpsilon = 1e-9;

// With kEpsilon, a sum of 9.9999999999 against an ordered 10 counts as reached; 9.99 does not.
bool atLeast(double a, double b)
{
    return a >= b - kEpsilon;
}

} // namespace

// Replaces the acceptance's recording with one that takes no label and closes the item; of the
// logs gathered so far only release rows are kept, so an exchange log for the refused label is
// dropped.
ReadingOutcome BoxReading::encerraSemEtiqueta(const Recording& feito)
{
    const ReadingRow& r = m_state.item.row;
    Recording rec;
    rec.aceita = false;
    rec.encerra = true;
    // A release already given stays in the log, with the closing.
    for (const itemlog::Row& log : feito.logs) {
        if (log.liberacao == 1)
            rec.logs.append(log);
    }
    rec.logs.append({itemlog::encerramento(r.toString("item_codigo_produto"), m_state.dados.toString("pedido_numero")),
                     0, QString()});
    return grava(rec);
}

// An empty result lets the reading go on; a value is the outcome that ends it. Nothing is checked
// unless the station validates load capacity.
std::optional<ReadingOutcome> BoxReading::capacidadeDoVeiculo()
{
    const ReadingContext& ctx = m_contexto;
    if (!ctx.estacao.validaCapacidadeCarga)
        return std::nullopt;
    ManifestList& lista = m_services.lista;
    // Without fleet data, the box passes only when the manifest has a weighing registered.
    if (!ctx.veiculo.temDados) {
        if (!lista.possuiPesagemCadastrada())
            return recusa({QStringLiteral("ATENÇÃO! Pesagem Balanção não foi informado no Romaneio !\rPor favor "
                                          "verifique."),
                           28, true, std::nullopt});
        return std::nullopt; // a weighing whose truck is not in the fleet: no capacity to compare
    }
    if (ctx.veiculo.tara == 0)
        return recusa({QStringLiteral("ATENÇÃO! A Tara do Veículo está com valor igual a Zero!\rPor favor verifique."),
                       28, true, std::nullopt});
    const double capacidade = ctx.veiculo.capacidade;
    const double tolerancia = ctx.estacao.toleranciaCarga;
    // Example: capacity 10000 with tolerance 5 allows 10500; 10400 loaded plus an 80 box passes,
    // while a 120 box goes on to the release.
    if (ctx.veiculo.carregado + m_state.peso <= capacidade + capacidade * tolerancia / 100 + kEpsilon)
        return std::nullopt;
    // A maximum-load release already on the manifest lets the box through without asking.
    if (lista.possuiLiberacaoCargaMaxima())
        return std::nullopt;
    if (m_services.mensagens.OpcaoCargaMaxima() != RespostaCargaMaxima::LiberaCarga)
        return encerra();
    // Choosing to release needs the release screen; without it the box is refused rather than let
    // through.
    if (!m_screens.liberacaoCargaMaxima)
        return recusa({QStringLiteral("Liberação de Carga Máxima indisponível nesta tela!\r"
                                      "A carga do romaneio deve ser liberada na lista de romaneios."),
                       20, true, std::nullopt});
    if (!m_screens.liberacaoCargaMaxima())
        return encerra();
    return std::nullopt;
}

// Empty when the order may ship. The Sefaz blocks hold for both calls; liberacao picks the
// blocking situation: invoiced (F) when releasing a complete item, cancelled (C) when recording.
std::optional<Refusal> BoxReading::pedidoPodeExpedir(bool liberacao) const
{
    const ReadingRow& c = m_state.dados;
    if (c.toString("pedido_sefaz") == QLatin1String("B"))
        return Refusal{QStringLiteral("Cliente com Restrição na Sefaz! Não é possível expedir este pedido!"), 14, false,
                       std::nullopt};
    if (c.toString("pedido_sefaz_remessa") == QLatin1String("B"))
        return Refusal{
            QStringLiteral("Cliente da Nota de Remessa com Restrição na Sefaz! Não é possível expedir este pedido!"),
            12, false, std::nullopt};
    // A release asks whether the order was invoiced; the recording, whether
    // it was cancelled meanwhile.
    const QString situacao = c.toString("pedido_situacao");
    if (liberacao && situacao == QLatin1String("F"))
        return Refusal{QStringLiteral("Pedido Faturado. Impossível expedir !"), 28, false, std::nullopt};
    if (!liberacao && situacao == QLatin1String("C"))
        return Refusal{QStringLiteral("Pedido Cancelado. Impossível expedir !"), 28, false, std::nullopt};
    if (m_contexto.estacao.formaFaturamento == QLatin1String("P") && c.toInt("pedido_expedido") == 1 &&
        m_contexto.modo != ReadingMode::FileImport)
        return Refusal{QStringLiteral("O Pedido ") + c.toString("pedido_numero") +
                           QStringLiteral(" foi liberado para faturamento.\r\nSerá necessário voltar o pedido para "
                                          "expedição antes de expedir!"),
                       20, true, std::nullopt};
    return std::nullopt;
}

// Empty means the complete item may take the label, with rec set to close it; a value ends the
// reading. A file import skips the question and the supervisor screen and writes no release log.
std::optional<ReadingOutcome> BoxReading::liberaItemCompleto(Recording& rec)
{
    const bool fromFile = m_contexto.modo == ReadingMode::FileImport;
    const ReadingRow& r = m_state.item.row;
    if (!fromFile && m_services.mensagens.OpcaoLiberacaoQuantidade() != RespostaLiberacao::Libera)
        return encerra();
    if (auto recusado = pedidoPodeExpedir(true))
        return recusa(*recusado);
    rec.encerra = true;
    if (fromFile)
        return std::nullopt;
    if (!m_screens.confirmaLiberacao)
        return encerra();
    const ReadingScreens::Liberacao lib = m_screens.confirmaLiberacao(session());
    if (!lib.conectou)
        return encerra();
    if (!lib.permitido) {
        seam::showError(session().ui.dialogs, QStringLiteral("Usuário não tem permissão para executar essa operação!"));
        return encerra();
    }
    // Marked liberacao 1 with the supervisor's user, so encerraSemEtiqueta keeps it if the weight
    // question then closes the item without the label.
    rec.logs.append({itemlog::liberacao(r.toString("item_codigo_produto"), m_state.dados.toString("pedido_numero")), 1,
                     lib.usuario});
    return std::nullopt;
}

// Decides in order: weight above the box's maximum, a complete item, production date, truck
// capacity, then the item's quantity bands; every path ends by recording, closing without the
// label, refusing or ending the reading.
ReadingOutcome BoxReading::aceitaItem()
{
    const ReadingRow& r = m_state.item.row;
    ShippingMessages& mensagens = m_services.mensagens;
    const double expedido = r.toDouble("pesado");
    const double w = m_state.peso;
    const double q = m_state.produto.apuracaoQuantidade ? m_state.quantidade : 1;
    const bool unidade = r.toString("tipo_unidade") == QLatin1String("Und");
    const double pedidoQt = r.toDouble("quantidade_pedido");
    const double minimo = r.toDouble("quantidade_minima");
    const double maximo = r.toDouble("quantidade_maxima");
    const bool completo = r.toInt("expedido") == 1;
    const QString produtoItem = r.toString("item_codigo_produto");
    const QString numeroPedido = m_state.dados.toString("pedido_numero");

    Recording rec;
    if (m_state.trocaProduto)
        rec.logs.append({itemlog::trocaProduto(produtoItem, m_state.produto.codigoProduto, numeroPedido), 0, {}});

    // A weight above the box's maximum: the label is taken only by choice.
    if (w > m_state.maximo + kEpsilon) {
        // A complete item is released before the weight question; the release's closing flag
        // survives an accepted answer through the || below.
        if (completo) {
            if (auto fim = liberaItemCompleto(rec))
                return *fim;
        }
        switch (mensagens.OpcaoPesoForaFaixa()) {
        case RespostaPesoForaFaixa::NaoAceitaEncerra:
            return encerraSemEtiqueta(rec);
        case RespostaPesoForaFaixa::AceitaContinua:
            rec.encerra = rec.encerra || atLeast(expedido + (unidade ? q : w), pedidoQt);
            rec.logs.append(
                {itemlog::pesoForaFaixa(produtoItem, numeroPedido, m_state.produtoItem.toDouble("p_peso_bruto"), w),
                 0,
                 {}});
            return grava(rec);
        case RespostaPesoForaFaixa::NaoAceitaContinua:
            break;
        }
        return encerra();
    }
    // A complete item takes a label only when released.
    if (completo) {
        if (auto fim = liberaItemCompleto(rec))
            return *fim;
        return grava(rec);
    }

    // The item's earliest production date and the truck's capacity.
    const QDate dataItem = r.toDate("item_data_validade");
    // The date and capacity checks run only here, after the over-maximum and complete-item paths
    // have returned.
    if (dataItem.isValid() && dataItem > m_state.dataProducao)
        return recusa({QStringLiteral("Data produção deve ser igual ou maior que %1 !").arg(datefmt::date(dataItem)),
                       20, false, std::nullopt});
    if (auto fim = capacidadeDoVeiculo())
        return *fim;

    // The item would go past its ordered quantity: close it without the
    // label, record and close it, or end the reading.
    const auto acimaDoPedido = [&](bool peso) {
        // peso tells the dialog whether the item is weighed; AceitaEncerra records and closes,
        // while NaoAceitaContinua ends the reading with nothing recorded.
        switch (mensagens.OpcaoLimiteMaximo(peso)) {
        case RespostaLimiteMaximo::NaoAceitaEncerra:
            return encerraSemEtiqueta(rec);
        case RespostaLimiteMaximo::AceitaEncerra:
            rec.encerra = true;
            return grava(rec);
        case RespostaLimiteMaximo::NaoAceitaContinua:
            break;
        }
        return encerra();
    };
    // A unit item counts the box's quantity (1 unless the product counts quantity), and a weighed
    // item counts the box's weight.
    const double total = expedido + (unidade ? q : w);
    if (unidade) {
        // Example: 10 ordered and 9 shipped: a box of 1 makes 10 and closes the item; a box of 2
        // makes 11 and asks.
        if (total <= pedidoQt + kEpsilon) {
            rec.encerra = atLeast(total, pedidoQt);
            return grava(rec);
        }
        return acimaDoPedido(false);
    }
    // Example: ordered 1000, minimum 950, maximum 1050, shipped 930: a 15 box (945) records and
    // stays open, 25 (955) asks, 80 (1010) closes, and 130 (1060) asks about going past the order.
    if (total < minimo - kEpsilon)
        return grava(rec);
    if (atLeast(total, pedidoQt) && total <= maximo + kEpsilon) {
        rec.encerra = true;
        return grava(rec);
    }
    // Between the minimum and the ordered amount the label is recorded either way; the operator
    // only chooses whether the item closes short.
    if (total < pedidoQt) {
        rec.encerra = mensagens.OpcaoLimiteMinimo() == RespostaLimiteMinimo::Encerra;
        return grava(rec);
    }
    return acimaDoPedido(true);
}
