#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

// The state of a screen's controls, kept by its logic object (widget-free):
// which control is shown, enabled, checked, what it reads and how tall or
// wide it is, by the control's name. The screen mirrors it onto its widgets
// (ControlBinder) and writes the user's ticks and typing back, so the logic
// decides and tests read the decisions without a window.
class ControlModel : public QObject {
    Q_OBJECT
public:
    struct State {
        std::optional<bool> visible;
        std::optional<bool> enabled;
        std::optional<bool> checked;
        std::optional<QString> text;
        std::optional<int> height;
        std::optional<int> width;
    };

    void setVisible(const QString& name, bool on);
    void setEnabled(const QString& name, bool on);
    void setChecked(const QString& name, bool on);
    void setText(const QString& name, const QString& text);
    void setHeight(const QString& name, int height);
    void setWidth(const QString& name, int width);

    // What was decided; a control nobody decided on is shown, enabled,
    // unchecked and keeps its text.
    bool visible(const QString& name) const;
    bool enabled(const QString& name) const;
    bool checked(const QString& name) const;
    QString text(const QString& name) const;
    std::optional<int> height(const QString& name) const;
    std::optional<int> width(const QString& name) const;
    const State& state(const QString& name) const;
    QStringList names() const { return m_states.keys(); }

Q_SIGNALS:
    void changed(const QString& name);

private:
    template <typename T> void set(const QString& name, std::optional<T> State::*field, const T& value);

    QHash<QString, State> m_states;
};
