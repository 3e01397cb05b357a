#pragma once

#include <exception>
#include <functional>

// Qt has no handler for exceptions that escape a slot, so every handler of a
// module screen runs inside guard(): an error is handed to the module's
// handler (the error presenter once the host has synchronised the module),
// and an aborted action ends silently.
namespace errors {

using Handler = std::function<void(const std::exception&)>;

// Installs the handler of unhandled errors; an empty one restores the default
// (a plain error message box).
void setHandler(Handler handler);
void handle(const std::exception& e);
void guard(const std::function<void()>& work);

} // namespace errors
