/*
 * Keeps the label file on disk: it finds the file's private path, writes the lines in the Windows
 * code page with CR LF through QSaveFile so the old content is replaced all at once, and reads the
 * file back with every line end stripped so its lines come out joined for sending.
 */
#include "LabelFile.h"

#include "AnsiText.h"
#include "Errors.h"
#include "Interaction.h"
#include "PrinterIo.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace labelfile {

QString path(const seam::Workstation& ws)
{
    QString why;
    // privateFolder returns empty on failure and leaves the reason in `why`, which the error
    // message carries.
    const QString folder = printerio::privateFolder(ws.tempFolder(), &why);
    if (folder.isEmpty())
        throw AppError(QStringLiteral("Não foi possível preparar a pasta do arquivo de etiqueta: ") + why);
    return QDir(folder).filePath(kName);
}

void write(const QString& file, const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += ansi::encode(line) + "\r\n";
    QSaveFile f(file);
    // QSaveFile replaces the target only on commit, so a short write or a failed commit leaves the
    // previous content in place.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw AppError(
            QStringLiteral("Problemas ao gravar o arquivo de impressão \"%1\": %2").arg(file, f.errorString()));
}

void clear(const QString& file)
{
    // Writing no lines gives an empty file, created if it is missing.
    write(file, {});
}

Joined joinedLines(const QString& file)
{
    using Status = Joined::Status;
    QFile f(file);
    if (!f.exists())
        return {Status::Missing, {}};
    if (!f.open(QIODevice::ReadOnly))
        return {Status::OpenFailed, {}};
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return {Status::ReadFailed, {}};
    // Every CR and LF is dropped, wherever it is: "AB\r\nCD\r\n" gives "ABCD".
    bytes.replace('\r', QByteArray()).replace('\n', QByteArray());
    return {Status::Ok, bytes};
}

} // namespace labelfile
