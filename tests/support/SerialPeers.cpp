/*
 * Runs the helper processes that device tests talk to: socat joining two pseudo-terminals, and a
 * peer program that announces its endpoint on standard output. Startup waits on deadlines of its
 * own. Both destructors terminate the process and kill it if it has not exited within three
 * seconds.
 */
#include "SerialPeers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

SocatPtyPair::SocatPtyPair(const QString& folder)
    : m_a(QDir(folder).filePath(QStringLiteral("a"))), m_b(QDir(folder).filePath(QStringLiteral("b")))
{
    // socat's complaints go to the test's own error output.
    m_socat.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_socat.start(QStringLiteral("socat"),
                  {QStringLiteral("pty,raw,echo=0,link=") + m_a, QStringLiteral("pty,raw,echo=0,link=") + m_b});
    if (!m_socat.waitForStarted(5000))
        return;
    const QDeadlineTimer prazo(5000);
    while (!prazo.hasExpired()) {
        // The links' existence is taken as the sign that socat is ready; they are polled every 10
        // ms for up to 5 s, and m_ready stays false on timeout.
        if (QFileInfo::exists(m_a) && QFileInfo::exists(m_b)) {
            m_ready = true;
            return;
        }
        QThread::msleep(10);
    }
}

SocatPtyPair::~SocatPtyPair()
{
    if (m_socat.state() != QProcess::NotRunning) {
        m_socat.terminate();
        if (!m_socat.waitForFinished(3000)) {
            m_socat.kill();
            m_socat.waitForFinished(3000);
        }
    }
}

PeerProgram::PeerProgram(const QString& program, const QStringList& args) : m_program(program), m_args(args) {}

void PeerProgram::setEnvironmentVariable(const QString& name, const QString& value)
{
    QProcessEnvironment environment = m_process.processEnvironment();
    // An empty environment means none was set yet. Starting from this process's environment keeps
    // its variables, and each call adds to the previous ones.
    if (environment.isEmpty())
        environment = QProcessEnvironment::systemEnvironment();
    environment.insert(name, value);
    m_process.setProcessEnvironment(environment);
}

QString PeerProgram::output()
{
    // Bytes that start() read past the READY line come first.
    m_output += m_process.readAllStandardOutput();
    const QString text = QString::fromLocal8Bit(m_output);
    m_output.clear();
    return text;
}

PeerProgram::~PeerProgram()
{
    stop();
}

bool PeerProgram::start(int timeoutMs)
{
    m_process.start(m_program, m_args);
    if (!m_process.waitForStarted(timeoutMs))
        return false;
    const QDeadlineTimer prazo(timeoutMs);
    QByteArray saida;
    while (!prazo.hasExpired()) {
        // The wait is at least 1 ms, so a deadline that has reached 0 still gives a short wait.
        if (!m_process.waitForReadyRead(int(qMax<qint64>(prazo.remainingTime(), 1))))
            break;
        saida += m_process.readAllStandardOutput();
        const qsizetype fim = saida.indexOf('\n');
        // A first line other than READY is never matched; reading continues until the deadline and
        // start() returns false. With "READY /dev/pts/5\nhi", the endpoint is /dev/pts/5 and "hi"
        // is kept for output().
        if (fim >= 0 && saida.startsWith("READY ")) {
            m_endpoint = QString::fromLocal8Bit(saida.mid(6, fim - 6)).trimmed();
            m_output = saida.mid(fim + 1);
            return true;
        }
    }
    return false;
}

void PeerProgram::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
}
