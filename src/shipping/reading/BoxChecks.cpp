/*
 * Checks a box being read for shipment against its prefetched row (s.dados), the item row, the
 * reading context and, on two paths, the database. Each check returns nothing to let the reading
 * go on, or a Refusal built by recusa with its text, a font size and a multi-line flag. Some steps
 * also write into the state, and later steps read what they wrote. identificaProduto sets
 * s.produto and s.quantidade. pesoDaEtiqueta reads s.produto.semEtiqueta. datasDaEtiqueta turns
 * s.produto.diasValidade into s.dataValidade, which validadeParaEntrega reads, and limitesDoItem,
 * producaoDoDia and faixaDePeso read the weight, dates and pieces set before them.
 */
#include "BoxChecks.h"

#include "BoxReadingQueries.h"
#include "Database.h"
#include "DateFormat.h"
#include "LabelDecoder.h"
#include "PictureFormat.h"
#include "ReadingContext.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <limits>

namespace {

// Shipments this recent are a label read twice, not a mistake to report.
constexpr qint64 kSilencioSegundos = 10;

// Appended to every pallet refusal. It starts with CRLF, so the product-line rule shows on its own
// line.
const QString kLinhaPallet = QStringLiteral("\r\nA linha desse produto obriga a montagem de pallet!");

// Joins the code and the name with a hyphen. For example "12" and "Central" give "12-Central", and
// a null name gives "12-".
QString codigoNome(const QVariant& codigo, const QVariant& nome)
{
    return codigo.toString() + QLatin1Char('-') + nome.toString();
}

Refusal recusa(const QString& text, int fontSize, bool multiLine = false)
{
    // The fourth member of Refusal is left empty for every refusal made here.
    return {text, fontSize, multiLine, std::nullopt};
}

QString sexo(const QString& codigo)
{
    // Only exactly "M" becomes MACHO. Any other code, including an empty one or a lowercase "m",
    // becomes FEMEA.
    return codigo == QLatin1String("M") ? QStringLiteral("MACHO") : QStringLiteral("FEMEA");
}

} // namespace

