/*
 * Helpers that let end-to-end tests act as a clerk on the module's modal screens: reading the demo
 * settings, finding grid rows by column title, clicking, and parsing displayed numbers.
 * WindowSteps polls the top-level windows every 50 ms; each window gets either the first matching
 * step whose ready check passes, or, if its class has no step, a record in `unexpected` and a
 * dismissal. HostedModule opens the host session, loads and synchronises the library, and only
 * then shows the list through `show`. `finish` (or the destructor) undoes the parts that
 * succeeded.
 */
#include "ClerkDriving.h"

#include "TestDatabase.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QSqlDatabase>
#include <QTest>

#include <algorithm>
#include <exception>

namespace clerk {

DemoSettings demoSettings()
{
    QProcess p;
    // Bash sources the settings file with the source folder as `$1` (`settings` fills `$0`) and
    // prints the four values one per line.
    p.start(QStringLiteral("bash"),
            {QStringLiteral("-c"),
             QStringLiteral(". \"$1/tools/settings.env\" && printf '%s\\n' \"$EXPEDICAO_USER\" "
                            "\"$EXPEDICAO_DEMO_PASSWORD\" \"$EXPEDICAO_ROLE_PASSWORD\" \"$EXPEDICAO_NFE_PASSWORD\""),
             QStringLiteral("settings"), QStringLiteral(EXPEDICAO_SOURCE_DIR)});
    // On a timeout, whatever output has arrived so far is still read.
    p.waitForFinished(10000);
    const QStringList values = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Any line that is missing becomes an empty string, because `value` falls back to a default.
    return {values.value(0), values.value(1), values.value(2), values.value(3)};
}

HostOptions demoLogin()
{
    const DemoSettings settings = demoSettings();
    HostOptions o;
    o.database = testdb::suiteDatabaseName();
    o.host = testdb::socketFolder();
    o.port = testdb::port();
    o.user = settings.user;
    o.password = settings.demoPassword;
    o.rolePassword = settings.rolePassword;
    return o;
}

int column(const QAbstractItemView& grid, const QString& title)
{
    const QAbstractItemModel* m = grid.model();
    for (int c = 0; c < m->columnCount(); ++c) {
        if (m->headerData(c, Qt::Horizontal).toString() == title)
            return c;
    }
    return -1;
}

QString cell(const QAbstractItemView& grid, int row, int col)
{
    return grid.model()->index(row, col).data().toString();
}

int rowShowing(const QAbstractItemView& grid, const QString& title, const QString& text)
{
    const int col = column(grid, title);
    // The `col >= 0` guard makes an unknown title give -1 without scanning any rows.
    for (int r = 0; col >= 0 && r < grid.model()->rowCount(); ++r) {
        if (cell(grid, r, col).trimmed() == text)
            return r;
    }
    return -1;
}

void clickRow(QAbstractItemView& grid, int row)
{
    const QModelIndex at = grid.model()->index(row, 0);
    grid.scrollTo(at);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(at).center());
}

double number(const QString& shown)
{
    QString plain = shown.trimmed();
    // For example, "1.234,5" becomes "1234,5" and then "1234.5", which gives 1234.5.
    plain.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    return plain.toDouble();
}

bool waitFor(const std::function<bool()>& done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // The 20 ms wait keeps events flowing, so the screen can update while the condition is
        // pending.
        QTest::qWait(20);
    }
    return true;
}

QString describe(QWidget& w)
{
    QStringList parts{QString::fromLatin1(w.metaObject()->className()), w.windowTitle()};
    if (auto* box = qobject_cast<QMessageBox*>(&w))
        parts << box->text();
    for (const QLabel* l : w.findChildren<QLabel*>()) {
        if (l->isVisible() && !l->text().trimmed().isEmpty())
            parts << l->text().trimmed();
    }
    return parts.join(QStringLiteral(" | "));
}

void dismiss(QWidget& w)
{
    if (auto* d = qobject_cast<QDialog*>(&w))
        d->reject();
    else
        w.close();
}

WindowSteps::WindowSteps()
{
    m_poll.setInterval(50);
    // Polling goes on for the whole lifetime of the object, so windows that open inside a blocking
    // step are still handled.
    QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
    m_poll.start();
}

void WindowSteps::on(const char* className, Ready ready, Step step)
{
    m_steps.push_back({QByteArray(className), std::move(ready), std::move(step), false});
}

bool WindowSteps::known(const QWidget& w) const
{
    return std::any_of(m_steps.begin(), m_steps.end(),
                       [&](const Entry& e) { return e.className == w.metaObject()->className(); });
}

// A step may block (its window opens the next modal one) and a timer does not
// fire again until its own handler returns: each step runs from a timer of
// its own, and the polling goes on meanwhile.
void WindowSteps::poll()
{
    // Each call acts on at most one window: it either dismisses it or schedules one step, then
    // returns.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        // Popups and tooltips are skipped, so they are never counted as unexpected windows.
        if (!w->isVisible() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
            continue;
        if (!known(*w)) {
            unexpected << describe(*w);
            dismiss(*w);
            return;
        }
        for (Entry& e : m_steps) {
            if (!e.done && e.className == w->metaObject()->className() && e.ready(*w)) {
                e.done = true;
                // Because the timer's context is `w`, a window destroyed before the timer fires
                // never runs its step.
                QTimer::singleShot(0, w, [&e, w] { e.run(*w); });
                return;
            }
        }
    }
}

bool HostedModule::start(const QString& library, const HostOptions& login, QString& error)
{
    {
        QSqlDatabase session =
            QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QString::fromLatin1(host::kConnection));
        // The flag is set before opening the session, so `finish` removes the connection even when
        // opening fails.
        m_sessionOpen = true;
        if (!host::openSession(session, login, error))
            return false;
    }
    m_library.setFileName(library);
    if (!host::loadModule(m_library, m_entry, error))
        return false;
    try {
        // If DBSync throws, `m_synchronised` stays false, so `LibExit` is not called later.
        m_entry.DBSync(nullptr, host::kConnection, nullptr);
    } catch (const std::exception& e) {
        error = QStringLiteral("DBSync: ") + QString::fromLocal8Bit(e.what());
        return false;
    }
    m_synchronised = true;
    return true;
}

void HostedModule::show(WindowSteps& steps, int deadlineMs)
{
    // Whatever happens, the screens close in the end.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&steps, deadlineMs] {
        // For example, a deadline of 120000 ms is recorded as "still open after 120 s".
        steps.unexpected << QStringLiteral("still open after %1 s").arg(deadlineMs / 1000);
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible())
                dismiss(*w);
        }
    });
    deadline.start(deadlineMs);
    // This call blocks until the list closes; the deadline timer on the stack stays live for that
    // whole time.
    m_entry.Ex_F_ExpedicaoNovo(nullptr, true);
}

void HostedModule::finish()
{
    // `LibExit` runs before the connection closes, and both flags are cleared so that a second
    // call does nothing.
    if (m_synchronised)
        m_entry.LibExit();
    m_synchronised = false;
    if (m_sessionOpen)
        testdb::closeConnection(QString::fromLatin1(host::kConnection));
    m_sessionOpen = false;
}

HostedModule::~HostedModule()
{
    finish();
}

} // namespace clerk
