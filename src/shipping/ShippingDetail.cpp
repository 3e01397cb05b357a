/*
 * Drives the shipping detail screen of one manifest: it reads the list's parameters and the
 * station's settings, opens the orders, items, composition, totals and vehicle queries, and sets
 * which controls show and are enabled by shipping kind, reading mode and user permissions.
 * FormShow calls leConfiguracao before anything reads m_estacao, then opens Q_Pedidos;
 * Q_PedidosAfterScroll opens the items through openItens, and Q_ItensAfterScroll opens the
 * composition and calls showSelectedProduct, which feeds NumEdit3Exit to load Q_DetalhesProduto,
 * the weight limits and the tare. The pesagem and selecao members hold the weighing values and
 * selection state these handlers share, and the colour methods paint grid rows from the same
 * datasets.
 */
#include "ShippingDetail.h"

#include "Database.h"
#include "DetailControls.h"
#include "DetailQueries.h"
#include "ManifestList.h"
#include "Session.h"
#include "SharedServices.h"

namespace {

// The flag column is spliced into the SELECT text by funcionario(); only the user name is bound.
// Names are compared trimmed and upper-cased, and LIMIT 1 keeps one row when several match.
const QString kFuncionarioSql =
    QStringLiteral("SELECT %1 FROM ZARLO_RH.FUNCIONARIO WHERE UPPER(TRIM(USERNAME)) = UPPER(TRIM(:USERNAME)) LIMIT 1");

// Controls of the weighing panel, shown only when the company weighs
// products at shipping.
const QString* const kWeighingPanel[] = {
    &ctl::LabelLote,      &ctl::NumEdit1,           &ctl::SpeedButtonLote,  &ctl::LabelProduto,
    &ctl::NumEdit3,       &ctl::SpeedButtonProduto, &ctl::LabelTara,        &ctl::NumEdit2,
    &ctl::LabelPecas,     &ctl::NumEdit4,           &ctl::LabelFator,       &ctl::nedtFatorPesagem,
    &ctl::LabelPesoBruto, &ctl::LabelPesoTara,      &ctl::LabelPesoLiquido, &ctl::B_Confirma,
    &ctl::B_Desativa,     &ctl::DateEditAbate,      &ctl::LabelTeclas};
// Of those, the fields the operator may not type in until a weighing asks.
const QString* const kWeighingLocked[] = {&ctl::NumEdit1, &ctl::NumEdit3,         &ctl::NumEdit2,
                                          &ctl::NumEdit4, &ctl::nedtFatorPesagem, &ctl::SpeedButtonLote};

// Grid row colours returned by orderColour, itemColour and compositionColour.
const QColor kBlack(Qt::black);
const QColor kBlue(0x00, 0x00, 0xff);
const QColor kGreen(0x00, 0x80, 0x00);
const QColor kRed(0xff, 0x00, 0x00);
const QColor kMaroon(0x80, 0x00, 0x00);

QString name(const char* n)
{
    return QString::fromLatin1(n);
}

} // namespace

// Every dataset is bound to the session's database and given its SQL here, but none is opened;
// FormShow and the scroll handlers open them. The reader radio button starts checked.
ShippingDetail::ShippingDetail(ManifestList& list)
    : Q_Pedidos(list.session().db), Q_Itens(list.session().db), Q_Composicao(list.session().db),
      Q_Totalizacao_Romaneio(list.session().db), Q_DadosVeiculo(list.session().db),
      Q_Parametro_Venda(list.session().db), Q_Parametros(list.session().db), Q_ParametroExportacao(list.session().db),
      Q_DetalhesProduto(list.session().db), Q_LinhaProducao(list.session().db), Q_LinhaPadrao(list.session().db),
      decoder(list.session().db), mensagens(list.session(), *this), m_list(list), m_session(list.session())
{
    // Q_Pedidos gets its SQL again in FormShow with the ordering filled in; this text serves only
    // until then.
    Q_Pedidos.setSql(detailsql::kPedidos);
    Q_Itens.setSql(detailsql::kItens);
    Q_Composicao.setSql(detailsql::kComposicao);
    Q_Totalizacao_Romaneio.setSql(detailsql::kTotalizacaoRomaneio);
    Q_DadosVeiculo.setSql(detailsql::kDadosVeiculo);
    Q_Parametro_Venda.setSql(detailsql::kParametroVenda);
    Q_Parametros.setSql(detailsql::kParametrosProducao);
    Q_ParametroExportacao.setSql(detailsql::kParametroExportacao);
    Q_DetalhesProduto.setSql(detailsql::kDetalhesProduto);
    Q_LinhaProducao.setSql(detailsql::kLinhaProducao);
    Q_LinhaPadrao.setSql(detailsql::kLinhaPadrao);
    controls.setChecked(ctl::rbEmbarqueLeitor, true);
}

// --- What the list hands over ---

QVariant ShippingDetail::romaneioValue(const char* field) const
{
    // A null QVariant when the list's manifest query is closed or has no current row, so callers
    // reading it as a number get 0 and as text get an empty string.
    const Dataset& r = m_list.Q_Romaneio;
    return r.isOpen() && r.currentRow() >= 0 ? r.value(name(field)) : QVariant();
}

qint64 ShippingDetail::sequencialRomaneio() const
{
    return romaneioValue("sequencial_romaneio").toLongLong();
}

int ShippingDetail::codigoEmpresa() const
{
    return m_list.empresa;
}

QVariant ShippingDetail::listParametro(const char* field) const
{
    const Dataset& p = m_list.Q_Parametros;
    // Always the first row of the list's parameters, whatever row is current; null when they are
    // closed or empty.
    return p.isOpen() && p.rowCount() > 0 ? p.value(0, p.fieldIndex(name(field))) : QVariant();
}

QString ShippingDetail::tipoExpedicao() const
{
    return listParametro("tipo_expedicao").toString();
}

