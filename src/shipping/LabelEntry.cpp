// Where a code enters the shipping detail screen (the barcode field, which a
// keyboard-wedge reader types into, and the manual shipping screen), the
// context a reading receives, and the one place its outcome is applied.

#include "ShippingDetail.h"

#include "BoxReadingQueries.h"
#include "Database.h"
#include "ManifestList.h"
#include "Session.h"
#include "SharedServices.h"
#include "SuiteRoutines.h"

#include <exception>

namespace {

const QString kNumeroCaixa = QStringLiteral("NUMERO_CAIXA");

LabelMessage habilitarPallets()
{
    return {QStringLiteral("É necessário habilitar a opção \"Leitura de Pallets\" !"), 20, false};
}

ReadingOutcome recusada(const LabelMessage& message)
{
    return ReadingOutcome::refused(Refusal::of(message));
}

// At the end of every reading, accepted, refused or broken by an error: the
// code is forgotten, the barcode and carcass fields are emptied, the scale's
// weight left for the reading goes, and the barcode field waits for the
// next code.
class ReadingEnd {
public:
    explicit ReadingEnd(ShippingDetail& d) : detail(d) {}
    ReadingEnd(const ReadingEnd&) = delete;
    ReadingEnd& operator=(const ReadingEnd&) = delete;
    ~ReadingEnd()
    {
        detail.CodBarra.clear();
        detail.pesagem.pesoBalanca = 0;
        detail.controls.setText(ctl::EditCodBarra, QString());
        detail.controls.setText(ctl::Edit_Carcaca, QString());
        if (detail.focus)
            detail.focus(ctl::EditCodBarra);
    }

private:
    ShippingDetail& detail;
};

// Traceability and hook-rack codes are told apart by their first character
// and read by their own routes, whatever the layouts say.
bool routedByKind(const QString& code)
{
    const LabelKind kind = LabelDecoder::kind(code);
    return kind == LabelKind::Traceability || kind == LabelKind::HookRack;
}

QVariant rowValue(const Dataset& d, const char* field)
{
    return d.isOpen() && d.currentRow() >= 0 ? d.value(QString::fromLatin1(field)) : QVariant();
}

} // namespace

ReadingServices ShippingDetail::servicosLeitura()
{
    return {m_session, decoder, mensagens, m_list, rotas};
}

// --- The reading's context ---

