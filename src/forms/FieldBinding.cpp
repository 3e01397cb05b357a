/*
 * Ties one control to one field of a dataset in both directions. The constructor subscribes `load`
 * to the dataset's row moves, resets and changes to the current row, then connects the control's
 * edit signal, chosen by its type, to `store`, and loads once. `store` writes the value through
 * the dataset under errors::guard; `load` fills the control while `m_loading` is set, so any
 * signal its setters raise does not write back. Both members are QPointers, so once the control or
 * the dataset is destroyed, `load` and `store` do nothing.
 */
#include "FieldBinding.h"

#include "Dataset.h"
#include "ErrorGuard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

FieldBinding::FieldBinding(QWidget& control, Dataset& dataset, const QString& field)
    : QObject(&control), m_control(&control), m_dataset(&dataset), m_field(field)
{
    connect(&dataset, &Dataset::currentRowChanged, this, &FieldBinding::load);
    connect(&dataset, &Dataset::rowsReset, this, &FieldBinding::load);
    // Changes to any other row are ignored; only the row on show is reloaded.
    connect(&dataset, &Dataset::dataChanged, this, [this](int row) {
        if (m_dataset && row == m_dataset->currentRow())
            load();
    });

    if (auto* e = qobject_cast<QLineEdit*>(&control)) {
        // textEdited fires only for user edits and not for setText; an emptied field is stored as
        // null, not as an empty string.
        connect(e, &QLineEdit::textEdited, this, [this](const QString& t) { store(t.isEmpty() ? QVariant() : t); });
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(&control)) {
        // textChanged also fires on setPlainText during load, which is why `store` checks
        // `m_loading`.
        connect(p, &QPlainTextEdit::textChanged, this, [this, p] {
            const QString t = p->toPlainText();
            store(t.isEmpty() ? QVariant() : t);
        });
    } else if (auto* d = qobject_cast<QDoubleSpinBox*>(&control)) {
        connect(d, &QDoubleSpinBox::valueChanged, this, [this](double v) { store(v); });
    } else if (auto* i = qobject_cast<QSpinBox*>(&control)) {
        connect(i, &QSpinBox::valueChanged, this, [this](int v) { store(v); });
    } else if (auto* de = qobject_cast<QDateTimeEdit*>(&control)) {
        connect(de, &QDateTimeEdit::dateTimeChanged, this, [this, de](const QDateTime& v) {
            // A time section on show stores the full date-time; a date-only edit stores just the
            // date.
            store(de->displayedSections() & QDateTimeEdit::TimeSections_Mask ? QVariant(v) : QVariant(v.date()));
        });
    } else if (auto* c = qobject_cast<QCheckBox*>(&control)) {
        connect(c, &QCheckBox::toggled, this, [this](bool on) { store(on ? 1 : 0); });
    } else if (auto* cb = qobject_cast<QComboBox*>(&control)) {
        // The item's data is stored, not its caption; with no item selected, currentData is an
        // invalid QVariant.
        connect(cb, &QComboBox::currentIndexChanged, this, [this, cb](int) { store(cb->currentData()); });
    }
    load();
}

void FieldBinding::store(const QVariant& value)
{
    // Closed datasets and a missing current row (index below 0) drop the edit.
    if (m_loading || !m_dataset || !m_dataset->isOpen() || m_dataset->currentRow() < 0)
        return;
    // An error raised by setValue goes to the error handler instead of escaping the signal
    // handler.
    errors::guard([&] { m_dataset->setValue(m_field, value); });
}

void FieldBinding::load()
{
    if (!m_control)
        return;
    m_loading = true;
    const QVariant v = m_dataset && m_dataset->isOpen() && m_dataset->fieldIndex(m_field) >= 0
                           ? m_dataset->value(m_field)
                           : QVariant();
    // An empty number reads as nothing, not as 0.
    const QString text = v.isNull() ? QString() : v.toString();
    if (auto* e = qobject_cast<QLineEdit*>(m_control)) {
        e->setText(text);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(m_control)) {
        // Comparing first avoids setPlainText when nothing changed, since it would reset the
        // cursor and the undo history.
        if (p->toPlainText() != text)
            p->setPlainText(text);
    } else if (auto* d = qobject_cast<QDoubleSpinBox*>(m_control)) {
        // A null value reads as 0 here.
        d->setValue(v.toDouble());
    } else if (auto* i = qobject_cast<QSpinBox*>(m_control)) {
        i->setValue(v.toInt());
    } else if (auto* de = qobject_cast<QDateTimeEdit*>(m_control)) {
        de->setDateTime(v.isNull() ? de->minimumDateTime() : v.toDateTime());
    } else if (auto* c = qobject_cast<QCheckBox*>(m_control)) {
        // Only 1 ticks the box; null, 0 and any other value leave it clear.
        c->setChecked(v.toInt() == 1);
    } else if (auto* cb = qobject_cast<QComboBox*>(m_control)) {
        // findData gives -1 when no item carries the value, which leaves the combo with no
        // selection.
        cb->setCurrentIndex(cb->findData(v));
    }
    m_loading = false;
}
