#include "ShippingDetail.h"

#include "Database.h"
#include "DetailQueries.h"
#include "ManifestList.h"
#include "Session.h"
#include "SharedServices.h"

namespace {

const QString kFuncionarioSql =
    QStringLiteral("SELECT %1 FROM ZARLO_RH.FUNCIONARIO WHERE UPPER(TRIM(USERNAME)) = UPPER(TRIM(:USERNAME)) LIMIT 1");

// Controls of the weighing panel, shown only when the company weighs
// products at shipping.
const char* const kWeighingPanel[] = {"LabelLote",      "NumEdit1",           "SpeedButtonLote",  "LabelProduto",
                                      "NumEdit3",       "SpeedButtonProduto", "LabelTara",        "NumEdit2",
                                      "LabelPecas",     "NumEdit4",           "LabelFator",       "nedtFatorPesagem",
                                      "LabelPesoBruto", "LabelPesoTara",      "LabelPesoLiquido", "B_Confirma",
                                      "B_Desativa",     "DateEditAbate",      "LabelTeclas"};
// Of those, the fields the operator may not type in until a weighing asks.
const char* const kWeighingLocked[] = {"NumEdit1", "NumEdit3",         "NumEdit2",
                                       "NumEdit4", "nedtFatorPesagem", "SpeedButtonLote"};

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

ShippingDetail::ShippingDetail(ManifestList& list)
    : Q_Pedidos(list.session().db), Q_Itens(list.session().db), Q_Composicao(list.session().db),
      Q_Totalizacao_Romaneio(list.session().db), Q_DadosVeiculo(list.session().db),
      Q_Parametro_Venda(list.session().db), Q_Parametros(list.session().db), Q_ParametroExportacao(list.session().db),
      Q_DetalhesProduto(list.session().db), Q_LinhaProducao(list.session().db), Q_LinhaPadrao(list.session().db),
      decoder(list.session().db), mensagens(list.session(), *this), m_list(list), m_session(list.session())
{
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
    controls.setChecked(QStringLiteral("rbEmbarqueLeitor"), true);
}

// --- What the list hands over ---

QVariant ShippingDetail::romaneioValue(const char* field) const
{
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
    return p.isOpen() && p.rowCount() > 0 ? p.value(0, p.fieldIndex(name(field))) : QVariant();
}

QString ShippingDetail::tipoExpedicao() const
{
    return listParametro("tipo_expedicao").toString();
}

QString ShippingDetail::tipoLeitor() const
{
    const Dataset& b = m_list.Q_ParametroBalanca;
    return b.isOpen() && b.rowCount() > 0 ? b.value(0, b.fieldIndex(QStringLiteral("tipo_leitor"))).toString()
                                          : QString();
}

QVariant ShippingDetail::config(const char* column) const
{
    return m_session.services.configValue(name(column));
}

QVariant ShippingDetail::funcionario(const char* flag) const
{
    return m_session.db.scalar(kFuncionarioSql.arg(name(flag)), {{"USERNAME", m_session.services.databaseUser()}});
}

void ShippingDetail::message(const QString& text, int fontSize, bool multiLine)
{
    mensagens.MostraMensagem(text, fontSize, multiLine);
}

bool ShippingDetail::exibeOpcaoNaoAceitaEncerra() const
{
    return Q_Parametro_Venda.rowCount() > 0 &&
           Q_Parametro_Venda.value(QStringLiteral("exibe_opcao_nao_aceita_encerra")).toInt() == 1;
}

LabelDetailsRequest ShippingDetail::labelDetailsRequest() const
{
    LabelDetailsRequest r;
    r.codigoProduto = codigo_produto_msg;
    r.dataBase = data_base_msg;
    r.sequencialPedido = pedido("sequencial_pedido").toLongLong();
    r.habilitaPeps = habilitaPepsLinha;
    r.codigoEmpresa = codigoEmpresa();
    r.incluirDevolucaoPeps = listParametro("incluir_devolucao_peps").toInt();
    return r;
}

// --- Creation and showing ---

void ShippingDetail::FormCreate()
{
    const bool carregado = listParametro("imprime_peso_bruto_romaneio").toInt() == 1;
    controls.setVisible(QStringLiteral("Label5"), carregado);
    controls.setVisible(QStringLiteral("DBText10"), carregado);
    ListaEtiquetaRastreabilidade.clear();
    fixarTara = config("fixar_tara_expedicao");
    const bool fixar = fixarTara.toInt() == 1;
    controls.setVisible(QStringLiteral("chktarafixa"), fixar);
    if (!fixar)
        controls.setChecked(QStringLiteral("chktarafixa"), false);
}

void ShippingDetail::FormShow()
{
    Database& db = m_session.db;
    // 2: what a previous reading may have left.
    LendoMultiplasEtiquetas = false;
    vLendoPalletTendal = false;

    // 3: may the user type labels by hand?
    permiteCodBarManual = funcionario("codbar_manual_expedicao").toInt() == 1;

    // 4: the vehicle's load, when loads are checked against capacity.
    if (m_list.utilizaValidacaoCapacidadeCarga) {
        Q_DadosVeiculo.setParam(QStringLiteral("SEQUENCIAL_ROMANEIO"), sequencialRomaneio());
        Q_DadosVeiculo.open();
        controls.setVisible(QStringLiteral("gbCapacidadeVeiculo"), true);
        controls.setText(QStringLiteral("gbCapacidadeVeiculo"),
                         QStringLiteral("Placa ") +
                             (Q_DadosVeiculo.rowCount() > 0
                                  ? Q_DadosVeiculo.value(QStringLiteral("numero_placa")).toString()
                                  : romaneioValue("placa_veiculo").toString()));
        controls.setWidth(QStringLiteral("GroupBox5"), 175);
    } else {
        controls.setVisible(QStringLiteral("gbCapacidadeVeiculo"), false);
        controls.setWidth(QStringLiteral("GroupBox5"), 350);
    }

    // 5-9
    vBancoConectado = db.scalar(QStringLiteral("SELECT NAME FROM SYS.\"v_$database\"")).toString();
    ExpedicaoManual = ExpedicaoPesando = ArquivoImportacao = false;
    contador_caixas = 0;
    metodo = config("calculo_faturamento").toString();
    ordem_carregamento_romaneio = config("ordem_carregamento_romaneio").toInt();
    contrato_exportacao = config("contrato_exportacao").toString();
    v_utiliza_rastreabilidade = config("utiliza_rastreabilidade").toInt();
    v_forma_faturamento = config("forma_faturamento").toString();
    filtraTipoEmbarque = config("filtra_tipo_embarque_expedicao").toInt();
    const QVariant manual = funcionario("permite_expedicao_manual");
    if (!manual.isNull())
        controls.setEnabled(QStringLiteral("B_Manual"), manual.toInt() == 1);
    xquantidade = 1;

    // 10-12
    const SqlParams empresa{{QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa()}};
    Q_Parametro_Venda.setParams(empresa);
    Q_Parametro_Venda.open();
    Q_Parametros.setParams(empresa);
    Q_Parametros.setParam(QStringLiteral("possuiBalanca"), m_list.BalancaParametrizada ? 1 : 0);
    Q_Parametros.open();
    Q_ParametroExportacao.setParams(empresa);
    Q_ParametroExportacao.open();
    ProcessoEtiqueta = config("imprimir_etq_quarteio").toInt() != 0;

    // 13: quantity releases last only while a screen works on the manifest.
    db.exec(detailsql::kCancelaLiberacoes, {{"SEQUENCIAL_ROMANEIO", sequencialRomaneio()}});

    // 14: orders in loading order.
    QString pedidos = detailsql::kPedidos;
    if (ordem_carregamento_romaneio == 0)
        pedidos.replace(QStringLiteral("/*FILTRO*/"), QStringLiteral("PE.ORDEM_CARREGAMENTO"));
    else if (ordem_carregamento_romaneio == 1)
        pedidos.replace(QStringLiteral("/*FILTRO*/"), QStringLiteral("PE.ORDEM_CARREGAMENTO DESC"));
    Q_Pedidos.setSql(pedidos);
    Q_Pedidos.setParam(QStringLiteral("SEQUENCIAL_ROMANEIO"), sequencialRomaneio());
    Q_Pedidos.open();
    if (!afterScrollOnSignal)
        Q_PedidosAfterScroll();

    // 17: production lines.
    Q_LinhaProducao.setParams(empresa);
    Q_LinhaProducao.setParam(QStringLiteral("USUARIO"), m_session.services.databaseUser());
    Q_LinhaProducao.open();
    Q_LinhaPadrao.setParams(empresa);
    Q_LinhaPadrao.open();

    // 18: labels only, or weighing too.
    applyLayoutByShippingKind();
    controls.setVisible(QStringLiteral("b_Liga"), false);

    // 20: may the user close items?
    V_ENCERRAR_ITEM_EXPEDICAO = funcionario("encerrar_item_expedicao").toDouble();
    controls.setEnabled(QStringLiteral("B_Encerra"),
                        V_ENCERRAR_ITEM_EXPEDICAO != 0 && pedido("situacao").toString() == QLatin1String("A"));

    // 21: the list asked for reading by reader.
    if (m_list.especieEmbarque == 0 && controls.enabled(QStringLiteral("rbEmbarqueLeitor")) &&
        m_list.versao_controle_estoque == 1) {
        controls.setEnabled(QStringLiteral("rbEmbarqueLeitor"), true);
        controls.setEnabled(QStringLiteral("rbEmbarqueBalanca"), true);
        controls.setChecked(QStringLiteral("rbEmbarqueLeitor"), true);
        controls.setChecked(QStringLiteral("rbEmbarqueBalanca"), false);
        controls.setVisible(QStringLiteral("panel_rastreabilidade"), false);
    }

    // 22: the controls of the mode.
    applyModeControls();

    // 23
    const bool semParametros = !m_list.Q_Parametros.isOpen() || m_list.Q_Parametros.rowCount() == 0;
    controls.setChecked(QStringLiteral("cbPesaAutomatico"),
                        semParametros || listParametro("impressao_etiqueta_automatico").toInt() == 1);
    // 24
    controls.setVisible(QStringLiteral("panel_liberarfaturamento"),
                        !Estorno && v_forma_faturamento == QLatin1String("P"));
    // 25
    controls.setVisible(QStringLiteral("LabelPesoConfirmado"), false);
    if (readerMode())
        controls.setEnabled(QStringLiteral("B_Confirma"), false);
    // 26
    controls.setVisible(QStringLiteral("pnlEstorno"), false);
    // 27
    utiliza_quebra_frio = (Q_Parametros.rowCount() > 0 &&
                           Q_Parametros.value(QStringLiteral("utiliza_quebra_frio_expedicao")).toInt() == 1) ||
                          (m_list.versao_controle_estoque == 2 && v_confirma_peso_expedicao == 1);
    // 28
    nomeTerminal = m_session.services.workstationName();

    controls.setText(QStringLiteral("F_ExpedicaoNovoDetalhe"),
                     Estorno ? QStringLiteral("Detalhes do Estorno") : QStringLiteral("Detalhes da Expedição"));
    controls.setText(QStringLiteral("B_Processo"), Estorno ? QStringLiteral("E&xpedir") : QStringLiteral("E&stornar"));
    refreshTotals();
}

void ShippingDetail::applyLayoutByShippingKind()
{
    const bool weighs = tipoExpedicao() != QLatin1String("L");
    for (const char* c : kWeighingPanel)
        controls.setVisible(name(c), weighs);
    if (weighs) {
        for (const char* c : kWeighingLocked)
            controls.setEnabled(name(c), false);
        controls.setHeight(QStringLiteral("Panel2"), 153);
        if (m_list.versao_controle_estoque == 2) {
            controls.setChecked(QStringLiteral("rbEmbarqueLeitor"), true);
            controls.setChecked(QStringLiteral("rbEmbarqueBalanca"), false);
            controls.setVisible(QStringLiteral("rbEmbarqueLeitor"), false);
            controls.setVisible(QStringLiteral("rbEmbarqueBalanca"), false);
            controls.setText(QStringLiteral("gbModo"), QString());
            controls.setVisible(QStringLiteral("gbModo"), false); // nothing left in it
        } else {
            controls.setVisible(QStringLiteral("rbEmbarqueLeitor"), true);
            controls.setVisible(QStringLiteral("rbEmbarqueBalanca"), true);
        }
    } else {
        controls.setHeight(QStringLiteral("Panel2"), 92);
    }
}

void ShippingDetail::applyModeControls()
{
    if (readerMode()) {
        controls.setEnabled(QStringLiteral("B_UltimaEtiqueta"), false);
        controls.setVisible(QStringLiteral("cbImprimeEtqAut"), false);
        controls.setEnabled(QStringLiteral("cbImprimeEtqAut"), false);
        controls.setChecked(QStringLiteral("cbImprimeEtqAut"), false);
        controls.setVisible(QStringLiteral("cbPesaAutomatico"), false);
        controls.setVisible(QStringLiteral("cbLeituraDePallets"), true);
        controls.setVisible(QStringLiteral("DBLookupLinhaProducao"), false);
        applyClientLabelRule();
    } else {
        controls.setEnabled(QStringLiteral("B_UltimaEtiqueta"), true);
        controls.setVisible(QStringLiteral("cbImprimeEtqAut"), true);
        controls.setEnabled(QStringLiteral("cbImprimeEtqAut"), false);
        controls.setVisible(QStringLiteral("cbPesaAutomatico"), true);
        controls.setVisible(QStringLiteral("cbLeituraDePallets"), false);
        controls.setVisible(QStringLiteral("cbImprimeEtiquetaCliente"), false);
        controls.setVisible(QStringLiteral("btnEtiquetaCliente"), false);
        controls.setVisible(QStringLiteral("DBLookupLinhaProducao"), true);
        if (Q_LinhaProducao.rowCount() == 0)
            message(QStringLiteral("\r\nUsuário sem permissão nas Linhas de Produção do Tipo Tendal! "), 20, false);
    }
}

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
    for (const char* c : {"cbImprimeEtiquetaCliente", "btnEtiquetaCliente"})
        controls.setVisible(name(c), visivel);
    controls.setChecked(QStringLiteral("cbImprimeEtiquetaCliente"),
                        (!layoutParametro.isNull() && imprime == QLatin1String("U")) || clienteTemLayout);
    controls.setEnabled(QStringLiteral("cbImprimeEtiquetaCliente"), imprime == QLatin1String("U"));
}

