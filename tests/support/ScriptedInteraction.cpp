/*
 * Test doubles for the user-facing seam. ScriptedDialogs records every message, prompt, modal
 * form, error and input request, and answers each from its own queue. When a queue runs dry it
 * fails the test through gtest instead of waiting on a user. RecordedPrinting keeps each print or
 * preview as a Job: plain documents as text and HTML, paged documents as the text painted on an
 * off-screen device whose engine only collects text. With pdfFolder set, each job is also written
 * as jobN.pdf, numbered by its place in jobs. Answers must be queued before the code under test
 * asks.
 */
#include "ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <climits>

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include "PagedOutput.h"

seam::Button ScriptedDialogs::message(const seam::Message& m)
{
    // Recorded before any answer is chosen, so texts() lists questions that failed the test as
    // well as plain messages.
    m_shown.append(m);
    // A message with one button needs no answer; the queue is for questions.
    if (m.buttons == seam::Buttons(seam::Button::Ok))
        return seam::Button::Ok;
    // Questions take answers strictly in queue order, whatever their text.
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    ADD_FAILURE() << "unexpected question: " << m.text.toStdString();
    // Returning the default button lets the code under test carry on after the failure is
    // reported.
    return m.defaultButton;
}

int ScriptedDialogs::shippingPrompt(const seam::ShippingPrompt& prompt)
{
    m_prompts.append(prompt);
    // Plain messages never consume a queued tag, so a script queues tags only for the questions.
    if (!prompt.isOption())
        return 0;
    if (!m_promptAnswers.isEmpty())
        return m_promptAnswers.dequeue();
    ADD_FAILURE() << "unexpected shipping question, kind " << int(prompt.kind);
    return 0;
}

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const auto& m : m_shown)
        out << m.text;
    return out;
}

int ScriptedDialogs::showModal(QDialog& form)
{
    m_modalForms << form.windowTitle();
    // Shown for real (its show and activate handlers run), but never with a
    // nested event loop: the handler drives it and gives the result.
    form.setResult(QDialog::Rejected);
    form.show();
    // Lets the events queued by show() run before the handler looks at the form.
    QCoreApplication::processEvents();
    const int result = m_modalHandler ? m_modalHandler(form) : int(QDialog::Rejected);
    if (form.isVisible())
        form.hide();
    return result;
}

void ScriptedDialogs::showErrorDetails(const QString& shown, const QString& technical)
{
    m_errors.append({shown, technical});
}

bool ScriptedDialogs::inputText(const QString& caption, const QString& prompt, QString& value)
{
    m_inputPrompts << prompt;
    if (m_inputs.isEmpty()) {
        ADD_FAILURE() << "unexpected input box: " << caption.toStdString() << " / " << prompt.toStdString();
        return false;
    }
    // A queued std::nullopt means the user cancelled: false is returned and value is left
    // untouched.
    const std::optional<QString> typed = m_inputs.dequeue();
    if (!typed)
        return false;
    value = *typed;
    return true;
}

QString ScriptedDialogs::openFileName(const QString& caption, const QString&, const QString&)
{
    if (m_files.isEmpty()) {
        ADD_FAILURE() << "unexpected file chooser: " << caption.toStdString();
        return QString();
    }
    return m_files.dequeue();
}

QString ScriptedDialogs::saveFileName(const QString& caption, const QString& folder, const QString& filter)
{
    // Open and save choosers share one queue, so paths must be queued in the order the choosers
    // are opened.
    return openFileName(caption, folder, filter);
}

bool RecordedPrinting::print(QTextDocument& document, const QString& title)
{
    Job job;
    job.title = title;
    job.text = document.toPlainText();
    job.html = document.toHtml();
    jobs.append(job);
    if (!pdfFolder.isEmpty()) {
        // jobs.size() after the append is this job's 1-based number: the third job writes
        // job3.pdf.
        QPdfWriter pdf(QDir(pdfFolder).filePath(QStringLiteral("job%1.pdf").arg(jobs.size())));
        pdf.setTitle(title);
        document.print(&pdf);
    }
    // A test sets succeed to false to simulate a failed print; the job is recorded either way.
    return succeed;
}

namespace {

// A paint engine that keeps the text drawn on it and ignores the rest.
class TextCapture : public QPaintEngine {
public:
    // With every feature claimed, QPainter passes text straight to drawTextItem instead of
    // emulating it.
    TextCapture() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLineF*, int) override {}
    // Each text item becomes one entry, so a line drawn in several fonts or formats yields several
    // entries.
    void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
    Type type() const override { return QPaintEngine::User; }
    QStringList texts;
};

// A page of the document's paper, one pixel per point.
class TextPage : public QPaintDevice {
public:
    explicit TextPage(const QSizeF& paper) : m_paper(paper) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    QStringList texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return int(m_paper.width());
        case PdmHeight:
            return int(m_paper.height());
        case PdmWidthMM:
            // Points to millimetres at 72 points per inch: a width of 595 points gives int(209.9)
            // = 209 mm.
            return int(m_paper.width() * 25.4 / 72);
        case PdmHeightMM:
            return int(m_paper.height() * 25.4 / 72);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            // At 72 dpi one device pixel is one point, so the document's page layout maps one to
            // one onto the device.
            return 72;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        // Any metric not listed reads as 0.
        return 0;
    }

private:
    QSizeF m_paper;
    mutable TextCapture m_engine;
};

} // namespace

QStringList paintedText(const seam::PagedDocument& document)
{
    QStringList pages;
    for (int i = 0; i < document.pageCount(); ++i) {
        // A fresh device per page keeps each page's text apart.
        TextPage page(document.paperSize());
        QPainter painter(&page);
        document.paintPage(painter, i);
        // The painter is ended before its texts are read.
        painter.end();
        pages << page.texts().join(QLatin1Char('\n'));
    }
    return pages;
}

void RecordedPrinting::recordPages(const seam::PagedDocument& document, bool preview)
{
    Job job;
    job.title = document.title();
    job.preview = preview;
    job.pages = paintedText(document);
    job.text = job.pages.join(QLatin1Char('\n'));
    if (!pdfFolder.isEmpty()) {
        // The job is appended only after this, so jobs.size() + 1 matches the numbering print()
        // uses.
        job.pdf = QDir(pdfFolder).filePath(QStringLiteral("job%1.pdf").arg(jobs.size() + 1));
        // A failed PDF write is a non-fatal expectation; the job is still recorded.
        EXPECT_TRUE(paged::writePdf(document, job.pdf)) << job.pdf.toStdString();
    }
    jobs.append(job);
}

bool RecordedPrinting::printPages(const seam::PagedDocument& document)
{
    recordPages(document, false);
    return succeed;
}

void RecordedPrinting::previewPages(const seam::PagedDocument& document)
{
    recordPages(document, true);
    // Runs after the job is recorded, so the handler already finds it in jobs.
    if (onPreview)
        onPreview(document);
}
