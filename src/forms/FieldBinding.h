#pragma once

#include <QObject>
#include <QPointer>

class Dataset;
class QWidget;

// Ties an edit control to a field of a dataset's current row: the control
// shows the field, and what the user types goes into the row (putting it in
// edit state). Line edits, multi-line texts, spin boxes, date edits, check
// boxes (0/1) and combo boxes (item data) are understood.
class FieldBinding : public QObject {
    Q_OBJECT
public:
    FieldBinding(QWidget& control, Dataset& dataset, const QString& field);

    const QString& field() const { return m_field; }
    QWidget* control() const { return m_control; }
    // Shows the current row's value again.
    void load();

private:
    void store(const QVariant& value);

    QPointer<QWidget> m_control;
    QPointer<Dataset> m_dataset;
    QString m_field;
    bool m_loading = false;
};
