/*
 * Keeps a form's widgets and actions in step with a ControlModel in both directions. Each changed
 * signal from the model makes apply look up the control by object name and write only the state
 * fields that have been decided; the first lookup of a control also connects its toggled or
 * textChanged signal back to the model. m_applying is set while apply writes, so the signals those
 * writes raise are not sent back as user changes. Found controls are cached through QPointer, so a
 * destroyed one is searched for again.
 */
#include "ControlBinder.h"

#include "ControlModel.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

// Parented to the form, so the binder and its connections end with it.
ControlBinder::ControlBinder(ControlModel& model, QWidget& form) : QObject(&form), m_model(model), m_form(form)
{
    connect(&model, &ControlModel::changed, this, &ControlBinder::apply);
}

QObject* ControlBinder::find(const QString& name)
{
    const auto it = m_found.constFind(name);
    // A cached entry is used only while the control still exists, since the QPointer reads null
    // once it is destroyed.
    if (it != m_found.constEnd() && *it)
        return *it;
    // The form's own name maps to the form itself; otherwise a child widget is tried first, then a
    // child action.
    QObject* control = name == m_form.objectName() ? &m_form : m_form.findChild<QWidget*>(name);
    if (!control)
        control = m_form.findChild<QAction*>(name);
    if (control) {
        m_found.insert(name, control);
        // Listening happens only on a cache miss, so a control that stays alive is connected once.
        listen(control);
    }
    return control;
}

void ControlBinder::listen(QObject* control)
{
    const QString name = control->objectName();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        // Only checkable buttons report back; a plain push button changes nothing in the model.
        if (button->isCheckable())
            connect(button, &QAbstractButton::toggled, this, [this, name](bool on) {
                if (!m_applying)
                    m_model.setChecked(name, on);
            });
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        connect(edit, &QLineEdit::textChanged, this, [this, name](const QString& text) {
            if (!m_applying)
                m_model.setText(name, text);
        });
    } else if (auto* action = qobject_cast<QAction*>(control)) {
        if (action->isCheckable())
            connect(action, &QAction::toggled, this, [this, name](bool on) {
                if (!m_applying)
                    m_model.setChecked(name, on);
            });
    }
}

void ControlBinder::apply(const QString& name)
{
    QObject* control = find(name);
    if (!control)
        return;
    const ControlModel::State& s = m_model.state(name);
    m_applying = true;
    if (auto* w = qobject_cast<QWidget*>(control)) {
        if (s.visible)
            w->setVisible(*s.visible);
        if (s.enabled)
            w->setEnabled(*s.enabled);
        if (s.height)
            w->setFixedHeight(*s.height);
        if (s.width)
            w->setFixedWidth(*s.width);
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (s.checked && button->isCheckable())
                button->setChecked(*s.checked);
            if (s.text)
                button->setText(*s.text);
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // Comparing first stops the model's echo of the user's own typing from calling setText
            // on the edit again.
            if (s.text && edit->text() != *s.text)
                edit->setText(*s.text);
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            if (s.text)
                label->setText(*s.text);
        } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
            if (s.text)
                box->setTitle(*s.text);
            if (s.checked && box->isCheckable())
                box->setChecked(*s.checked);
        } else if (s.text && w->isWindow()) {
            w->setWindowTitle(*s.text);
        }
        // A button's popup-menu entry ("mnu" + its name) shows and works with it.
        if (auto* entry = m_form.findChild<QAction*>(QStringLiteral("mnu") + name)) {
            if (s.visible)
                entry->setVisible(*s.visible);
            if (s.enabled)
                entry->setEnabled(*s.enabled);
        }
    } else if (auto* a = qobject_cast<QAction*>(control)) {
        if (s.visible)
            a->setVisible(*s.visible);
        if (s.enabled)
            a->setEnabled(*s.enabled);
        if (s.checked && a->isCheckable())
            a->setChecked(*s.checked);
        if (s.text)
            a->setText(*s.text);
    }
    m_applying = false;
}

void ControlBinder::applyAll()
{
    // names() comes from a QHash, so the order in which controls are applied is unspecified.
    for (const QString& name : m_model.names())
        apply(name);
}
