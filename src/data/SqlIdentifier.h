#pragma once

#include <QString>

// Names of tables, columns and routines that reach a statement's text
// (never values: those are bound). A name is accepted only when it is a plain
// identifier, optionally qualified by a schema; it is then folded to lower
// case (the suite's names are case-insensitive) and double-quoted.
namespace sqlident {

bool isValid(const QString& name, bool allowQualified = true);
// The quoted form, e.g. "zarlo_fis"."empresa"; throws AppError when invalid.
QString quoted(const QString& name, bool allowQualified = true);

} // namespace sqlident
