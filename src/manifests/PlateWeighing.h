#pragma once

#include <QString>
#include <QVariant>

class Database;

namespace plateweighing {

// The truck weighing a manifest may use for the typed plate: not cancelled,
// tared but not yet gross-weighed, created within the last three days, and
// used by no manifest or only by this one. Of several, the one created first
// (then the highest number). Null when there is none.
QVariant find(Database& db, const QString& placa, qint64 sequencialRomaneio);

// Why a typed plate cannot be looked up (control characters from a paste,
// say); empty when it can.
QString recusa(const QString& placa);

} // namespace plateweighing