ReadingContext ShippingDetail::contexto(const QString& codigo) const
{
    ReadingContext c;
    c.codigo = codigo;
    c.modo = modo;
    c.processo = processo;
    c.embarque = readerMode() ? Embarque::Leitor : Embarque::Balanca;
    c.leituraPallets = palletReading();
    c.estacao = m_estacao;
    c.ultimoProdutoManualTerceiro = selecao.ultimoProdutoManualTerceiro;

    if (Q_Pedidos.isOpen() && Q_Pedidos.currentRow() >= 0) {
        c.pedido.sequencialPedido = pedido("sequencial_pedido").toLongLong();
        c.pedido.sqNotaSaidaDevolucao = pedido("sq_nota_saida_devolucao");
        c.pedido.codigoAlmoxarifadoTerceiro = pedido("codigo_almoxarifado_terceiro");
        c.pedido.retornoBenefTerceiro = pedido("retorno_benef_terceiro").toInt() != 0;
    }

    ItemUnderCursor& i = c.item;
    if (Q_Itens.isOpen()) {
        if (Q_Itens.currentRow() >= 0) {
            i.sequencialItemPedido = item("sequencial_item_pedido").toLongLong();
            i.codigoProduto = item("codigo_produto").toString();
            i.restante = item("restante").toDouble();
        }
        const int coluna = Q_Itens.fieldIndex(QStringLiteral("codigo_produto"));
        for (int row = 0; row < Q_Itens.rowCount(); ++row)
            i.produtosDoPedido << Q_Itens.value(row, coluna).toString();
    }
    i.composicao = selecao.composicao || selecao.composicaoCapote;
    i.capote = selecao.composicaoCapote;
    i.localItens = selecao.localItens;

    if (Q_DetalhesProduto.isOpen() && Q_DetalhesProduto.rowCount() > 0) {
        const auto p = [this](const char* f) { return Q_DetalhesProduto.value(QString::fromLatin1(f)); };
        SelectedProduct& s = c.produto;
        s.exists = true;
        s.sequencialProduto = p("sequencial_produto").toLongLong();
        s.codigoProduto = p("codigo_produto").toString();
        s.descricao = p("descricao").toString();
        s.diasValidade = p("dias_validade").toInt();
        s.sexo = p("sexo").toString() == QLatin1String("M") ? QStringLiteral("MACHO") : QStringLiteral("FEMEA");
        s.apuracaoQuantidade = p("apuracao_quantidade_expedida").toInt() == 1;
        s.semEtiqueta = p("produto_sem_etiqueta").toInt() == 1;
        s.permiteTendal = p("permite_tendal").toInt() == 1;
        s.tipoClassificacao = p("tipo_classificacao").toString();
    }

    WeighingValues& w = c.pesagem;
    w.confirmaPeso = pesagem.confirmaPeso;
    w.pecas = pesagem.pecas > 0 ? pesagem.pecas : 1;
    w.tara = pesagem.tara;
    if (controls.visible(ctl::DateEditAbate) && controls.enabled(ctl::DateEditAbate))
        w.dataAbate = pesagem.dataAbate;
    w.lerEtiqueta = controls.checked(ctl::CheckBox_LerEtiqueta);
    w.carcaca = controls.text(ctl::Edit_Carcaca).trimmed();
    w.almoxarifadoProducao = rowValue(Q_LinhaProducao, "codigo_almoxarifado_producao");
    w.pesoBalanca = pesagem.pesoBalanca;
    w.pesoUnidade = pesagem.pesoUnidade;
    w.capoteSemEtiqueta = pesagem.capoteSemEtiqueta;
    w.etiquetasColetadas = pesagem.etiquetasColetadas;

    if (Q_DadosVeiculo.isOpen() && Q_DadosVeiculo.rowCount() > 0) {
        const auto v = [this](const char* f) {
            return Q_DadosVeiculo.value(0, Q_DadosVeiculo.fieldIndex(QString::fromLatin1(f))).toDouble();
        };
        c.veiculo.temDados = true;
        c.veiculo.capacidade = v("capacidade_carga");
        c.veiculo.carregado = v("carregado_carga");
        c.veiculo.tara = v("tara_kg");
    }
    return c;
}

// --- Where codes enter ---

void ShippingDetail::EditCodBarraExit(const QString& text)
{
    const QString code = text.trimmed();
    if (code.isEmpty())
        return;
    const ReadingEnd end(*this);
    m_ultima = ReadingOutcome::failed();
    decoder.beginReading();

    // What was read, before anything can refuse it. A unit of readings
    // holding the session is not committed halfway: the row goes with it.
    if (m_estacao.logLeitura)
        m_session.services.logLabelRead(pedido("sequencial_pedido").toString(), text, m_estacao.nomeTerminal,
                                        LogEtiquetaProcesso::EXPEDICAO, !m_session.db.inTransaction());

    // The pallet check box follows the code; any other code is cut down to
    // its box number, which is all the field holds from here on.
    const bool palletCode = code.startsWith(QLatin1Char('P'));
    CodBarra = code;
    if (palletCode) {
        controls.setChecked(ctl::cbLeituraDePallets, true);
    } else {
        if (modo == ReadingMode::TendalPallet)
            modo = ReadingMode::Shipping;
        if (palletReading())
            controls.setChecked(ctl::cbLeituraDePallets, false);
        const BarcodeField caixa = decoder.LocalizaParametros(int(code.size()), kNumeroCaixa);
        if (caixa.qtdDigitos > 0) {
            CodBarra = BarcodeLayout::copy(code, caixa.posicao, caixa.qtdDigitos);
        } else if (!routedByKind(code)) {
            // Nothing to cut: the plant has not described codes of this length.
            aplica(recusada(LabelDecoder::missingLayout(int(code.size()), kNumeroCaixa)));
            return;
        }
    }

    // The layout of what is left, and the label's product on the items grid.
    const bool layout = decoder.layoutExists(int(CodBarra.size()));
    if (leitor) {
        const ReadingOutcome selecionado = leitor->selecionaItem(contexto(CodBarra));
        aplica(selecionado);
        if (selecionado.erro())
            return;
        m_ultima = ReadingOutcome::failed();
    }

    // The pallet check box decides the route (the item selection may have
    // changed it).
    if (palletCode != palletReading()) {
        aplica(recusada(palletCode ? habilitarPallets() : LabelDecoder::codigoInvalido()));
        return;
    }
    if (palletCode) {
        aplica(leituraDePallet(contexto(CodBarra)));
        return;
    }
    if (!layout && !routedByKind(CodBarra)) {
        aplica(recusada(LabelDecoder::missingLayout(int(CodBarra.size()), QString())));
        return;
    }
    aplica(leitor ? leitor->codigoLido(contexto(CodBarra)) : ReadingOutcome::nothing());
}

