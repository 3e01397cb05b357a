#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

// What one reading of a label receives, as one value: the code, what the
// station is doing, the order and item under the cursor, the product chosen
// for weighing, the weighing's own values and the station's settings read
// when the screen was shown. A reading reads nothing else of the screen: the
// detail builds this value (ShippingDetail::contexto) and hands it over.

// What the station is doing when a code arrives. A new way of reading labels
// is a new value here, with the route or the unit that uses it.
enum class ReadingMode {
    Shipping,     // labels read one at a time (barcode field, serial reader, typed with Ctrl+Shift+E)
    Manual,       // labels typed in the manual shipping screen (its pieces field counts)
    Weighing,     // the weighing confirmation ships the unit it weighed (the weighed pieces count)
    FileImport,   // the boxes of the warehouse file
    MultiLabel,   // the labels of one multiple-label unit
    TendalPallet, // the boxes of a pallet of hanging meat
    HookRack,     // the boxes of a weighed hook rack
    Pallet,       // the boxes of a pallet of boxes
    Traceability, // carcass and traceability labels and their quarters
};

// The screen's process: shipping labels, or reversing shipped ones. It is
// the screen's own switch (B_Processo), whatever the mode of a reading.
enum class Processo { Expedicao, Estorno };

// How the station ships: by the reader, or weighing at the scale.
enum class Embarque { Leitor, Balanca };

// The station's settings, read once when the screen is shown: the list's
// company, manifest and parameters, the configuration values, the sales and
// production parameters of the company.
struct StationSettings {
    int codigoEmpresa = 0;
    qint64 sequencialRomaneio = 0;
    int versaoControleEstoque = 0;
    QString nomeTerminal;
    bool arquivoBalanca = false;        // the station reads its scale from a file
    bool validaCapacidadeCarga = false; // loads are checked against the truck's capacity
    bool balancaParametrizada = false;  // the station has a scale

    // The list's sales parameters.
    QString tipoExpedicao;           // "L" labels only, else weighing too
    bool remessaArmazenagem = false; // orders may ship by warehouse file
    double toleranciaCarga = 0;      // percent over the truck's capacity
    int incluirDevolucaoPeps = 0;    // boxes from returns count in stock rotation
    bool utilizaPesoMinimo = false;  // the order's minimum weight applies
    bool imprimePesoBrutoRomaneio = false;
    bool impressaoEtiquetaAutomatico = true;

    // Configuration values.
    QString metodo; // calculo_faturamento
    QString contratoExportacao;
    QString formaFaturamento;
    int ordemCarregamentoRomaneio = 0;
    int utilizaRastreabilidade = 0;
    int filtraTipoEmbarque = 0;
    bool fixarTara = false;
    bool processoEtiqueta = false; // imprimir_etq_quarteio
    QString bancoConectado;

    // The company's sales parameters (Q_Parametro_Venda).
    bool logLeitura = false;              // every code read is logged
    bool etiquetaRastreabilidade = false; // traceability labels are read in scale mode
    bool expedirComDevolucaoPendente = false;
    int almoxarifadoDevolucao = 0;           // boxes in this return warehouse cannot ship...
    bool almoxarifadoDevolucaoAtivo = false; // ...when it is marked as a return warehouse
    QString almoxarifadoDevolucaoNome;
    bool travaValidade = false;
    int limiteDiasEntrega = 0;
    bool validarProducao = false;    // no production date after today
    double pesoMaximoPercentual = 0; // the box's band around its nominal weight
    double pesoMinimoPercentual = 0;
    double pesoLimitePercentual = 0;
    QString imprimeEtiquetaCliente; // "U", "P" or "N"
    bool exibeNaoAceitaEncerra = false;
    bool manterMarcadoF4 = false;
    bool solicitaDataAbate = false;
    int almoxarifadoPadrao = 0;

    // The company's production parameters (Q_Parametros).
    bool quarteioNaExpedicao = false; // quarters are made at shipping
    bool quebraFrioExpedicao = false; // chill loss is weighed at shipping
};

