// The shipping checks of a box, 1 to 21, in their order: stoppage,
// laboratory analysis, pieces, already shipped, warehouses, the production
// row and what it says (label-less product, returns, inspection stamp,
// leftovers, cancelled, blocked, shelf order), foreign labels, weight and
// dates with the validity lock. Everything they read came in one statement
// (readingsql::contextoCaixa); only rare paths ask again.

#include "BoxReading.h"

#include "BoxReadingQueries.h"
#include "Database.h"
#include "DateFormat.h"
#include "LabelDecoder.h"
#include "ManifestList.h"
#include "Paralisacao.h"
#include "Session.h"
#include "ShippingDetail.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Shipments this recent are a label read twice, not a mistake to report.
constexpr qint64 kSilencioSegundos = 10;

// Code and name joined by a dash: code 5 with name "Central" gives "5-Central".
QString codigoNome(const QVariant& codigo, const QVariant& nome)
{
    return codigo.toString() + QLatin1Char('-') + nome.toString();
}

} // namespace

void BoxReading::closeStoppage()
{
    // Reading a label ends the manifest's stoppage. Written at once: a later
    // refusal of the label does not bring the stoppage back.
    fecharParalisacaoAberta(session().db, m_detail.sequencialRomaneio());
}

// A null expedida_id means the box has no earlier shipment and nothing here applies.
void BoxReading::refuseWhenShipped(const ReadingRow& shipment)
{
    if (shipment.isNull("expedida_id"))
        return;
    // A non-empty requisition means the label was consumed at product reception.
    const QString requisicao = shipment.toString("expedida_requisicao");
    if (!requisicao.isEmpty())
        refuse(QStringLiteral("Esta Etiqueta foi consumida na Recepção de Produto Documento : ") + requisicao +
                   QStringLiteral("!"),
               12);
    // The clock is the workstation's (the seam's), as the operator sees it.
    const QDateTime data = shipment["expedida_data"].toDateTime();
    // Refused when the shipment date is invalid or more than 10 seconds old: shipped at 10:00:00
    // and read at 10:00:12 is refused, read at 10:00:05 is not. A shipment dated after the clock
    // gives a negative difference and is not refused.
    if (!data.isValid() || data.secsTo(session().ui.clock.now()) > kSilencioSegundos)
        refuse(QStringLiteral("Este produto já foi expedido no Pedido: ") + shipment.toString("expedida_pedido") +
                   QStringLiteral(", Romaneio: ") + shipment.toString("expedida_romaneio") + QStringLiteral(" em: ") +
                   datefmt::dateTime(data) + QStringLiteral("!"),
               12);
    // The same label read twice within seconds: nothing to say.
    endReading();
}