QString ShippingDetail::tipoLeitor() const
{
    const Dataset& b = m_list.Q_ParametroBalanca;
    // Empty when the scale parameters are closed or empty, which NumEdit3Exit treats like any type
    // other than "S".
    return b.isOpen() && b.rowCount() > 0 ? b.value(0, b.fieldIndex(QStringLiteral("tipo_leitor"))).toString()
                                          : QString();
}

QVariant ShippingDetail::config(const char* column) const
{
    return m_session.services.configValue(name(column));
}

QVariant ShippingDetail::funcionario(const char* flag) const
{
    // The flag of the employee whose user name matches the database user; null when no employee
    // matches, which FormShow uses to leave the manual button as it is.
    return m_session.db.scalar(kFuncionarioSql.arg(name(flag)), {{"USERNAME", m_session.services.databaseUser()}});
}

void ShippingDetail::message(const QString& text, int fontSize, bool multiLine)
{
    mensagens.MostraMensagem(text, fontSize, multiLine);
}

// --- The station's settings ---

void ShippingDetail::leConfiguracao()
{
    // The three parameter queries are opened before the lambdas below read them; each lambda gives
    // null when its query has no row, so a missing setting reads as 0, false or empty.
    const SqlParams empresa{{QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa()}};
    Q_Parametro_Venda.setParams(empresa);
    Q_Parametro_Venda.open();
    Q_Parametros.setParams(empresa);
    Q_Parametros.setParam(QStringLiteral("possuiBalanca"), m_list.BalancaParametrizada ? 1 : 0);
    Q_Parametros.open();
    Q_ParametroExportacao.setParams(empresa);
    Q_ParametroExportacao.open();
    const auto venda = [this](const char* f) {
        return Q_Parametro_Venda.rowCount() > 0 ? Q_Parametro_Venda.value(name(f)) : QVariant();
    };
    const auto producao = [this](const char* f) {
        return Q_Parametros.rowCount() > 0 ? Q_Parametros.value(name(f)) : QVariant();
    };

    StationSettings& e = m_estacao;
    // Reset first, so a setting the queries no longer return does not keep its value from an
    // earlier showing.
    e = StationSettings{};
    e.codigoEmpresa = codigoEmpresa();
    e.sequencialRomaneio = sequencialRomaneio();
    e.versaoControleEstoque = m_list.versao_controle_estoque;
    e.nomeTerminal = m_session.services.workstationName();
    // A scale fed by a file is one whose file path the list holds; recusa and NumEdit1Exit switch
    // such a scale off when a label or lot is refused.
    e.arquivoBalanca = !m_list.arquivo_balanca.isEmpty();
    e.validaCapacidadeCarga = m_list.utilizaValidacaoCapacidadeCarga;
    e.balancaParametrizada = m_list.BalancaParametrizada;

    e.tipoExpedicao = tipoExpedicao();
    e.remessaArmazenagem = listParametro("utiliza_remessa_armazenagem").toInt() == 1;
    e.toleranciaCarga = listParametro("percentual_tolerancia_carga").toDouble();
    e.incluirDevolucaoPeps = listParametro("incluir_devolucao_peps").toInt();
    e.utilizaPesoMinimo = listParametro("utiliza_peso_minimo").toInt() == 1;
    e.imprimePesoBrutoRomaneio = listParametro("imprime_peso_bruto_romaneio").toInt() == 1;
    // Without the list's parameters the labels print by themselves.
    const bool semParametros = !m_list.Q_Parametros.isOpen() || m_list.Q_Parametros.rowCount() == 0;
    e.impressaoEtiquetaAutomatico = semParametros || listParametro("impressao_etiqueta_automatico").toInt() == 1;

    e.metodo = config("calculo_faturamento").toString();
    e.contratoExportacao = config("contrato_exportacao").toString();
    e.formaFaturamento = config("forma_faturamento").toString();
    e.ordemCarregamentoRomaneio = config("ordem_carregamento_romaneio").toInt();
    e.utilizaRastreabilidade = config("utiliza_rastreabilidade").toInt();
    e.filtraTipoEmbarque = config("filtra_tipo_embarque_expedicao").toInt();
    e.fixarTara = config("fixar_tara_expedicao").toInt() == 1;
    e.processoEtiqueta = config("imprimir_etq_quarteio").toInt() != 0;
    e.bancoConectado = m_session.db.scalar(QStringLiteral("SELECT NAME FROM SYS.\"v_$database\"")).toString();

    e.logLeitura = venda("ativa_controle_log_etiqueta").toInt() == 1;
    e.etiquetaRastreabilidade = venda("utiliza_etiqueta_rast").toInt() == 1;
    e.expedirComDevolucaoPendente = venda("expedir_com_uma_dev_pendente").toInt() != 0;
    e.almoxarifadoDevolucao = venda("almoxarifado_devolucao").toInt();
    e.almoxarifadoDevolucaoAtivo = venda("devolucao").toInt() == 1;
    e.almoxarifadoDevolucaoNome = venda("nome").toString();
    e.travaValidade = venda("trava_data_validade_expedicao").toInt() == 1;
    e.limiteDiasEntrega = venda("limite_dias_entrega").toInt();
    e.validarProducao = venda("validar_producao_expedicao").toInt() == 1;
    e.pesoMaximoPercentual = venda("peso_maximo_expedicao").toDouble();
    e.pesoMinimoPercentual = venda("peso_minimo_expedicao").toDouble();
    e.pesoLimitePercentual = venda("peso_limite_expedicao").toDouble();
    e.imprimeEtiquetaCliente = venda("imprime_etq_cliente_expedicao").toString();
    e.exibeNaoAceitaEncerra = venda("exibe_opcao_nao_aceita_encerra").toInt() == 1;
    e.manterMarcadoF4 = venda("manter_marcado_f4_expedicao").toInt() > 0;
    e.solicitaDataAbate = venda("solicita_data_abate").toInt() == 1;
    e.almoxarifadoPadrao = venda("almoxarifado_padrao").toInt();

    e.quarteioNaExpedicao = producao("utiliza_quarteio_expedicao").toInt() == 1;
    // Cold loss at shipping is on by the production parameter, or under stock control version 2
    // when the weight is confirmed; pesagem.confirmaPeso must already hold its value when this
    // runs.
    e.quebraFrioExpedicao = producao("utiliza_quebra_frio_expedicao").toInt() == 1 ||
                            (e.versaoControleEstoque == 2 && pesagem.confirmaPeso);
}

