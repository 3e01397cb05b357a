#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>

// Certificates made for one test run with the openssl tool: a certificate
// authority, a server certificate it signs for 127.0.0.1 and localhost, one
// it signs for another host name, and a self-signed one for 127.0.0.1.
struct TestCertificates {
    QSslCertificate authority;
    QSslCertificate server;     // signed by `authority`, for 127.0.0.1 and localhost
    QSslCertificate otherHost;  // signed by `authority`, for outro.invalid only
    QSslCertificate selfSigned; // for 127.0.0.1, signed by nobody we trust
    QSslKey serverKey;          // the key of all three server certificates
    QString error;              // why they could not be made; empty when they were

    // Makes them in `folder` (which must exist).
    static TestCertificates make(const QString& folder);
    bool ok() const { return error.isEmpty(); }
};

// Adds a trusted root to the process's default TLS configuration for the
// lifetime of the object, as an installation that trusts a private
// certificate authority does; the previous configuration comes back after.
class TrustedAuthority {
public:
    explicit TrustedAuthority(const QSslCertificate& authority);
    ~TrustedAuthority();
    TrustedAuthority(const TrustedAuthority&) = delete;
    TrustedAuthority& operator=(const TrustedAuthority&) = delete;

private:
    QSslConfiguration m_previous;
};
