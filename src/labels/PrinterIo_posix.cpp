// Devices, FIFOs and raw TCP printers on POSIX systems.
#include "PrinterIo.h"

#include <QFile>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace printerio {
namespace {

using Stage = Result::Stage;

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

Result failed(Stage stage, const QString& detail, bool timedOut = false)
{
    return {stage, timedOut, detail};
}

// Turns the deadline into poll's millisecond argument. A negative remaining time means a deadline
// that never expires, and every wait is capped at one hour so the value fits in int: 7,200,000 ms
// left gives 3,600,000.
int remainingMs(const QDeadlineTimer& deadline)
{
    const qint64 ms = deadline.remainingTime();
    if (ms < 0)
        return 60 * 60 * 1000; // a deadline that never expires
    return int(std::min<qint64>(ms, 60 * 60 * 1000));
}

// Waits for `events` on `fd`; false when the deadline passed first.
bool waitFor(int fd, short events, const QDeadlineTimer& deadline, short* revents)
{
    // Only a signal interrupting poll repeats the loop; poll's own time-out (r == 0) and its
    // errors both end as false.
    for (;;) {
        if (deadline.hasExpired())
            return false;
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, remainingMs(deadline));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        *revents = p.revents;
        return true;
    }
}

// A write to a FIFO whose reader went away raises SIGPIPE, which would end
// the process; while a label is written the signal is held and dropped, and
// the write fails with EPIPE instead.
class HeldSigpipe {
public:
    HeldSigpipe()
    {
        // Records whether a SIGPIPE was already pending before blocking it on this thread, so the
        // destructor discards only a SIGPIPE raised while the label was written.
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        sigpending(&pending);
        m_wasPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_old);
    }
    ~HeldSigpipe()
    {
        if (!m_wasPending) {
            const timespec zero{0, 0};
            // A zero timeout makes sigtimedwait take pending SIGPIPEs without waiting, until none
            // is left. This must run before the old mask is restored, or unblocking would deliver
            // the held signal.
            while (sigtimedwait(&m_pipe, nullptr, &zero) > 0) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }
    HeldSigpipe(const HeldSigpipe&) = delete;
    HeldSigpipe& operator=(const HeldSigpipe&) = delete;

private:
    sigset_t m_pipe;
    sigset_t m_old;
    bool m_wasPending = false;
};

// Owns one descriptor and closes it on scope exit, so every early return of the writers closes the
// port; copying is forbidden so that a descriptor is closed only once.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    // Hands the descriptor over to the caller.
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // Closes now; the close's own error code (0 when it went well).
    int close()
    {
        const int fd = m_fd;
        m_fd = -1;
        // m_fd is cleared first so the descriptor is never closed twice; an EINTR from close is
        // reported as 0, like success.
        return fd >= 0 && ::close(fd) != 0 && errno != EINTR ? errno : 0;
    }

private:
    int m_fd;
};

// Writes all of `bytes` to a non-blocking descriptor.
Result writeAll(int fd, const QByteArray& bytes, const QDeadlineTimer& deadline, bool socket)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        short revents = 0;
        if (!waitFor(fd, POLLOUT, deadline, &revents))
            return failed(Stage::Write,
                          QStringLiteral("tempo esgotado com %1 de %2 bytes enviados").arg(done).arg(bytes.size()),
                          true);
        // Fails here only on an error or hang-up without writability; when POLLOUT is set too, the
        // write is tried and reports the system's own error.
        if ((revents & POLLOUT) == 0 && (revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
            return failed(Stage::Write,
                          QStringLiteral("a porta fechou com %1 de %2 bytes enviados").arg(done).arg(bytes.size()));
        const char* from = bytes.constData() + done;
        const size_t size = size_t(bytes.size() - done);
        const ssize_t n = socket ? ::send(fd, from, size, MSG_NOSIGNAL) : ::write(fd, from, size);
        if (n < 0) {
            // EAGAIN after POLLOUT means the buffer filled between poll and write; going round
            // waits for room again.
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            return failed(Stage::Write, systemError(errno));
        }
        done += n;
    }
    return {};
}

} // namespace

