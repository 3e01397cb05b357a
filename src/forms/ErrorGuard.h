#pragma once

#include <exception>
#include <functional>

namespace seam {
class Dialogs;
}

// Qt has no handler for exceptions that escape a slot, so every handler of a
// module screen runs inside guard(): an error is handed to the module's
// handler (the error presenter once the host has synchronised the module),
// and an aborted action ends silently.
namespace errors {

using Handler = std::function<void(const std::exception&)>;

// Installs the handler of unhandled errors; an empty one restores the default:
// the error's text as a plain error message through the dialogs set with
// setFallbackDialogs (the module's, while it is loaded), or on the standard
// error output when there are none.
void setHandler(Handler handler);
void setFallbackDialogs(seam::Dialogs* dialogs);
void handle(const std::exception& e);
void guard(const std::function<void()>& work);

} // namespace errors
