#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class ControlModel;
class QWidget;

// Mirrors a ControlModel onto the widgets (and menu actions) of a form, by
// object name, and writes back what the user changes: ticks of check boxes
// and radio buttons, and the text of line edits. A button's popup-menu entry
// named "mnu" + the button's name is shown and enabled with the button.
class ControlBinder : public QObject {
    Q_OBJECT
public:
    ControlBinder(ControlModel& model, QWidget& form);

    // Applies every decision made so far (call once the form is built).
    void applyAll();

private:
    void apply(const QString& name);
    QObject* find(const QString& name);
    void listen(QObject* control);

    ControlModel& m_model;
    QWidget& m_form;
    QHash<QString, QPointer<QObject>> m_found;
    bool m_applying = false;
};
