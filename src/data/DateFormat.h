#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The module's date and time formats: "dd/mm/yyyy" for dates, "hh:nn" for
// times. Every date the module shows or reads without an explicit format
// goes through here.
namespace datefmt {

inline const QString kShortDate = QStringLiteral("dd/MM/yyyy");
inline const QString kShortTime = QStringLiteral("HH:mm");

QString date(const QDate& d);
QString date(const QDateTime& dt);
QString time(const QDateTime& dt);
QString dateTime(const QDateTime& dt);
// Parses "dd/mm/yyyy" (two-digit years are 20yy); invalid QDate when it is not a date.
QDate parseDate(const QString& text);

} // namespace datefmt
