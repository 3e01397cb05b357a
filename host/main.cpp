// expedicao-host: stands in for the suite's desktop host. It opens the suite
// session, leaves the session parameters for the module, loads the module and
// calls its entry points in their order.

#include "HostOptions.h"
#include "PasswordPrompt.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace {

const char* const kConnection = "expedicao-host";

using DBSyncFn = void (*)(void*, const char*, void*);
using ShowFn = void (*)(void*, bool);
using ExitFn = void (*)();

void say(const QString& text)
{
    std::fprintf(stderr, "expedicao-host: %s\n", text.toLocal8Bit().constData());
}

bool run(QSqlDatabase& db, const QString& sql, const QList<std::pair<QString, QVariant>>& params = {})
{
    QSqlQuery q(db);
    if (!q.prepare(sql)) {
        say(q.lastError().text());
        return false;
    }
    for (const auto& [name, value] : params)
        q.bindValue(QLatin1Char(':') + name, value);
    if (!q.exec()) {
        say(q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText());
        return false;
    }
    return true;
}

// The suite session: application role, session settings, company; then the
// parameters the module reads when it synchronises. The password is not
// among them: the module clones this connection when it needs a second one.
bool openSession(QSqlDatabase& db, const HostOptions& o)
{
    db.setDatabaseName(o.database);
    db.setHostName(o.host);
    db.setPort(o.port);
    db.setUserName(o.user);
    db.setPassword(o.password);
    if (!db.open()) {
        say(QStringLiteral("cannot connect: ") + db.lastError().text());
        return false;
    }
    if (!run(db, QStringLiteral("SELECT zarlo.habilitar_papel('ZARLO_USER', :senha::text)"), {{"senha", o.rolePassword}}) ||
        !run(db, QStringLiteral("SELECT zarlo.set_nls_parameters()")) ||
        !run(db, QStringLiteral("SELECT zarlo.pkg_zarlo__set_empresa(:empresa::integer)"), {{"empresa", o.company}}))
        return false;
    const QList<std::pair<QString, QString>> rows{
        {QStringLiteral("*BDE*LANGUAGE"), QString::number(o.language)},
        {QStringLiteral("*BDE*SERVER NAME"), o.database},
        {QStringLiteral("*BDE*USER NAME"), o.user.toUpper()},
        {QStringLiteral("*BDE*DEFAULT COMPANY"), QString::number(o.company)},
    };
    int order = 0;
    for (const auto& [name, value] : rows) {
        if (!run(db, QStringLiteral("INSERT INTO zarlo.zarlo_session (name, c_value, n_value) VALUES (:n, :c, :o)"),
                 {{"n", name}, {"c", value}, {"o", ++order}}))
            return false;
    }
    return true;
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
            target = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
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

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QString::fromLatin1(kConnection));
    if (!openSession(db, o))
        return 1;

    QLibrary lib(o.library.isEmpty()
                     ? QDir(QApplication::applicationDirPath()).filePath(QStringLiteral(EXPEDICAO_LIBRARY_FILE))
                     : o.library);
    if (!lib.load()) {
        say(lib.errorString());
        return 1;
    }
    auto dbSync = reinterpret_cast<DBSyncFn>(lib.resolve("DBSync"));
    auto show = reinterpret_cast<ShowFn>(lib.resolve("Ex_F_ExpedicaoNovo"));
    auto libExit = reinterpret_cast<ExitFn>(lib.resolve("LibExit"));
    if (!dbSync || !show || !libExit) {
        say(QStringLiteral("the module does not export its entry points"));
        return 1;
    }

    try {
        dbSync(nullptr, kConnection, nullptr);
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
