#pragma once

#include <QString>

// Numbers as the plant reads them: pictures such as ",0.000", "##,##0",
// "#,###,###,##0.00", "000000", "######0.00" or "0.00", written with the
// Brazilian separators (decimal comma, thousands dot).
//
// Picture characters: '0' a digit always shown, '#' a digit shown only when
// significant, '.' the position of the decimal separator, ',' anywhere in the
// integer part turns on thousands grouping, "..." or '...' literal text,
// ';' separates sections for positive;negative;zero values.
namespace picture {

QString format(const QString& picture, double value);

} // namespace picture