namespace verifica {

std::optional<Refusal> pedidoRecebeCaixa(const BoxReadingState& s)
{
    const ReadingRow& c = s.dados;
    // The tests run in a fixed order: the return receipt first, then the closed order, then the
    // hook rack. Only the first message that applies is shown.
    if (c.toInt("recepcao_devolucao") == 0)
        return recusa(
            QStringLiteral("Esta etiqueta não pertence a Recepção Física da Nota Entrada que está sendo devolvida!"),
            12);
    if (c.toInt("pedido_fechado") == 0)
        return recusa(QStringLiteral("Atenção o pedido não esta fechado, varifique o Cadastro do Pedido!"), 14);
    // Every mode except HookRack refuses a box that has a gancheira_id.
    if (s.contexto().modo != ReadingMode::HookRack && !c.isNull("gancheira_id"))
        return recusa(QStringLiteral("Esta etiqueta pertence a uma gancheira, desmonte a mesma ou informe a etiqueta "
                                     "da gancheira!"),
                      12);
    return std::nullopt;
}

std::optional<Refusal> analiseLaboratorial(const BoxReadingState& s, Database& db)
{
    // Only a row whose flag is exactly 1 triggers the query. Otherwise the database is not
    // touched.
    if (s.dados.toInt("analise_possivel") != 1)
        return std::nullopt;
    QSqlQuery q =
        db.exec(readingsql::kAnaliseLaboratorial, {{"SEQUENCIAL_PEDIDO", s.contexto().pedido.sequencialPedido},
                                                   {"ID_TABELA_PCP", s.dados["id_tabela_pcp"]}});
    // When the query finds no pending or failed analysis, the box passes.
    if (!q.next())
        return std::nullopt;
    const ReadingRow a(q.record());
    // A result of "P" is reported as still in process. Any other result is reported as not
    // released.
    const QString estado = a.toString("analise_resultado") == QLatin1String("P")
                               ? QStringLiteral(" está em processo de Análise Laboratorial [")
                               : QStringLiteral(" não foi liberada na Análise Laboratorial [");
    return recusa(QStringLiteral("A caixa não pode ser expedida! A OP ") + a.toString("analise_op") + estado +
                      a.toString("analise_tipo") + QStringLiteral("] para o destino ") + a.toString("analise_destino") +
                      QStringLiteral(" !"),
                  14, true);
}

std::optional<Refusal> caixaAindaNaoExpedida(const BoxReadingState& s)
{
    const ReadingRow& c = s.dados;
    if (!c.isNull("expedida_id")) {
        const QString requisicao = c.toString("expedida_requisicao");
        // Consumption by a product reception is reported before, and instead of, an earlier
        // shipment.
        if (!requisicao.isEmpty())
            return recusa(QStringLiteral("Esta Etiqueta foi consumida na Recepção de Produto Documento : ") +
                              requisicao + QStringLiteral("!"),
                          12);
        // Both times are the server's: a workstation whose clock is off does
        // not make an old shipment look recent.
        const QDateTime data = c["expedida_data"].toDateTime();
        // For example, a shipment at 10:00:00 with agora at 10:00:08 is 8 seconds, at most 10, so
        // the reading ends silently. At 10:00:11 it is 11 seconds, so the refusal is shown. If
        // either time is invalid the refusal is always shown. A shipment time later than agora
        // gives a negative difference and is also silent.
        if (!data.isValid() || !s.agora.isValid() || data.secsTo(s.agora) > kSilencioSegundos)
            return recusa(QStringLiteral("Este produto já foi expedido no Pedido: ") + c.toString("expedida_pedido") +
                              QStringLiteral(", Romaneio: ") + c.toString("expedida_romaneio") +
                              QStringLiteral(" em: ") + datefmt::dateTime(data) + QStringLiteral("!"),
                          12);
        // The same label read twice within seconds: nothing to say.
        return Refusal{};
    }
    // This flag reports a box already on this order, naming this order's number.
    if (c["ja_no_pedido"].toBool())
        return recusa(QStringLiteral("Este produto já foi expedido no Pedido: ") +
                          QString::number(s.contexto().pedido.sequencialPedido) + QStringLiteral(" !"),
                      12);
    return std::nullopt;
}

std::optional<Refusal> almoxarifadoDaCaixa(const BoxReadingState& s)
{
    const ReadingContext& ctx = s.contexto();
    const ReadingRow& c = s.dados;
    // The warehouse tests run only when the box has a warehouse. The file-import test below runs
    // either way.
    if (!c.isNull("alm_codigo")) {
        const QString almoxarifado = codigoNome(c["alm_codigo"], c["alm_nome"]);
        // A box in a third party's warehouse is refused unless the order's category returns
        // processing to third parties.
        if (c.toInt("alm_terceiros") > 0 && !ctx.pedido.retornoBenefTerceiro)
            return recusa(QStringLiteral("\r\rAtenção! Etiqueta pertence ao Almoxarifado de Terceiro ") + almoxarifado +
                              QStringLiteral(" Utilize Categoria de Pedido configurada como \"Retorno Beneficiamento "
                                             "para Terceiros\""),
                          16, true);
        const QVariant terceiro = ctx.pedido.codigoAlmoxarifadoTerceiro;
        // The codes are compared as text. A null third-party code on the order becomes an empty
        // string, which differs from any non-empty warehouse code.
        if (ctx.pedido.retornoBenefTerceiro && c["alm_codigo"].toString() != terceiro.toString()) {
            // The owner named in the message is the warehouse's third-party entity. When that is
            // null it falls back to the order's client.
            const QString dono =
                !c.isNull("alm_terceiro_entidade")
                    ? c.toString("alm_terceiro_entidade") + QStringLiteral(" - ") +
                          c.toString("alm_terceiro_entidade_nome")
                    : c.toString("cliente_codigo") + QStringLiteral(" - ") + c.toString("cliente_nome");
            return recusa(QStringLiteral("\r\rNão é possível expedir esta etiqueta, pois a mesma não pertence ao "
                                         "\ralmoxarifado ") +
                              codigoNome(terceiro, c["alm_terceiro_nome"]) + QStringLiteral(" do terceiro ") + dono,
                          16, true);
        }
        // A box in a warehouse of a company other than the station's is refused, even when the
        // third-party tests passed.
        if (c.toInt("alm_empresa") != ctx.estacao.codigoEmpresa)
            return recusa(QStringLiteral("A caixa não pode ser expedida! Pertence ao Almoxarifado ") + almoxarifado +
                              QStringLiteral(" da empresa ") + c.toString("alm_empresa") + QStringLiteral(" !"),
                          10);
    }
    // An order shipped by warehouse file takes its boxes only from the file.
    if (ctx.estacao.remessaArmazenagem && ctx.modo != ReadingMode::FileImport && c["pedido_com_importadas"].toBool())
        return recusa(QStringLiteral("Não foi possivel expedir a caixa: ") + s.numeroCaixa +
                          QStringLiteral(". Pois existem caixas expedidas pelo arquivo de remessa armazenagem. "
                                         "Utilize a opção importação de caixas !"),
                      18, true);
    return std::nullopt;
}

std::optional<Refusal> producaoPermiteExpedir(const BoxReadingState& s)
{
    const ReadingContext& ctx = s.contexto();
    const ReadingRow& c = s.dados;
    const bool lote = s.temLote();
    // A box whose label origin is "E" is exempt from the product's no-label setting.
    if (lote && c.toString("origem_etiqueta") != QLatin1String("E") && c.toInt("produto_sem_etiqueta") == 1)
        return recusa(QStringLiteral("Atenção! Operação não permitida, o produto ") + c.toString("codigo_produto") +
                          QStringLiteral("-") + c.toString("descricao") +
                          QStringLiteral(" não está configurado para utilizar etiquetas!"),
                      18, true);
    // This applies only under stock control version 1, to a code starting with 'R' that has no lot
    // row, when no scale is in use.
    if (ctx.estacao.versaoControleEstoque == 1 && s.codigo.startsWith(QLatin1Char('R')) && !lote && !ctx.balanca())
        return recusa(
            QStringLiteral("Para leitura de etiqueta de Rastreabilidade é necessário informar a opção Balança!"), 14);
    // A box back from a client ships once its return is settled.
    if (lote && !c.isNull("id_item_lote_devolucao") && c.toInt("liberado") == 0 &&
        (!ctx.estacao.expedirComDevolucaoPendente || c.toInt("devolucoes_abertas") > 1))
        return recusa(QStringLiteral("Operação não permitida! Esta etiqueta é de origem \"Devolução\" e a mesma "
                                     "encontra-se em aberto! É necessário concluir a Devolução para efetuar a saida "
                                     "desta etiqueta!"),
                      20, true);
    // A box whose row marks its SIF as restricted for this client is refused, naming the SIF and
    // the client.
    if (lote && c.toInt("sif_restrito") == 1)
        return recusa(QStringLiteral("Não é permitido enviar produtos do SIF ") + c.toString("codigo_sif") +
                          QStringLiteral(" para o cliente ") + c.toString("cliente_codigo") + QStringLiteral(" - ") +
                          c.toString("cliente_nome") + QStringLiteral("!"),
                      20, true);
    // Production leftovers ship only when the row allows leftovers to be shipped.
    if (lote && c.toInt("sobra_producao") == 1 && c.toInt("permiti_expedir_sobra") == 0)
        return recusa(QStringLiteral("Não é possível expedir este produto, ele foi produzido como \"Sobra de "
                                     "Produção\", só pode ser lido na Entrada da Desossa!"),
                      20, true);
    return std::nullopt;
}

std::optional<Refusal> caixaLiberada(const BoxReadingState& s)
{
    const ReadingContext& ctx = s.contexto();
    const ReadingRow& c = s.dados;
    // Label-less products and labels without a lot row have no box status to check.
    if (ctx.produto.semEtiqueta || !s.temLote())
        return std::nullopt;
    if (c.toInt("cancelado") == 1)
        return recusa(QStringLiteral("Esta etiqueta está cancelada no sistema. Será necessário fazer o "
                                     "reprocessamento desta caixa!"),
                      20, true);
    const int devolucao = ctx.estacao.almoxarifadoDevolucao;
    // The positive-code guard keeps a zero setting from matching a box whose warehouse code reads
    // as 0.
    if (devolucao > 0 && devolucao == c.toInt("codigo_almoxarifado") && ctx.estacao.almoxarifadoDevolucaoAtivo)
        return recusa(QStringLiteral("Operação não Permitida! Etiqueta se Encontra no Almoxarifado Devolução: \"") +
                          ctx.estacao.almoxarifadoDevolucaoNome +
                          QStringLiteral("\".\r\n É Necessário Finalizar o Controle de Qualidade para Transferir esta "
                                         "Etiqueta para o Almoxarifado de Produção!"),
                      18, true);
    if (c.toInt("bloqueado") == 1) {
        // When a block history exists, the message names the sector and reason. Otherwise a
        // generic production-block message is shown.
        if (c.toInt("bloqueio_historico") == 1)
            return recusa(QStringLiteral("Operação não permitida! Esse produto foi bloqueado pelo Setor: ") +
                              c.toString("bloqueio_setor") + QStringLiteral("! Pelo motivo: ") +
                              c.toString("bloqueio_motivo") + QStringLiteral("! Verifique!"),
                          20, true);
        return recusa(QStringLiteral("Operação não permitida! Esse produto foi bloqueado pelo processo de Bloqueio "
                                     "Produção! Verifique!"),
                      20, true);
    }
    return std::nullopt;
}

std::optional<Refusal> ordemDaPrateleira(const BoxReadingState& s)
{
    const ReadingRow& c = s.dados;
    // The check needs a lot box and both the shelf's oldest box and its validity. Without them it
    // passes.
    if (s.contexto().produto.semEtiqueta || !s.temLote() || c.isNull("prateleira_item") ||
        c.isNull("prateleira_validade"))
        return std::nullopt;
    const QDate oldest = c.toDate("prateleira_validade");
    const QDate mine = c.toDate("validade");
    const QString caixa = c.toString("prateleira_caixa");
    const QString posicao = c.toString("prateleira_posicao");
    // For example, a box whose validity is five days after the shelf's oldest is refused and
    // points to the older box and its position.
    if (mine > oldest)
        return recusa(QStringLiteral("Esta Etiqueta não pode ser expedida porque existe caixa com data de validade "
                                     "menor.\r\n\r\nVerifique a caixa ") +
                          caixa + QStringLiteral(" em ") + posicao + QStringLiteral(" !"),
                      20, true);
    // An equal validity on a different box only warns through s.avisa, and the reading still goes
    // on. The same box gets no message.
    if (mine == oldest && caixa != s.numeroCaixa)
        s.avisa(recusa(QStringLiteral("A caixa ") + caixa + QStringLiteral(" em ") + posicao +
                           QStringLiteral(" foi produzida anteriormente. Verifique!"),
                       14));
    return std::nullopt;
}

std::optional<Refusal> identificaProduto(BoxReadingState& s, LabelDecoder& decoder)
{
    const ReadingContext& ctx = s.contexto();
    const ReadingRow& c = s.dados;
    LabelProduct& produto = s.produto;
    if (ctx.produto.semEtiqueta) {
        // A label-less product is the one chosen on the screen.
        const SelectedProduct& p = ctx.produto;
        produto.sequencialProduto = p.sequencialProduto;
        produto.codigoProduto = p.codigoProduto;
        produto.descricao = p.descricao;
        produto.diasValidade = p.diasValidade;
        produto.sexo = p.sexo;
        produto.semEtiqueta = true;
        produto.apuracaoQuantidade = p.apuracaoQuantidade;
        return std::nullopt;
    }
    if (s.temLote()) {
        // Pieces are counted from the row only when the product counts quantity on shipment.
        // Otherwise, or when the row gives zero or less, the reading counts one piece.
        s.quantidade = c.toInt("apuracao_quantidade_expedida") == 1 ? c.toDouble("quantidade") : 1;
        if (s.quantidade <= 0)
            s.quantidade = 1;
        produto.sequencialProduto = c.toLongLong("sequencial_produto");
        produto.codigoProduto = c.toString("codigo_produto");
        produto.descricao = c.toString("descricao");
        produto.diasValidade = c.toInt("dias_validade");
        produto.sexo = sexo(c.toString("sexo"));
        produto.apuracaoQuantidade = c.toInt("apuracao_quantidade_expedida") == 1;
        produto.permiteTendal = c.toInt("permite_tendal") == 1;
        produto.semEtiqueta = c.toInt("produto_sem_etiqueta") == 1;
        return std::nullopt;
    }
    // A foreign label: its product is its EAN's.
    const Decoded<ExternalProduct> externo = decoder.externalProduct(s.codigo);
    // A foreign label whose EAN the decoder cannot resolve ends the reading with the decoder's own
    // refusal.
    if (!externo)
        return Refusal::of(externo.refusal());
    produto.sequencialProduto = externo->sequencialProduto;
    produto.codigoProduto = externo->codigoProduto;
    produto.descricao = externo->descricao;
    produto.diasValidade = externo->diasValidade;
    produto.sexo = externo->sexo;
    // A reversed box is refused after its product fields were filled, with the reversal day and
    // user.
    if (!c.isNull("estorno_data"))
        return recusa(QStringLiteral("Caixa Estornada no dia ") + datefmt::date(c["estorno_data"].toDateTime()) +
                          QStringLiteral(" por ") + c.toString("estorno_usuario"),
                      14);
    const bool tendal = ctx.produto.exists && ctx.produto.permiteTendal;
    // The stock test is skipped when a scale is used, or when the selected product exists and
    // allows hanging.
    if (!ctx.balanca() && !tendal && !c["em_estoque"].toBool())
        return recusa(QStringLiteral("Etiqueta não Localizada no Estoque!"), 21);
    return std::nullopt;
}

std::optional<Refusal> pesoDaEtiqueta(BoxReadingState& s, LabelDecoder& decoder)
{
    const ReadingContext& ctx = s.contexto();
    const ReadingRow& c = s.dados;
    const bool lote = s.temLote();
    // Hanging-meat chill loss applies to an order of origin "T" that confirms weight, for a box
    // number without 'R'.
    const bool quebraFrioTendal = ctx.estacao.quebraFrioExpedicao && s.origemOp == QLatin1String("T") &&
                                  ctx.pesagem.confirmaPeso && !s.numeroCaixa.contains(QLatin1Char('R'));
    // The unit weight is the default, and it is the final net weight for grouped readings and for
    // chill loss.
    s.peso = ctx.pesagem.pesoUnidade;
    if (!ctx.leituraAgrupada() && !quebraFrioTendal) {
        if (lote) {
            const double expedido = c.toDouble("peso_expedido");
            // The shipped weight wins only when it is positive and the station is not weighing
            // label-less capote. For example, peso_expedido 0 falls back to peso.
            s.peso = expedido > 0 && !ctx.pesagem.capoteSemEtiqueta ? expedido : c.toDouble("peso");
        } else if (s.produto.semEtiqueta) {
            s.peso = ctx.pesagem.pesoBalanca;
        } else {
            s.peso = 0;
        }
        // The negated test also refuses a NaN weight, which a plain comparison with zero would let
        // through.
        if (lote && !s.produto.semEtiqueta && !(s.peso > 0))
            return recusa(QStringLiteral("Peso do produto deve ser maior que zero !"), 26);
        // A foreign label's weight comes from its code, replacing the zero set above.
        if (!lote && !s.produto.semEtiqueta) {
            const Decoded<double> peso = decoder.externalWeight(s.codigo);
            if (!peso)
                return Refusal::of(peso.refusal());
            s.peso = peso.value();
        }
    }
    // The gross weight is the net weight plus the box's total tare. It is computed even when the
    // net weight was kept from the unit.
    s.pesoBruto = s.peso + c.toDouble("tara_total");
    return std::nullopt;
}

std::optional<Refusal> quebraFrioPedeBalanca(const BoxReadingState& s)
{
    const ReadingContext& ctx = s.contexto();
    // This check runs only under stock control version 1 with chill loss enabled, for an
    // "T"-origin order, a code starting with 'R', and no scale.
    if (ctx.estacao.quebraFrioExpedicao && ctx.estacao.versaoControleEstoque == 1 && !ctx.balanca() &&
        s.origemOp == QLatin1String("T") && s.codigo.startsWith(QLatin1Char('R')))
        return recusa(QStringLiteral("É Necessário informar o Modo de Embarque Balança, para Utilizar a Quebra Frio!"),
                      14);
    return std::nullopt;
}

std::optional<Refusal> datasDaEtiqueta(BoxReadingState& s, LabelDecoder& decoder)
{
    const ReadingContext& ctx = s.contexto();
    const ReadingRow& c = s.dados;
    const bool lote = s.temLote();
    if (lote) {
        // A printed date, when present, is preferred over the production date.
        s.dataProducao = c.isNull("data_impressa") ? c.toDate("data_producao") : c.toDate("data_impressa");
    } else if (!s.produto.semEtiqueta) {
        // The decoder gets today's date to resolve the label's production date.
        const Decoded<QDate> producao = decoder.productionDate(s.codigo, s.hoje);
        if (!producao)
            return Refusal::of(producao.refusal());
        s.dataProducao = producao.value();
    } else {
        // A label-less product counts as produced today.
        s.dataProducao = s.hoje;
    }
    // The slaughter date typed with F2 replaces the label's.
    if (ctx.pesagem.dataAbate.isValid())
        s.dataProducao = ctx.pesagem.dataAbate;
    // The box's own validity is used for a lot row when present. Otherwise it is the production
    // date plus the product's days, so production day D with 90 days gives D+90.
    s.dataValidade =
        lote && !c.isNull("data_validade") ? c.toDate("data_validade") : s.dataProducao.addDays(s.produto.diasValidade);
    // The lot number is read for every reading, including those without a lot row.
    s.numeroLote = c.toInt("numero_lote");
    // Keeps at least one piece for readings where identificaProduto did not set a quantity, such
    // as label-less products.
    if (!(s.quantidade > 0))
        s.quantidade = 1;
    return std::nullopt;
}

std::optional<Refusal> validadeParaEntrega(const BoxReadingState& s, Database& db)
{
    const ReadingContext& ctx = s.contexto();
    if (!ctx.estacao.travaValidade)
        return std::nullopt;
    const int dias = s.produto.diasValidade;
    const int limite = ctx.estacao.limiteDiasEntrega;
    // A product with zero validity days is refused before the limit is compared.
    if (dias == 0)
        return recusa(QStringLiteral("Produto não possui dias de validade!"), 25);
    // For example, with a limit of 30: a product with 20 days passes outright. A validity 40 days
    // ahead gives today+10, which is at least today, so it passes. A validity 20 days ahead gives
    // today−10, so it goes on to the release test.
    if (dias < limite || s.dataValidade.addDays(-limite) >= s.hoje)
        return std::nullopt;
    // A release needs both the client's permission flag and a non-null result from the release
    // query for this order and product.
    const bool liberado =
        s.dados.toInt("cliente_permite_vencido") == 1 &&
        !db.scalar(readingsql::kLiberacaoVencidos,
                   {{"SEQUENCIAL_PEDIDO", ctx.pedido.sequencialPedido}, {"CODIGO_PRODUTO", s.produto.codigoProduto}})
             .isNull();
    if (liberado)
        return std::nullopt;
    // The message shows today plus the limit as the delivery deadline the validity missed.
    return recusa(QStringLiteral("Data Validade ") + datefmt::date(s.dataValidade) +
                      QStringLiteral(" atingiu o prazo de entrega ") + datefmt::date(s.hoje.addDays(limite)) +
                      QStringLiteral(" !"),
                  17);
}

std::optional<Refusal> caixaPalletizada(const BoxReadingState& s)
{
    // Only a product line flagged to validate palletizing runs this check.
    if (s.produtoItem.toInt("l_valida_palletizacao") != 1)
        return std::nullopt;
    const ReadingRow& c = s.dados;
    const QString caixa = s.numeroCaixa;
    // A label without a lot row cannot be on a pallet, so it is refused whenever the line requires
    // pallets.
    if (!s.temLote())
        return recusa(QStringLiteral("Foi obtida a Etiqueta ") + caixa +
                          QStringLiteral(" porém ela não está Palletizada!") + kLinhaPallet,
                      20, true);
    if (c.isNull("pallet_operacao"))
        return recusa(QStringLiteral("A Etiqueta ") + caixa + QStringLiteral(" não está Palletizada!") + kLinhaPallet,
                      20, true);
    // As the messages say, operation 2 is a box removed from its pallet and 3 a dismantled pallet.
    // Any other non-null operation passes.
    const int operacao = c.toInt("pallet_operacao");
    if (operacao == 2)
        return recusa(QStringLiteral("A Etiqueta ") + caixa + QStringLiteral(" foi retirada do Pallet ") +
                          c.toString("pallet_log_pallet") + QStringLiteral(" e neste momento não está Palletizada!") +
                          kLinhaPallet,
                      20, true);
    if (operacao == 3)
        return recusa(QStringLiteral("A Etiqueta ") + caixa + QStringLiteral(" pertence ao Pallet ") +
                          c.toString("pallet_log_pallet") + QStringLiteral(" desmontado!") + kLinhaPallet,
                      20, true);
    return std::nullopt;
}

std::optional<Refusal> contratoDoItem(const BoxReadingState& s)
{
    const ReadingRow& r = s.item.row;
    // An item that disables the contract check passes without any sales-order test.
    if (r.toInt("desativar_contrato") != 0)
        return std::nullopt;
    // With the parameter set to "C", every item that keeps the contract check is refused as a
    // configuration error.
    if (s.contexto().estacao.contratoExportacao == QLatin1String("C"))
        return recusa(QStringLiteral("Sistema de validação de Ordem de Venda está com problemas de parametrização!\r\n"
                                     "Parâmetro \"Contrato Exportação\" deve ser igual a \"O\""),
                      20, true);
    const QVariant ovItem = r["id_ordem_venda"];
    const QVariant ovCaixa = s.dados["id_ordem_venda"];
    // An item without a sales order takes only boxes produced without one.
    if (ovItem.isNull()) {
        if (!ovCaixa.isNull())
            return recusa(QStringLiteral("Etiqueta não pode ser expedida pois pertence a Ordem de Venda ") +
                              ovCaixa.toString(),
                          20, true);
        return std::nullopt;
    }
    // The sales orders are compared as integers, so a box without one never matches an item that
    // has one.
    if (ovCaixa.isNull() || ovCaixa.toLongLong() != ovItem.toLongLong()) {
        // The second line of the message is cut to 60 characters.
        const QString produzida = ovCaixa.isNull()
                                      ? QStringLiteral("Etiqueta lida foi produzida SEM CONTRATO")
                                      : QStringLiteral("Etiqueta lida foi produzida para a O.V. ") + ovCaixa.toString();
        return recusa(QStringLiteral("Etiqueta não pertence a Ordem Venda ") + ovItem.toString() +
                          QStringLiteral(" - ") + r.toString("descricao_destino") + QStringLiteral("\r\n\r\n") +
                          produzida.left(60),
                      20, true);
    }
    return std::nullopt;
}

std::optional<Refusal> limitesDoItem(const BoxReadingState& s)
{
    const ReadingRow& r = s.item.row;
    // Any item still carrying a production-order table is refused before its limits are read.
    if (!r.isNull("id_tabela_pcp"))
        return recusa(QStringLiteral("Critério de expedição usado no item é obsoleto! (Ordem de Produção)"), 26, true);
    const double minimo = r.toDouble("peso_minimo_expedicao");
    // The minimum is compared with the net weight and shown with three decimals. For example, a
    // minimum of 12.5 against 12.1 is refused.
    if (minimo > s.peso)
        return recusa(QStringLiteral("Peso(") + picture::format(QStringLiteral("0.000"), s.peso) +
                          QStringLiteral(") inferior ao Peso Mínimo(") +
                          picture::format(QStringLiteral("0.000"), minimo) +
                          QStringLiteral(") especificado no Pedido!"),
                      25, true);
    const QDate dataItem = r.toDate("item_data_validade");
    // Production before the item's fixed date is refused. An invalid item date places no
    // restriction.
    if (dataItem.isValid() && dataItem > s.dataProducao)
        return recusa(QStringLiteral("Data de Produção(") + datefmt::date(s.dataProducao) +
                          QStringLiteral(") da Etiqueta não permitida !\r\nFoi fixado no Pedido datas à partir de ") +
                          datefmt::date(dataItem),
                      25, true);
    return std::nullopt;
}

std::optional<Refusal> producaoDoDia(const BoxReadingState& s)
{
    const ReadingContext& ctx = s.contexto();
    // Today's production is refused unless the item allows it or the last product was typed
    // manually for a third party.
    if (s.item.row.toInt("permite_carregar_producao_dia") == 0 && s.dataProducao == s.hoje &&
        !ctx.ultimoProdutoManualTerceiro)
        return recusa(QStringLiteral("Não carregar produtos produzidos hoje !"), 28);
    // A production date after today is refused only when the station validates production.
    if (ctx.estacao.validarProducao && s.dataProducao > s.hoje)
        return recusa(QStringLiteral("Etiqueta com data de produção maior que a data do dia!"), 20);
    return std::nullopt;
}

void faixaDePeso(BoxReadingState& s)
{
    const StationSettings& e = s.contexto().estacao;
    const double nominal = s.produtoItem.toDouble("p_peso_bruto");
    // The band scales with the pieces, with at least one piece.
    const double pecas = s.quantidade > 0 ? s.quantidade : 1;
    // A nominal weight of zero or less, or NaN, leaves an open band: infinite maximum and limit,
    // and a minimum of zero.
    if (!(nominal > 0)) {
        s.maximo = std::numeric_limits<double>::infinity();
        s.limite = std::numeric_limits<double>::infinity();
        s.minimo = 0;
        return;
    }
    // For example, with a nominal weight of 10, 2 pieces and percentages of 5 (max), 90 (min) and
    // 10 (limit), the band is maximum 21, minimum 18 and limit 22.
    s.maximo = (e.pesoMaximoPercentual / 100 + 1) * nominal * pecas;
    s.minimo = e.pesoMinimoPercentual / 100 * nominal * pecas;
    s.limite = (e.pesoLimitePercentual / 100 + 1) * nominal * pecas;
}

} // namespace verifica