// Runs checks 1 to 8 on the context row read once for the box, in their numbered order; it writes
// xquantidade and the production origin used by the later checks.
void BoxReading::checkShipping1To8()
{
    ShippingDetail& d = m_detail;
    const ReadingRow& c = m_state.contexto;

    // 1
    if (c["paralisacao_aberta"].toBool())
        closeStoppage();

    // 2: an export order's boxes wait for their laboratory analysis.
    if (c.toInt("analise_possivel") == 1) {
        // The laboratory query runs only when the context says an analysis is possible; only its
        // first row is looked at.
        QSqlQuery q =
            session().db.exec(readingsql::kAnaliseLaboratorial, {{"SEQUENCIAL_PEDIDO", pedido("sequencial_pedido")},
                                                                 {"ID_TABELA_PCP", c["id_tabela_pcp"]}});
        if (q.next()) {
            const ReadingRow a(q.record());
            // Result "P" gets the in-process wording; any other result gets the not-released
            // wording.
            const QString estado = a.toString("analise_resultado") == QLatin1String("P")
                                       ? QStringLiteral(" está em processo de Análise Laboratorial [")
                                       : QStringLiteral(" não foi liberada na Análise Laboratorial [");
            refuse(QStringLiteral("A caixa não pode ser expedida! A OP ") + a.toString("analise_op") + estado +
                       a.toString("analise_tipo") + QStringLiteral("] para o destino ") +
                       a.toString("analise_destino") + QStringLiteral(" !"),
                   14, true);
        }
    }

    // 3
    if (!d.ExpedicaoManual && !d.ExpedicaoPesando)
        d.xquantidade = d.decoder.quantity(m_state.codigo);

    // 4, 5
    refuseWhenShipped(c);
    // The box is already in this same order, which the message names.
    if (c["ja_no_pedido"].toBool())
        refuse(QStringLiteral("Este produto já foi expedido no Pedido: ") + pedido("sequencial_pedido").toString() +
                   QStringLiteral(" !"),
               12);

    // 6: the warehouse the box is in.
    if (!c.isNull("alm_codigo")) {
        const int retornoTerceiro = pedido("retorno_benef_terceiro").toInt();
        const QString almoxarifado = codigoNome(c["alm_codigo"], c["alm_nome"]);
        // A box in a third-party warehouse needs an order whose category is the third-party
        // return.
        if (c.toInt("alm_terceiros") > 0 && retornoTerceiro == 0)
            refuse(QStringLiteral("\r\rAtenção! Etiqueta pertence ao Almoxarifado de Terceiro ") + almoxarifado +
                       QStringLiteral(" Utilize Categoria de Pedido configurada como \"Retorno Beneficiamento para "
                                      "Terceiros\""),
                   16, true);
        const QVariant terceiro = pedido("codigo_almoxarifado_terceiro");
        // A third-party return order takes boxes only from its own third-party warehouse; the
        // codes are compared as text.
        if (retornoTerceiro == 1 && c["alm_codigo"].toString() != terceiro.toString()) {
            // The owner named is the warehouse's third-party entity when it has one, else the
            // order's client.
            const QString dono =
                !c.isNull("alm_terceiro_entidade")
                    ? c.toString("alm_terceiro_entidade") + QStringLiteral(" - ") +
                          c.toString("alm_terceiro_entidade_nome")
                    : c.toString("cliente_codigo") + QStringLiteral(" - ") + c.toString("cliente_nome");
            refuse(QStringLiteral(
                       "\r\rNão é possível expedir esta etiqueta, pois a mesma não pertence ao \ralmoxarifado ") +
                       codigoNome(terceiro, c["alm_terceiro_nome"]) + QStringLiteral(" do terceiro ") + dono,
                   16, true);
        }
        // A warehouse of another company than the detail's is refused.
        if (c.toInt("alm_empresa") != d.codigoEmpresa())
            refuse(QStringLiteral("A caixa não pode ser expedida! Pertence ao Almoxarifado ") + almoxarifado +
                       QStringLiteral(" da empresa ") + c.toString("alm_empresa") + QStringLiteral(" !"),
                   10);
    }

    // 7: an order shipped by warehouse file takes its boxes only from the file.
    if (d.listParametro("utiliza_remessa_armazenagem").toInt() == 1 && !d.ArquivoImportacao &&
        c["pedido_com_importadas"].toBool())
        refuse(
            QStringLiteral("Não foi possivel expedir a caixa: ") + m_state.numeroCaixa +
                QStringLiteral(". Pois existem caixas expedidas pelo arquivo de remessa armazenagem. Utilize a opção "
                               "importação de caixas !"),
            18, true);

    // 8: the production row (read with the context).
    m_state.origemOp = c.toString("origem_op");
    // The detail gets the same origin, which checks 17 to 19 also test against "T".
    d.origemOp = m_state.origemOp;
}

