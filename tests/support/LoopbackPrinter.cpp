/*
 * Runs a fake raw printer on a loopback TCP port. The constructor binds to a port the kernel picks
 * and starts an acceptor thread that polls the listening socket and a wake pipe. Each accepted
 * connection is counted and then either kept unread until destruction (NeverReads) or given a
 * worker thread. The worker reads until the peer closes, appends the bytes as one job under the
 * mutex and wakes any waiter. The destructor sets the stop flag, writes to the pipe to break the
 * poll, and joins every thread before closing descriptors.
 */
#include "LoopbackPrinter.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

LoopbackPrinter::LoopbackPrinter(Mode mode, int readDelayMs) : m_mode(mode), m_readDelayMs(readDelayMs)
{
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (m_listenFd < 0 || ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(m_listenFd, 16) != 0 || ::pipe2(m_wakePipe, O_CLOEXEC) != 0)
        throw std::runtime_error("loopback printer: cannot listen");
    socklen_t len = sizeof addr;
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
    // Port 0 in the bind asked for any free port, so the real one is read back from the bound
    // socket here.
    m_port = ntohs(addr.sin_port);
    m_acceptor = std::thread([this] { acceptLoop(); });
}

LoopbackPrinter::~LoopbackPrinter()
{
    m_stop = true;
    (void)!::write(m_wakePipe[1], "x", 1);
    // The acceptor is joined first so that m_workers stops growing before it is iterated.
    m_acceptor.join();
    for (std::thread& t : m_workers)
        t.join();
    for (int fd : m_held)
        ::close(fd);
    ::close(m_listenFd);
    ::close(m_wakePipe[0]);
    ::close(m_wakePipe[1]);
}

QByteArray LoopbackPrinter::target() const
{
    return "socket://127.0.0.1:" + QByteArray::number(m_port);
}

QList<QByteArray> LoopbackPrinter::jobs() const
{
    std::lock_guard lock(m_mutex);
    return m_jobs;
}

QList<QByteArray> LoopbackPrinter::waitForJobs(int count, int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    // The predicate guards against spurious wakeups; on timeout the current jobs come back even if
    // fewer than `count`.
    m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_jobs.size() >= count; });
    return m_jobs;
}

void LoopbackPrinter::acceptLoop()
{
    while (!m_stop) {
        pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
        // Wake-pipe readiness or a failed poll loops back to the m_stop check instead of
        // accepting.
        if (::poll(fds, 2, -1) <= 0 || (fds[1].revents & POLLIN))
            continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        ++m_connections;
        const int open = ++m_open;
        int seen = m_maxConcurrent;
        // Raises the maximum only when `open` is larger: with seen 2 and open 3 it stores 3, and a
        // failed exchange reloads `seen` for the next check.
        while (open > seen && !m_maxConcurrent.compare_exchange_weak(seen, open)) {
        }
        if (m_mode == Mode::NeverReads) {
            m_held.push_back(fd);
            continue;
        }
        m_workers.emplace_back([this, fd] { serve(fd); });
    }
}

void LoopbackPrinter::serve(int fd)
{
    QByteArray job;
    char buf[4096];
    for (;;) {
        if (m_readDelayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_readDelayMs));
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        // Zero means the peer closed its side, which ends the job; an error ends it too, and the
        // bytes read so far still count as a job.
        if (n <= 0)
            break;
        job.append(buf, n);
    }
    --m_open;
    {
        std::lock_guard lock(m_mutex);
        m_jobs.append(job);
    }
    ::close(fd);
    // Notified after the lock is released, so waitForJobs re-checks the job count without
    // contending with this thread.
    m_changed.notify_all();
}
