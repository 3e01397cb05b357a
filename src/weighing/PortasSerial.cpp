/*
 * Turns port names from the station tables into a device to open. On Windows the trimmed name is
 * returned as it is. On Linux a COM name is first looked up in the workstation's
 * EXPEDICAO_SERIAL_PORTS entries and otherwise mapped to a default ttyS or ttyUSB path. Other
 * names get "/dev/" in front when they hold no slash, and are then matched without regard to case
 * against the file system. nomesDeteccao gives the fixed COM1..COM20 order that detection tries.
 */
#include "PortasSerial.h"

#include "Interaction.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace portas_serial {

namespace {

constexpr int kUltimaCom = 20;
constexpr int kComsPlaca = 4; // COM1..COM4 are the on-board UARTs

// Returns the COM number of a name such as " com7 " (7). Any other name gives 0, and so does
// "COM0", which callers then treat as not a COM name.
int numeroCom(const QString& nome)
{
    static const QRegularExpression com(QStringLiteral("^COM([0-9]{1,3})$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = com.match(nome.trimmed());
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Expects n >= 1. For example, COM3 gives /dev/ttyS2, COM4 gives /dev/ttyS3, COM5 gives
// /dev/ttyUSB0 and COM20 gives /dev/ttyUSB15.
QString caminhoPadrao(int n)
{
    if (n <= kComsPlaca)
        return QStringLiteral("/dev/ttyS%1").arg(n - 1);
    return QStringLiteral("/dev/ttyUSB%1").arg(n - kComsPlaca - 1);
}

// Linux device names are case-sensitive and the station tables upper-case
// them ("/DEV/TTYUSB0"): each part of the path is matched without regard to
// case against what the folder holds. A path that matches nothing is kept.
QString dispositivoExistente(const QString& caminho)
{
    // Only absolute paths that do not exist are searched; relative paths come back untouched.
    if (QFileInfo::exists(caminho) || !caminho.startsWith(QLatin1Char('/')))
        return caminho;
    QString atual = QStringLiteral("/");
    const QStringList partes = caminho.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& parte : partes) {
        const QDir pasta(atual);
        QString achada;
        const QStringList nomes = pasta.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& n : nomes) {
            // An exact match wins at once. Otherwise the first entry that matches without regard
            // to case is kept, so "TTYUSB0" finds "ttyUSB0".
            if (n == parte) {
                achada = n;
                break;
            }
            if (achada.isEmpty() && n.compare(parte, Qt::CaseInsensitive) == 0)
                achada = n;
        }
        if (achada.isEmpty())
            return caminho;
        atual = pasta.filePath(achada);
    }
    return atual;
}

} // namespace

QStringList nomesDeteccao()
{
    QStringList nomes;
    for (int i = 1; i <= kUltimaCom; ++i)
        nomes << QStringLiteral("COM%1").arg(i);
    return nomes;
}

QString caminhoDispositivo(const QString& nome, const seam::Workstation& estacao)
{
    const QString n = nome.trimmed();
#ifdef Q_OS_WIN
    Q_UNUSED(estacao);
    return n;
#else
    const int com = numeroCom(n);
    if (com > 0) {
        const QStringList entradas = estacao.environmentVariable(QStringLiteral("EXPEDICAO_SERIAL_PORTS"))
                                         .split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts);
        for (const QString& e : entradas) {
            const qsizetype igual = e.indexOf(QLatin1Char('='));
            // An entry is skipped when it has no "=", starts with "=", or names an empty device.
            // The first entry with the same COM number wins, so
            // "COM7=/dev/ttyACM0;com7=/dev/ttyS9" uses /dev/ttyACM0.
            if (igual > 0 && numeroCom(e.left(igual)) == com && !e.mid(igual + 1).trimmed().isEmpty())
                return dispositivoExistente(e.mid(igual + 1).trimmed());
        }
        return caminhoPadrao(com);
    }
    if (n.isEmpty())
        return n;
    // A bare name such as "ttyACM0" is looked for under /dev.
    if (!n.contains(QLatin1Char('/')))
        return dispositivoExistente(QStringLiteral("/dev/") + n);
    return dispositivoExistente(n);
#endif
}

} // namespace portas_serial
