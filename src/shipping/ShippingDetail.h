#pragma once

#include "ControlModel.h"
#include "Dataset.h"
#include "LabelDecoder.h"
#include "ShippingMessageHost.h"
#include "ShippingMessages.h"

#include <QColor>
#include <QString>
#include <QVariant>

#include <functional>

class ManifestList;
class ReadingChain;
struct Session;

// A label to create for one weighed unit (the traceability list).
struct TProdutoGancheira {
    qint64 sequencialProduto = 0;
    QString codigoProduto;
    QString numeroEtiqueta;
    double percentualComposicao = 0;
    double pesoLiquido = 0;
};

// The shipping detail screen without its widgets: the manifest's orders,
// the selected order's items and the selected item's composition, the
// screen's state while labels are read, and the decisions on its controls
// (kept in `controls`, by control name). The screen builds the widgets and
// forwards its events here; the label reading, weighing and reversal work
// extends it.
class ShippingDetail : public ShippingMessageHost {
public:
    explicit ShippingDetail(ManifestList& list);

    ManifestList& list() const { return m_list; }
    Session& session() const { return m_session; }
    ControlModel controls;

    // --- What the list hands over ---
    qint64 sequencialRomaneio() const;
    QVariant listParametro(const char* field) const; // the list's sales parameters
    QString tipoExpedicao() const;                   // 'L' labels only, else weighing too

    // --- Screen state (reset when the screen is shown) ---
    bool Estorno = false;
    QString UsuarioEstorno;
    QString CodBarra;
    bool gravou = false;
    bool vErro = false;
    double xquantidade = 1;
    double peso = 0;
    int contador_caixas = 0;
    bool ExpedicaoManual = false;
    bool ExpedicaoPesando = false;
    bool ArquivoImportacao = false;
    bool multiplas_etiquetas = false;
    bool LendoMultiplasEtiquetas = false;
    bool vLendoPalletTendal = false;
    bool pesandoGancheira = false;
    bool vComposicaoCapote = false;
    bool LeuProdutoCompostoBalanca = false;
    bool utiliza_quebra_frio = false;
    QString origemOp;
    QString nomeTerminal;
    QString metodo;
    QString contrato_exportacao;
    QString v_forma_faturamento;
    int ordem_carregamento_romaneio = 0;
    int v_utiliza_rastreabilidade = 0;
    double V_ENCERRAR_ITEM_EXPEDICAO = 0;
    QVariant fixarTara;
    QString vBancoConectado;
    bool ProcessoEtiqueta = false;
    QString SQL_Localiza;
    QList<TProdutoGancheira> ListaEtiquetaRastreabilidade;
    bool permiteCodBarManual = false; // the user may type labels by hand
    int v_confirma_peso_expedicao = 0;
    bool remessaArmazenagem = false; // the selected order's category ships to a warehouse file
    QString old_produto;
    QString CodigoComposicao; // composition product to go back to
    double peso_maximo = 0;
    double peso_minimo = 0;
    QVariant localItens;        // :LOCAL of the items (kept between openings)
    int filtraTipoEmbarque = 0; // configuration FILTRA_TIPO_EMBARQUE_EXPEDICAO
    // The screen runs Q_PedidosAfterScroll / Q_ItensAfterScroll whenever the
    // datasets move; the steps that reopen or move them then leave those to
    // the screen instead of running them a second time.
    bool afterScrollOnSignal = false;

    // --- Datasets ---
    Dataset Q_Pedidos;
    Dataset Q_Itens;
    Dataset Q_Composicao;
    Dataset Q_Totalizacao_Romaneio;
    Dataset Q_DadosVeiculo;
    Dataset Q_Parametro_Venda;
    Dataset Q_Parametros;
    Dataset Q_ParametroExportacao;
    Dataset Q_DetalhesProduto;
    Dataset Q_LinhaProducao;
    Dataset Q_LinhaPadrao;

