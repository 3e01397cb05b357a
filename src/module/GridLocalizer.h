#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Texts of the grids (captions such as "no data", menu entries) in the
// plant's language, from an INI file beside the host program: each section is
// a language, each key a text identifier. The localizer uses the section at
// index 1 when the file has one (else the first).
class GridLocalizer {
public:
    // Loads `file` when it exists; a missing file is not an error.
    void loadIfPresent(const QString& file);

    bool isActive() const { return m_active; }
    QString languageName() const { return m_language; }
    // The text for `id`, or `fallback` when the localizer has none.
    QString text(const QString& id, const QString& fallback) const;

private:
    bool m_active = false;
    QString m_language;
    QHash<QString, QString> m_texts;
};
