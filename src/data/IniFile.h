#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A plain settings file of "[SECTION]" lines and "KEY=value" lines, read and
// written the way the workstation's own tools do:
// - a value is taken as it stands after the "=" (blanks around it dropped,
//   one pair of enclosing quotes removed): no escape sequences, so
//   "\\SERVIDOR\ZEBRA01" comes back whole;
// - section and key names are compared without regard to case;
// - the first of repeated keys counts;
// - writing a value changes that one line (or adds it) and keeps every other
//   line of the file as it was: other sections, comments, blank lines.
// Lines before the first section belong to the section "".
class IniFile {
public:
    IniFile() = default;

    // The file's settings; a file that does not exist reads as empty. Text
    // that is not UTF-8 is read as the Windows code page of the plants.
    // False (with `error` set) when the file exists but cannot be read.
    static IniFile read(const QString& path, bool* ok = nullptr, QString* error = nullptr);
    static IniFile parse(const QString& text);

    bool contains(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& fallback = {}) const;
    bool hasSection(const QString& section) const;
    QStringList sections() const;
    // Keys of a section in file order (each once, as first written).
    QStringList keys(const QString& section) const;

    void setValue(const QString& section, const QString& key, const QString& value);
    void remove(const QString& section, const QString& key);

    // The file's text, lines ended as the file read ended them (CR LF when
    // it had carriage returns or was empty, else LF).
    QString text() const;
    // Replaces the file whole (a new file is written and renamed over the
    // old one), in the encoding it was read in. False with `error` set when
    // it could not be written; the old file is then left as it was.
    bool write(const QString& path, QString* error = nullptr) const;

private:
    struct Line {
        enum class Kind { Other, Section, Entry };
        Kind kind = Kind::Other;
        QString raw;
        QString section; // the section the line belongs to (its own name for a header)
        QString key;
        QString value;
    };
    static Line parseLine(const QString& raw, const QString& section);
    qsizetype findEntry(const QString& section, const QString& key) const;

    QList<Line> m_lines;
    bool m_crlf = true;
    bool m_ansi = false; // read as the Windows code page: written back in it
};
