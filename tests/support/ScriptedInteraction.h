#pragma once

#include "Interaction.h"
#include "QtPrinters.h"

#include <QHash>
#include <QList>
#include <QQueue>
#include <QStringList>

#include <functional>
#include <optional>

// The seam as tests drive it: every message is recorded; questions (messages
// with more than one button) are answered from a queue; a question nobody
// scripted fails the test at once and answers its default button, so that
// nothing ever blocks.
class ScriptedDialogs : public seam::Dialogs {
public:
    seam::Button message(const seam::Message& m) override;
    // Forms shown modally are recorded by window title and shown without a
    // nested event loop; a handler set with onModal() drives the live form
    // and gives the result (its default: Rejected). A form the handler left
    // open is hidden.
    int showModal(QDialog& form) override;
    void showErrorDetails(const QString& shown, const QString& technical) override;
    // Input boxes and file choosers answer from their own queues; an empty
    // queue fails the test and answers "cancelled".
    bool inputText(const QString& caption, const QString& prompt, QString& value) override;
    QString openFileName(const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& folder, const QString& filter) override;
    void answerInput(const std::optional<QString>& typed) { m_inputs.enqueue(typed); }
    void answerFile(const QString& path) { m_files.enqueue(path); }
    const QStringList& inputPrompts() const { return m_inputPrompts; }

    void onModal(std::function<int(QDialog&)> handler) { m_modalHandler = std::move(handler); }
    const QStringList& modalForms() const { return m_modalForms; }
    struct ErrorShown {
        QString shown;
        QString technical;
    };
    const QList<ErrorShown>& errorsShown() const { return m_errors; }

    // The shipping message dialog: every prompt is recorded; a plain message
    // answers 0 without touching the queue; a question answers the next
    // queued tag, and one nobody scripted fails the test and answers 0.
    int shippingPrompt(const seam::ShippingPrompt& prompt) override;
    void answerPrompt(int tag) { m_promptAnswers.enqueue(tag); }
    const QList<seam::ShippingPrompt>& prompts() const { return m_prompts; }
    int pendingPromptAnswers() const { return int(m_promptAnswers.size()); }

    void answer(seam::Button b) { m_answers.enqueue(b); }
    const QList<seam::Message>& shown() const { return m_shown; }
    QStringList texts() const;
    void clear()
    {
        m_shown.clear();
        m_answers.clear();
        m_modalForms.clear();
        m_errors.clear();
        m_prompts.clear();
        m_promptAnswers.clear();
    }
    int pendingAnswers() const { return int(m_answers.size()); }

private:
    QList<seam::Message> m_shown;
    QQueue<seam::Button> m_answers;
    std::function<int(QDialog&)> m_modalHandler;
    QStringList m_modalForms;
    QList<ErrorShown> m_errors;
    QQueue<std::optional<QString>> m_inputs;
    QQueue<QString> m_files;
    QStringList m_inputPrompts;
    QList<seam::ShippingPrompt> m_prompts;
    QQueue<int> m_promptAnswers;
};

class FixedClock : public seam::Clock {
public:
    QDateTime now() const override { return m_now.isValid() ? m_now : QDateTime::currentDateTime(); }
    void set(const QDateTime& t) { m_now = t; }

private:
    QDateTime m_now;
};

class FakeWorkstation : public seam::Workstation {
public:
    QString environmentVariable(const QString& name) const override { return m_env.value(name); }
    QString computerName() const override { return m_computer; }
    QString tempFolder() const override { return m_temp; }

    void setVariable(const QString& name, const QString& value) { m_env.insert(name, value); }
    void setComputerName(const QString& n) { m_computer = n; }
    void setTempFolder(const QString& t) { m_temp = t; }

private:
    QHash<QString, QString> m_env;
    QString m_computer = QStringLiteral("estacao-teste");
    QString m_temp = QStringLiteral("/tmp");
};

class RecordedSounds : public seam::Sounds {
public:
    void play(const QString& file) override { played << file; }
    void beep() override { ++beeps; }
    QStringList played;
    int beeps = 0;
};

// Keeps every printed document's text; with a folder set, also writes each
// job as a PDF there (to look at what a report looks like). Paged documents,
// printed or previewed, are kept as their title, page count and the text
// painted on each page.
class RecordedPrinting : public seam::Printing {
public:
    bool print(QTextDocument& document, const QString& title) override;
    bool printPages(const seam::PagedDocument& document) override;
    void previewPages(const seam::PagedDocument& document) override;
    struct Job {
        QString title;
        QString text;
        QString html;
        bool preview = false; // shown in the preview rather than printed
        QStringList pages;    // paged documents: the text of each page
        QString pdf;          // the PDF written, when pdfFolder is set
    };
    QList<Job> jobs;
    QString pdfFolder;
    bool succeed = true;
    // Runs while a preview is "open", with the document shown.
    std::function<void(const seam::PagedDocument&)> onPreview;

private:
    void recordPages(const seam::PagedDocument& document, bool preview);
};

// The text a paged document paints on each page, in painting order, one
// line per piece of text drawn.
QStringList paintedText(const seam::PagedDocument& document);

// All of the seam in one object, for tests.
struct ScriptedInteraction {
    ScriptedDialogs dialogs;
    FixedClock clock;
    FakeWorkstation workstation;
    RecordedSounds sounds;
    RecordedPrinting printing;
    seam::Interaction seam{dialogs, clock, workstation, sounds, printing};
};
