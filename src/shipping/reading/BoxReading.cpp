// The box reading's frame: the item selection, the checks a read code
// passes before the reading, the box's start and the shipping checks in
// their order. The order item and its questions are in ItemResolution.cpp,
// composition items in CompositionItems.cpp, acceptance in
// ItemAcceptance.cpp and the recording in LabelRecording.cpp.

#include "BoxReading.h"

#include "BoxChecks.h"
#include "BoxReadingQueries.h"
#include "Database.h"
#include "Errors.h"
#include "LabelDecoder.h"
#include "Paralisacao.h"
#include "ReadingRoutes.h"
#include "Session.h"
#include "ShippingMessages.h"
#include "SuiteRoutines.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// How long the item selection's reading of a box serves the checks that
// follow it: they run at once, in the same reading.
constexpr qint64 kSelectionMaxAgeMs = 2000;

QVariant orNull(qint64 key)
{
    return key != 0 ? QVariant(key) : QVariant();
}

} // namespace

ReadingRow::ReadingRow(const QSqlRecord& record)
{
    for (int c = 0; c < record.count(); ++c)
        m_values.insert(record.fieldName(c).toLower(), record.value(c));
}

BoxReading::BoxReading(ReadingServices services, ReadingScreens screens)
    : m_services(services), m_screens(std::move(screens))
{}

BoxReading::~BoxReading() = default;

Database& BoxReading::db() const
{
    return m_services.session.db;
}

// --- Refusals and notices ---

ReadingOutcome BoxReading::recusa(const Refusal& refusal)
{
    if (m_tx)
        m_tx->rollback();
    return ReadingOutcome::refused(refusal);
}

ReadingOutcome BoxReading::encerra()
{
    if (m_tx)
        m_tx->rollback();
    return ReadingOutcome::declined();
}

void BoxReading::avisa(const Refusal& notice)
{
    if (notice.detalhes)
        m_services.mensagens.MostraMensagem(notice.text, notice.fontSize, notice.multiLine, *notice.detalhes);
    else
        m_services.mensagens.MostraMensagem(notice.text, notice.fontSize, notice.multiLine);
}

std::optional<Refusal> BoxReading::regra(std::optional<Refusal> (ShippingRules::*rule)(const BoxReadingState&))
{
    return (m_rules->*rule)(m_state);
}

// --- Item selection ---

const ReadingRow* BoxReading::selectionFor(const QString& numeroCaixa) const
{
    if (!m_selection || m_selection->numeroCaixa != numeroCaixa || !m_selection->age.isValid() ||
        m_selection->age.elapsed() > kSelectionMaxAgeMs)
        return nullptr;
    return &m_selection->box;
}

ReadingOutcome BoxReading::selecionaItem(const ReadingContext& context)
{
    m_selection.reset();
    const QString caixa = context.codigo.trimmed();
    if (caixa.isEmpty())
        return ReadingOutcome::nothing();
    const auto found = db().execPrepared(readingsql::kSelecaoItem,
                                         {{"NUMERO_CAIXA", caixa},
                                          {"SEQUENCIAL_ITEM_PEDIDO", orNull(context.item.sequencialItemPedido)},
                                          {"CODIGO_EMPRESA", context.estacao.codigoEmpresa}});
    QSqlQuery& q = *found;
    if (!q.next())
        return ReadingOutcome::nothing();
    Selection s;
    s.numeroCaixa = caixa;
    s.box = ReadingRow(q.record());
    s.age.start();
    m_selection = s;

    const ReadingRow& box = m_selection->box;
    if (box.toInt("expedido") == 1 || box.toInt("item_aceita") == 1)
        return ReadingOutcome::nothing();
    // The item of the box's product, when the order has one.
    const QString produto = box.toString("codigo_produto");
    if (context.item.produtosDoPedido.contains(produto))
        return ReadingOutcome::located(produto);
    return ReadingOutcome::refused({QStringLiteral("O produto ") + produto + QStringLiteral(" - ") +
                                        box.toString("descricao") + QStringLiteral(" não Pertence a este Pedido"),
                                    19, true, std::nullopt});
}

// --- What a read code passes before the box reading ---

