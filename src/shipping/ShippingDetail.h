#pragma once

#include "BoxReading.h"
#include "ControlModel.h"
#include "Dataset.h"
#include "DetailControls.h"
#include "LabelDecoder.h"
#include "LabelReader.h"
#include "ReadingContext.h"
#include "ReadingOutcome.h"
#include "ReadingRoutes.h"
#include "ShippingMessageHost.h"
#include "ShippingMessages.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>

class ManifestList;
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
// (kept in `controls`, by the names of DetailControls.h). The screen builds
// the widgets and forwards its events here.
//
// A code read on the screen enters through EditCodBarraExit (the barcode
// field) or ExecutaLeituraManual (the manual shipping screen): the detail
// builds the reading's context (contexto), hands it to its reader or to a
// route, and applies the one outcome that comes back (aplica).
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

    // --- The station's settings, read once when the screen is shown ---
    const StationSettings& estacao() const { return m_estacao; }
    // Reads them again (the screen's showing does; after a parameter changed).
    void leConfiguracao();

    // --- Screen state (reset when the screen is shown) ---
    // Shipping labels, or reversing them (B_Processo).
    Processo processo = Processo::Expedicao;
    bool estorno() const { return processo == Processo::Estorno; }
    QString UsuarioEstorno;
    // What the station is doing (a manual shipping, a weighing, a unit...):
    // whoever starts an activity sets it and puts Shipping back after it.
    ReadingMode modo = ReadingMode::Shipping;
    // The code being processed; emptied after every reading.
    QString CodBarra;
    int contador_caixas = 0;

    struct Permissoes {
        bool codBarManual = false; // the user may type labels by hand
        bool encerraItem = false;  // the user may close items
    } permissoes;

    // The weighing side of the screen, as typed values.
    struct Pesagem {
        double pecas = 1;          // the pieces field (xquantidade)
        double tara = 0;           // the tare field
        QDate dataAbate;           // the slaughter date editor's date (F2)
        bool confirmaPeso = false; // the product's weight is confirmed at shipping
        QString produtoAnterior;   // the product the weighing band was set for
        double pesoMaximo = 0;     // the automatic weighing's band
        double pesoMinimo = 0;
        double pesoBalanca = 0;          // the scale's weight left for the next reading
        double pesoUnidade = 0;          // the weight a unit's route gives its labels
        bool capoteSemEtiqueta = false;  // a label-less capote is being weighed
        bool etiquetasColetadas = false; // an animal's traceability labels were read
    } pesagem;

    // What the cursor of the grids stands on, beyond the datasets.
    struct Selecao {
        bool remessaArmazenagem = false; // the order's category ships to a warehouse file
        bool composicao = false;         // the item's composition is shown
        bool composicaoCapote = false;   // the item is a capote
        QVariant localItens;             // :LOCAL of the items (kept between openings)
        QString codigoComposicao;        // composition product to go back to
        bool ultimoProdutoManualTerceiro = false;
    } selecao;

    QList<TProdutoGancheira> ListaEtiquetaRastreabilidade;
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

    // --- Label reading (LabelEntry.cpp) ---
    // Layouts of the codes being read and the production row of a box
    // (Q_LoteEntrada); the box reading decodes with it too.
    LabelDecoder decoder;
    // The shipping messages and questions (large text, alert, reader beep,
    // the label's bars).
    ShippingMessages mensagens;
    // The one place the readings of other label kinds and modes are
    // connected (reversal, traceability, hook racks, pallets...).
    ReadingRoutes rotas;
    // The reading codes go to (the screen's BoxReading); none set: a code is
    // decoded and nothing else happens.
    LabelReader* leitor = nullptr;
    // What a BoxReading of this screen works with.
    ReadingServices servicosLeitura();

    // The reading's context for a code, as the screen stands now.
    ReadingContext contexto(const QString& codigo) const;
    // The outcome of the last reading (Failed while one is under way, or
    // when an error broke it).
    const ReadingOutcome& ultimaLeitura() const { return m_ultima; }
    // Applies a reading's outcome: the refusal shown (the code forgotten and,
    // with a scale file, the scale switch turned off), the cursor moved to
    // a located item, a recorded label counted and what it changed
    // refreshed. An error raised after a recorded label is raised from here,
    // once the label is counted.
    void aplica(const ReadingOutcome& outcome);

    // A code left in the barcode field (a keyboard-wedge reader ends it with
    // Enter): the label-read log, the box number cut out of the code, the
    // item selection and the reading the code's kind asks for.
    void EditCodBarraExit(const QString& text);
    // A label typed in the manual shipping screen: read whole.
    void ExecutaLeituraManual(const QString& STR);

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
    void NumEdit2Exit(); // tare
    // F2: the slaughter date editor on (with the server's date) or off.
    void alternaDataAbate();
    void defineDataAbate(const QDate& data) { pesagem.dataAbate = data; }
    // The production line chosen in DBLookupLinhaProducao.
    void selecionaLinhaProducao(qint64 idLinhaProducao);
    void b_liberar_faturamentoClick();
    void zerarContador() { contador_caixas = 0; }
    void LimparListaEtiquetaRastreabilidade() { ListaEtiquetaRastreabilidade.clear(); }

    // The reader mode is chosen (not the scale).
    bool readerMode() const { return controls.checked(ctl::rbEmbarqueLeitor); }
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

    // ShippingMessageHost
    bool palletReading() const override { return controls.checked(ctl::cbLeituraDePallets); }
    int codigoEmpresa() const override;
    bool exibeOpcaoNaoAceitaEncerra() const override { return m_estacao.exibeNaoAceitaEncerra; }
    QString tipoLeitor() const override;
    ReaderFeedback* readerFeedback() override { return m_readerFeedback; }
    // The label details of the last refusal that offered them.
    LabelDetailsRequest labelDetailsRequest() const override { return m_detalhesEtiqueta; }
    void setReaderFeedback(ReaderFeedback* reader) { m_readerFeedback = reader; }

    // Asked to give the product field's focus away / back (the screen does).
    std::function<void(const QString& control)> focus;
    // Told once an outcome was applied (the screen starts the accepted-label
    // panel's timer and shows the totals).
    std::function<void(const ReadingOutcome&)> leituraAplicada;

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
    void defineTara(double tara);
    bool taraFixa() const;
    // The labels of a multiple-label unit or of a hanging-meat pallet are
    // being read: the grids stay as they are.
    bool lendoUnidade() const { return modo == ReadingMode::MultiLabel || modo == ReadingMode::TendalPallet; }

    // Applying an outcome (LabelEntry.cpp).
    void recusa(const Refusal& refusal);
    void localizaItem(const QString& codigoProduto);
    void aposDecisao(const ReadingOutcome& outcome);
    // After an accepted label: the counter, the feedback and, when the
    // order is complete, the next order (unless `mantemPedido`).
    void etiquetaAceita(bool mantemPedido);
    ReadingOutcome leituraDePallet(const ReadingContext& context);

    ManifestList& m_list;
    Session& m_session;
    ReaderFeedback* m_readerFeedback = nullptr;
    StationSettings m_estacao;
    ReadingOutcome m_ultima = ReadingOutcome::nothing();
    LabelDetailsRequest m_detalhesEtiqueta;
};
