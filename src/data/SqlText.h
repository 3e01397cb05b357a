#pragma once

#include <QString>

// Reading a statement's text the way the server does: what is inside quotes
// or comments is not code (no placeholder, no keyword, no parenthesis).
namespace sqltext {

// One past the end of the quoted text ('...' or "...") that starts at `i`;
// -1 when none starts there. An unclosed quote runs to the end.
qsizetype quotedEnd(const QString& sql, qsizetype i);
// The end of the comment that starts at `i` ("--" up to the line's end, the
// line break not included, or "/* ... */"); -1 when none starts there.
qsizetype commentEnd(const QString& sql, qsizetype i);
// Characters of a plain name.
bool isNameChar(QChar c);
// The text with the LIKE wildcards (and the escape character) escaped with a
// backslash, PostgreSQL's default LIKE escape: typed or read text matches as
// it stands.
QString escapeLike(const QString& text);

} // namespace sqltext