// --- Orders, items, composition ---

void ShippingDetail::openItens()
{
    if (LendoMultiplasEtiquetas || vLendoPalletTendal)
        return;
    if (filtraTipoEmbarque == 1)
        localItens = !readerMode() ? QVariant(2) : m_list.versao_controle_estoque == 2 ? QVariant() : QVariant(1);
    // The same order read again keeps its item under the cursor.
    const QVariant sequencialPedido = pedido("sequencial_pedido");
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
    if (!itemAtual.isNull() && Q_Itens.value(QStringLiteral("sequencial_item_pedido")) != itemAtual)
        Q_Itens.locate(QStringLiteral("sequencial_item_pedido"), itemAtual);
    if (!afterScrollOnSignal)
        Q_ItensAfterScroll();
    refreshTotals();
}

void ShippingDetail::refreshTotals()
{
    Q_Totalizacao_Romaneio.setParam(QStringLiteral("SEQUENCIAL_ROMANEIO"), sequencialRomaneio());
    Q_Totalizacao_Romaneio.setParam(QStringLiteral("imprime_peso_bruto_romaneio"),
                                    listParametro("imprime_peso_bruto_romaneio").toInt());
    Q_Totalizacao_Romaneio.open();
}

void ShippingDetail::Q_PedidosAfterScroll()
{
    remessaArmazenagem = pedido("remessa_armazenagem").toInt() != 0;
    controls.setVisible(QStringLiteral("pnlArquivoArmazem"),
                        listParametro("utiliza_remessa_armazenagem").toInt() == 1 && !remessaArmazenagem);

    if (Q_Pedidos.currentRow() < 0) {
        Q_Itens.close();
        Q_Composicao.close();
        return;
    }
    if (Estorno) {
        openItens();
    } else {
        const bool consistencia = pedido("gera_consistencia_entrada").toInt() != 0;
        const bool empresaDoCliente =
            consistencia &&
            !m_session.db
                 .scalar(QStringLiteral("SELECT 1 FROM ZARLO_FIS.EMPRESA E "
                                        " WHERE ZARLO.SO_NUMERO(E.CGC) = ZARLO.SO_NUMERO(:CGC) LIMIT 1"),
                         {{"CGC", pedido("cgc")}})
                 .isNull();
        if (consistencia && !empresaDoCliente) {
            controls.setEnabled(QStringLiteral("rbEmbarqueLeitor"), false);
            controls.setEnabled(QStringLiteral("rbEmbarqueBalanca"), false);
            seam::showError(
                m_session.ui.dialogs,
                QStringLiteral("A categoria do pedido está marcada para gerar as consistências de entrada e "
                               "não existe empresa \r\ncadastrada para o cliente do pedido. \r\nO pedido ") +
                    pedido("numero_pedido").toString() + QStringLiteral(" não será expedido."));
            return;
        }
        openItens();
        controls.setEnabled(QStringLiteral("rbEmbarqueLeitor"), true);
        controls.setEnabled(QStringLiteral("rbEmbarqueBalanca"), true);
    }

    // Reopened items show their product themselves.
    if (LendoMultiplasEtiquetas || vLendoPalletTendal)
        showSelectedProduct();

    const bool aberto = pedido("situacao").toString() == QLatin1String("A");
    if (!aberto) {
        for (const char* c : {"gbModo", "cbLeituraDePallets", "B_Confirma", "EditCodBarra", "B_Encerra", "B_Manual"})
            controls.setEnabled(name(c), false);
    } else {
        controls.setEnabled(QStringLiteral("gbModo"), true);
        controls.setEnabled(QStringLiteral("cbLeituraDePallets"), true);
        controls.setEnabled(QStringLiteral("B_Confirma"), readerMode());
        if (permiteCodBarManual)
            controls.setEnabled(QStringLiteral("EditCodBarra"), true);
        controls.setEnabled(QStringLiteral("B_Encerra"), V_ENCERRAR_ITEM_EXPEDICAO != 0);
        controls.setEnabled(QStringLiteral("B_Manual"), true);
    }
    if (!Estorno && controls.visible(QStringLiteral("panel_liberarfaturamento")))
        controls.setEnabled(QStringLiteral("b_liberar_faturamento"),
                            pedido("itens_expedido").toInt() != 0 && pedido("expedido").toInt() == 0);
    if (readerMode())
        applyClientLabelRule();
}