// --- Creation and showing ---

void ShippingDetail::FormCreate()
{
    // The gross-weight labels show only when the list's parameters ask to print the manifest's
    // gross weight; with no parameters the value is null and they hide.
    const bool carregado = listParametro("imprime_peso_bruto_romaneio").toInt() == 1;
    controls.setVisible(ctl::Label5, carregado);
    controls.setVisible(ctl::DBText10, carregado);
    ListaEtiquetaRastreabilidade.clear();
    // The fixed-tare box hides and unchecks when the company does not fix tares, so taraFixa()
    // then always reads false.
    const bool fixar = config("fixar_tara_expedicao").toInt() == 1;
    controls.setVisible(ctl::chktarafixa, fixar);
    if (!fixar)
        controls.setChecked(ctl::chktarafixa, false);
}

void ShippingDetail::FormShow()
{
    Database& db = m_session.db;
    // What a previous reading or unit may have left.
    modo = ReadingMode::Shipping;
    m_ultima = ReadingOutcome::nothing();

    // May the user type labels by hand, and close items?
    permissoes.codBarManual = funcionario("codbar_manual_expedicao").toInt() == 1;
    // Any nonzero value grants closing items, while typing labels by hand needs the flag to be
    // exactly 1.
    permissoes.encerraItem = funcionario("encerrar_item_expedicao").toDouble() != 0;

    // The settings of the station, the company and the manifest.
    leConfiguracao();

    // The vehicle's load, when loads are checked against capacity.
    if (m_estacao.validaCapacidadeCarga) {
        // With capacity checks on, the vehicle group shows the plate from the vehicle data, else
        // the manifest's plate, and the neighbouring group narrows to 175 to make room; without
        // them it hides and the group takes 350.
        Q_DadosVeiculo.setParam(QStringLiteral("SEQUENCIAL_ROMANEIO"), sequencialRomaneio());
        Q_DadosVeiculo.open();
        controls.setVisible(ctl::gbCapacidadeVeiculo, true);
        controls.setText(ctl::gbCapacidadeVeiculo,
                         QStringLiteral("Placa ") +
                             (Q_DadosVeiculo.rowCount() > 0
                                  ? Q_DadosVeiculo.value(QStringLiteral("numero_placa")).toString()
                                  : romaneioValue("placa_veiculo").toString()));
        controls.setWidth(ctl::GroupBox5, 175);
    } else {
        controls.setVisible(ctl::gbCapacidadeVeiculo, false);
        controls.setWidth(ctl::GroupBox5, 350);
    }

    // A new count, the manual shipping button, one piece.
    contador_caixas = 0;
    const QVariant manual = funcionario("permite_expedicao_manual");
    // A null flag, when no employee matches the user, leaves the manual button as it was.
    if (!manual.isNull())
        controls.setEnabled(ctl::B_Manual, manual.toInt() == 1);
    pesagem.pecas = 1;

    // Quantity releases last only while a screen works on the manifest.
    db.exec(detailsql::kCancelaLiberacoes, {{"SEQUENCIAL_ROMANEIO", sequencialRomaneio()}});

    // The orders in loading order.
    QString pedidos = detailsql::kPedidos;
    if (m_estacao.ordemCarregamentoRomaneio == 0)
        pedidos.replace(QStringLiteral("/*FILTRO*/"), QStringLiteral("PE.ORDEM_CARREGAMENTO"));
    else if (m_estacao.ordemCarregamentoRomaneio == 1)
        pedidos.replace(QStringLiteral("/*FILTRO*/"), QStringLiteral("PE.ORDEM_CARREGAMENTO DESC"));
    Q_Pedidos.setSql(pedidos);
    Q_Pedidos.setParam(QStringLiteral("SEQUENCIAL_ROMANEIO"), sequencialRomaneio());
    Q_Pedidos.open();
    // When the dataset does not signal its own scroll, the handler is called by hand so the items
    // follow the first order; the same pattern recurs below.
    if (!afterScrollOnSignal)
        Q_PedidosAfterScroll();

    // The production lines the user weighs on, the company's default line
    // selected.
    const SqlParams empresa{{QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa()}};
    Q_LinhaProducao.setParams(empresa);
    Q_LinhaProducao.setParam(QStringLiteral("USUARIO"), m_session.services.databaseUser());
    Q_LinhaProducao.open();
    Q_LinhaPadrao.setParams(empresa);
    Q_LinhaPadrao.open();
    // The default line is selected only when it is among the user's lines; otherwise the cursor of
    // Q_LinhaProducao stays where opening left it.
    if (Q_LinhaPadrao.rowCount() > 0)
        selecionaLinhaProducao(Q_LinhaPadrao.value(QStringLiteral("id_linha_producao")).toLongLong());

    // Labels only, or weighing too.
    applyLayoutByShippingKind();
    controls.setVisible(ctl::b_Liga, false);

    // May the user close items?
    controls.setEnabled(ctl::B_Encerra, permissoes.encerraItem && pedido("situacao").toString() == QLatin1String("A"));

    // The list asked for reading by reader.
    if (m_list.especieEmbarque == 0 && controls.enabled(ctl::rbEmbarqueLeitor) &&
        m_estacao.versaoControleEstoque == 1) {
        // Reached only when the list asked for reader shipping, the reader button is enabled and
        // stock control is version 1: both mode buttons enable, the reader is chosen and the
        // traceability panel hides.
        controls.setEnabled(ctl::rbEmbarqueLeitor, true);
        controls.setEnabled(ctl::rbEmbarqueBalanca, true);
        controls.setChecked(ctl::rbEmbarqueLeitor, true);
        controls.setChecked(ctl::rbEmbarqueBalanca, false);
        controls.setVisible(ctl::panel_rastreabilidade, false);
    }

    // The controls of the mode.
    applyModeControls();

    // The automatic weighing box follows the automatic printing setting, which is on whenever the
    // list has no parameters.
    controls.setChecked(ctl::cbPesaAutomatico, m_estacao.impressaoEtiquetaAutomatico);
    // Billing release is offered only when not reversing and the billing form is "P".
    controls.setVisible(ctl::panel_liberarfaturamento, !estorno() && m_estacao.formaFaturamento == QLatin1String("P"));
    controls.setVisible(ctl::LabelPesoConfirmado, false);
    if (readerMode())
        controls.setEnabled(ctl::B_Confirma, false);
    controls.setVisible(ctl::pnlEstorno, false);

    controls.setText(ctl::F_ExpedicaoNovoDetalhe,
                     estorno() ? QStringLiteral("Detalhes do Estorno") : QStringLiteral("Detalhes da Expedição"));
    controls.setText(ctl::B_Processo, estorno() ? QStringLiteral("E&xpedir") : QStringLiteral("E&stornar"));
    refreshTotals();
}

