#pragma once

#include <QObject>

class QWidget;

// The plant's keyboard habit on every form: Enter moves on. In a grid it goes
// to the next column (after the last column back to the first); elsewhere to
// the next control. With `keepInMultiline`, Enter inside a multi-line text
// keeps its ordinary meaning (a new line). Windows the form opens (its child
// dialogs) keep their own keys.
class EnterNavigation : public QObject {
    Q_OBJECT
public:
    EnterNavigation(QWidget& form, bool keepInMultiline);

    // Watches the form's controls (also those added later).
    void watch(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_form;
    bool m_keepInMultiline;
};