void ShippingDetail::Q_ItensAfterScroll()
{
    if (Q_Itens.currentRow() < 0) {
        controls.setEnabled(QStringLiteral("b_detalhe"), false);
        controls.setVisible(QStringLiteral("GB_Composicao"), false);
        Q_Composicao.close();
        return;
    }
    controls.setEnabled(QStringLiteral("b_detalhe"), item("tem_item_lote").toInt() > 0);
    const bool composicao = item("composicao").toInt() > 0;
    controls.setVisible(QStringLiteral("GB_Composicao"), composicao);
    vComposicaoCapote = item("capote").toInt() > 0;
    if ((composicao || vComposicaoCapote) && !LendoMultiplasEtiquetas && !vLendoPalletTendal) {
        Q_Composicao.setParam(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), item("sequencial_item_pedido"));
        Q_Composicao.setParam(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa());
        Q_Composicao.open();
        if (!CodigoComposicao.isEmpty() && Q_Composicao.locate(QStringLiteral("codigo_produto"), CodigoComposicao) &&
            Q_Composicao.value(QStringLiteral("expedido")).toInt() == 1)
            Q_Composicao.first();
        if (!readerMode() && focus)
            focus(QStringLiteral("DBGrid3"));
    } else {
        Q_Composicao.close();
    }
    showSelectedProduct();
}