ReadingOutcome BoxReading::codigoLido(const ReadingContext& context)
{
    const QString code = context.codigo.trimmed();
    if (code.isEmpty())
        return ReadingOutcome::nothing();
    const ReadingContext ctx = context.comCodigo(code);
    const QChar first = code.at(0);
    const ReadingRow* box = selectionFor(code);
    const ReadingRow none;
    const ReadingRow& selecao = box ? *box : none;
    const ReadingRoutes& rotas = m_services.rotas;

    // The box's sale blocks: its chamber and its release by production.
    const int bloqueio =
        session().routines.validaBloqueioProducao(ctx.estacao.codigoEmpresa, selecao["codigo_material"], code);
    if (bloqueio == 1)
        return ReadingOutcome::refused(
            {QStringLiteral("Esta etiqueta não pode ser expedida, pois está endereçada em uma câmara marcada como "
                            "\"Não disponível para venda\". Verifique Cadastro de Camara!"),
             18, true, std::nullopt});
    if (bloqueio == 2)
        return ReadingOutcome::refused(
            {QStringLiteral("Esta etiqueta não pode ser expedida, pois não atingiu o tempo de liberação para venda "
                            "(Bloqueio Produção). Verifique o cadastro de produtos, aba Informações "
                            "Complementares/Produção!"),
             18, true, std::nullopt});

    // With stock control 1, a box from a third party's composite reception
    // is read only with the reader or the scale option.
    if (ctx.estacao.versaoControleEstoque == 1 && first != QLatin1Char('R') && first != QLatin1Char('G') &&
        !db().scalar(readingsql::kRecepcaoComposto, {{"NUMERO_CAIXA", code}}).isNull())
        return ReadingOutcome::refused(
            {QStringLiteral("Esta etiqueta não é permitida para o Modo de Embarque leitor , é necessário informar "
                            "Leitor/Balança , pois foi feita uma recepção de terceiro com produto composto."),
             19, true, std::nullopt});

    // Carcasses and hook racks go to their own readings.
    const bool carcacaConfirmada =
        ctx.pesagem.confirmaPeso && ctx.produto.exists && ctx.produto.tipoClassificacao == QLatin1String("CCO");
    if ((ctx.balanca() || carcacaConfirmada) && ctx.estacao.etiquetaRastreabilidade)
        return rotas.run(first == QLatin1Char('G') ? Route::HookRack : Route::Traceability, ctx);
    if (first == QLatin1Char('G'))
        return ReadingOutcome::refused(
            {QStringLiteral("Para ler Etiqueta de Gancheira é Necessário informar a Opção Balança!"), 19, true,
             std::nullopt});

    if (ctx.estacao.versaoControleEstoque != 2)
        return caixa(ctx);

    // Stock control 2: quarters made at shipping, and hanging meat whose
    // weight is confirmed at shipping.
    const bool tendalConfirmado = selecao.toString("origem_op") == QLatin1String("T") && ctx.pesagem.confirmaPeso;
    if (first == QLatin1Char('R') && ctx.estacao.quarteioNaExpedicao && !tendalConfirmado)
        return rotas.run(Route::Quarters, ctx);
    if (tendalConfirmado)
        return rotas.run(Route::TendalWeighing, ctx);
    ReadingOutcome o = caixa(ctx);
    // A box the reading found nothing of, outside reversal, that nothing
    // refused nor recorded.
    if (!m_state.temLote() && !ctx.estorno() && !o.erro() && !o.gravou() && !o.rota())
        return ReadingOutcome::refused(
            {QStringLiteral("Etiqueta não localizada ou já Expedida!"), 20, false, std::nullopt});
    return o;
}

// --- The box reading ---

ReadingOutcome BoxReading::caixa(const ReadingContext& context)
{
    m_contexto = context;
    m_state = BoxReadingState{};
    m_state.contextoLeitura = &m_contexto;
    m_state.avisos = this;

    // A route run by this reading may read boxes of its own: each has its
    // own transaction, and this one's comes back when it returns.
    ReadingTransaction tx(db(), inUnit());
    struct Current {
        ReadingTransaction*& slot;
        ReadingTransaction* before;
        ~Current() { slot = before; }
    } current{m_tx, m_tx};
    m_tx = &tx;

    const QString codigo = context.codigo.trimmed();
    if (codigo.isEmpty())
        return ReadingOutcome::nothing();
    m_state.codigo = codigo;
    m_services.mensagens.DefineContextoMensagem(codigo, QStringLiteral("0.00"), 0, 0, 0, 0);

    if (auto r = identificaCaixa())
        return recusa(*r);
    if (auto r = verifica::pedidoRecebeCaixa(m_state))
        return recusa(*r);
    if (m_contexto.estorno()) {
        // The reversal writes as it sees fit: this reading wrote nothing.
        tx.commit();
        return m_services.rotas.run(Route::Reversal, m_contexto, m_state);
    }
    ReadingOutcome o = expede();
    m_selection.reset();
    return o;
}

