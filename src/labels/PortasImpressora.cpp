/*
 * Reads and writes the printer ports kept in a folder's PORT.INI and builds the lists of port
 * names the dialogs offer. The label port lives in section F_ExpedicaoNovo and the graphics port
 * in section PORTA, both under key PORT. Every write goes through gravar, which reads the whole
 * file first so that its other keys survive. portaGrf falls back to the one-line format of the old
 * dialog when the INI key is absent.
 */
#include "PortasImpressora.h"

#include "IniFile.h"
#include "PrinterPorts.h"

#include <QDir>
#include <QFile>

namespace portasimpressora {
namespace {

const QString kSecaoEtiqueta = QStringLiteral("F_ExpedicaoNovo");
const QString kSecaoGrf = QStringLiteral("PORTA");
const QString kChave = QStringLiteral("PORT");

// Appends each map name not yet offered, compared without regard to case, so a map entry "lpt1"
// does not repeat "LPT1"; the fixed names keep their order and come first.
QStringList comMapa(QStringList portas, const PrinterPorts& mapa)
{
    for (const QString& name : mapa.names()) {
        if (!portas.contains(name, Qt::CaseInsensitive))
            portas.append(name);
    }
    return portas;
}

QString arquivo(const QString& folder)
{
    return QDir(folder).filePath(kArquivo);
}

// An unreadable file stops here and returns false without writing anything; otherwise only the one
// key changes and the rest of the file is written back.
bool gravar(const QString& folder, const QString& secao, const QString& porta, QString* error)
{
    bool ok = true;
    IniFile ini = IniFile::read(arquivo(folder), &ok, error);
    if (!ok)
        return false;
    ini.setValue(secao, kChave, porta.trimmed());
    return ini.write(arquivo(folder), error);
}

// The old port dialog wrote the whole file as the single line "[PORTA] port".
QString portaAntiga(const QString& folder)
{
    QFile f(arquivo(folder));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString first = QString::fromLatin1(f.readLine()).trimmed();
    if (!first.startsWith(QLatin1String("[PORTA]"), Qt::CaseInsensitive))
        return {};
    // Skips the seven characters of "[PORTA]": the line "[PORTA] LPT2" gives "LPT2".
    return first.mid(7).trimmed();
}

} // namespace

QStringList portasEtiqueta(const PrinterPorts& mapa)
{
    return comMapa({QStringLiteral("PRN"), QStringLiteral("TSPRN"), QStringLiteral("LPT1"), QStringLiteral("LPT2"),
                    QStringLiteral("LPT3"), QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3")},
                   mapa);
}

QStringList portasGrf(const PrinterPorts& mapa)
{
    return comMapa({QStringLiteral("PRN"), QStringLiteral("TSPRN"), QStringLiteral("GENERIC"), QStringLiteral("LPT1"),
                    QStringLiteral("LPT2"), QStringLiteral("LPT3"), QStringLiteral("LPT4"), QStringLiteral("COM1"),
                    QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM4")},
                   mapa);
}

QString portaEtiqueta(const QString& folder)
{
    return IniFile::read(arquivo(folder)).value(kSecaoEtiqueta, kChave);
}

bool gravarPortaEtiqueta(const QString& folder, const QString& porta, QString* error)
{
    return gravar(folder, kSecaoEtiqueta, porta, error);
}

QString portaGrf(const QString& folder)
{
    const IniFile ini = IniFile::read(arquivo(folder));
    // The INI key wins even when its value is blank; only a missing key falls back to the old
    // one-line format.
    if (ini.contains(kSecaoGrf, kChave))
        return ini.value(kSecaoGrf, kChave).trimmed();
    return portaAntiga(folder);
}

bool existePortaGrf(const QString& folder)
{
    return !portaGrf(folder).isEmpty();
}

bool gravarPortaGrf(const QString& folder, const QString& porta, QString* error)
{
    return gravar(folder, kSecaoGrf, porta, error);
}

} // namespace portasimpressora
