#pragma once

#include <QString>

#include <functional>

namespace seam {
class Dialogs;
}

// How the label code speaks to the operator: the shipping message screen
// (a text in large type, with its font size), the error dialog and the
// warning box. The shipping screens route the first to their own message
// screen (with its alert and reader beep); without that, the seam's shipping
// prompt shows it.
class LabelNotices {
public:
    explicit LabelNotices(seam::Dialogs& dialogs) : m_dialogs(dialogs) {}

    std::function<void(const QString& text, int fontSize, bool multiLine)> shippingMessage;

    void mensagem(const QString& text, int fontSize, bool multiLine = false);
    void erro(const QString& text);
    // The ".::Advertência::." box.
    void advertencia(const QString& text);

    seam::Dialogs& dialogs() const { return m_dialogs; }

private:
    seam::Dialogs& m_dialogs;
};
