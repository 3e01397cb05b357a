#include "ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <QDialog>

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
    return m_modalHandler ? m_modalHandler(form) : int(QDialog::Rejected);
}

void ScriptedDialogs::showErrorDetails(const QString& shown, const QString& technical)
{
    m_errors.append({shown, technical});
}
