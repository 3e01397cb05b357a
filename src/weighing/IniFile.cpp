/*
 * Holds an INI file as a list of its lines, so that reading and writing keys keeps comments, blank
 * lines and order as they were. section finds the lines a section spans, and entry finds a key's
 * line within that span. value, contains and setValue are built on these two, and every lookup
 * scans the lines again. Section and key names are compared trimmed and case-insensitively.
 */
#include "IniFile.h"

#include <QFile>
#include <QSaveFile>

namespace {

bool isHeader(const QString& trimmed)
{
    return trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'));
}

QString headerName(const QString& trimmed)
{
    return trimmed.mid(1, trimmed.size() - 2).trimmed();
}

bool isComment(const QString& trimmed)
{
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

} // namespace

bool IniFile::load(const QString& path)
{
    // The lines are cleared first, so a file that cannot be opened leaves an empty document rather
    // than the previous one.
    m_lines.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    setText(QString::fromUtf8(f.readAll()));
    return true;
}

void IniFile::setText(const QString& text)
{
    // Splitting on '\n' and then chopping '\r' reads both LF and CRLF files.
    m_lines = text.split(QLatin1Char('\n'));
    for (QString& l : m_lines) {
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    }
    // Trailing blank lines are dropped so that a section appended later is separated by exactly
    // one blank line.
    while (!m_lines.isEmpty() && m_lines.constLast().trimmed().isEmpty())
        m_lines.removeLast();
}

bool IniFile::save(const QString& path) const
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file in place; the result is false when opening or committing fails.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QString out;
    // Every line ends in CRLF, the last one included.
    for (const QString& l : m_lines)
        out += l + QLatin1String("\r\n");
    f.write(out.toUtf8());
    return f.commit();
}

IniFile::Range IniFile::section(const QString& name) const
{
    Range r;
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString t = m_lines.at(i).trimmed();
        if (!isHeader(t))
            continue;
        // The first header after the matching one ends the section, so when two sections share a
        // name only the first is ever found.
        if (r.header >= 0) {
            r.end = i;
            return r;
        }
        if (headerName(t).compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            r.header = i;
    }
    // A matching section with no header after it runs to the end of the file.
    if (r.header >= 0)
        r.end = int(m_lines.size());
    return r;
}

int IniFile::entry(const Range& range, const QString& key) const
{
    if (range.header < 0)
        return -1;
    for (int i = range.header + 1; i < range.end; ++i) {
        const QString& l = m_lines.at(i);
        const QString t = l.trimmed();
        if (t.isEmpty() || isComment(t))
            continue;
        const qsizetype eq = l.indexOf(QLatin1Char('='));
        // Lines without '=' are skipped; the key is the text before the first '=', so a key that
        // contains '=' can never match.
        if (eq < 0)
            continue;
        if (l.left(eq).trimmed().compare(key.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool IniFile::contains(const QString& sectionName, const QString& key) const
{
    return entry(section(sectionName), key) >= 0;
}

QString IniFile::value(const QString& sectionName, const QString& key, const QString& fallback) const
{
    const int i = entry(section(sectionName), key);
    if (i < 0)
        return fallback;
    const QString& l = m_lines.at(i);
    // Everything after the first '=' is the value, so "a = b=c" gives "b=c".
    return l.mid(l.indexOf(QLatin1Char('=')) + 1).trimmed();
}

void IniFile::setValue(const QString& sectionName, const QString& key, const QString& value)
{
    // One line per key: a value cannot carry a line break.
    QString clean = value;
    clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString line = key.trimmed() + QLatin1Char('=') + clean;
    Range r = section(sectionName);
    if (r.header < 0) {
        // A new section is added at the end, after one blank line unless the document is empty.
        if (!m_lines.isEmpty())
            m_lines.append(QString());
        m_lines.append(QLatin1Char('[') + sectionName.trimmed() + QLatin1Char(']'));
        m_lines.append(line);
        return;
    }
    const int i = entry(r, key);
    if (i >= 0) {
        // The first matching line is replaced in place, which also drops any text the old line
        // carried after its value.
        m_lines[i] = line;
        return;
    }
    // After the section's last entry, before the blank lines that end it.
    int at = r.end;
    // With lines "[A]", "x=1", "", "[B]", section A ends at index 3; stepping back over the blank
    // line puts "y=2" between "x=1" and the blank line.
    while (at > r.header + 1 && m_lines.at(at - 1).trimmed().isEmpty())
        --at;
    m_lines.insert(at, line);
}