void ShippingDetail::showSelectedProduct()
{
    const bool fromComposition = (controls.visible(QStringLiteral("GB_Composicao")) || vComposicaoCapote) &&
                                 Q_Composicao.isOpen() && Q_Composicao.currentRow() >= 0;
    const Dataset& source = fromComposition ? Q_Composicao : Q_Itens;
    if (source.currentRow() < 0)
        return;
    controls.setText(QStringLiteral("Label18"), source.value(QStringLiteral("descricao")).toString());
    controls.setText(QStringLiteral("NumEdit3"), source.value(QStringLiteral("codigo_produto")).toString());
    NumEdit3Exit(true);
}

// --- Product selection ---

void ShippingDetail::setTaraFromProduct()
{
    const double pecas = qMax(1.0, controls.text(QStringLiteral("NumEdit4")).toDouble());
    const QVariant tara =
        m_session.db.scalar(QStringLiteral("SELECT ZARLO_VEN.PESO_BRUTO_PRODUTO(:P::bigint, 0, :Q::numeric)"),
                            {{"P", Q_DetalhesProduto.value(QStringLiteral("sequencial_produto"))}, {"Q", pecas}});
    controls.setText(QStringLiteral("NumEdit2"), QString::number(tara.toDouble(), 'f', 3));
}

