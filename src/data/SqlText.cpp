/*
 * Scanning helpers for statement text. quotedEnd and commentEnd each return an end index, or -1,
 * for a region starting at a given position, so a caller can jump over literals and comments.
 * isNameChar and escapeLike handle names and LIKE patterns.
 */
#include "SqlText.h"

namespace sqltext {

qsizetype quotedEnd(const QString& sql, qsizetype i)
{
    // `i` must be a valid index into `sql`.
    const QChar c = sql.at(i);
    if (c != QLatin1Char('\'') && c != QLatin1Char('"'))
        return -1;
    // No doubled-quote escape is handled. In 'it''s' the first run ends at the second quote and
    // the next call starts a new run, so together they still span the whole literal.
    const qsizetype close = sql.indexOf(c, i + 1);
    return close < 0 ? sql.size() : close + 1;
}

qsizetype commentEnd(const QString& sql, qsizetype i)
{
    // Both comment openers need two characters, so the last position never starts one.
    if (i + 1 >= sql.size())
        return -1;
    if (sql.at(i) == QLatin1Char('-') && sql.at(i + 1) == QLatin1Char('-')) {
        const qsizetype close = sql.indexOf(QLatin1Char('\n'), i);
        return close < 0 ? sql.size() : close;
    }
    if (sql.at(i) == QLatin1Char('/') && sql.at(i + 1) == QLatin1Char('*')) {
        const qsizetype close = sql.indexOf(QLatin1String("*/"), i + 2);
        return close < 0 ? sql.size() : close + 2;
    }
    return -1;
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

QString escapeLike(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size() + 4);
    for (const QChar c : text) {
        // E.g. "10%_a" becomes 10\%\_a, so % and _ match themselves.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

} // namespace sqltext