// An id that is not among the user's lines leaves the cursor where it was; nothing happens while
// the query is closed.
void ShippingDetail::selecionaLinhaProducao(qint64 idLinhaProducao)
{
    if (Q_LinhaProducao.isOpen())
        Q_LinhaProducao.locate(QStringLiteral("id_linha_producao"), idLinhaProducao);
}

void ShippingDetail::applyLayoutByShippingKind()
{
    // Any shipping kind other than "L" weighs: the weighing panel shows, its input fields start
    // locked, and the panel grows to 153; kind "L" hides the panel's controls and shrinks it to
    // 92.
    const bool weighs = tipoExpedicao() != QLatin1String("L");
    for (const QString* c : kWeighingPanel)
        controls.setVisible(*c, weighs);
    if (weighs) {
        for (const QString* c : kWeighingLocked)
            controls.setEnabled(*c, false);
        controls.setHeight(ctl::Panel2, 153);
        // Stock control version 2 reads only by reader: the mode is forced to reader and both mode
        // buttons and their group hide.
        if (m_estacao.versaoControleEstoque == 2) {
            controls.setChecked(ctl::rbEmbarqueLeitor, true);
            controls.setChecked(ctl::rbEmbarqueBalanca, false);
            controls.setVisible(ctl::rbEmbarqueLeitor, false);
            controls.setVisible(ctl::rbEmbarqueBalanca, false);
            controls.setText(ctl::gbModo, QString());
            controls.setVisible(ctl::gbModo, false); // nothing left in it
        } else {
            controls.setVisible(ctl::rbEmbarqueLeitor, true);
            controls.setVisible(ctl::rbEmbarqueBalanca, true);
        }
    } else {
        controls.setHeight(ctl::Panel2, 92);
    }
}

// Reader mode hides the scale-only controls, shows the pallet option and applies the client label
// rule; scale mode shows the line lookup and auto-print, hides the pallet and client label
// controls, and warns when Q_LinhaProducao returned no lines for the user.
void ShippingDetail::applyModeControls()
{
    if (readerMode()) {
        controls.setEnabled(ctl::B_UltimaEtiqueta, false);
        controls.setVisible(ctl::cbImprimeEtqAut, false);
        controls.setEnabled(ctl::cbImprimeEtqAut, false);
        controls.setChecked(ctl::cbImprimeEtqAut, false);
        controls.setVisible(ctl::cbPesaAutomatico, false);
        controls.setVisible(ctl::cbLeituraDePallets, true);
        controls.setVisible(ctl::DBLookupLinhaProducao, false);
        applyClientLabelRule();
    } else {
        controls.setEnabled(ctl::B_UltimaEtiqueta, true);
        controls.setVisible(ctl::cbImprimeEtqAut, true);
        // Auto-print shows in scale mode but stays disabled until NumEdit3Exit enables it for a
        // product.
        controls.setEnabled(ctl::cbImprimeEtqAut, false);
        controls.setVisible(ctl::cbPesaAutomatico, true);
        controls.setVisible(ctl::cbLeituraDePallets, false);
        controls.setVisible(ctl::cbImprimeEtiquetaCliente, false);
        controls.setVisible(ctl::btnEtiquetaCliente, false);
        controls.setVisible(ctl::DBLookupLinhaProducao, true);
        if (Q_LinhaProducao.rowCount() == 0)
            message(QStringLiteral("\r\nUsuário sem permissão nas Linhas de Produção do Tipo Tendal! "), 20, true);
    }
}

// The client label box shows when the sales parameters have a layout and printing is not "N", or
// when the order's client has its own layout; it starts checked for "U" with a layout or for a
// client layout, and only "U" lets the operator change it. Example: no parameter layout, printing
// "P", client layout set: visible, checked, disabled.
void ShippingDetail::applyClientLabelRule()
{
    const QVariant layoutParametro = Q_Parametro_Venda.rowCount() > 0
                                         ? Q_Parametro_Venda.value(QStringLiteral("layout_etq_cliente_expedicao"))
                                         : QVariant();
    const QString imprime = Q_Parametro_Venda.rowCount() > 0
                                ? Q_Parametro_Venda.value(QStringLiteral("imprime_etq_cliente_expedicao")).toString()
                                : QString();
    const bool clienteTemLayout = !pedido("layout_etq_cliente_expedicao").isNull();
    const bool visivel = (!layoutParametro.isNull() && imprime != QLatin1String("N")) || clienteTemLayout;
    controls.setVisible(ctl::cbImprimeEtiquetaCliente, visivel);
    controls.setVisible(ctl::btnEtiquetaCliente, visivel);
    controls.setChecked(ctl::cbImprimeEtiquetaCliente,
                        (!layoutParametro.isNull() && imprime == QLatin1String("U")) || clienteTemLayout);
    controls.setEnabled(ctl::cbImprimeEtiquetaCliente, imprime == QLatin1String("U"));
}