void ShippingDetail::ExecutaLeituraManual(const QString& STR)
{
    const QString code = STR.trimmed();
    if (code.isEmpty())
        return;
    const ReadingEnd end(*this);
    m_ultima = ReadingOutcome::failed();
    decoder.beginReading();
    CodBarra = code;
    const bool layout = decoder.layoutExists(int(code.size()));
    const bool palletCode = code.at(0).toUpper() == QLatin1Char('P');
    controls.setChecked(ctl::cbLeituraDePallets, palletCode);
    const ReadingContext ctx = contexto(code);

    if (palletCode) {
        aplica(leituraDePallet(ctx));
    } else if (layout) {
        // Typed labels reach the box reading whole: it cuts the box number.
        aplica(leitor ? leitor->caixa(ctx) : ReadingOutcome::nothing());
    } else if (std::optional<ReadingOutcome> estorno = rotas.tryRun(Route::LabelLessReversal, ctx)) {
        aplica(*estorno);
    } else {
        aplica(recusada(LabelDecoder::missingLayout(int(code.size()), QString())));
    }
}

ReadingOutcome ShippingDetail::leituraDePallet(const ReadingContext& context)
{
    // A pallet of hanging meat when the code is one, else a pallet of boxes.
    if (std::optional<ReadingOutcome> tendal = rotas.tryRun(Route::TendalPallet, context))
        return std::move(*tendal);
    return rotas.run(Route::Pallet, context);
}

// --- The outcome applied ---

void ShippingDetail::aplica(const ReadingOutcome& outcome)
{
    m_ultima = outcome;
    switch (outcome.kind()) {
    case ReadingOutcome::Kind::Refused:
        recusa(outcome.refusal());
        break;
    case ReadingOutcome::Kind::Located:
        localizaItem(outcome.change().codigoProduto);
        break;
    case ReadingOutcome::Kind::Recorded:
    case ReadingOutcome::Kind::ItemClosed:
        aposDecisao(outcome);
        break;
    case ReadingOutcome::Kind::Nothing:
    case ReadingOutcome::Kind::Declined:
    case ReadingOutcome::Kind::Failed:
        break;
    }
    if (leituraAplicada)
        leituraAplicada(outcome);
    if (outcome.erroPosterior())
        std::rethrow_exception(outcome.erroPosterior());
}

void ShippingDetail::recusa(const Refusal& refusal)
{
    if (refusal.detalhes) {
        m_detalhesEtiqueta = *refusal.detalhes;
        mensagens.MostraMensagem(refusal.text, refusal.fontSize, refusal.multiLine, *refusal.detalhes);
    } else {
        mensagens.MostraMensagem(refusal.text, refusal.fontSize, refusal.multiLine);
    }
    CodBarra.clear();
    // A refused label stops a scale fed by its file until the operator
    // switches it on again.
    if (m_estacao.arquivoBalanca) {
        controls.setEnabled(ctl::b_Liga, false);
        controls.setChecked(ctl::b_Liga, false);
    }
}

void ShippingDetail::localizaItem(const QString& codigoProduto)
{
    if (!Q_Itens.isOpen() || !Q_Itens.locate(QStringLiteral("codigo_produto"), codigoProduto))
        return;
    // Its product details, for weighing too (the screen runs this itself
    // when the grid moves).
    if (!afterScrollOnSignal)
        Q_ItensAfterScroll();
    if (focus)
        focus(ctl::DBGrid1);
}

