/*
 * Turns dates and times into the module's fixed day-first text and reads day/month/year text back;
 * invalid input gives an empty string or an invalid QDate.
 */
#include "DateFormat.h"

#include <QRegularExpression>

namespace datefmt {

QString date(const QDate& d)
{
    return d.isValid() ? d.toString(kShortDate) : QString();
}

QString date(const QDateTime& dt)
{
    return date(dt.date());
}

QString time(const QDateTime& dt)
{
    return dt.isValid() ? dt.toString(kShortTime) : QString();
}

QString dateTime(const QDateTime& dt)
{
    return dt.isValid() ? dt.toString(kShortDate + QStringLiteral(" HH:mm:ss")) : QString();
}

QDate parseDate(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return QDate();
    int year = m.captured(3).toInt();
    // Two-digit years land in the 2000s, so "5/3/24" is 5 March 2024; "31/02/2024" matches the
    // pattern, but QDate makes it invalid.
    if (m.captured(3).size() == 2)
        year += 2000;
    return QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
}

} // namespace datefmt