// --- Orders, items, composition ---

void ShippingDetail::openItens()
{
    // Skipped while lendoUnidade() holds, so the items stay as they are until then.
    if (lendoUnidade())
        return;
    QVariant& localItens = selecao.localItens;
    // With the shipping-kind filter on, LOCAL becomes 2 in scale mode, 1 in reader mode under
    // stock version 1 and null under version 2; with it off the previous value stays.
    if (m_estacao.filtraTipoEmbarque == 1)
        localItens = !readerMode() ? QVariant(2) : m_estacao.versaoControleEstoque == 2 ? QVariant() : QVariant(1);
    // The same order read again keeps its item under the cursor.
    const QVariant sequencialPedido = pedido("sequencial_pedido");
    // The same order with the same LOCAL refreshes in place and relocates the item that was under
    // the cursor; a different order or LOCAL opens afresh.
    const bool mesmoPedido = Q_Itens.isOpen() &&
                             Q_Itens.param(QStringLiteral("SEQUENCIAL_PEDIDO")) == sequencialPedido &&
                             Q_Itens.param(QStringLiteral("LOCAL")) == localItens;
    const QVariant itemAtual =
        mesmoPedido && Q_Itens.currentRow() >= 0 ? Q_Itens.value(QStringLiteral("sequencial_item_pedido")) : QVariant();
    Q_Itens.setParam(QStringLiteral("SEQUENCIAL_PEDIDO"), sequencialPedido);
    Q_Itens.setParam(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa());
    Q_Itens.setParam(QStringLiteral("LOCAL"), localItens);
    if (mesmoPedido)
        Q_Itens.refresh();
    else
        Q_Itens.open();
    // The locate runs only when the refresh moved the cursor off the remembered item.
    if (!itemAtual.isNull() && Q_Itens.value(QStringLiteral("sequencial_item_pedido")) != itemAtual)
        Q_Itens.locate(QStringLiteral("sequencial_item_pedido"), itemAtual);
    if (!afterScrollOnSignal)
        Q_ItensAfterScroll();
    refreshTotals();
}

// Reopened on every call so the totals reflect the last recording; the gross-weight setting goes
// as 1 or 0.
void ShippingDetail::refreshTotals()
{
    Q_Totalizacao_Romaneio.setParam(QStringLiteral("SEQUENCIAL_ROMANEIO"), sequencialRomaneio());
    Q_Totalizacao_Romaneio.setParam(QStringLiteral("imprime_peso_bruto_romaneio"),
                                    m_estacao.imprimePesoBrutoRomaneio ? 1 : 0);
    Q_Totalizacao_Romaneio.open();
}

void ShippingDetail::Q_PedidosAfterScroll()
{
    // The storage shipment panel shows when the company uses storage shipments but this order is
    // not one.
    selecao.remessaArmazenagem = pedido("remessa_armazenagem").toInt() != 0;
    controls.setVisible(ctl::pnlArquivoArmazem, m_estacao.remessaArmazenagem && !selecao.remessaArmazenagem);

    // With no order under the cursor the items and composition close, and the mode and permission
    // controls keep the state they had.
    if (Q_Pedidos.currentRow() < 0) {
        Q_Itens.close();
        Q_Composicao.close();
        return;
    }
    if (estorno()) {
        openItens();
    } else {
        // When shipping, an order whose category generates entry consistencies needs its client
        // registered as a company, matched on the digits of the CGC; otherwise the mode buttons
        // disable, an error shows and the items are not opened. Reversal skips this check.
        const bool consistencia = pedido("gera_consistencia_entrada").toInt() != 0;
        const bool empresaDoCliente =
            consistencia &&
            !m_session.db
                 .scalar(QStringLiteral("SELECT 1 FROM ZARLO_FIS.EMPRESA E "
                                        " WHERE ZARLO.SO_NUMERO(E.CGC) = ZARLO.SO_NUMERO(:CGC) LIMIT 1"),
                         {{"CGC", pedido("cgc")}})
                 .isNull();
        if (consistencia && !empresaDoCliente) {
            controls.setEnabled(ctl::rbEmbarqueLeitor, false);
            controls.setEnabled(ctl::rbEmbarqueBalanca, false);
            seam::showError(
                m_session.ui.dialogs,
                QStringLiteral("A categoria do pedido está marcada para gerar as consistências de entrada e "
                               "não existe empresa \r\ncadastrada para o cliente do pedido. \r\nO pedido ") +
                    pedido("numero_pedido").toString() + QStringLiteral(" não será expedido."));
            return;
        }
        openItens();
        controls.setEnabled(ctl::rbEmbarqueLeitor, true);
        controls.setEnabled(ctl::rbEmbarqueBalanca, true);
    }

    // Reopened items show their product themselves.
    if (lendoUnidade())
        showSelectedProduct();

    // Only situation "A" counts as open: any other disables the mode, pallet option, confirm,
    // barcode field, closing and manual shipping; an open order enables them again, with confirm
    // only in reader mode.
    const bool aberto = pedido("situacao").toString() == QLatin1String("A");
    if (!aberto) {
        for (const QString* c : {&ctl::gbModo, &ctl::cbLeituraDePallets, &ctl::B_Confirma, &ctl::EditCodBarra,
                                 &ctl::B_Encerra, &ctl::B_Manual})
            controls.setEnabled(*c, false);
    } else {
        controls.setEnabled(ctl::gbModo, true);
        controls.setEnabled(ctl::cbLeituraDePallets, true);
        controls.setEnabled(ctl::B_Confirma, readerMode());
        // Without the manual-label permission the barcode field keeps whatever enabled state it
        // had.
        if (permissoes.codBarManual)
            controls.setEnabled(ctl::EditCodBarra, true);
        controls.setEnabled(ctl::B_Encerra, permissoes.encerraItem);
        controls.setEnabled(ctl::B_Manual, true);
    }
    // Billing release needs some item shipped and the order not yet marked shipped.
    if (!estorno() && controls.visible(ctl::panel_liberarfaturamento))
        controls.setEnabled(ctl::b_liberar_faturamento,
                            pedido("itens_expedido").toInt() != 0 && pedido("expedido").toInt() == 0);
    if (readerMode())
        applyClientLabelRule();
}

