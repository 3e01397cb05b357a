/*
 * Holds one process-wide error handler and a fallback dialogs pointer, each in a function-local
 * static. `guard` runs a piece of work and passes any std::exception other than ActionAborted to
 * `handle`, which calls the installed handler, or the default one when the installed handler is
 * empty.
 */
#include "ErrorGuard.h"

#include "Errors.h"
#include "Interaction.h"

#include <cstdio>

namespace errors {
namespace {

Handler& installed()
{
    // A function-local static is built on first use, so a handler can be installed before any
    // other static object exists.
    static Handler h;
    return h;
}

seam::Dialogs*& fallbackDialogs()
{
    static seam::Dialogs* d = nullptr;
    return d;
}

void defaultHandler(const std::exception& e)
{
    const auto* app = dynamic_cast<const AppError*>(&e);
    const QString text = app ? app->message() : QString::fromLocal8Bit(e.what());
    if (seam::Dialogs* dialogs = fallbackDialogs())
        seam::showError(*dialogs, text, QStringLiteral("Erro"));
    else
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

} // namespace

void setHandler(Handler handler)
{
    installed() = std::move(handler);
}

void setFallbackDialogs(seam::Dialogs* dialogs)
{
    fallbackDialogs() = dialogs;
}

void handle(const std::exception& e)
{
    // Checked here as well, so a caller of `handle` that bypasses guard still stays silent on an
    // aborted action.
    if (dynamic_cast<const ActionAborted*>(&e))
        return;
    try {
        if (installed())
            installed()(e);
        else
            defaultHandler(e);
    } catch (...) {
        // An error while presenting an error must not take the host down.
    }
}

void guard(const std::function<void()>& work)
{
    try {
        work();
    } catch (const ActionAborted&) {
    } catch (const std::exception& e) {
        handle(e);
    }
}

} // namespace errors