void ShippingDetail::NumEdit3Exit(bool fromItems)
{
    if (!fromItems && focus)
        focus(QString());
    const QString produto = controls.text(QStringLiteral("NumEdit3")).trimmed();
    Q_DetalhesProduto.setParam(QStringLiteral("CODIGO_PRODUTO"), produto);
    Q_DetalhesProduto.setParam(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa());
    Q_DetalhesProduto.open();
    const bool existe = Q_DetalhesProduto.rowCount() > 0;
    const auto detalhe = [&](const char* f) { return existe ? Q_DetalhesProduto.value(name(f)) : QVariant(); };
    const bool semEtiqueta = detalhe("produto_sem_etiqueta").toInt() == 1;

    // The barcode field, for products with label.
    if (!semEtiqueta || !controls.visible(QStringLiteral("Panel5"))) {
        const bool campo = tipoLeitor() != QLatin1String("S") && readerMode();
        controls.setVisible(QStringLiteral("LabelCodBarra"), campo);
        controls.setVisible(QStringLiteral("EditCodBarra"), campo);
    } else {
        controls.setVisible(QStringLiteral("LabelCodBarra"), false);
        controls.setVisible(QStringLiteral("EditCodBarra"), false);
        controls.setChecked(QStringLiteral("cbLeituraDePallets"), false);
        controls.setVisible(QStringLiteral("cbLeituraDePallets"), false);
    }

    const bool produtoDado = !produto.isEmpty() && produto != QLatin1String("0");
    const bool rastreabilidade = controls.visible(QStringLiteral("panel_rastreabilidade"));
    const int manterF4 = Q_Parametro_Venda.rowCount() > 0
                             ? Q_Parametro_Venda.value(QStringLiteral("manter_marcado_f4_expedicao")).toInt()
                             : 0;
    if (produtoDado && !readerMode()) {
        if (rastreabilidade) {
            if (detalhe("permite_tendal").toInt() != 1 && !semEtiqueta) {
                controls.setChecked(QStringLiteral("CheckBox_LerEtiqueta"), true);
                controls.setEnabled(QStringLiteral("CheckBox_LerEtiqueta"), false);
            } else {
                if (manterF4 <= 0)
                    controls.setChecked(QStringLiteral("CheckBox_LerEtiqueta"), false);
                controls.setEnabled(QStringLiteral("CheckBox_LerEtiqueta"), true);
            }
        }
        if (!existe) {
            seam::showError(m_session.ui.dialogs, QStringLiteral("Produto Inexistente!"));
            if (focus)
                focus(QStringLiteral("NumEdit3"));
            return;
        }
        if (detalhe("origem").toString() != QLatin1String("T")) {
            message(QStringLiteral("Este Produto não pertence à uma Linha de Produto \"Tendal\"!"), 26, true);
            controls.setText(QStringLiteral("NumEdit3"), QString());
            return;
        }
        if (detalhe("origem_linha_tendal").toString() != QLatin1String("T")) {
            message(QStringLiteral("A Linha deste Produto não pertence a uma \"Origem\" do tipo Tendal.\r"
                                   "Verifique o cadastro de Linhas!"),
                    24, true);
            controls.setText(QStringLiteral("NumEdit3"), QString());
            return;
        }
        if (produto != old_produto) {
            controls.setText(QStringLiteral("Label18"), detalhe("descricao").toString());
            const double pesoBruto = detalhe("peso_bruto").toDouble();
            if (metodo == QLatin1String("METODO_E") || metodo == QLatin1String("METODO_J")) {
                peso_maximo = 99999999999.0;
                peso_minimo = 1;
            } else {
                peso_maximo = pesoBruto * xquantidade * 1.6;
                peso_minimo = pesoBruto * xquantidade * 0.4;
            }
            const bool taraFixa = controls.text(QStringLiteral("NumEdit2")).toDouble() != 0 &&
                                  controls.checked(QStringLiteral("chktarafixa"));
            if (!taraFixa)
                setTaraFromProduct();
            if (semEtiqueta) {
                const QString imprime =
                    Q_Parametro_Venda.rowCount() > 0
                        ? Q_Parametro_Venda.value(QStringLiteral("imprime_etq_cliente_expedicao")).toString()
                        : QString();
                if (imprime == QLatin1String("N")) {
                    controls.setChecked(QStringLiteral("cbImprimeEtqAut"), false);
                    controls.setEnabled(QStringLiteral("cbImprimeEtqAut"), false);
                } else if (imprime == QLatin1String("U")) {
                    controls.setChecked(QStringLiteral("cbImprimeEtqAut"), true);
                    controls.setEnabled(QStringLiteral("cbImprimeEtqAut"), true);
                } else if (imprime == QLatin1String("P")) {
                    controls.setEnabled(QStringLiteral("cbImprimeEtqAut"), false);
                    controls.setChecked(QStringLiteral("cbImprimeEtqAut"), detalhe("emitir_etiqueta").toInt() == 1);
                }
            } else {
                controls.setEnabled(QStringLiteral("cbImprimeEtqAut"), true);
                controls.setVisible(QStringLiteral("cbImprimeEtqAut"), true);
            }
        }
    } else {
        controls.setText(QStringLiteral("Label18"), QString());
        if (controls.text(QStringLiteral("NumEdit4")).toDouble() == 0)
            controls.setText(QStringLiteral("NumEdit4"), QStringLiteral("1"));
        if (m_list.versao_controle_estoque == 2 && produtoDado) {
            controls.setText(QStringLiteral("Label18"), detalhe("descricao").toString());
            if (detalhe("permite_tendal").toInt() == 1) {
                if (manterF4 <= 0)
                    controls.setChecked(QStringLiteral("CheckBox_LerEtiqueta"), false);
                controls.setEnabled(QStringLiteral("CheckBox_LerEtiqueta"), true);
            }
            const bool taraFixa = controls.text(QStringLiteral("NumEdit2")).toDouble() != 0 &&
                                  controls.checked(QStringLiteral("chktarafixa"));
            if (!taraFixa) {
                if (v_confirma_peso_expedicao == 1 &&
                    (detalhe("tipo_classificacao").toString() == QLatin1String("CCO") || semEtiqueta) && existe)
                    setTaraFromProduct();
                else
                    controls.setText(QStringLiteral("NumEdit2"), QStringLiteral("0"));
            }
        }
    }
    if (produtoDado && m_list.versao_controle_estoque != 2) {
        const bool rast = Q_Parametro_Venda.rowCount() > 0 &&
                          Q_Parametro_Venda.value(QStringLiteral("utiliza_etiqueta_rast")).toInt() == 1 &&
                          m_list.versao_controle_estoque == 1 && !readerMode();
        controls.setVisible(QStringLiteral("panel_rastreabilidade"),
                            rast && detalhe("exige_expedir_todas_etiquetas").toInt() != 1);
    }
    old_produto = produto;
}

