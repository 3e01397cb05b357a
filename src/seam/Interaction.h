#pragma once

// The interaction seam: everything that waits for a person or reads the world
// outside the process goes through these small interfaces. The module installs
// implementations that show Qt dialogs and read the real clock; tests install
// scripted ones that record what was shown and answer from a queue.

#include <QDateTime>
#include <QFlags>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QPainter;
class QTextDocument;

namespace seam {

enum class MessageKind { Information, Warning, Error, Question };

enum class Button {
    None = 0x0,
    Ok = 0x1,
    Cancel = 0x2,
    Yes = 0x4,
    No = 0x8,
};
Q_DECLARE_FLAGS(Buttons, Button)
Q_DECLARE_OPERATORS_FOR_FLAGS(Buttons)

struct Message {
    MessageKind kind = MessageKind::Information;
    QString text;
    QString caption; // empty: the module's standard caption for the kind
    Buttons buttons = Button::Ok;
    Button defaultButton = Button::Ok;
    int fontSize = 0; // 0: the dialog's standard font
};

// One showing of the shipping screens' message dialog: a refusal in large
// type, or a question with a fixed set of answers. Each answer button carries
// a tag; the dialog returns the tag of the button clicked, 0 when it was
// closed otherwise. What a tag means is the caller's business.
struct ShippingPrompt {
    enum class Kind {
        Message,             // the text, no answer
        LimiteMaximo,        // weight or quantity over the item's maximum: tags 1, 2, 3
        LimiteMinimo,        // item reached its minimum: continue 0, close 1
        TrocaProduto,        // product not in the order: cancel 0, substitute 1
        LiberacaoQuantidade, // item quantity reached: cancel 0, release 1
        PesoForaFaixa,       // weight outside the band: tags 1, 2 (optional), 3
        ProdutoDiferente,    // label's product differs from the chosen one: back 0
        CargaMaxima,         // vehicle capacity reached: back 1, release 2
        ArquivoImportado,    // imported file has errors: report 1, cancel 2
    };
    Kind kind = Kind::Message;
    QString text;                      // Message only ("\r" is a line break)
    int fontSize = 0;                  // Message only, in points
    bool multiLine = false;            // Message only: word-wrapped text in a taller window
    bool details = false;              // Message only: offer the label details
    bool weightText = false;           // LimiteMaximo: the weight wording instead of the quantity one
    bool showNaoAceitaEncerra = false; // PesoForaFaixa: offer "refuse and close" (tag 2)
    // The label just read and the item's quantities, one text per panel;
    // empty lists leave the bars at their bare captions.
    QStringList productBar;
    QStringList quantityBar;
    // Opens the label details window (Message with details).
    std::function<void()> showDetails;

    bool isOption() const { return kind != Kind::Message; }
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Shows a message box and returns the button that closed it.
    virtual Button message(const Message& m) = 0;
    // Shows one of the module's own forms modally; returns its result code.
    virtual int showModal(QDialog& form) = 0;
    // The error presenter's dialog: the text shown to the user and the raw
    // (technical) text offered for copying.
    virtual void showErrorDetails(const QString& shown, const QString& technical) = 0;
    // An input box: true with the typed text in `value` when confirmed.
    virtual bool inputText(const QString& caption, const QString& prompt, QString& value) = 0;
    // File choosers: the chosen path, empty when cancelled.
    virtual QString openFileName(const QString& caption, const QString& folder, const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& folder, const QString& filter) = 0;
    // The shipping message dialog; returns the tag of the button clicked (0
    // when closed otherwise). Implementations without that dialog show the
    // text of a plain message as a message box and answer every question 0.
    virtual int shippingPrompt(const ShippingPrompt& prompt);
};

inline int Dialogs::shippingPrompt(const ShippingPrompt& prompt)
{
    // Without the dialog a question cannot be put: it counts as closed.
    if (!prompt.isOption())
        message({MessageKind::Error, prompt.text, QString(), Button::Ok, Button::Ok, prompt.fontSize});
    return 0;
}

class Sounds {
public:
    virtual ~Sounds() = default;
    // Plays a sound file (the alert of a refused reading); nothing when the
    // workstation has no audio device or the file is missing.
    virtual void play(const QString& file) = 0;
    // The workstation's short beep.
    virtual void beep() = 0;
};

// A document laid out in pages and painted one page at a time: what a
// report hands to the printer, to the preview and to a PDF file alike.
class PagedDocument {
public:
    virtual ~PagedDocument() = default;
    virtual QString title() const = 0;
    // The paper, in points (1/72 inch), portrait.
    virtual QSizeF paperSize() const = 0;
    virtual int pageCount() const = 0;
    // Paints page `page` (0-based). The painter's unit is the point and its
    // origin the paper's top-left corner.
    virtual void paintPage(QPainter& painter, int page) const = 0;
};

// Reports on paper.
class Printing {
public:
    virtual ~Printing() = default;
    // Prints the document as a job named `title`; false when there is no
    // printer or the job failed.
    virtual bool print(QTextDocument& document, const QString& title) = 0;
    // Prints the pages straight to the workstation's printer; false when
    // there is no printer or the job failed.
    virtual bool printPages(const PagedDocument& document) = 0;
    // Shows the pages in the preview window, from which the user may print
    // them or save them as a PDF file. Returns when the window is closed.
    virtual void previewPages(const PagedDocument& document) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class Workstation {
public:
    virtual ~Workstation() = default;
    virtual QString environmentVariable(const QString& name) const = 0;
    virtual QString computerName() const = 0;
    virtual QString tempFolder() const = 0;
};

// What a logic object needs to reach the outside. Owned by the module (or by a
// test); logic objects keep the reference for their lifetime.
struct Interaction {
    Dialogs& dialogs;
    Clock& clock;
    Workstation& workstation;
    Sounds& sounds;
    Printing& printing;
};

// Shorthands for the common message boxes.
inline void inform(Dialogs& d, const QString& text, const QString& caption = {})
{
    d.message({MessageKind::Information, text, caption, Button::Ok, Button::Ok, 0});
}
inline void warn(Dialogs& d, const QString& text, const QString& caption = {})
{
    d.message({MessageKind::Warning, text, caption, Button::Ok, Button::Ok, 0});
}
inline void showError(Dialogs& d, const QString& text, const QString& caption = {})
{
    d.message({MessageKind::Error, text, caption, Button::Ok, Button::Ok, 0});
}
// A question; returns the button chosen.
inline Button ask(Dialogs& d, const QString& text, Buttons buttons = Button::Yes | Button::No,
                  Button defaultButton = Button::Yes, const QString& caption = {})
{
    return d.message({MessageKind::Question, text, caption, buttons, defaultButton, 0});
}

} // namespace seam