// Runs checks 9 to 16. Most apply only to boxes with a lot; a label without one is treated as a
// foreign label whose product and weight come from the decoder. Either way m_state.produto is
// filled here for the weight and date checks.
void BoxReading::checkBox9To16()
{
    ShippingDetail& d = m_detail;
    const ReadingRow& c = m_state.contexto;
    const bool lote = m_state.temLote();

    // 9
    if (lote && c.toString("origem_etiqueta") != QLatin1String("E") && c.toInt("produto_sem_etiqueta") == 1)
        refuse(QStringLiteral("Atenção! Operação não permitida, o produto ") + c.toString("codigo_produto") +
                   QStringLiteral("-") + c.toString("descricao") +
                   QStringLiteral(" não está configurado para utilizar etiquetas!"),
               18, true);

    // 10
    if (d.list().versao_controle_estoque == 1 && m_state.codigo.startsWith(QLatin1Char('R')) && !lote && !scaleMode())
        refuse(QStringLiteral("Para leitura de etiqueta de Rastreabilidade é necessário informar a opção Balança!"),
               14);

    // 11: a box back from a client ships once its return is settled.
    if (lote && !c.isNull("id_item_lote_devolucao") && c.toInt("liberado") == 0 &&
        (venda("expedir_com_uma_dev_pendente").toInt() == 0 || c.toInt("devolucoes_abertas") > 1))
        refuse(
            QStringLiteral("Operação não permitida! Esta etiqueta é de origem \"Devolução\" e a mesma encontra-se em "
                           "aberto! É necessário concluir a Devolução para efetuar a saida desta etiqueta!"),
            20, true);

    // 12
    if (lote && c.toInt("sif_restrito") == 1)
        refuse(QStringLiteral("Não é permitido enviar produtos do SIF ") + c.toString("codigo_sif") +
                   QStringLiteral(" para o cliente ") + c.toString("cliente_codigo") + QStringLiteral(" - ") +
                   c.toString("cliente_nome") + QStringLiteral("!"),
               20, true);

    // 13
    if (lote && c.toInt("sobra_producao") == 1 && c.toInt("permiti_expedir_sobra") == 0)
        refuse(
            QStringLiteral("Não é possível expedir este produto, ele foi produzido como \"Sobra de Produção\", só pode "
                           "ser lido na Entrada da Desossa!"),
            20, true);

    // 14
    d.LeuProdutoCompostoBalanca = lote && c.toInt("produto_composto") == 1;

    // 15, 16
    const Dataset& selecionado = d.Q_DetalhesProduto;
    // A product chosen on screen counts only when its dataset is open and has a row.
    const bool temSelecionado = selecionado.isOpen() && selecionado.rowCount() > 0;
    // A chosen label-less product takes the place of the label's product, and the checks of the
    // branches below are skipped.
    const bool selecionadoSemEtiqueta =
        temSelecionado && selecionado.value(QStringLiteral("produto_sem_etiqueta")).toInt() == 1;
    LabelProduct& produto = m_state.produto;
    if (!selecionadoSemEtiqueta) {
        if (lote) {
            if (c.toInt("cancelado") == 1)
                refuse(
                    QStringLiteral("Esta etiqueta está cancelada no sistema. Será necessário fazer o reprocessamento "
                                   "desta caixa!"),
                    20, true);
            // Requiring a positive warehouse keeps a zero from matching the box's warehouse.
            const int devolucao = venda("almoxarifado_devolucao").toInt();
            if (devolucao > 0 && devolucao == c.toInt("codigo_almoxarifado") && venda("devolucao").toInt() == 1)
                refuse(QStringLiteral("Operação não Permitida! Etiqueta se Encontra no Almoxarifado Devolução: \"") +
                           venda("nome").toString() +
                           QStringLiteral("\".\r\n É Necessário Finalizar o Controle de Qualidade para Transferir esta "
                                          "Etiqueta para o Almoxarifado de Produção!"),
                       18, true);
            // A block with history names its sector and reason; otherwise the production-block
            // message is used.
            if (c.toInt("bloqueado") == 1) {
                if (c.toInt("bloqueio_historico") == 1)
                    refuse(QStringLiteral("Operação não permitida! Esse produto foi bloqueado pelo Setor: ") +
                               c.toString("bloqueio_setor") + QStringLiteral("! Pelo motivo: ") +
                               c.toString("bloqueio_motivo") + QStringLiteral("! Verifique!"),
                           20, true);
                refuse(QStringLiteral("Operação não permitida! Esse produto foi bloqueado pelo processo de Bloqueio "
                                      "Produção! Verifique!"),
                       20, true);
            }
            // Products counted by quantity take the label's quantity, others count 1; a quantity
            // of 0 or less also becomes 1.
            d.xquantidade = c.toInt("apuracao_quantidade_expedida") == 1 ? c.toDouble("quantidade") : 1;
            if (d.xquantidade <= 0)
                d.xquantidade = 1;

            // The oldest box of the product on the shelves leaves first.
            if (!c.isNull("prateleira_item") && !c.isNull("prateleira_validade")) {
                // The box's validity is compared with the oldest one on the shelves: a later
                // validity is refused, the same day on another box only shows a message.
                const QDate oldest = c.toDate("prateleira_validade");
                const QDate mine = c.toDate("validade");
                const QString caixa = c.toString("prateleira_caixa");
                const QString posicao = c.toString("prateleira_posicao");
                if (mine > oldest)
                    refuse(
                        QStringLiteral("Esta Etiqueta não pode ser expedida porque existe caixa com data de validade "
                                       "menor.\r\n\r\nVerifique a caixa ") +
                            caixa + QStringLiteral(" em ") + posicao + QStringLiteral(" !"),
                        20, true);
                if (mine == oldest && caixa != m_state.numeroCaixa)
                    d.mensagens.MostraMensagem(QStringLiteral("A caixa ") + caixa + QStringLiteral(" em ") + posicao +
                                                   QStringLiteral(" foi produzida anteriormente. Verifique!"),
                                               14);
            }
            produto.sequencialProduto = c.toLongLong("sequencial_produto");
            produto.codigoProduto = c.toString("codigo_produto");
            produto.descricao = c.toString("descricao");
            produto.diasValidade = c.toInt("dias_validade");
            // Only "M" gives MACHO; any other value, empty included, gives FEMEA.
            produto.sexo = c.toString("sexo") == QLatin1String("M") ? QStringLiteral("MACHO") : QStringLiteral("FEMEA");
            produto.apuracaoQuantidade = c.toInt("apuracao_quantidade_expedida") == 1;
            produto.permiteTendal = c.toInt("permite_tendal") == 1;
            produto.semEtiqueta = c.toInt("produto_sem_etiqueta") == 1;
        } else {
            // A foreign label: its product is its EAN's.
            const Decoded<ExternalProduct> externo = d.decoder.externalProduct(m_state.codigo);
            // A label the decoder cannot read is refused with the decoder's own reason.
            if (!externo)
                refuse(externo.refusal());
            produto.sequencialProduto = externo->sequencialProduto;
            produto.codigoProduto = externo->codigoProduto;
            produto.descricao = externo->descricao;
            produto.diasValidade = externo->diasValidade;
            produto.sexo = externo->sexo;
            if (!c.isNull("estorno_data"))
                refuse(QStringLiteral("Caixa Estornada no dia ") + datefmt::date(c["estorno_data"].toDateTime()) +
                           QStringLiteral(" por ") + c.toString("estorno_usuario"),
                       14);
            // A stock miss is tolerated in scale mode or when the chosen product allows tendal.
            const bool tendal = temSelecionado && selecionado.value(QStringLiteral("permite_tendal")).toInt() == 1;
            if (!scaleMode() && !tendal && !c["em_estoque"].toBool())
                refuse(QStringLiteral("Etiqueta não Localizada no Estoque!"), 21);
        }
    } else {
        // The chosen product's row supplies every field, and semEtiqueta is set whatever the row
        // says.
        produto.sequencialProduto = selecionado.value(QStringLiteral("sequencial_produto")).toLongLong();
        produto.codigoProduto = selecionado.value(QStringLiteral("codigo_produto")).toString();
        produto.descricao = selecionado.value(QStringLiteral("descricao")).toString();
        produto.diasValidade = selecionado.value(QStringLiteral("dias_validade")).toInt();
        produto.sexo = selecionado.value(QStringLiteral("sexo")).toString() == QLatin1String("M")
                           ? QStringLiteral("MACHO")
                           : QStringLiteral("FEMEA");
        produto.semEtiqueta = true;
        produto.apuracaoQuantidade = selecionado.value(QStringLiteral("apuracao_quantidade_expedida")).toInt() == 1;
    }
}