void ShippingDetail::Q_ItensAfterScroll()
{
    // With no item under the cursor the detail button disables and the composition hides and
    // closes.
    if (Q_Itens.currentRow() < 0) {
        controls.setEnabled(ctl::b_detalhe, false);
        controls.setVisible(ctl::GB_Composicao, false);
        Q_Composicao.close();
        return;
    }
    // The detail button needs the item to have lots.
    controls.setEnabled(ctl::b_detalhe, item("tem_item_lote").toInt() > 0);
    const bool composicao = item("composicao").toInt() > 0;
    controls.setVisible(ctl::GB_Composicao, composicao);
    selecao.composicao = composicao;
    selecao.composicaoCapote = item("capote").toInt() > 0;
    // Composition or capote items open their components unless lendoUnidade() holds; the last
    // component read is located and, when it is already shipped, the cursor returns to the first
    // component. In scale mode the focus moves to the composition grid.
    if ((composicao || selecao.composicaoCapote) && !lendoUnidade()) {
        Q_Composicao.setParam(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), item("sequencial_item_pedido"));
        Q_Composicao.setParam(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa());
        Q_Composicao.open();
        if (!selecao.codigoComposicao.isEmpty() &&
            Q_Composicao.locate(QStringLiteral("codigo_produto"), selecao.codigoComposicao) &&
            Q_Composicao.value(QStringLiteral("expedido")).toInt() == 1)
            Q_Composicao.first();
        if (!readerMode() && focus)
            focus(ctl::DBGrid3);
    } else {
        Q_Composicao.close();
    }
    showSelectedProduct();
}

void ShippingDetail::showSelectedProduct()
{
    // The product comes from the composition's current row when the item is a composition and that
    // query is open and positioned, else from the item; copying its code into NumEdit3 and calling
    // NumEdit3Exit(true) loads its details as if typed, without moving the focus.
    const bool fromComposition =
        (selecao.composicao || selecao.composicaoCapote) && Q_Composicao.isOpen() && Q_Composicao.currentRow() >= 0;
    const Dataset& source = fromComposition ? Q_Composicao : Q_Itens;
    if (source.currentRow() < 0)
        return;
    controls.setText(ctl::Label18, source.value(QStringLiteral("descricao")).toString());
    controls.setText(ctl::NumEdit3, source.value(QStringLiteral("codigo_produto")).toString());
    NumEdit3Exit(true);
}

// --- Product selection ---

void ShippingDetail::defineTara(double tara)
{
    pesagem.tara = tara;
    // Shown with three decimals; the stored tare is not rounded.
    controls.setText(ctl::NumEdit2, QString::number(tara, 'f', 3));
}

bool ShippingDetail::taraFixa() const
{
    // A zero tare is never fixed, so the product's tare still replaces it even with the box
    // checked.
    return pesagem.tara != 0 && controls.checked(ctl::chktarafixa);
}

void ShippingDetail::setTaraFromProduct()
{
    // The tare is what the server's PESO_BRUTO_PRODUTO returns for the product under
    // Q_DetalhesProduto's current row and the piece count, never under one piece: 0 pieces go as
    // 1.
    const double pecas = qMax(1.0, pesagem.pecas);
    const QVariant tara =
        m_session.db.scalar(QStringLiteral("SELECT ZARLO_VEN.PESO_BRUTO_PRODUTO(:P::bigint, 0, :Q::numeric)"),
                            {{"P", Q_DetalhesProduto.value(QStringLiteral("sequencial_produto"))}, {"Q", pecas}});
    defineTara(tara.toDouble());
}

