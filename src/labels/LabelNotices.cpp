/*
 * Sends the label code's messages to the operator: mensagem prefers the screen's shippingMessage
 * callback and otherwise fills a seam shipping prompt, while errors and warnings go straight to
 * the dialogs.
 */
#include "LabelNotices.h"

#include "Interaction.h"

void LabelNotices::mensagem(const QString& text, int fontSize, bool multiLine)
{
    // An unset std::function tests false, so a screen that never set the callback gets the prompt.
    if (shippingMessage) {
        shippingMessage(text, fontSize, multiLine);
        return;
    }
    seam::ShippingPrompt prompt;
    prompt.text = text;
    prompt.fontSize = fontSize;
    prompt.multiLine = multiLine;
    m_dialogs.shippingPrompt(prompt);
}

void LabelNotices::erro(const QString& text)
{
    seam::showError(m_dialogs, text);
}

void LabelNotices::advertencia(const QString& text)
{
    seam::warn(m_dialogs, text, QStringLiteral(".::Advertência::."));
}
