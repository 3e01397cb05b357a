#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// Real peers for the serial and network device tests.

// Two connected pseudo-terminals made by socat: what is written to one side
// is read on the other. The sides are the links `folder`/a and `folder`/b.
class SocatPtyPair {
public:
    explicit SocatPtyPair(const QString& folder);
    ~SocatPtyPair();
    SocatPtyPair(const SocatPtyPair&) = delete;
    SocatPtyPair& operator=(const SocatPtyPair&) = delete;

    // Both links exist (socat is running).
    bool ready() const { return m_ready; }
    QString a() const { return m_a; }
    QString b() const { return m_b; }

private:
    QProcess m_socat;
    QString m_a;
    QString m_b;
    bool m_ready = false;
};

// The scale simulator (tools/scale-sim) as a process of its own.
class ScaleSimulator {
public:
    // `program`: the simulator's path; `args`: its options and script.
    ScaleSimulator(const QString& program, const QStringList& args);
    ~ScaleSimulator();
    ScaleSimulator(const ScaleSimulator&) = delete;
    ScaleSimulator& operator=(const ScaleSimulator&) = delete;

    // Waits for the simulator to say it is ready; false when it did not.
    bool start(int timeoutMs = 5000);
    // The pseudo-terminal it plays on, or its TCP port.
    QString endpoint() const { return m_endpoint; }
    quint16 port() const { return quint16(m_endpoint.toUInt()); }
    QString errors() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }
    void stop();

private:
    QString m_program;
    QStringList m_args;
    QProcess m_process;
    QString m_endpoint;
};