Result writeDevice(const QString& path, const QByteArray& bytes, const QDeadlineTimer& deadline)
{
    const QByteArray name = QFile::encodeName(path);
    int fd = -1;
    for (;;) {
        // O_NONBLOCK makes a FIFO without a reader fail at once with ENXIO instead of blocking,
        // and keeps later writes from blocking past the deadline. Without O_CREAT a missing path
        // fails; O_APPEND makes an existing file grow. O_NOCTTY keeps a terminal from becoming the
        // controlling terminal.
        fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            break;
        if (errno == EINTR)
            continue;
        // A FIFO that nobody reads yet: the printer's side is not up.
        if (errno == ENXIO && !deadline.hasExpired()) {
            QThread::msleep(20);
            continue;
        }
        // Any other error, or ENXIO once the deadline has passed, ends the open; ENXIO is marked
        // as timed out because the reader never appeared.
        return failed(Stage::Open, systemError(errno), errno == ENXIO);
    }
    Fd device(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))
        return failed(Stage::Open, QStringLiteral("não é um dispositivo"));
    if (::isatty(fd)) {
        termios t{};
        // With OPOST off the terminal driver stops translating output such as newlines, which
        // would alter the label bytes; the tcsetattr result is not checked.
        if (::tcgetattr(fd, &t) == 0 && (t.c_oflag & OPOST) != 0) {
            t.c_oflag &= ~tcflag_t(OPOST);
            ::tcsetattr(fd, TCSANOW, &t);
        }
    }
    {
        // The inner scope ends the signal hold before the close below.
        HeldSigpipe held;
        Result r = writeAll(fd, bytes, deadline, false);
        if (!r.ok())
            return r;
    }
    if (const int e = device.close())
        return failed(Stage::Close, systemError(e));
    return {};
}

Result writeSocket(const QString& host, int port, const QByteArray& bytes, const QDeadlineTimer& deadline)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const QByteArray h = host.toUtf8();
    const QByteArray p = QByteArray::number(port);
    // AF_UNSPEC asks for both IPv4 and IPv6 addresses; resolver errors come from gai_strerror, not
    // errno.
    if (const int e = ::getaddrinfo(h.constData(), p.constData(), &hints, &found); e != 0)
        return failed(Stage::Open, QString::fromLocal8Bit(::gai_strerror(e)));

    Fd sock;
    Result connectFailure = failed(Stage::Open, QStringLiteral("nenhum endereço"));
    // Tries each address with its own socket; the scoped Fd closes a failed attempt's socket on
    // continue, and only the last failure is returned when none connects.
    for (addrinfo* a = found; a; a = a->ai_next) {
        Fd s(::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol));
        if (s.get() < 0) {
            connectFailure = failed(Stage::Open, systemError(errno));
            continue;
        }
        // A non-blocking connect normally answers EINPROGRESS; writability then means the attempt
        // ended, and SO_ERROR tells whether it succeeded.
        if (::connect(s.get(), a->ai_addr, a->ai_addrlen) != 0) {
            if (errno != EINPROGRESS) {
                connectFailure = failed(Stage::Open, systemError(errno));
                continue;
            }
            short revents = 0;
            if (!waitFor(s.get(), POLLOUT, deadline, &revents)) {
                connectFailure = failed(Stage::Open, QStringLiteral("tempo esgotado ao conectar"), true);
                continue;
            }
            int err = 0;
            socklen_t len = sizeof err;
            if (::getsockopt(s.get(), SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
                connectFailure = failed(Stage::Open, systemError(err ? err : errno));
                continue;
            }
        }
        // Moves ownership to `sock` so the socket outlives the loop's scoped Fd.
        sock.reset(s.release());
        break;
    }
    ::freeaddrinfo(found);
    if (sock.get() < 0)
        return connectFailure;

    if (Result r = writeAll(sock.get(), bytes, deadline, true); !r.ok())
        return r;
    // The end of the job: the printer reads to the end and closes its side.
    if (::shutdown(sock.get(), SHUT_WR) != 0)
        return failed(Stage::Close, systemError(errno));
    // After SHUT_WR the printer reads end of file; reading until recv returns 0 waits for its
    // close. A deadline passing here is a Write failure, since the label is not known to have
    // arrived.
    char discard[512];
    for (;;) {
        short revents = 0;
        if (!waitFor(sock.get(), POLLIN, deadline, &revents))
            return failed(Stage::Write, QStringLiteral("a impressora não confirmou o recebimento a tempo"), true);
        const ssize_t n = ::recv(sock.get(), discard, sizeof discard, 0);
        if (n == 0)
            break; // closed by the printer: the label got through
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            return failed(Stage::Close, systemError(errno));
        }
        // Status bytes some printers send back: not ours to read.
    }
    if (const int e = sock.close())
        return failed(Stage::Close, systemError(e));
    return {};
}

QString privateFolder(const QString& base, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return QString();
    };
    // The effective uid is part of the name: base "/tmp" with uid 1000 gives
    // "/tmp/expedicao-1000".
    const QString folder = base + QStringLiteral("/expedicao-") + QString::number(::geteuid());
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return fail(systemError(errno));
    // O_NOFOLLOW rejects a symbolic link and O_DIRECTORY a non-directory; the fstat and fchmod
    // then act on the very object that was opened.
    Fd dir(::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dir.get() < 0)
        return fail(systemError(errno));
    struct stat st {};
    if (::fstat(dir.get(), &st) != 0)
        return fail(systemError(errno));
    if (st.st_uid != ::geteuid())
        return fail(QStringLiteral("a pasta %1 pertence a outro usuário").arg(folder));
    // Any group or other permission bit resets the mode: 0755 becomes 0700.
    if ((st.st_mode & 077) != 0 && ::fchmod(dir.get(), 0700) != 0)
        return fail(systemError(errno));
    return folder;
}

} // namespace printerio