// Loads the product in NumEdit3 into Q_DetalhesProduto, then sets the barcode field, the
// read-label and auto-print boxes, the weight limits and the tare; fromItems is true when the grid
// put the code there, which keeps the focus.
void ShippingDetail::NumEdit3Exit(bool fromItems)
{
    if (!fromItems && focus)
        focus(QString());
    const QString produto = controls.text(ctl::NumEdit3).trimmed();
    Q_DetalhesProduto.setParam(QStringLiteral("CODIGO_PRODUTO"), produto);
    Q_DetalhesProduto.setParam(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa());
    Q_DetalhesProduto.open();
    const bool existe = Q_DetalhesProduto.rowCount() > 0;
    const auto detalhe = [&](const char* f) { return existe ? Q_DetalhesProduto.value(name(f)) : QVariant(); };
    const bool semEtiqueta = detalhe("produto_sem_etiqueta").toInt() == 1;

    // The barcode field, for products with label.
    if (!semEtiqueta || !controls.visible(ctl::Panel5)) {
        // The barcode field shows in reader mode unless the reader type is "S"; a label-less
        // product hides it and the pallet option, but only while panel 5 is visible.
        const bool campo = tipoLeitor() != QLatin1String("S") && readerMode();
        controls.setVisible(ctl::LabelCodBarra, campo);
        controls.setVisible(ctl::EditCodBarra, campo);
    } else {
        controls.setVisible(ctl::LabelCodBarra, false);
        controls.setVisible(ctl::EditCodBarra, false);
        controls.setChecked(ctl::cbLeituraDePallets, false);
        controls.setVisible(ctl::cbLeituraDePallets, false);
    }

    // An empty code or "0" means no product is chosen.
    const bool produtoDado = !produto.isEmpty() && produto != QLatin1String("0");
    const bool rastreabilidade = controls.visible(ctl::panel_rastreabilidade);
    const bool manterF4 = m_estacao.manterMarcadoF4;
    if (produtoDado && !readerMode()) {
        if (rastreabilidade) {
            // With the traceability panel shown, a product that allows no hanging meat and carries
            // a label must have its label read: the box is forced on and locked; others unlock it
            // and clear it unless the F4 setting keeps it.
            if (detalhe("permite_tendal").toInt() != 1 && !semEtiqueta) {
                controls.setChecked(ctl::CheckBox_LerEtiqueta, true);
                controls.setEnabled(ctl::CheckBox_LerEtiqueta, false);
            } else {
                if (!manterF4)
                    controls.setChecked(ctl::CheckBox_LerEtiqueta, false);
                controls.setEnabled(ctl::CheckBox_LerEtiqueta, true);
            }
        }
        // Checks run in order and each ends the handler: the product exists, its origin is "T",
        // its line's origin is "T". A missing product keeps its code and takes the focus back; the
        // other two clear the code.
        if (!existe) {
            seam::showError(m_session.ui.dialogs, QStringLiteral("Produto Inexistente!"));
            if (focus)
                focus(ctl::NumEdit3);
            return;
        }
        if (detalhe("origem").toString() != QLatin1String("T")) {
            message(QStringLiteral("Este Produto não pertence à uma Linha de Produto \"Tendal\"!"), 26, true);
            controls.setText(ctl::NumEdit3, QString());
            return;
        }
        if (detalhe("origem_linha_tendal").toString() != QLatin1String("T")) {
            message(QStringLiteral("A Linha deste Produto não pertence a uma \"Origem\" do tipo Tendal.\r"
                                   "Verifique o cadastro de Linhas!"),
                    24, true);
            controls.setText(ctl::NumEdit3, QString());
            return;
        }
        // Limits, tare and auto-print are set only when the product changed; the early returns
        // above skip the update of produtoAnterior at the end, so that product is handled anew
        // next time.
        if (produto != pesagem.produtoAnterior) {
            controls.setText(ctl::Label18, detalhe("descricao").toString());
            const double pesoBruto = detalhe("peso_bruto").toDouble();
            // METODO_E and METODO_J lift the weight limits; other methods allow 40% to 160% of the
            // gross weight times the pieces. Example: gross 10 kg, 2 pieces gives 8 to 32 kg.
            if (m_estacao.metodo == QLatin1String("METODO_E") || m_estacao.metodo == QLatin1String("METODO_J")) {
                pesagem.pesoMaximo = 99999999999.0;
                pesagem.pesoMinimo = 1;
            } else {
                pesagem.pesoMaximo = pesoBruto * pesagem.pecas * 1.6;
                pesagem.pesoMinimo = pesoBruto * pesagem.pecas * 0.4;
            }
            if (!taraFixa())
                setTaraFromProduct();
            // For label-less products auto-print follows the client label setting: "N" off and
            // locked, "U" on and unlocked, "P" by the product's emitir_etiqueta and locked; any
            // other value leaves the box as it was.
            if (semEtiqueta) {
                const QString& imprime = m_estacao.imprimeEtiquetaCliente;
                if (imprime == QLatin1String("N")) {
                    controls.setChecked(ctl::cbImprimeEtqAut, false);
                    controls.setEnabled(ctl::cbImprimeEtqAut, false);
                } else if (imprime == QLatin1String("U")) {
                    controls.setChecked(ctl::cbImprimeEtqAut, true);
                    controls.setEnabled(ctl::cbImprimeEtqAut, true);
                } else if (imprime == QLatin1String("P")) {
                    controls.setEnabled(ctl::cbImprimeEtqAut, false);
                    controls.setChecked(ctl::cbImprimeEtqAut, detalhe("emitir_etiqueta").toInt() == 1);
                }
            } else {
                controls.setEnabled(ctl::cbImprimeEtqAut, true);
                controls.setVisible(ctl::cbImprimeEtqAut, true);
            }
        }
    } else {
        // Reader mode or no product: the description clears and a piece count of zero becomes 1.
        // Under stock version 2 a given product still shows its description, and unless the tare
        // is fixed it comes from the product only for confirmed weights on carcasses (CCO) or
        // label-less products, else 0.
        controls.setText(ctl::Label18, QString());
        if (pesagem.pecas == 0) {
            pesagem.pecas = 1;
            controls.setText(ctl::NumEdit4, QStringLiteral("1"));
        }
        if (m_estacao.versaoControleEstoque == 2 && produtoDado) {
            controls.setText(ctl::Label18, detalhe("descricao").toString());
            if (detalhe("permite_tendal").toInt() == 1) {
                if (!manterF4)
                    controls.setChecked(ctl::CheckBox_LerEtiqueta, false);
                controls.setEnabled(ctl::CheckBox_LerEtiqueta, true);
            }
            if (!taraFixa()) {
                if (pesagem.confirmaPeso &&
                    (detalhe("tipo_classificacao").toString() == QLatin1String("CCO") || semEtiqueta) && existe)
                    setTaraFromProduct();
                else
                    defineTara(0);
            }
        }
    }
    // Outside stock version 2 the traceability panel shows only in scale mode under version 1 with
    // the traceability label setting, and not for products that require all their labels shipped.
    if (produtoDado && m_estacao.versaoControleEstoque != 2) {
        const bool rast = m_estacao.etiquetaRastreabilidade && m_estacao.versaoControleEstoque == 1 && !readerMode();
        controls.setVisible(ctl::panel_rastreabilidade, rast && detalhe("exige_expedir_todas_etiquetas").toInt() != 1);
    }
    pesagem.produtoAnterior = produto;
}

void ShippingDetail::NumEdit1Exit()
{
    const QString lote = controls.text(ctl::NumEdit1).trimmed();
    // An empty lot or "0" is not checked.
    if (lote.isEmpty() || lote == QLatin1String("0"))
        return;
    const QVariant found =
        m_session.db.scalar(detailsql::kParametroLote, {{"CODIGO_EMPRESA", codigoEmpresa()}, {"NUMERO_LOTE", lote}});
    // An unknown lot shows an error, stops a scale fed by its file and takes the focus back; the
    // typed text stays.
    if (found.isNull()) {
        seam::showError(m_session.ui.dialogs, QStringLiteral("Lote Inválido!"));
        if (m_estacao.arquivoBalanca)
            controls.setChecked(ctl::b_Liga, false);
        if (focus)
            focus(ctl::NumEdit1);
    }
}