    // --- Label reading ---
    // Layouts of the codes being read and the production row of a box
    // (Q_LoteEntrada); the box reading decodes with it too.
    LabelDecoder decoder;
    // The readings a decoded code goes on to (box, item selection, pallets);
    // none set: a code is decoded and nothing else happens.
    ReadingChain* readingChain = nullptr;
    // A code left in the barcode field (a keyboard-wedge reader ends it with
    // Enter): the label-read log, the box number cut out of the code, the
    // item selection and the reading the code's kind asks for.
    void EditCodBarraExit(const QString& text);
    // A label typed in the manual shipping screen: read whole.
    void ExecutaLeituraManual(const QString& STR);
    // A refused code: its message, the code forgotten and, with a scale file,
    // the scale switch turned off.
    void recusa(const LabelMessage& message);

    // --- Steps ---
    void FormCreate();
    void FormShow();
    void Q_PedidosAfterScroll();
    void Q_ItensAfterScroll();
    // Product selection; `fromItems`: called by the items grid or query
    // (the product field keeps the focus otherwise given up).
    void NumEdit3Exit(bool fromItems = false);
    void NumEdit1Exit(); // lot
    void NumEdit4Exit(); // pieces
    void b_liberar_faturamentoClick();
    // After an accepted label: the counter, the feedback and, when the
    // order is complete, the next order ("skipMove": a carcass is being read).
    void etiquetaAceita(bool skipMove);
    void zerarContador() { contador_caixas = 0; }
    void LimparListaEtiquetaRastreabilidade() { ListaEtiquetaRastreabilidade.clear(); }

    // The reader mode is chosen (not the scale).
    bool readerMode() const { return controls.checked(QStringLiteral("rbEmbarqueLeitor")); }
    // Refreshes the manifest totals.
    void refreshTotals();
    // Client label controls for the selected order.
    void applyClientLabelRule();

    // Grid colours (text) of a row; the items grid's background of a
    // composition item.
    QColor orderColour(int row) const;
    QColor itemColour(int row) const;
    QColor compositionColour(int row) const;
    bool itemIsComposition(int row) const;

    // The shipping screens' messages and questions (large text, alert,
    // reader beep, the label's bars).
    ShippingMessages mensagens;
    // The product and date of the last refused label (for its details).
    QString codigo_produto_msg;
    QDate data_base_msg;
    int habilitaPepsLinha = 0;

    // ShippingMessageHost
    bool palletReading() const override { return controls.checked(QStringLiteral("cbLeituraDePallets")); }
    int codigoEmpresa() const override;
    bool exibeOpcaoNaoAceitaEncerra() const override;
    QString tipoLeitor() const override;
    ReaderFeedback* readerFeedback() override { return m_readerFeedback; }
    LabelDetailsRequest labelDetailsRequest() const override;
    void setReaderFeedback(ReaderFeedback* reader) { m_readerFeedback = reader; }
    // Asked to give the product field's focus away / back (the screen does).
    std::function<void(const QString& control)> focus;
    // The sound of a completed order.
    std::function<void()> orderCompleted;

private:
    QVariant romaneioValue(const char* field) const;
    QVariant pedido(const char* field) const
    {
        return Q_Pedidos.currentRow() >= 0 ? Q_Pedidos.value(QString::fromLatin1(field)) : QVariant();
    }
    QVariant item(const char* field) const
    {
        return Q_Itens.currentRow() >= 0 ? Q_Itens.value(QString::fromLatin1(field)) : QVariant();
    }
    QVariant config(const char* column) const;
    QVariant funcionario(const char* flag) const;
    void message(const QString& text, int fontSize, bool multiLine = false);
    void openItens();
    void showSelectedProduct();
    void applyLayoutByShippingKind();
    void applyModeControls();
    bool orderSefazBlocked() const;
    void setTaraFromProduct();

    ManifestList& m_list;
    Session& m_session;
    ReaderFeedback* m_readerFeedback = nullptr;
};
