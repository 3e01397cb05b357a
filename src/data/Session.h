#pragma once

#include "Interaction.h"

class Database;
class SharedServices;
class SuiteRoutines;

// What every screen and logic object of the module works with: the shared
// connection, the routines facade, the shared services and the seam. The
// module owns them; screens receive the session from their caller.
struct Session {
    Database& db;
    SuiteRoutines& routines;
    SharedServices& services;
    seam::Interaction& ui;
};