// Runs checks 17 to 21: it settles the box's net and gross weight, production and validity dates,
// lot and quantity in m_state, copies the weight back to the detail, and applies the validity lock
// of the sale.
void BoxReading::checkWeightAndDates17To21()
{
    ShippingDetail& d = m_detail;

    // 17: hanging meat weighed again at shipping.
    if (m_state.origemOp == QLatin1String("T") && d.v_confirma_peso_expedicao == 1 &&
        !d.controls.checked(QStringLiteral("cbLeituraDePallets")) && !d.vLendoPalletTendal &&
        m_routes->pesoExpedidoTendal(m_state))
        readContext();
    // Bound after check 17, which may read the context again.
    const ReadingRow& c = m_state.contexto;
    const bool lote = m_state.temLote();

    // 18: the weight.
    const bool leituraAgrupada = d.pesandoGancheira || d.LendoMultiplasEtiquetas || d.vLendoPalletTendal;
    // Hanging meat whose weight is confirmed at shipping under cold loss keeps the detail's
    // weight, unless the box number contains 'R'.
    const bool quebraFrioTendal = d.utiliza_quebra_frio && m_state.origemOp == QLatin1String("T") &&
                                  d.v_confirma_peso_expedicao == 1 && !m_state.numeroCaixa.contains(QLatin1Char('R'));
    // Grouped readings and the cold-loss case keep this weight already on the detail.
    m_state.peso = d.peso;
    if (!leituraAgrupada && !quebraFrioTendal) {
        if (lote) {
            const double expedido = c.toDouble("peso_expedido");
            // The shipped weight wins when positive, unless a label-less capote is being weighed:
            // peso_expedido 0 with peso 18.5 gives 18.5.
            m_state.peso = expedido > 0 && !m_routes->pesandoCapoteSemEtiqueta() ? expedido : c.toDouble("peso");
        } else if (m_state.produto.semEtiqueta) {
            m_state.peso = m_routes->pesoBalanca();
        } else {
            m_state.peso = 0;
        }
        // Written as not greater than zero, so a weight that is not a number is refused too.
        if (lote && !m_state.produto.semEtiqueta && !(m_state.peso > 0))
            refuse(QStringLiteral("Peso do produto deve ser maior que zero !"), 26);
        // A foreign label's weight comes from the decoder, replacing the 0 set above.
        if (!lote && !m_state.produto.semEtiqueta) {
            const Decoded<double> peso = d.decoder.externalWeight(m_state.codigo);
            if (!peso)
                refuse(peso.refusal());
            m_state.peso = peso.value();
        }
    }
    // Gross weight is the net weight plus the context's total tare.
    m_state.pesoBruto = m_state.peso + c.toDouble("tara_total");
    d.peso = m_state.peso;

    // 19
    if (d.utiliza_quebra_frio && d.list().versao_controle_estoque == 1 && !scaleMode() &&
        m_state.origemOp == QLatin1String("T") && m_state.codigo.startsWith(QLatin1Char('R')))
        refuse(QStringLiteral("É Necessário informar o Modo de Embarque Balança, para Utilizar a Quebra Frio!"), 14);

    // 20: the dates.
    if (lote) {
        // The printed date, when present, wins over the production date.
        m_state.dataProducao = c.isNull("data_impressa") ? c.toDate("data_producao") : c.toDate("data_impressa");
    } else if (!m_state.produto.semEtiqueta) {
        // A foreign label's date is decoded with today as its reference.
        const Decoded<QDate> producao = d.decoder.productionDate(m_state.codigo, m_state.hoje);
        if (!producao)
            refuse(producao.refusal());
        m_state.dataProducao = producao.value();
    } else {
        m_state.dataProducao = m_state.hoje;
    }
    // A visible, enabled slaughter date that parses overrides whichever production date was found.
    if (d.controls.visible(QStringLiteral("DateEditAbate")) && d.controls.enabled(QStringLiteral("DateEditAbate"))) {
        const QDate abate = datefmt::parseDate(d.controls.text(QStringLiteral("DateEditAbate")));
        if (abate.isValid())
            m_state.dataProducao = abate;
    }
    // Without a label validity the date is production plus the product's days: 1 March plus 90
    // days is 30 May.
    m_state.dataValidade = lote && !c.isNull("data_validade")
                               ? c.toDate("data_validade")
                               : m_state.dataProducao.addDays(m_state.produto.diasValidade);
    m_state.numeroLote = c.toInt("numero_lote");
    // Quantity is never below 1.
    m_state.quantidade = d.xquantidade > 0 ? d.xquantidade : 1;

    // 21: the validity lock.
    if (venda("trava_data_validade_expedicao").toInt() == 1) {
        const int dias = m_state.produto.diasValidade;
        const int limite = venda("limite_dias_entrega").toInt();
        // The lock cannot work without days of validity, so a product with 0 is refused.
        if (dias == 0)
            refuse(QStringLiteral("Produto não possui dias de validade!"), 25);
        // With a limit of 30 days, a validity of 20 May less 30 is 20 April; read on 25 April that
        // is before today, so the box is refused unless released. Products whose shelf life is
        // shorter than the limit skip this test.
        if (dias >= limite && m_state.dataValidade.addDays(-limite) < m_state.hoje) {
            // Released only when the client accepts expired goods and a release row exists for
            // this order and product.
            const bool liberado =
                c.toInt("cliente_permite_vencido") == 1 &&
                !session()
                     .db
                     .scalar(readingsql::kLiberacaoVencidos, {{"SEQUENCIAL_PEDIDO", pedido("sequencial_pedido")},
                                                              {"CODIGO_PRODUTO", m_state.produto.codigoProduto}})
                     .isNull();
            // The message shows the validity and today plus the limit, the date by which delivery
            // must happen.
            if (!liberado)
                refuse(QStringLiteral("Data Validade ") + datefmt::date(m_state.dataValidade) +
                           QStringLiteral(" atingiu o prazo de entrega ") +
                           datefmt::date(m_state.hoje.addDays(limite)) + QStringLiteral(" !"),
                       17);
        }
    }
}