void ShippingDetail::etiquetaAceita(bool mantemPedido)
{
    ++contador_caixas;
    controls.setText(ctl::LabelContador, QString::asprintf("%06d", contador_caixas));
    controls.setVisible(ctl::pnlEtiquetaExpedida, true);
    m_session.ui.sounds.beep();
    if (mantemPedido)
        return;
    // The orders read again; the next one when this one is complete.
    const QVariant sequencialPedido = pedido("sequencial_pedido");
    const int row = Q_Pedidos.currentRow();
    Q_Pedidos.refresh();
    if (!Q_Pedidos.locate(QStringLiteral("sequencial_pedido"), sequencialPedido))
        return;
    if (pedido("pedidos").toInt() > 0 && pedido("expedidos").toInt() >= pedido("pedidos").toInt() &&
        row + 1 < Q_Pedidos.rowCount()) {
        Q_Pedidos.setCurrentRow(Q_Pedidos.currentRow() + 1);
        m_session.ui.sounds.beep();
    }
    if (!afterScrollOnSignal)
        Q_PedidosAfterScroll();
}

void ShippingDetail::aposDecisao(const ReadingOutcome& outcome)
{
    const bool recorded = outcome.gravou();
    const ReadingChange& c = outcome.change();

    // The client label check box follows the sales parameters.
    const QString& imprime = m_estacao.imprimeEtiquetaCliente;
    if (imprime == QLatin1String("P"))
        controls.setChecked(ctl::cbImprimeEtiquetaCliente, c.emitirEtiqueta);
    else if (imprime == QLatin1String("N"))
        controls.setChecked(ctl::cbImprimeEtiquetaCliente, false);
    const bool impressa = recorded && controls.checked(ctl::cbImprimeEtiquetaCliente) &&
                          controls.visible(ctl::cbImprimeEtiquetaCliente) && rotas.etiquetaCliente &&
                          rotas.etiquetaCliente(contexto(c.numeroCaixa), outcome);
    if (c.composicao)
        selecao.codigoComposicao = c.codigoComposicao;

    // The orders read again and the order located (the next one when this
    // one is complete), which reads the items and the totals again; a label
    // printed for the client, a composition or a carcass keep the order.
    const bool mantemPedido = impressa || c.composicao || !controls.text(ctl::Edit_Carcaca).trimmed().isEmpty();
    if (recorded) {
        etiquetaAceita(mantemPedido);
    } else if (!mantemPedido) {
        const QVariant atual = pedido("sequencial_pedido");
        Q_Pedidos.refresh();
        Q_Pedidos.locate(QStringLiteral("sequencial_pedido"), atual);
        Q_PedidosAfterScroll();
    }
    if (mantemPedido && Q_Itens.isOpen()) {
        Q_Itens.refresh();
        refreshTotals();
    }

    // The item located again; closed once nothing remains of it.
    const qint64 itemGravado = c.sequencialItemPedido;
    if (Q_Itens.isOpen() && Q_Itens.locate(QStringLiteral("sequencial_item_pedido"), itemGravado)) {
        if (item("restante").toDouble() <= 0 && item("expedido").toInt() == 0) {
            const auto encerra = [&] {
                m_session.db.exec(readingsql::kEncerraItem, {{"SEQUENCIAL_ITEM_PEDIDO", itemGravado}});
                m_session.routines.atualizaItemPedido(itemGravado);
            };
            // Inside a unit of readings the close stands or falls with the unit.
            if (m_session.db.inTransaction()) {
                m_session.db.withSavepoint(encerra);
            } else {
                TransactionGuard t(m_session.db);
                encerra();
                t.commit();
            }
            Q_Itens.refresh();
            Q_Itens.locate(QStringLiteral("sequencial_item_pedido"), itemGravado);
        }
        if (item("expedido").toInt() == 1)
            Q_Itens.first();
    } else if (recorded && Q_Itens.isOpen() && leitor) {
        const ReadingOutcome selecionado = leitor->selecionaItem(contexto(c.numeroCaixa));
        if (selecionado.kind() == ReadingOutcome::Kind::Located)
            localizaItem(selecionado.change().codigoProduto);
    }

    if (m_estacao.validaCapacidadeCarga && Q_DadosVeiculo.isOpen())
        Q_DadosVeiculo.refresh();
}
