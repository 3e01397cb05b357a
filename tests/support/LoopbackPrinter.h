#pragma once

#include <QByteArray>
#include <QList>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// A raw label printer on 127.0.0.1 at a free port (the "port 9100" of a
// network printer), on its own threads so that a sender that blocks until
// the printer has read the label can be tested in the test's thread.
//
// A reading printer takes each connection as one job: it reads to the end
// (optionally slowly) and then closes its side. A stuck printer accepts
// connections and never reads nor closes them (the printer's buffer is full,
// or it hangs) until it is destroyed.
class LoopbackPrinter {
public:
    enum class Mode { Reads, NeverReads };

    explicit LoopbackPrinter(Mode mode = Mode::Reads, int readDelayMs = 0);
    ~LoopbackPrinter();
    LoopbackPrinter(const LoopbackPrinter&) = delete;
    LoopbackPrinter& operator=(const LoopbackPrinter&) = delete;

    int port() const { return m_port; }
    // "socket://127.0.0.1:<port>"
    QByteArray target() const;

    // The jobs read to their end so far, in the order they ended.
    QList<QByteArray> jobs() const;
    // Waits up to `timeoutMs` until `count` jobs have ended; the jobs then.
    QList<QByteArray> waitForJobs(int count, int timeoutMs) const;
    int connections() const { return m_connections; }
    // The most connections that were open at the same time.
    int maxConcurrent() const { return m_maxConcurrent; }

private:
    void acceptLoop();
    void serve(int fd);

    Mode m_mode;
    int m_readDelayMs;
    int m_listenFd = -1;
    int m_port = 0;
    int m_wakePipe[2] = {-1, -1};
    std::atomic<bool> m_stop{false};
    std::thread m_acceptor;
    std::vector<std::thread> m_workers;
    std::vector<int> m_held; // connections of a stuck printer
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    QList<QByteArray> m_jobs;
    std::atomic<int> m_connections{0};
    std::atomic<int> m_open{0};
    std::atomic<int> m_maxConcurrent{0};
};
