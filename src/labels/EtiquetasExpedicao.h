#pragma once

#include "FormatacaoLayout.h"
#include "LabelSender.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>

struct Session;
class LabelNotices;

// The production line a label is printed for: its name (in messages) and
// its plant code (printed in label numbers and barcodes; null when the line
// has none).
struct LinhaEtiqueta {
    QString descricao;
    QVariant codigoFabrica;
};

// What the shipping screen knows when it asks for a label.
struct ContextoEtiqueta {
    int codigoEmpresa = 0;             // the manifest's company
    QString portaImpressora;           // the manifest printer port
    LinhaEtiqueta linha;               // the production line chosen on the screen
    bool imprimirEtiqueta = true;      // "Imprimir Etiqueta" (cbImprimeEtqAut)
    bool suprimirImpressao = false;    // vNaoImprimirEtiqueta
    bool modoBalanca = false;          // the screen is in scale mode
    bool arquivoBalanca = false;       // the scale is read from a file
    int utilizaEtiquetaRast = 0;       // sales parameter utiliza_etiqueta_rast
    int imprimirDataAbateEtiqueta = 0; // sales parameter imprimir_data_abate_etiqueta
    int versaoControleEstoque = 0;
    QString consultaEtiqueta; // the company's SQL_CARNE_COM_OSSO; empty: the built-in query
    // The selected order and item.
    qint64 sequencialPedido = 0;
    QVariant codigoCliente;
    QVariant ordemCarregamento;
    QVariant sequencialProdutoItem; // the selected item's product
    // The screen's fields.
    QDate dataTela;        // AdrockDateTimeEdit1
    QVariant numeroLote;   // NumEdit1 (null when empty)
    double quantidade = 1; // NumEdit4 (pieces)
    double valorTara = 0;
    double taraCaixa = 0;
    bool taraInformada = true; // the tare field is filled in
};

// The weighed unit whose label is printed after the weighing.
struct UnidadePesada {
    QString numeroEtiqueta;             // the unit's number (empty: take the next one)
    QString codigoProduto;              // NumEdit3 (the hook-rack product while reading multiple labels)
    double pesoBruto = 0;               // stabilised gross weight
    double pesoLiquido = 0;             // stabilised net weight
    bool gerouQuarteio = false;         // a traceability quarter was just created...
    QString numeroCaixaRastreabilidade; // ...with this number
    bool painelRastreabilidadeVisivel = false;
    QDate dataAbateEtiqueta; // slaughter date of the carcass last read (null: none)
    // Reading multiple labels or a hanging-meat pallet: the label is sent at
    // once and the caller ships the boxes.
    bool enviarSemLer = false;
    bool confirmaHabilitado = true; // B_Confirma is enabled
};

// The box reading of the shipping screen (with ExpedicaoPesando set): true
// when it recorded the code. A DatabaseError or another exception is shown
// by the label code as the screen shows failures of a reading.
using LeituraCaixa = std::function<bool(const QString& codBarra)>;

// What a label request did and what the screen does next.
struct ResultadoEtiqueta {
    bool imprimiuEtiqueta = false; // the label was produced (the file written, or printing is off)
    bool gravou = false;           // the box reading recorded its code
    EnvioEtiqueta envio;           // what happened at the printer
    qint64 idLayout = 0;
    QString numeroEtiqueta;
    QString codigoBarra;          // the barcode of the data query
    QString codBarra;             // the code handed to the box reading
    QString origemOp;             // carcass label: the production row's origem_op
    bool produtoComposto = false; // carcass label: LeuProdutoCompostoBalanca
    // The screen's follow-up.
    bool marcarLerEtiqueta = false; // check CheckBox_LerEtiqueta
    bool desligarBalanca = false;   // scale-file mode: disable and turn off the scale switch
    bool limparCarcaca = false;     // clear the carcass field
    bool focarCarcaca = false;      // focus the carcass field
    bool religarBalanca = false;    // ligou := 1 (no scale file)
    bool desfazerGravacao = false;  // concluirGravacao(false)

    bool etiquetaEnviada() const { return envio.enviada(); }
};

// The labels of the shipping screen made from record-and-field layouts: the
// label of a weighed unit, the new label of a weighed carcass quarter read
// again, the reprint of the user's last label and the hook-rack label. Each
// builds the label whole (data query, formatting select, the label file),
// ships its code through the screen's box reading where the label stands for
// a unit, and sends the file to the manifest printer port only once the unit
// is recorded. Messages go to the shipping message screen with their font
// sizes.
class EtiquetasExpedicao {
public:
    EtiquetasExpedicao(Session& session, LabelNotices& notices, LabelSender& sender);

    ResultadoEtiqueta imprimirEtiquetaPesagem(const ContextoEtiqueta& contexto, const UnidadePesada& unidade,
                                              const LeituraCaixa& lerCaixa);
    ResultadoEtiqueta imprimirEtiquetaCarcaca(const ContextoEtiqueta& contexto, const QString& codBarra,
                                              const LeituraCaixa& lerCaixa);
    ResultadoEtiqueta reimprimirUltimaEtiqueta(const ContextoEtiqueta& contexto);
    // The label of a hook rack after its boxes were shipped.
    ResultadoEtiqueta imprimirEtiquetaGancheira(const ContextoEtiqueta& contexto, qint64 idGancheira);

    // The layout's language (ID_IDIOMA), 0 when it has none.
    int idiomaLayout(qint64 idLayout);

    // The label file of this user.
    QString arquivoEtiqueta() const;

    // The label number of a unit: `numero` (or the next label number when
    // empty) in 8 digits followed by the plant code in 3.
    QString numeroEtiquetaUnidade(const QString& numero, const QVariant& codigoFabrica);

private:
    struct LayoutProduto {
        QVariant idLayout; // null when the material has none
        bool ativo = false;
    };
    struct LayoutArquivo {
        qint64 id = 0;
        QString descricao;
    };
    LayoutProduto layoutProduto(const QString& codigoProduto);
    std::optional<LayoutArquivo> layoutAtivo(qint64 idLayout);
    int produtoSimilar(const ContextoEtiqueta& contexto, const QString& codigoProduto);
    QString consultaDados(const ContextoEtiqueta& contexto) const;
    QString traduzErro(const QString& raw) const;
    // The parameters of the formatting select, from the data row (step 5.8).
    static SqlParams parametrosFormatacao(const QSqlRecord& linha, const SqlParams& dados,
                                          const QStringList& daConsulta);
    void mensagemCodigoFabrica(const LinhaEtiqueta& linha, bool multiLine = false);
    // Runs the box reading, showing its failures; false when nothing was recorded.
    bool lerCodigo(const LeituraCaixa& lerCaixa, const QString& codBarra);
    // Sends the label file and marks the layout as used when it went out.
    EnvioEtiqueta enviar(const ContextoEtiqueta& contexto, const QString& arquivo, qint64 idLayout,
                         bool mostrarFalha = true);

    Session& m_session;
    LabelNotices& m_notices;
    LabelSender& m_sender;
};
