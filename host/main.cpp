// expedicao-host: stands in for the suite's desktop host. It opens the suite
// session, leaves the session parameters for the module, loads the module and
// calls its entry points in their order.

#include "HostOptions.h"
#include "HostSession.h"
#include "PasswordPrompt.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace {

void say(const QString& text)
{
    std::fprintf(stderr, "expedicao-host: %s\n", text.toLocal8Bit().constData());
}

// Qt's audio back end says so when the machine has no sound server (a
// virtual X server, a remote session), the first time a sound would play.
// Nobody at the screen can act on it: the alerts are just silent there.
QtMessageHandler g_defaultMessages = nullptr;
void withoutSoundServerNotice(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message == QLatin1String("PulseAudioService: pa_context_connect() failed"))
        return;
    g_defaultMessages(type, context, message);
}

// Saves a picture of the shipping screen and closes what is open, so that
// the host ends by itself.
void scheduleScreenshot(const HostOptions& o)
{
    QTimer::singleShot(o.screenshotDelayMs, qApp, [file = o.screenshot] {
        QWidget* target = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->objectName() == QLatin1String("F_ExpedicaoNovo"))
                target = w;
        }
        if (!target)
            target =
                QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
        if (!target) {
            say(QStringLiteral("no window to take a picture of"));
            QApplication::exit(2);
        } else if (!target->grab().save(file, "PNG")) {
            say(QStringLiteral("cannot write ") + file);
            QApplication::exit(2);
        } else {
            say(QStringLiteral("screenshot of \"%1\" written to %2").arg(target->windowTitle(), file));
        }
        QApplication::closeAllWindows();
    });
}

} // namespace

int main(int argc, char** argv)
{
    g_defaultMessages = qInstallMessageHandler(withoutSoundServerNotice);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("expedicao-host"));

    HostOptions o;
    const QString problem = o.parse(QApplication::arguments().mid(1));
    if (!problem.isEmpty()) {
        std::fputs(problem.toLocal8Bit().constData(), stderr);
        return problem == HostOptions::usage() ? 0 : 2;
    }
    if (o.password.isEmpty())
        o.password = promptPassword(QStringLiteral("Senha de %1: ").arg(o.user));

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QString::fromLatin1(host::kConnection));
    QString error;
    if (!host::openSession(db, o, error)) {
        say(error);
        return 1;
    }

    QLibrary lib(o.library.isEmpty()
                     ? QDir(QApplication::applicationDirPath()).filePath(QStringLiteral(EXPEDICAO_LIBRARY_FILE))
                     : o.library);
    host::ModuleEntryPoints entry;
    if (!host::loadModule(lib, entry, error)) {
        say(error);
        return 1;
    }
    const auto dbSync = entry.DBSync;
    const auto show = entry.Ex_F_ExpedicaoNovo;
    const auto libExit = entry.LibExit;

    try {
        dbSync(nullptr, host::kConnection, nullptr);
    } catch (const std::exception& e) {
        say(QString::fromLocal8Bit(e.what()));
        QMessageBox::critical(nullptr, QStringLiteral("Expedição"), QString::fromLocal8Bit(e.what()));
        libExit();
        return 1;
    }

    if (!o.screenshot.isEmpty())
        scheduleScreenshot(o);
    int rc = 0;
    show(nullptr, !o.modeless);
    if (o.modeless) {
        // The module's windows belong to the module, not to the host; like
        // the suite's host, this one lives while any of them is open.
        QApplication::setQuitOnLastWindowClosed(false);
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [] {
            const auto widgets = QApplication::topLevelWidgets();
            if (std::none_of(widgets.begin(), widgets.end(), [](QWidget* w) { return w->isVisible(); }))
                QApplication::quit();
        });
        watch.start(250);
        rc = QApplication::exec();
    }
    libExit();
    return rc;
}
