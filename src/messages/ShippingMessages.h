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
    // Over the maximum (weight wording when `peso`): 0 refuse and continue,
    // 1 refuse and close the item, 2 accept and close.
    int OpcaoLimiteMaximo(bool peso);
    // The item reached its minimum: true to close it.
    bool OpcaoLimiteMinimo();
    // The product is not in the order: true to substitute it.
    bool OpcaoTrocaProduto();
    // The item's quantity was reached: true to release more.
    bool OpcaoLiberacaoQuantidade();
    // Weight outside the band: 0 refuse and continue, 1 refuse and close the
    // item, 3 accept and continue.
    int OpcaoPesoForaFaixa();
    // The label's product differs from the one chosen; only a way back
    // (always false).
    bool MensagemProdutoDiferente();
    // The vehicle's capacity was reached: 0 back, 3 release the load.
    int OpcaoCargaMaxima();
    // The imported file has errors: 3 show the error report, 1 cancel, 0 neither.
    int OpcaoArquivoImportado();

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
