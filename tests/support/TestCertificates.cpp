/*
 * Builds a small TLS test PKI by running openssl in a given folder. It makes a CA, two certificate
 * requests sharing one server key and their extension files. It then signs two certificates with
 * the CA and self-signs a third, and loads the results into Qt types. Each step is skipped once
 * one has failed, so error holds the first failure. TrustedAuthority swaps the process's default
 * TLS configuration for one that also trusts the CA, and restores the saved one when destroyed.
 */
#include "TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

// Runs openssl in `folder`; the error text when it fails.
QString openssl(const QString& folder, const QStringList& arguments)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    // Merging the channels puts whatever openssl printed on either stream into the error text.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), arguments);
    // A timeout after 60 s, a crash or a nonzero exit all count as failure. errorString() covers
    // an openssl that never started.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("openssl %1: %2")
            .arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(p.readAll()) + p.errorString());
    return QString();
}

bool writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    // True only when the whole text was written; Truncate replaces an earlier file.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // An unreadable file gives an empty array, which loads as a null certificate and is reported
    // at the end.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A P-256 EC key written without a passphrase (-nodes), so later steps can read it unprompted.
const QStringList kEcKey{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                         QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};

} // namespace

TestCertificates TestCertificates::make(const QString& folder)
{
    TestCertificates out;
    const QDir dir(folder);
    // The first error sticks, and every later step becomes a no-op.
    const auto step = [&](const QStringList& arguments) {
        if (out.error.isEmpty())
            out.error = openssl(folder, arguments);
    };
    const auto extensions = [&](const char* file, const QByteArray& names) {
        // The extension file lists the names as subjectAltName, marks the certificate as not a CA,
        // and limits it to signatures and TLS server authentication.
        if (out.error.isEmpty() && !writeText(dir.filePath(QString::fromLatin1(file)),
                                              "subjectAltName=" + names +
                                                  "\nbasicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature"
                                                  "\nextendedKeyUsage=serverAuth\n"))
            out.error = QStringLiteral("cannot write %1").arg(QString::fromLatin1(file));
    };

    // A two-day self-signed CA certificate allowed to sign certificates and revocation lists.
    step(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + kEcKey +
         QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                     QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                     QStringLiteral("/CN=Autoridade de teste da expedicao"), QStringLiteral("-addext"),
                     QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                     QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
    // server.key made here is reused for other.csr and self.pem, which is why serverKey fits all
    // three.
    step(QStringList{QStringLiteral("req"), QStringLiteral("-new")} + kEcKey +
         QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                     QStringLiteral("server.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")});
    // The other host's request names it in the subject too: a client may
    // also match the common name.
    step(QStringList{QStringLiteral("req"), QStringLiteral("-new"), QStringLiteral("-key"),
                     QStringLiteral("server.key"), QStringLiteral("-out"), QStringLiteral("other.csr"),
                     QStringLiteral("-subj"), QStringLiteral("/CN=outro.invalid")});
    extensions("server.ext", "IP:127.0.0.1,DNS:localhost");
    extensions("other.ext", "DNS:outro.invalid");
    const auto sign = [&](const char* csr, const char* ext, const char* out_, const QStringList& signer) {
        step(QStringList{QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                         QString::fromLatin1(csr), QStringLiteral("-out"), QString::fromLatin1(out_),
                         QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
                         QString::fromLatin1(ext)} +
             signer);
    };
    const auto byAuthority = [](const char* serial) {
        return QStringList{QStringLiteral("-CA"),    QStringLiteral("ca.pem"),      QStringLiteral("-CAkey"),
                           QStringLiteral("ca.key"), QStringLiteral("-set_serial"), QString::fromLatin1(serial)};
    };
    // Distinct serials keep the two CA-signed certificates apart.
    sign("server.csr", "server.ext", "server.pem", byAuthority("1001"));
    sign("other.csr", "other.ext", "other.pem", byAuthority("1002"));
    // Same key and extensions as server.pem, so it differs from it only in its issuer.
    sign("server.csr", "server.ext", "self.pem", QStringList{QStringLiteral("-signkey"), QStringLiteral("server.key")});
    if (!out.error.isEmpty())
        return out;

    out.authority = QSslCertificate(readAll(dir.filePath(QStringLiteral("ca.pem"))));
    out.server = QSslCertificate(readAll(dir.filePath(QStringLiteral("server.pem"))));
    out.otherHost = QSslCertificate(readAll(dir.filePath(QStringLiteral("other.pem"))));
    out.selfSigned = QSslCertificate(readAll(dir.filePath(QStringLiteral("self.pem"))));
    // Read as EC to match kEcKey; any other algorithm would leave it null.
    out.serverKey = QSslKey(readAll(dir.filePath(QStringLiteral("server.key"))), QSsl::Ec);
    if (out.authority.isNull() || out.server.isNull() || out.otherHost.isNull() || out.selfSigned.isNull() ||
        out.serverKey.isNull())
        out.error = QStringLiteral("openssl made certificates that do not load");
    return out;
}

TrustedAuthority::TrustedAuthority(const QSslCertificate& authority)
    : m_previous(QSslConfiguration::defaultConfiguration())
{
    // A copy of the previous configuration, so the CAs it already trusts stay trusted.
    QSslConfiguration trusting = m_previous;
    trusting.addCaCertificate(authority);
    QSslConfiguration::setDefaultConfiguration(trusting);
}

TrustedAuthority::~TrustedAuthority()
{
    // Restores the configuration saved at construction and drops any change made while the object
    // lived.
    QSslConfiguration::setDefaultConfiguration(m_previous);
}
