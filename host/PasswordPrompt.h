#pragma once

#include <QString>

// Asks for a password on the terminal without echoing it; an empty string
// when there is no terminal.
QString promptPassword(const QString& prompt);
