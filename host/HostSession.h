#pragma once

#include "HostOptions.h"

#include <QString>

class QLibrary;
class QSqlDatabase;

// What the host does before the module shows its screen: the suite session
// on the connection it hands over, and the module's entry points. The
// end-to-end tests take the same steps to drive the module as the host does.
namespace host {

// The name under which the host's connection is registered and handed over.
inline constexpr const char* kConnection = "expedicao-host";

// Opens `db` with the options' login and sets the suite session up on it:
// application role, session settings, company; then the parameters the
// module reads when it synchronises. The password is not among them: the
// module clones this connection when it needs a second one. False, with the
// reason (the server's own text) in `error`, when any step fails.
bool openSession(QSqlDatabase& db, const HostOptions& o, QString& error);

// The module's three entry points, called in this order: DBSync once,
// Ex_F_ExpedicaoNovo whenever the shipping screen opens, LibExit last.
struct ModuleEntryPoints {
    void (*DBSync)(void* application, const char* connection, void* reserved) = nullptr;
    void (*Ex_F_ExpedicaoNovo)(void* owner, bool modal) = nullptr;
    void (*LibExit)() = nullptr;
};

// Loads the module library and resolves its entry points; false, with the
// reason in `error`, when it cannot.
bool loadModule(QLibrary& library, ModuleEntryPoints& entry, QString& error);

} // namespace host
