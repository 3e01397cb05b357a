/*
 * Reads an INI file line by line, keeping sections in file order, and makes the second section (or
 * the only one) the active language; text() looks identifiers up in it.
 */
#include "GridLocalizer.h"

#include <QFile>
#include <QTextStream>

void GridLocalizer::loadIfPresent(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    // Sections in the order the file lists them; QSettings would sort them.
    QList<std::pair<QString, QHash<QString, QString>>> sections;
    QTextStream in(&f);
    while (!in.atEnd()) {
        // Blank lines and ';' lines are skipped; a key before any section, or one whose '=' comes
        // first, is dropped, and a repeated key keeps its last value.
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            sections.append({line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && !sections.isEmpty())
            sections.last().second.insert(line.left(eq).trimmed(), line.mid(eq + 1));
    }
    if (sections.isEmpty())
        return;
    const auto& chosen = sections.size() > 1 ? sections.at(1) : sections.at(0);
    m_language = chosen.first;
    m_texts = chosen.second;
    m_active = true;
}

QString GridLocalizer::text(const QString& id, const QString& fallback) const
{
    return m_texts.value(id, fallback);
}