void ShippingDetail::NumEdit4Exit()
{
    // What the operator typed, taken once as a number.
    double pecas = LabelDecoder::number(controls.text(ctl::NumEdit4).trimmed()).value_or(0);
    // Zero or unreadable text becomes one piece, written back to the field. Only a changed count
    // recomputes the tare, unless it is fixed; the weight limits are not recomputed. Example: "3"
    // after 1 asks the server for 3 pieces; "3" again does nothing.
    if (pecas == 0) {
        pecas = 1;
        controls.setText(ctl::NumEdit4, QStringLiteral("1"));
    }
    const bool mudou = pecas != pesagem.pecas;
    pesagem.pecas = pecas;
    if (!taraFixa() && mudou && Q_DetalhesProduto.isOpen() && Q_DetalhesProduto.rowCount() > 0)
        setTaraFromProduct();
}

// Unreadable text gives a tare of 0 while the field keeps what was typed.
void ShippingDetail::NumEdit2Exit()
{
    // What the operator typed, taken once as a number; the weighing and the
    // recording use this value.
    pesagem.tara = LabelDecoder::number(controls.text(ctl::NumEdit2).trimmed()).value_or(0);
}

// Toggles the slaughter date only when the company asks for it, the shipping kind is "B" and the
// product is a carcass (CCO); switching it on resets the date to the server's date. contexto()
// passes the date only while the field is visible and enabled.
void ShippingDetail::alternaDataAbate()
{
    const bool carcaca =
        Q_DetalhesProduto.isOpen() && Q_DetalhesProduto.rowCount() > 0 &&
        Q_DetalhesProduto.value(QStringLiteral("tipo_classificacao")).toString() == QLatin1String("CCO");
    if (!m_estacao.solicitaDataAbate || m_estacao.tipoExpedicao != QLatin1String("B") || !carcaca)
        return;
    const bool on = !controls.enabled(ctl::DateEditAbate);
    if (on)
        pesagem.dataAbate = m_session.services.serverDateTime().date();
    controls.setEnabled(ctl::DateEditAbate, on);
}

// --- Billing release ---

void ShippingDetail::b_liberar_faturamentoClick()
{
    // The order is marked shipped when none of its items is unshipped, a null EXPEDIDO counting as
    // unshipped, and unmarked otherwise. The orders are then read again and, when it is now
    // shipped and a next row exists, the cursor moves to it.
    const qint64 sequencialPedido = pedido("sequencial_pedido").toLongLong();
    m_session.db.exec(
        QStringLiteral("UPDATE ZARLO_VEN.PEDIDO SET EXPEDIDO = CASE WHEN NOT EXISTS ("
                       "    SELECT 1 FROM ZARLO_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO "
                       "       AND COALESCE(I.EXPEDIDO, 0) = 0) THEN 1 ELSE 0 END "
                       " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"),
        {{"SEQUENCIAL_PEDIDO", sequencialPedido}});
    m_session.db.commitPending();
    const int row = Q_Pedidos.currentRow();
    Q_Pedidos.refresh();
    Q_Pedidos.locate(QStringLiteral("sequencial_pedido"), sequencialPedido);
    if (pedido("expedido").toInt() == 1 && row + 1 < Q_Pedidos.rowCount())
        Q_Pedidos.setCurrentRow(row + 1);
    if (!afterScrollOnSignal)
        Q_PedidosAfterScroll();
}

// --- Colours ---

bool ShippingDetail::orderSefazBlocked() const
{
    // Reads the order under the cursor, not a given row, so every item and composition row turns
    // red while that order is blocked.
    return pedido("situacao_sefaz_expedicao").toString() == QLatin1String("B") ||
           pedido("situacao_sefaz_remessa").toString() == QLatin1String("B");
}

// Precedence: a blocked order is red; a shipped one is green while not released, else an invalid
// QColor; an unshipped one with lots is blue, else black.
QColor ShippingDetail::orderColour(int row) const
{
    const auto v = [&](const char* f) { return Q_Pedidos.value(row, Q_Pedidos.fieldIndex(name(f))); };
    if (v("situacao_sefaz_expedicao").toString() == QLatin1String("B") ||
        v("situacao_sefaz_remessa").toString() == QLatin1String("B"))
        return kRed;
    if (v("expedido").toInt() == 1)
        return v("liberado").toInt() == 0 ? kGreen : QColor();
    if (v("tem_item_lote").toInt() != 0)
        return kBlue;
    return kBlack;
}

// Shipped items are maroon when released and green otherwise, where released orders instead lose
// their colour.
QColor ShippingDetail::itemColour(int row) const
{
    if (orderSefazBlocked())
        return kRed;
    const auto v = [&](const char* f) { return Q_Itens.value(row, Q_Itens.fieldIndex(name(f))); };
    if (v("expedido").toInt() == 1)
        return v("liberado").toInt() != 0 ? kMaroon : kGreen;
    if (v("tem_item_lote").toInt() != 0)
        return kBlue;
    return kBlack;
}

// Nothing shipped is black, part shipped blue, the full quantity or more green. Example: 4 of 10
// is blue, 10 of 10 green.
QColor ShippingDetail::compositionColour(int row) const
{
    if (orderSefazBlocked())
        return kRed;
    const auto v = [&](const char* f) { return Q_Composicao.value(row, Q_Composicao.fieldIndex(name(f))).toDouble(); };
    const double expedido = v("quantidade_expedido");
    if (expedido == 0)
        return kBlack;
    return expedido < v("quantidade_pedido") ? kBlue : kGreen;
}

bool ShippingDetail::itemIsComposition(int row) const
{
    return Q_Itens.value(row, Q_Itens.fieldIndex(QStringLiteral("composicao"))).toInt() > 0;
}
