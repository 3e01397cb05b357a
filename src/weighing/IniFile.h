#pragma once

#include <QString>
#include <QStringList>

// A Windows-style INI file as the workstation's settings files are written:
// "[Section]" headers and "Key=Value" lines. Sections and keys are found
// without regard to case; values are kept exactly as written (a backslash is
// an ordinary character, so "C:\TEMP\ZARLO" and "\\.\COM3" survive). Lines
// the file already had (comments, other sections) are kept when it is saved.
class IniFile {
public:
    // Reads the file; false (and an empty file) when it cannot be read.
    bool load(const QString& path);
    // Writes the whole file in one step (a new file renamed over the old
    // one): a failure leaves the old file as it was.
    bool save(const QString& path) const;

    bool contains(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& fallback = {}) const;
    void setValue(const QString& section, const QString& key, const QString& value);

    // The text as it would be saved.
    QString text() const { return m_lines.join(QLatin1Char('\n')) + QLatin1Char('\n'); }
    void setText(const QString& text);

private:
    // Line range [first, end) of a section's entries; first -1 when absent.
    struct Range {
        int header = -1;
        int end = -1;
    };
    Range section(const QString& name) const;
    int entry(const Range& range, const QString& key) const;

    QStringList m_lines;
};
