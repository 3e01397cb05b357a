#pragma once

#include "Interaction.h"
#include "ShippingMessageHost.h"

#include <QString>
#include <QStringList>

#include <functional>

struct Session;

// The message context: the label being processed and the order item's
// quantities, repeated on the dialog's bars. Set before a reading is checked.
struct MessageContext {
    QString codigo;  // the code of the label being processed
    QString formato; // number picture of the quantities ("0", "0.00", ",0.000")
    double maxima = 0;
    double minima = 0;
    double expedida = 0;
    double pedida = 0;
};

// The answers of the option dialogs, one kind per question. The values are
// the codes the screens have always given these answers.
enum class RespostaLimiteMaximo { NaoAceitaContinua = 0, NaoAceitaEncerra = 1, AceitaEncerra = 2 };
enum class RespostaLimiteMinimo { Continua = 0, Encerra = 1 };
enum class RespostaTrocaProduto { Cancela = 0, Substitui = 1 };
enum class RespostaLiberacao { Cancela = 0, Libera = 1 };
enum class RespostaPesoForaFaixa { NaoAceitaContinua = 0, NaoAceitaEncerra = 1, AceitaContinua = 3 };
enum class RespostaCargaMaxima { Volta = 0, LiberaCarga = 3 };
enum class RespostaArquivoImportado { Nenhuma = 0, Cancela = 1, ExibeErros = 3 };

// The messages and questions of the shipping screens: a refusal in large red
// type or one of the fixed questions, with the label's data and the item's
// quantities on two bars, an alert sound and a beep of the serial reader.
// Every showing goes through the seam's shipping prompt; the questions turn
// the tag of the button clicked into the caller's answer.
class ShippingMessages {
public:
    ShippingMessages(Session& session, ShippingMessageHost& host);

    void DefineContextoMensagem(const QString& codigo, const QString& formato, double maxima, double minima,
                                double expedida, double pedida);
    const MessageContext& contexto() const { return m_context; }

    void MostraMensagem(const QString& text, int fontSize, bool multiLine = false, bool details = false);
    // A message that offers the label details `detalhes` lists.
    void MostraMensagem(const QString& text, int fontSize, bool multiLine, const LabelDetailsRequest& detalhes);
    // Over the maximum (weight wording when `peso`). Closing the dialog
    // without an answer is its first answer, as for every question here.
    RespostaLimiteMaximo OpcaoLimiteMaximo(bool peso);
    // The item reached its minimum.
    RespostaLimiteMinimo OpcaoLimiteMinimo();
    // The product is not in the order.
    RespostaTrocaProduto OpcaoTrocaProduto();
    // The item's quantity was reached.
    RespostaLiberacao OpcaoLiberacaoQuantidade();
    // Weight outside the band.
    RespostaPesoForaFaixa OpcaoPesoForaFaixa();
    // The label's product differs from the one chosen; only a way back.
    void MensagemProdutoDiferente();
    // The vehicle's capacity was reached.
    RespostaCargaMaxima OpcaoCargaMaxima();
    // The imported file has errors.
    RespostaArquivoImportado OpcaoArquivoImportado();

    // The texts of the two bars for a code: the label (code, product,
    // weight, date) and the item's quantities in the context's picture.
    struct Barras {
        QStringList produto;
        QStringList quantidade;
    };
    Barras PreencheBarras(const QString& codigo) const;
    // The alert sound (the system beep when its file is missing), then the
    // reader's beep. Never fails.
    void TocaAlerta();
    // Five BEL characters to a serial reader that asked for feedback.
    void BipaLeitor();

    // The alert's sound file: the environment's EXPEDICAO_ALERT_SOUND, else
    // the one the module carries.
    QString alertSoundFile() const;
    static const QString kDefaultAlertSound;

    // Opens the label details window (the screens give openLabelDetailsWindow);
    // while empty, the details of a message show nothing.
    std::function<void(Session&, const LabelDetailsRequest&)> openLabelDetails;

private:
    int show(seam::ShippingPrompt prompt, bool withBars);
    QStringList productBar(const QString& codigo) const;
    QStringList quantityBar() const;

    Session& m_session;
    ShippingMessageHost& m_host;
    MessageContext m_context;
};