// The order under the cursor of the orders grid (none: sequencialPedido 0).
struct OrderUnderCursor {
    qint64 sequencialPedido = 0;
    QVariant sqNotaSaidaDevolucao;       // the order returns this invoice
    QVariant codigoAlmoxarifadoTerceiro; // the order's warehouse for third parties
    bool retornoBenefTerceiro = false;   // a return of processing for third parties
    bool exists() const { return sequencialPedido != 0; }
};

// The item under the cursor of the items grid (none: sequencialItemPedido 0),
// with the product codes the grid lists for the order.
struct ItemUnderCursor {
    qint64 sequencialItemPedido = 0;
    QString codigoProduto;
    double restante = 0;
    bool composicao = false; // its composition is shown (or it is a capote)
    bool capote = false;
    QVariant localItens;          // where the items grid ships from (its :LOCAL)
    QStringList produtosDoPedido; // the products of the items the grid lists
    bool exists() const { return sequencialItemPedido != 0; }
};

// The product chosen on the screen (the product field, Q_DetalhesProduto).
struct SelectedProduct {
    bool exists = false;
    qint64 sequencialProduto = 0;
    QString codigoProduto;
    QString descricao;
    int diasValidade = 0;
    QString sexo; // "MACHO" or "FEMEA"
    bool apuracaoQuantidade = false;
    bool semEtiqueta = false; // a product shipped without labels
    bool permiteTendal = false;
    QString tipoClassificacao;
};

// What the weighing side of the screen holds for the reading.
struct WeighingValues {
    bool confirmaPeso = false;       // the product's weight is confirmed at shipping
    double pecas = 1;                // the pieces field
    double tara = 0;                 // the tare field
    QDate dataAbate;                 // the slaughter date editor, when it is on (F2)
    bool lerEtiqueta = false;        // "Leitura de Etiqueta <F4>"
    QString carcaca;                 // the carcass field
    QVariant almoxarifadoProducao;   // the selected production line's warehouse
    double pesoBalanca = 0;          // the scale's weight, for a label-less product
    double pesoUnidade = 0;          // the weight a unit's route gives its labels
    bool capoteSemEtiqueta = false;  // a label-less capote is being weighed
    bool etiquetasColetadas = false; // an animal's traceability labels were read
};

// The truck's load as the screen last read it (Q_DadosVeiculo).
struct VehicleLoad {
    bool temDados = false;
    double capacidade = 0;
    double carregado = 0;
    double tara = 0;
};

struct ReadingContext {
    QString codigo; // the code as the reading receives it
    ReadingMode modo = ReadingMode::Shipping;
    Processo processo = Processo::Expedicao;
    Embarque embarque = Embarque::Leitor;
    bool leituraPallets = false; // the pallet check box: "P" codes are pallets
    OrderUnderCursor pedido;
    ItemUnderCursor item;
    SelectedProduct produto;
    WeighingValues pesagem;
    VehicleLoad veiculo;
    // The last product typed in the manual shipping screen belongs to a line
    // of products of third parties (today's production may then be loaded).
    bool ultimoProdutoManualTerceiro = false;
    StationSettings estacao;

    bool balanca() const { return embarque == Embarque::Balanca; }
    bool estorno() const { return processo == Processo::Estorno; }
    // The labels of a unit whose weight the unit's route gives them.
    bool leituraAgrupada() const
    {
        return modo == ReadingMode::HookRack || modo == ReadingMode::MultiLabel || modo == ReadingMode::TendalPallet;
    }
    // The pieces come from the screen, not from the label.
    bool pecasDaTela() const { return modo == ReadingMode::Manual || modo == ReadingMode::Weighing; }
    // The same context for another code.
    ReadingContext comCodigo(const QString& outro) const
    {
        ReadingContext c = *this;
        c.codigo = outro;
        return c;
    }
};
