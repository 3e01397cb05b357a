// The three entry points the host calls, with C linkage, in this order:
// DBSync once the library is loaded, Ex_F_ExpedicaoNovo whenever the user
// opens the shipping screen, and LibExit before the library is unloaded.

#include "Module.h"

#include <QCoreApplication>

#define EXPEDICAO_EXPORT __attribute__((visibility("default")))

namespace {

// Load-time initialisation: runs when the host loads the library (its
// application object already exists), before any entry point is called.
void loadModule()
{
    Module::load();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(loadModule)

extern "C" {

// Attaches the module to the host's open connection, named by `connection`
// (UTF-8), and reads the session parameters the host left for it. A database
// error here reaches the host as an exception.
EXPEDICAO_EXPORT void DBSync(void* /*application*/, const char* connection, void* /*reserved*/)
{
    Module::load().dbSync(QString::fromUtf8(connection));
}

// Shows the shipping screen: modally after the clock check, or modelessly.
EXPEDICAO_EXPORT void Ex_F_ExpedicaoNovo(void* /*owner*/, bool modal)
{
    Module::load().openShippingScreen(modal);
}

// Releases the module-wide objects; no entry point may be called afterwards.
EXPEDICAO_EXPORT void LibExit()
{
    Module::release();
}

} // extern "C"
