/*
 * Turns plain Enter and Return presses on a form's controls into navigation by acting as an event
 * filter. The constructor filters only the form itself, so controls already on it are covered once
 * `watch` is called on them or on the form; after that, every ChildAdded seen on a watched widget
 * watches the new widget and all its descendants. Each key press is then sorted by where it came
 * from: a grid or its viewport steps to the next column, cell editors and buttons keep the key,
 * and any other control hands the focus to the next one in tab order.
 */
#include "EnterNavigation.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QChildEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

EnterNavigation::EnterNavigation(QWidget& form, bool keepInMultiline)
    : QObject(&form), m_form(form), m_keepInMultiline(keepInMultiline)
{
    // Filtering the form is what makes its ChildAdded events reach eventFilter, so controls added
    // later are watched without further calls.
    form.installEventFilter(this);
}

void EnterNavigation::watch(QWidget* widget)
{
    // A window the form opens (a login, a message) has keys of its own.
    if (widget != &m_form && widget->isWindow())
        return;
    widget->installEventFilter(this);
    // findChildren searches recursively, so nested controls are covered too; any that belong to
    // another window are sorted out later by the window check in eventFilter.
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool EnterNavigation::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ChildAdded) {
        auto* added = static_cast<QChildEvent*>(event)->child();
        if (added->isWidgetType())
            watch(static_cast<QWidget*>(added));
        // Returning false lets the event go on to its target unchanged.
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // With Ctrl, Alt or Shift held the key passes through, so combinations keep whatever meaning
    // the control gives them.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)))
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget == &m_form || widget->window() != m_form.window())
        return false;
    // Enter on a button presses it, as everywhere.
    if (qobject_cast<QAbstractButton*>(widget))
        return false;

    // Walks up from the control and stops at the first item view, multi-line text or the form; it
    // reaches null when none of these is an ancestor.
    QWidget* w = widget;
    // The grid's viewport and editors are the grid's own.
    while (w && !qobject_cast<QAbstractItemView*>(w) && w != &m_form && !qobject_cast<QPlainTextEdit*>(w) &&
           !qobject_cast<QTextEdit*>(w))
        w = w->parentWidget();
    if (auto* grid = qobject_cast<QAbstractItemView*>(w)) {
        if (widget != grid && widget != grid->viewport())
            return false; // a cell editor takes the key and commits
        const QModelIndex current = grid->currentIndex();
        if (!current.isValid() || !grid->model())
            return false;
        // With 5 columns and the cursor in column 4, column becomes 5, which is not below 5, so it
        // wraps to 0 on the same row.
        int column = current.column() + 1;
        if (column >= grid->model()->columnCount(current.parent()))
            column = 0;
        grid->setCurrentIndex(current.siblingAtColumn(column));
        return true;
    }
    // Without `keepInMultiline`, a multi-line text gets no new line from Enter; the key moves the
    // focus like anywhere else.
    if (m_keepInMultiline && (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)))
        return false;
    // The next control in tab order that can take the focus.
    for (QWidget* next = widget->nextInFocusChain(); next && next != widget; next = next->nextInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisible() && next->isEnabled() &&
            (next == &m_form || m_form.isAncestorOf(next))) {
            next->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    // The key is eaten even when no control qualifies, so the control never sees Enter: a line
    // edit emits no returnPressed and a dialog's default button is not pressed.
    return true;
}
