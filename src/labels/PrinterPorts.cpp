/*
 * Builds a workstation's printer map from an INI file and answers where a port name leads. fromIni
 * passes each key of [PORTAS] through parseTarget, storing good targets with set and keeping the
 * rest as problem lines. resolve then looks names up without regard to case or surrounding blanks,
 * and answers TSPRN without any entry. text() writes a target back in the map's notation.
 */
#include "PrinterPorts.h"

#include "IniFile.h"
#include "Interaction.h"

#include <QDir>
#include <QStandardPaths>
#include <QUrl>

QString PrinterTarget::text() const
{
    switch (kind) {
    case Kind::Device:
        return path;
    case Kind::Socket:
        return QStringLiteral("socket://%1:%2").arg(host).arg(port);
    case Kind::Spooler:
        return QStringLiteral("cups:") + queue;
    case Kind::TextDevice:
        return PrinterPorts::kTextDevice;
    case Kind::GenericSpooler:
        return PrinterPorts::kGeneric;
    }
    return {};
}

// A non-blank environment variable names the file as it is; otherwise the file sits in the user's
// generic configuration folder.
QString PrinterPorts::mapFile(const seam::Workstation& ws)
{
    const QString named = ws.environmentVariable(kMapVariable).trimmed();
    if (!named.isEmpty())
        return named;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config).filePath(QStringLiteral("expedicao/impressoras.ini"));
}

int PrinterPorts::timeoutMs(const seam::Workstation& ws)
{
    bool ok = false;
    const int v = ws.environmentVariable(kTimeoutVariable).trimmed().toInt(&ok);
    // Non-numbers, zero and negatives fall back to 10000 ms; "2500" gives 2500.
    return ok && v > 0 ? v : kDefaultTimeoutMs;
}

PrinterPorts PrinterPorts::forWorkstation(const seam::Workstation& ws)
{
    return fromIni(IniFile::read(mapFile(ws)));
}

PrinterPorts PrinterPorts::fromIni(const IniFile& ini)
{
    PrinterPorts ports;
    for (const QString& name : ini.keys(kSection)) {
        const QString value = ini.value(kSection, name);
        if (const auto target = parseTarget(value))
            ports.set(name, *target);
        else
            ports.m_problems.append(name + QLatin1Char('=') + value);
    }
    return ports;
}

std::optional<PrinterTarget> PrinterPorts::parseTarget(const QString& text)
{
    const QString t = text.trimmed();
    PrinterTarget target;
    if (t.startsWith(QLatin1Char('/')) || t.startsWith(QLatin1String("device:"), Qt::CaseInsensitive)) {
        target.kind = PrinterTarget::Kind::Device;
        // "device:" paths are trimmed and must be absolute: "device: dev/lp0" is rejected, while
        // "/dev/lp0" and "device:/dev/lp0" both give /dev/lp0.
        target.path = t.startsWith(QLatin1Char('/')) ? t : t.mid(7).trimmed();
        if (!QDir::isAbsolutePath(target.path))
            return std::nullopt;
        return target;
    }
    if (t.startsWith(QLatin1String("cups:"), Qt::CaseInsensitive)) {
        target.kind = PrinterTarget::Kind::Spooler;
        target.queue = t.mid(5).trimmed();
        if (target.queue.isEmpty() || target.queue.contains(QLatin1Char('/')))
            return std::nullopt;
        return target;
    }
    if (t.startsWith(QLatin1String("socket://"), Qt::CaseInsensitive)) {
        const QUrl url(t, QUrl::StrictMode);
        // Only a host and an optional port are accepted; user info, a path other than "/", a query
        // or a fragment reject the line.
        if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() ||
            !(url.path().isEmpty() || url.path() == QLatin1String("/")) || url.hasQuery() || url.hasFragment())
            return std::nullopt;
        target.kind = PrinterTarget::Kind::Socket;
        target.host = url.host();
        target.port = url.port(9100);
        if (target.port <= 0)
            return std::nullopt;
        return target;
    }
    return std::nullopt;
}

void PrinterPorts::set(const QString& name, const PrinterTarget& target)
{
    // "lpt1" and "LPT1" make one key: the later target replaces the earlier, while names() keeps
    // the first spelling and its position.
    const QString key = name.trimmed().toUpper();
    if (!m_targets.contains(key))
        m_names.append(name.trimmed());
    m_targets.insert(key, target);
}

std::optional<PrinterTarget> PrinterPorts::resolve(const QString& port) const
{
    const QString key = port.trimmed().toUpper();
    if (key.isEmpty())
        return std::nullopt;
    // TSPRN is answered before the map is consulted, so a map entry under that name is never
    // returned.
    if (key == kTextDevice)
        return PrinterTarget{PrinterTarget::Kind::TextDevice, {}, {}, 0, {}};
    const auto it = m_targets.constFind(key);
    if (it == m_targets.constEnd())
        return std::nullopt;
    return *it;
}

bool PrinterPorts::isGeneric(const QString& port)
{
    return port.trimmed().toUpper() == kGeneric;
}

QStringList PrinterPorts::names() const
{
    return m_names;
}
