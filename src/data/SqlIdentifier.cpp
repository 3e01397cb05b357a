/*
 * Checks and quotes schema, table, column and sequence names before they are spliced into
 * statement text. isValid applies the pattern, and quoted trims, checks, lower-cases and
 * double-quotes each part.
 */
#include "SqlIdentifier.h"

#include "Errors.h"

#include <QRegularExpression>

namespace sqlident {

bool isValid(const QString& name, bool allowQualified)
{
    // One letter or underscore plus at most 62 more characters, so each part is at most 63
    // characters, with no quotes, spaces or dots.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]{0,62}$"));
    static const QRegularExpression qualified(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]{0,62}(\\.[A-Za-z_][A-Za-z0-9_$]{0,62})?$"));
    return (allowQualified ? qualified : plain).match(name).hasMatch();
}

QString quoted(const QString& name, bool allowQualified)
{
    const QString trimmed = name.trimmed();
    // The message shows the name as passed, including any surrounding spaces.
    if (!isValid(trimmed, allowQualified))
        throw AppError(QStringLiteral("Nome inválido: \"%1\".").arg(name));
    // E.g. " Config_Zarlo " becomes "config_zarlo" in double quotes. A qualified name has at most
    // one dot, so at most two parts.
    QStringList parts = trimmed.toLower().split(QLatin1Char('.'));
    for (QString& p : parts)
        p = QLatin1Char('"') + p + QLatin1Char('"');
    return parts.join(QLatin1Char('.'));
}

} // namespace sqlident
