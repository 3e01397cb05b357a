/*
 * Holds each named control's decided state as optional fields and emits changed(name) only when a
 * setter actually alters one; the readers fill in defaults for fields never set.
 */
#include "ControlModel.h"

template <typename T> void ControlModel::set(const QString& name, std::optional<T> State::*field, const T& value)
{
    // operator[] creates the name's State on first use, so any setter call puts the name into
    // names().
    std::optional<T>& slot = m_states[name].*field;
    // An unchanged value emits nothing, which also ends the loop when ControlBinder writes a
    // user's change back.
    if (slot && *slot == value)
        return;
    slot = value;
    Q_EMIT changed(name);
}

void ControlModel::setVisible(const QString& name, bool on)
{
    set(name, &State::visible, on);
}
void ControlModel::setEnabled(const QString& name, bool on)
{
    set(name, &State::enabled, on);
}
void ControlModel::setChecked(const QString& name, bool on)
{
    set(name, &State::checked, on);
}
void ControlModel::setText(const QString& name, const QString& text)
{
    set(name, &State::text, text);
}
void ControlModel::setHeight(const QString& name, int height)
{
    set(name, &State::height, height);
}
void ControlModel::setWidth(const QString& name, int width)
{
    set(name, &State::width, width);
}

const ControlModel::State& ControlModel::state(const QString& name) const
{
    // Unknown names get one shared empty State, so reading never inserts into the hash.
    static const State none;
    const auto it = m_states.constFind(name);
    return it == m_states.constEnd() ? none : *it;
}

bool ControlModel::visible(const QString& name) const
{
    return state(name).visible.value_or(true);
}
bool ControlModel::enabled(const QString& name) const
{
    return state(name).enabled.value_or(true);
}
bool ControlModel::checked(const QString& name) const
{
    return state(name).checked.value_or(false);
}
QString ControlModel::text(const QString& name) const
{
    return state(name).text.value_or(QString());
}
std::optional<int> ControlModel::height(const QString& name) const
{
    return state(name).height;
}
std::optional<int> ControlModel::width(const QString& name) const
{
    return state(name).width;
}
