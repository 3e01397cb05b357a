#pragma once

#include "Interaction.h"

#include <QPointer>

#include <functional>

class TF_Erro;

// The production side of the seam: Qt message boxes, the module's forms shown
// with exec(), the system clock and the real workstation.
class QtDialogs : public seam::Dialogs {
public:
    seam::Button message(const seam::Message& m) override;
    int showModal(QDialog& form) override;
    void showErrorDetails(const QString& shown, const QString& technical) override;
    bool inputText(const QString& caption, const QString& prompt, QString& value) override;
    QString openFileName(const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& folder, const QString& filter) override;
    // Shown by the presenter the module sets (the shipping message dialog
    // lives above the base forms); without one, as a plain message box.
    int shippingPrompt(const seam::ShippingPrompt& prompt) override;

    // The module-wide error presenter dialog that showErrorDetails uses.
    void setErrorDialog(TF_Erro* dialog) { m_errorDialog = dialog; }
    using ShippingPresenter = std::function<int(const seam::ShippingPrompt&)>;
    void setShippingPresenter(ShippingPresenter presenter) { m_shippingPresenter = std::move(presenter); }

private:
    QPointer<TF_Erro> m_errorDialog;
    ShippingPresenter m_shippingPresenter;
};

class SystemClock : public seam::Clock {
public:
    QDateTime now() const override;
};

class SystemWorkstation : public seam::Workstation {
public:
    QString environmentVariable(const QString& name) const override;
    QString computerName() const override;
    QString tempFolder() const override;
};

// Alert sounds through Qt Multimedia; silent when there is no audio device.
class SystemSounds : public seam::Sounds {
public:
    void play(const QString& file) override;
    void beep() override;
};

// Reports to the default printer, without a dialog, or in the preview
// window (whose own print button lets the user choose the printer).
class SystemPrinting : public seam::Printing {
public:
    explicit SystemPrinting(seam::Dialogs& dialogs) : m_dialogs(dialogs) {}
    bool print(QTextDocument& document, const QString& title) override;
    bool printPages(const seam::PagedDocument& document) override;
    void previewPages(const seam::PagedDocument& document) override;

private:
    seam::Dialogs& m_dialogs;
};

struct QtInteraction {
    QtDialogs dialogs;
    SystemClock clock;
    SystemWorkstation workstation;
    SystemSounds sounds;
    SystemPrinting printing{dialogs};
    seam::Interaction seam{dialogs, clock, workstation, sounds, printing};
};
