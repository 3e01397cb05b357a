#pragma once

#include "PictureFormat.h"

#include <QString>
#include <QVariant>

#include <functional>

// A grid column's display text through a picture ("##,##0", ",0.000"...);
// an empty value stays empty.
inline std::function<QString(const QVariant&)> pictureColumn(const QString& picture)
{
    return [picture](const QVariant& v) { return v.isNull() ? QString() : picture::format(picture, v.toDouble()); };
}
