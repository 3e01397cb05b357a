#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace seam {
class Workstation;
}

// The label file "etiqueta.txt": one line per layout record, in the plants'
// Windows code page, each line ended by CR LF. It lives in a folder of this
// user's own below the workstation's temporary folder (nobody else can read,
// replace or link it), is emptied before each label is built and written
// whole when the label is finished, and stays on disk after sending.
namespace labelfile {

inline const QString kName = QStringLiteral("etiqueta.txt");

// The file's path; throws AppError when the folder cannot be made private.
QString path(const seam::Workstation& ws);

// Replaces the file's content with `lines` at once (a reader never sees half
// a label); throws AppError when it cannot be written.
void write(const QString& file, const QStringList& lines);
// Leaves the file empty (created when missing).
void clear(const QString& file);

// What a label file sends: its lines joined without separator (the bytes of
// the file without its line ends). A missing file reads as empty.
struct Joined {
    enum class Status { Ok, Missing, OpenFailed, ReadFailed };
    Status status = Status::Ok;
    QByteArray bytes;
};
Joined joinedLines(const QString& file);

} // namespace labelfile
