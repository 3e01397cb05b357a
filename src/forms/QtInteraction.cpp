/*
 * Implements the seam's dialogs, sounds, printing, clock and workstation with Qt. A message box is
 * built from a seam::Message: its caption falls back to one chosen by kind, and its icon, font
 * size and buttons (taken from kButtons in that table's order) are set; the answer is mapped back
 * from whichever button was clicked. Error details go to the registered TF_Erro while it still
 * exists, and shipping prompts go to the registered presenter; each falls back to a plain box
 * otherwise. Printing paints on the default printer through QTextDocument or paged::paint, and the
 * preview runs TF_Preview modally with the same dialogs.
 */
#include "QtInteraction.h"

#include "PagedOutput.h"
#include "TF_Erro.h"
#include "TF_Preview.h"

#include <QApplication>
#include <QAudioDevice>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QInputDialog>
#include <QMediaDevices>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QSoundEffect>
#include <QSysInfo>
#include <QTextDocument>
#include <QUrl>

namespace {

// Used only when the message brings no caption of its own; a kind outside the switch gets an empty
// caption.
QString standardCaption(seam::MessageKind kind)
{
    switch (kind) {
    case seam::MessageKind::Information:
        return QStringLiteral("Informação");
    case seam::MessageKind::Warning:
        return QStringLiteral("Aviso");
    case seam::MessageKind::Error:
        return QStringLiteral("Erro");
    case seam::MessageKind::Question:
        return QStringLiteral("Confirmação");
    }
    return QString();
}

struct ButtonText {
    seam::Button button;
    QMessageBox::ButtonRole role;
    const char* text;
};

// Buttons are added in this table's order whatever order the caller's flags have; each maps a seam
// button to a Qt role and its caption, with & marking the keyboard accelerator.
const ButtonText kButtons[] = {
    {seam::Button::Yes, QMessageBox::YesRole, "&Sim"},
    {seam::Button::No, QMessageBox::NoRole, "&Não"},
    {seam::Button::Ok, QMessageBox::AcceptRole, "OK"},
    {seam::Button::Cancel, QMessageBox::RejectRole, "Cancelar"},
};

} // namespace

seam::Button QtDialogs::message(const seam::Message& m)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(m.caption.isEmpty() ? standardCaption(m.kind) : m.caption);
    box.setText(m.text);
    switch (m.kind) {
    case seam::MessageKind::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case seam::MessageKind::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case seam::MessageKind::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case seam::MessageKind::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    if (m.fontSize > 0) {
        QFont f = box.font();
        f.setPointSize(m.fontSize);
        box.setFont(f);
    }
    QList<std::pair<QAbstractButton*, seam::Button>> made;
    for (const ButtonText& b : kButtons) {
        if (!m.buttons.testFlag(b.button))
            continue;
        QPushButton* pb = box.addButton(QString::fromUtf8(b.text), b.role);
        made.append({pb, b.button});
        if (b.button == m.defaultButton)
            box.setDefaultButton(pb);
        // Esc picks Cancel when it is offered, otherwise No: Yes|No gives No on Esc, and
        // Yes|No|Cancel gives Cancel. With neither button, QMessageBox makes its own choice.
        if (b.button == seam::Button::Cancel ||
            (b.button == seam::Button::No && !m.buttons.testFlag(seam::Button::Cancel)))
            box.setEscapeButton(pb);
    }
    box.exec();
    for (const auto& [pb, button] : made) {
        if (box.clickedButton() == pb)
            return button;
    }
    // Reached when no added button was clicked, such as when the box is closed another way: the
    // answer is Cancel if it was offered, else the default button; with OK alone as the default,
    // the answer is OK.
    return m.buttons.testFlag(seam::Button::Cancel) ? seam::Button::Cancel : m.defaultButton;
}

int QtDialogs::showModal(QDialog& form)
{
    return form.exec();
}

void QtDialogs::showErrorDetails(const QString& shown, const QString& technical)
{
    // QPointer turns null once the TF_Erro is destroyed, so a deleted dialog falls back to a plain
    // critical box.
    if (m_errorDialog) {
        m_errorDialog->showMessage(shown, technical);
        return;
    }
    QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Mensagem"), shown);
}

bool QtDialogs::inputText(const QString& caption, const QString& prompt, QString& value)
{
    bool ok = false;
    const QString typed =
        QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Normal, value, &ok);
    // On cancel the caller's value stays as it was; it is also the text the field starts with.
    if (ok)
        value = typed;
    return ok;
}

QString QtDialogs::openFileName(const QString& caption, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, folder, filter);
}

QString QtDialogs::saveFileName(const QString& caption, const QString& folder, const QString& filter)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, folder, filter);
}

int QtDialogs::shippingPrompt(const seam::ShippingPrompt& prompt)
{
    // An empty std::function tests false, so without a presenter the base class's plain prompt is
    // used.
    if (m_shippingPresenter)
        return m_shippingPresenter(prompt);
    return seam::Dialogs::shippingPrompt(prompt);
}

void SystemSounds::play(const QString& file)
{
    // A missing file or a machine without audio outputs returns quietly, before anything is
    // cached.
    if (!QFileInfo::exists(file) || QMediaDevices::audioOutputs().isEmpty())
        return;
    // One effect per file, kept for the module's life: loading is slow, and
    // an alert must sound at once.
    static QHash<QString, QSoundEffect*> effects;
    // operator[] inserts a null entry for a new file, and the reference lets the new effect be
    // stored in place.
    QSoundEffect*& effect = effects[file];
    if (!effect) {
        // Parented to qApp, the effect lives until the application ends; entries are never removed
        // from the hash.
        effect = new QSoundEffect(qApp);
        // Sounds shipped inside the module are resources (":/...").
        effect->setSource(file.startsWith(QLatin1String(":/")) ? QUrl(QLatin1String("qrc") + file)
                                                               : QUrl::fromLocalFile(file));
    }
    effect->play();
}

void SystemSounds::beep()
{
    QApplication::beep();
}

bool SystemPrinting::print(QTextDocument& document, const QString& title)
{
    QPrinter printer(QPrinter::HighResolution);
    // Without a usable default printer the call reports false and prints nothing.
    if (!printer.isValid())
        return false;
    printer.setDocName(title);
    document.print(&printer);
    // Success is judged only by the printer's state once printing has finished.
    return printer.printerState() != QPrinter::Error;
}

bool SystemPrinting::printPages(const seam::PagedDocument& document)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!printer.isValid())
        return false;
    printer.setDocName(document.title());
    paged::paint(document, printer);
    return printer.printerState() != QPrinter::Error;
}

void SystemPrinting::previewPages(const seam::PagedDocument& document)
{
    // Runs modally; passing m_dialogs makes the preview's own messages go through the same seam.
    TF_Preview preview(document, m_dialogs, QApplication::activeWindow());
    preview.exec();
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

QString SystemWorkstation::environmentVariable(const QString& name) const
{
    // The variable name is converted to the local 8-bit encoding for the lookup.
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}

QString SystemWorkstation::computerName() const
{
    return QSysInfo::machineHostName();
}

QString SystemWorkstation::tempFolder() const
{
    return QDir::tempPath();
}
