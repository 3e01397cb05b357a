#pragma once

#include "Interaction.h"

#include <QDialog>
#include <QList>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QStatusBar;

// The shipping screens' message dialog: one panel at a time, a refusal in
// large red bold type or a question whose buttons carry the tags the
// callers map to their answers; below, the label just read and the order
// item's quantities. Sized to be read from the loading dock.
//
// It cannot be closed by its border and Esc does nothing: the operator
// answers with a button. Enter closes the plain message and the
// product-change question (as if closed: tag 0).
class TF_MensagemExpedicaoNovo : public QDialog {
    Q_OBJECT
public:
    explicit TF_MensagemExpedicaoNovo(QWidget* parent = nullptr);

    // Lays the dialog out for a prompt: panel, texts, font, height, bars.
    void setup(const seam::ShippingPrompt& prompt);
    // The tag of the button that closed the dialog; 0 otherwise.
    int ResultTag() const { return m_resultTag; }

    // Shows the prompt modally and returns its tag: the presenter the module
    // gives the production seam.
    static int present(const seam::ShippingPrompt& prompt);
    // The window height of each prompt.
    static int heightFor(const seam::ShippingPrompt& prompt);
    // The width of the window: it fits a 1024-pixel-wide screen, and grows
    // (as far as the screen allows) when the bars need more.
    static constexpr int kWidth = 1000;

    // The panels (only the current one is visible).
    QFrame* PanelMsg = nullptr;
    QFrame* PanelMsgOpcao = nullptr;
    QFrame* PanelMsgEncerrar = nullptr;
    QFrame* PanelMsgTroca = nullptr;
    QFrame* PanelMsgLiberacao = nullptr;
    QFrame* PanelOpcaoPeso = nullptr;
    QFrame* PanelMsgDiferenca = nullptr;
    QFrame* PanelOpcaoCargaMaxima = nullptr;
    QFrame* pnlPanelMsgImportaArquivo = nullptr;
    QLabel* lblPanelMsg = nullptr; // the panel's caption: single-line messages
    QLabel* Label14 = nullptr;     // multi-line messages
    QFrame* pnlDetalhes = nullptr;
    QPushButton* btnDetalhesEtiqueta = nullptr;
    QLabel* lblMsgOpcao = nullptr; // weight or quantity wording of PanelMsgOpcao
    QPushButton* btnPesoNaoAceitaEncerra = nullptr;
    QStatusBar* BarProduto = nullptr;
    QStatusBar* BarQuantidade = nullptr;

    // The panel being shown.
    QFrame* currentPanel() const { return m_current; }
    // The option buttons of a panel, in order.
    QList<QPushButton*> buttonsOf(QFrame* panel) const;

public Q_SLOTS:
    // Every option button: its tag becomes the result and the dialog closes.
    void CliqueOpcao();
    void btnDetalhesEtiquetaClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    QFrame* makePanel(const QString& name);
    QFrame* optionPanel(const QString& name, const QString& text, const QList<std::pair<QString, int>>& buttons);
    void showPanel(QFrame* panel, QWidget* focus);
    // The form sees keys before its controls; true when it took the key.
    bool FormKeyDown(QKeyEvent* event);
    void finish(int tag);
    void fitWidth();

    QList<QFrame*> m_panels;
    QFrame* m_current = nullptr;
    QWidget* m_focus = nullptr;
    QList<QLabel*> m_productPanels;
    QList<QLabel*> m_quantityPanels;
    std::function<void()> m_showDetails;
    int m_resultTag = 0;
    bool m_finishing = false;
};