void BoxReading::leDados()
{
    const ReadingContext& ctx = m_contexto;
    const auto found = db().execPrepared(readingsql::contextoCaixa(),
                                         {{"NUMERO_CAIXA", m_state.numeroCaixa},
                                          {"CODIGO_EMPRESA", ctx.estacao.codigoEmpresa},
                                          {"SEQUENCIAL_PEDIDO", orNull(ctx.pedido.sequencialPedido)},
                                          {"SEQUENCIAL_ROMANEIO", ctx.estacao.sequencialRomaneio},
                                          {"SQ_NOTA_SAIDA_DEVOLUCAO", ctx.pedido.sqNotaSaidaDevolucao},
                                          {"CODIGO_ALMOXARIFADO_TERCEIRO", ctx.pedido.codigoAlmoxarifadoTerceiro}});
    QSqlQuery& q = *found;
    if (!q.next())
        throw AppError(QStringLiteral("Leitura da etiqueta sem retorno do banco de dados."));
    m_state.dados = ReadingRow(q.record());
    m_state.agora = m_state.dados["agora"].toDateTime();
    m_state.hoje = m_state.agora.date();
}

std::optional<Refusal> BoxReading::identificaCaixa()
{
    const Decoded<BoxNumber> box = m_services.decoder.boxNumber(m_state.codigo);
    if (!box)
        return Refusal::of(box.refusal());
    m_state.numeroCaixa = box->numeroCaixa;
    m_state.banda = box->banda;
    leDados();
    return std::nullopt;
}

void BoxReading::encerraParalisacao()
{
    const StoppageClosing f{m_contexto.estacao.sequencialRomaneio};
    // Inside a unit the closing waits for the unit's end: it stays written
    // whether the unit's labels do or not.
    if (inUnit()) {
        if (!m_paralisacaoPendente)
            m_paralisacaoPendente = f;
        return;
    }
    fechaParalisacao(f);
}

void BoxReading::fechaParalisacao(const StoppageClosing& f)
{
    // The oldest open stoppage ends, on the server's clock.
    fecharParalisacaoAberta(db(), f.sequencialRomaneio);
}

ReadingOutcome BoxReading::expede()
{
    BoxReadingState& s = m_state;
    const ReadingContext& ctx = m_contexto;
    LabelDecoder& decoder = m_services.decoder;

    // Reading a label ends the manifest's stoppage, whatever becomes of the
    // label.
    if (s.dados["paralisacao_aberta"].toBool())
        encerraParalisacao();
    if (auto r = verifica::analiseLaboratorial(s, db()))
        return recusa(*r);
    s.quantidade = ctx.pecasDaTela() ? ctx.pesagem.pecas : decoder.quantity(s.codigo);
    if (auto r = verifica::caixaAindaNaoExpedida(s))
        return recusa(*r);
    if (auto r = verifica::almoxarifadoDaCaixa(s))
        return recusa(*r);

    // What the box's production row says.
    s.origemOp = s.dados.toString("origem_op");
    if (auto r = verifica::producaoPermiteExpedir(s))
        return recusa(*r);
    s.produtoComposto = s.temLote() && s.dados.toInt("produto_composto") == 1;
    if (auto r = verifica::caixaLiberada(s))
        return recusa(*r);
    if (auto r = verifica::ordemDaPrateleira(s))
        return recusa(*r);
    if (auto r = verifica::identificaProduto(s, decoder))
        return recusa(*r);

    // Hanging meat weighed again at shipping: the box is read again with the
    // shipped weight the weighing wrote.
    const ReadingRoutes& rotas = m_services.rotas;
    if (s.origemOp == QLatin1String("T") && ctx.pesagem.confirmaPeso && !ctx.leituraPallets &&
        ctx.modo != ReadingMode::TendalPallet && rotas.pesoExpedidoTendal && rotas.pesoExpedidoTendal(ctx, s))
        leDados();

    // Weight and dates.
    if (auto r = verifica::pesoDaEtiqueta(s, decoder))
        return recusa(*r);
    if (auto r = verifica::quebraFrioPedeBalanca(s))
        return recusa(*r);
    if (auto r = verifica::datasDaEtiqueta(s, decoder))
        return recusa(*r);
    if (auto r = verifica::validadeParaEntrega(s, db()))
        return recusa(*r);

    // The order item and the rules that need it.
    resolveItem();
    if (auto r = regra(&ShippingRules::peps))
        return recusa(*r);
    if (auto r = verifica::caixaPalletizada(s))
        return recusa(*r);
    if (s.item.found() && !s.item.row.isNull("id_destino_abate")) {
        if (auto r = regra(&ShippingRules::mercado))
            return recusa(*r);
    }

    // Composition items have rules of their own.
    if (s.item.composicao)
        return aceitaComposicao();

    if (auto fim = trocaDeProduto())
        return *fim;
    if (auto r = verifica::contratoDoItem(s))
        return recusa(*r);
    if (auto r = verifica::limitesDoItem(s))
        return recusa(*r);
    if (auto r = regra(&ShippingRules::criterios))
        return recusa(*r);
    if (!s.item.temCriterio) {
        if (auto r = verifica::producaoDoDia(s))
            return recusa(*r);
    }
    verifica::faixaDePeso(s);
    if (auto r = regra(&ShippingRules::limitesPeso))
        return recusa(*r);
    return aceitaItem();
}
