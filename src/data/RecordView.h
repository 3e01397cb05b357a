#pragma once

#include <QVariant>

// What the modified-record test needs to see of a dataset's current record.
// The editable dataset of the record-detail forms implements it.
class RecordView {
public:
    enum class State { Inactive, Browse, Edit, Insert };

    virtual ~RecordView() = default;
    virtual State state() const = 0;
    virtual bool isEmpty() const = 0;
    virtual int fieldCount() const = 0;
    virtual bool isBlobField(int field) const = 0;
    virtual bool isBlobModified(int field) const = 0;
    virtual QVariant newValue(int field) const = 0;
    virtual QVariant oldValue(int field) const = 0;
};
