/*
 * Keeps a settings file as its list of lines, each parsed into a kind, section, key and value
 * beside its raw text, so writing back repeats every untouched line exactly. parse carries the
 * current section down from each header, lookups scan for the first matching entry, setValue and
 * remove edit single lines, and text and write join the raw lines with the line ending and
 * encoding that were read.
 */
#include "IniFile.h"

#include "AnsiText.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isComment(const QString& trimmed)
{
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

QString unquoted(const QString& value)
{
    if (value.size() >= 2) {
        const QChar first = value.front();
        // Only a matching pair is removed: 'abc' gives abc, but 'abc" stays whole.
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

} // namespace

IniFile::Line IniFile::parseLine(const QString& raw, const QString& section)
{
    Line line;
    line.raw = raw;
    line.section = section;
    const QString t = raw.trimmed();
    if (t.isEmpty() || isComment(t))
        return line;
    // A line starting with '[' but with no ']' is neither a header nor an entry, and it leaves the
    // current section unchanged.
    if (t.startsWith(QLatin1Char('['))) {
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        if (close > 0) {
            line.kind = Line::Kind::Section;
            line.section = t.mid(1, close - 1).trimmed();
        }
        return line;
    }
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    // A line with no '=', or one starting with '=', is kept as plain text, not an entry.
    if (eq <= 0)
        return line;
    line.kind = Line::Kind::Entry;
    line.key = t.left(eq).trimmed();
    line.value = unquoted(t.mid(eq + 1).trimmed());
    return line;
}

IniFile IniFile::parse(const QString& text)
{
    IniFile ini;
    ini.m_crlf = text.isEmpty() || text.contains(QLatin1Char('\r'));
    QStringList raw = text.split(QLatin1Char('\n'));
    // "a\nb\n" splits into a, b and an empty string; dropping that last empty piece keeps text()
    // from adding an extra blank line.
    if (!raw.isEmpty() && raw.last().isEmpty())
        raw.removeLast(); // the line end of the last line
    QString section;
    for (QString r : raw) {
        if (r.endsWith(QLatin1Char('\r')))
            r.chop(1);
        Line line = parseLine(r, section);
        if (line.kind == Line::Kind::Section)
            section = line.section;
        ini.m_lines.append(std::move(line));
    }
    return ini;
}

IniFile IniFile::read(const QString& path, bool* ok, QString* error)
{
    if (ok)
        *ok = true;
    QFile f(path);
    if (!f.exists())
        return {};
    if (!f.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        if (error)
            *error = f.errorString();
        return {};
    }
    QByteArray bytes = f.readAll();
    // A UTF-8 byte order mark is dropped here, and write does not put it back.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    // Any invalid UTF-8 sequence makes the whole file be read as the code page and marks it to be
    // written back that way.
    if (!utf8.hasError())
        return parse(text);
    IniFile ini = parse(ansi::decode(bytes));
    ini.m_ansi = true;
    return ini;
}

qsizetype IniFile::findEntry(const QString& section, const QString& key) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const Line& l = m_lines.at(i);
        // Scanning from the top makes the first of repeated keys the one that is read and changed.
        if (l.kind == Line::Kind::Entry && sameName(l.section, section) && sameName(l.key, key))
            return i;
    }
    return -1;
}

bool IniFile::contains(const QString& section, const QString& key) const
{
    return findEntry(section, key) >= 0;
}

QString IniFile::value(const QString& section, const QString& key, const QString& fallback) const
{
    const qsizetype i = findEntry(section, key);
    return i < 0 ? fallback : m_lines.at(i).value;
}

bool IniFile::hasSection(const QString& section) const
{
    for (const Line& l : m_lines) {
        if (l.kind == Line::Kind::Section && sameName(l.section, section))
            return true;
    }
    return false;
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const Line& l : m_lines) {
        if (l.kind == Line::Kind::Section && !out.contains(l.section, Qt::CaseInsensitive))
            out.append(l.section);
    }
    return out;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList out;
    for (const Line& l : m_lines) {
        if (l.kind == Line::Kind::Entry && sameName(l.section, section) && !out.contains(l.key, Qt::CaseInsensitive))
            out.append(l.key);
    }
    return out;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    const qsizetype existing = findEntry(section, key);
    if (existing >= 0) {
        Line& l = m_lines[existing];
        l.value = value;
        // The raw line is rebuilt as key=value, so spacing or quotes around the old value are not
        // kept.
        l.raw = l.key + QLatin1Char('=') + value;
        return;
    }
    Line entry;
    entry.kind = Line::Kind::Entry;
    entry.section = section;
    entry.key = key;
    entry.value = value;
    entry.raw = key + QLatin1Char('=') + value;

    // After the last setting of the section's first appearance.
    qsizetype header = -1;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const Line& l = m_lines.at(i);
        if (l.kind == Line::Kind::Section && sameName(l.section, section)) {
            header = i;
            break;
        }
    }
    // Settings of the section "" go among the lines before the first header.
    if (header >= 0 || section.isEmpty()) {
        // The entry goes after the section's last non-blank line, so blank lines before the next
        // header stay below it. With "[A]", "x=1", "", "[B]", a new key of A lands right after
        // x=1. With no header, the scan starts at the top of the file.
        qsizetype insertAt = header + 1;
        for (qsizetype i = header + 1; i < m_lines.size(); ++i) {
            const Line& l = m_lines.at(i);
            if (l.kind == Line::Kind::Section)
                break;
            if (!l.raw.trimmed().isEmpty())
                insertAt = i + 1;
        }
        m_lines.insert(insertAt, entry);
        return;
    }
    // A section not yet in the file is appended at the end with its header, after a blank line
    // when the last line is not already blank.
    if (!m_lines.isEmpty() && !m_lines.last().raw.trimmed().isEmpty()) {
        Line blank;
        blank.section = m_lines.last().section;
        m_lines.append(blank);
    }
    Line head;
    head.kind = Line::Kind::Section;
    head.section = section;
    head.raw = QLatin1Char('[') + section + QLatin1Char(']');
    m_lines.append(head);
    m_lines.append(entry);
}

void IniFile::remove(const QString& section, const QString& key)
{
    // Walking backwards lets removeAt drop every repeat of the key without skipping the line that
    // moves into a removed one's place.
    for (qsizetype i = m_lines.size() - 1; i >= 0; --i) {
        const Line& l = m_lines.at(i);
        if (l.kind == Line::Kind::Entry && sameName(l.section, section) && sameName(l.key, key))
            m_lines.removeAt(i);
    }
}

QString IniFile::text() const
{
    const QString eol = m_crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString out;
    for (const Line& l : m_lines)
        out += l.raw + eol;
    return out;
}

bool IniFile::write(const QString& path, QString* error) const
{
    const QString t = text();
    // A file read as the code page stays in it only while every character can be encoded;
    // otherwise it is written as UTF-8.
    const QByteArray bytes = m_ansi && ansi::canEncode(t) ? ansi::encode(t) : t.toUtf8();
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}
