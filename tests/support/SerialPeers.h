#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Real peers for the device, gateway and integration tests.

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

// A stand-in peer program as a process of its own: the scale simulator
// (tools/scale-sim), the NF-e gateway (tools/nfe-gateway), the integration
// API's outside system (tools/integration-peer). Each prints
// "READY <endpoint>" once it can be reached.
class PeerProgram {
public:
    // `program`: the program's path; `args`: its options (and script).
    PeerProgram(const QString& program, const QStringList& args);
    ~PeerProgram();
    PeerProgram(const PeerProgram&) = delete;
    PeerProgram& operator=(const PeerProgram&) = delete;

    // A variable of the program's environment, on top of this process's.
    void setEnvironmentVariable(const QString& name, const QString& value);
    // Waits for the program to say it is ready; false when it did not.
    bool start(int timeoutMs = 5000);
    // The pseudo-terminal it plays on, or its TCP port.
    QString endpoint() const { return m_endpoint; }
    quint16 port() const { return quint16(m_endpoint.toUInt()); }
    QString errors() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }
    // What it printed after its READY line (and since the last call).
    QString output();
    void stop();

private:
    QString m_program;
    QStringList m_args;
    QProcess m_process;
    QString m_endpoint;
    QByteArray m_output;
};

using ScaleSimulator = PeerProgram;
