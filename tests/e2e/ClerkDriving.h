#pragma once

// Driving the module's real screens as a clerk does, from the host's side:
// the demo installation's settings, the session and the module's entry
// points, and what a person does on each window.
//
// The module's screens are modal and block their caller until they close,
// so what the clerk does on each runs from the event loop when the window
// shows up. A window nobody expects (a refusal, an error) is recorded, closed
// and fails the test instead of hanging it.

#include "HostOptions.h"
#include "HostSession.h"

#include <gtest/gtest.h>

#include <QLibrary>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

class QAbstractItemView;

namespace clerk {

// The demo installation's settings (tools/settings.env, which the environment
// may override), as the demo plant was loaded with.
struct DemoSettings {
    QString user;
    QString demoPassword;
    QString rolePassword;
    QString nfePassword;
};
DemoSettings demoSettings();

// The demo clerk's login on the test run's database.
HostOptions demoLogin();

// --- The screens, as a person finds them ---

// The column of a grid with that title; -1 when there is none.
int column(const QAbstractItemView& grid, const QString& title);
// The text a grid shows in a cell.
QString cell(const QAbstractItemView& grid, int row, int col);
// The first row of a grid that shows `text` under `title`; -1 when none.
int rowShowing(const QAbstractItemView& grid, const QString& title, const QString& text);
void clickRow(QAbstractItemView& grid, int row);
// A number as the screens write it: thousands dot, decimal comma.
double number(const QString& shown);
bool waitFor(const std::function<bool()>& done, int ms = 5000);
// What a window says, for the record of an unexpected one.
QString describe(QWidget& w);
void dismiss(QWidget& w);

template <typename W> W* child(QWidget& window, const char* name)
{
    W* w = window.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << window.metaObject()->className() << " has no " << name;
    return w;
}

// What the clerk does on each window, run from the event loop once that
// window (found by class: the module's windows carry their form's name) is
// up and ready for it: a window still loading or checking may be spinning
// the event loop itself, and a step run inside that would wait on it.
class WindowSteps {
public:
    using Ready = std::function<bool(QWidget&)>;
    using Step = std::function<void(QWidget&)>;

    WindowSteps();

    // Each step runs once, on the first window of that class that is ready.
    void on(const char* className, Ready ready, Step step);

    QStringList unexpected;

private:
    struct Entry {
        QByteArray className;
        Ready ready;
        Step run;
        bool done;
    };

    bool known(const QWidget& w) const;
    void poll();

    std::vector<Entry> m_steps;
    QTimer m_poll;
};

// The module library loaded as the host loads it, on the host's session,
// and synchronised (DBSync).
class HostedModule {
public:
    HostedModule() = default;
    HostedModule(const HostedModule&) = delete;
    HostedModule& operator=(const HostedModule&) = delete;
    ~HostedModule();

    // False, with the reason, when the session or the module did not start.
    bool start(const QString& library, const HostOptions& login, QString& error);
    // Opens the shipping list modally, as the host does, and returns when it
    // closes; whatever is still open after `deadlineMs` is closed (and
    // recorded among the steps' unexpected windows).
    void show(WindowSteps& steps, int deadlineMs = 120000);
    // LibExit and the host's connection closed (the destructor does it too).
    void finish();

private:
    QLibrary m_library;
    host::ModuleEntryPoints m_entry;
    bool m_synchronised = false;
    bool m_sessionOpen = false;
};

} // namespace clerk