void ShippingDetail::NumEdit1Exit()
{
    const QString lote = controls.text(QStringLiteral("NumEdit1")).trimmed();
    if (lote.isEmpty() || lote == QLatin1String("0"))
        return;
    const QVariant found =
        m_session.db.scalar(detailsql::kParametroLote, {{"CODIGO_EMPRESA", codigoEmpresa()}, {"NUMERO_LOTE", lote}});
    if (found.isNull()) {
        seam::showError(m_session.ui.dialogs, QStringLiteral("Lote Inválido!"));
        if (!m_list.arquivo_balanca.isEmpty())
            controls.setChecked(QStringLiteral("b_Liga"), false);
        if (focus)
            focus(QStringLiteral("NumEdit1"));
    }
}

void ShippingDetail::NumEdit4Exit()
{
    double pecas = controls.text(QStringLiteral("NumEdit4")).toDouble();
    if (pecas == 0) {
        pecas = 1;
        controls.setText(QStringLiteral("NumEdit4"), QStringLiteral("1"));
    }
    const bool mudou = pecas != xquantidade;
    xquantidade = pecas;
    const bool taraFixa =
        controls.text(QStringLiteral("NumEdit2")).toDouble() != 0 && controls.checked(QStringLiteral("chktarafixa"));
    if (!taraFixa && mudou && Q_DetalhesProduto.isOpen() && Q_DetalhesProduto.rowCount() > 0)
        setTaraFromProduct();
}

