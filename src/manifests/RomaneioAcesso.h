#pragma once

#include <QString>
#include <QVariant>

struct Session;

// What the actions on a manifest check before they change it: who may act,
// and that no other station is changing the manifest at the same time.
namespace romaneio {

// A permission flag (a column of ZARLO_RH.FUNCIONARIO, one of the names the
// actions use) of the employee whose user name is `usuario`; names are
// compared trimmed and without regard to case. Null when there is no such
// employee.
QVariant flagFuncionario(Session& session, const QString& flag, const QString& usuario);

// Locks the manifest's row for the session's open transaction, without
// waiting: while another station holds it (editing the closing, or closing
// or reversing the load), the user is told so and the action ends
// (ActionAborted). An unknown manifest ends it the same way. Returns the
// manifest's seal number (empty when the load is not closed).
QString travar(Session& session, qint64 sequencialRomaneio);

} // namespace romaneio
