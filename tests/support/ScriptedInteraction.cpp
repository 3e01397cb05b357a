#include "ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QPdfWriter>
#include <QTextDocument>

seam::Button ScriptedDialogs::message(const seam::Message& m)
{
    m_shown.append(m);
    // A message with one button needs no answer; the queue is for questions.
    if (m.buttons == seam::Buttons(seam::Button::Ok))
        return seam::Button::Ok;
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    ADD_FAILURE() << "unexpected question: " << m.text.toStdString();
    return m.defaultButton;
}

int ScriptedDialogs::shippingPrompt(const seam::ShippingPrompt& prompt)
{
    m_prompts.append(prompt);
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
    return openFileName(caption, folder, filter);
}

bool RecordedPrinting::print(QTextDocument& document, const QString& title)
{
    jobs.append({title, document.toPlainText(), document.toHtml()});
    if (!pdfFolder.isEmpty()) {
        QPdfWriter pdf(QDir(pdfFolder).filePath(QStringLiteral("job%1.pdf").arg(jobs.size())));
        pdf.setTitle(title);
        document.print(&pdf);
    }
    return succeed;
}