// --- Billing release ---

void ShippingDetail::b_liberar_faturamentoClick()
{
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

// --- After an accepted label ---

void ShippingDetail::etiquetaAceita(bool skipMove)
{
    ++contador_caixas;
    controls.setText(QStringLiteral("LabelContador"), QString::asprintf("%06d", contador_caixas));
    controls.setVisible(QStringLiteral("pnlEtiquetaExpedida"), true);
    if (skipMove)
        return;
    const QVariant sequencialPedido = pedido("sequencial_pedido");
    const int row = Q_Pedidos.currentRow();
    Q_Pedidos.refresh();
    if (!Q_Pedidos.locate(QStringLiteral("sequencial_pedido"), sequencialPedido))
        return;
    if (pedido("pedidos").toInt() > 0 && pedido("expedidos").toInt() >= pedido("pedidos").toInt() &&
        row + 1 < Q_Pedidos.rowCount()) {
        Q_Pedidos.setCurrentRow(Q_Pedidos.currentRow() + 1);
        if (orderCompleted)
            orderCompleted();
    }
    if (!afterScrollOnSignal)
        Q_PedidosAfterScroll();
}

// --- Colours ---

bool ShippingDetail::orderSefazBlocked() const
{
    return pedido("situacao_sefaz_expedicao").toString() == QLatin1String("B") ||
           pedido("situacao_sefaz_remessa").toString() == QLatin1String("B");
}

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
