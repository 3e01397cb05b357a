// Raw label jobs through the print spooler: a private CUPS (started by the
// test run like the test cluster) with raw queues to printers on loopback.

#include "Errors.h"
#include "IniFile.h"
#include "LabelNotices.h"
#include "LabelSender.h"
#include "LoopbackPrinter.h"
#include "PrinterPorts.h"
#include "PrinterTransport.h"
#include "ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

QString spoolerSocket()
{
    return QDir(qEnvironmentVariable("EXPEDICAO_TEST_CUPS_DIR")).filePath(QStringLiteral("cups.sock"));
}

// Runs lpadmin against the test spooler.
void lpadmin(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("lpadmin"), QStringList{QStringLiteral("-h"), spoolerSocket()} + args);
    ASSERT_TRUE(p.waitForFinished(10000)) << "lpadmin did not finish";
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

// A raw queue of the test spooler that prints on a loopback printer; removed
// with the test.
class RawQueue {
public:
    RawQueue(const QString& name, const LoopbackPrinter& printer) : m_name(name)
    {
        lpadmin({QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                 QString::fromLatin1(printer.target())});
    }
    ~RawQueue() { lpadmin({QStringLiteral("-x"), m_name}); }
    RawQueue(const RawQueue&) = delete;
    RawQueue& operator=(const RawQueue&) = delete;

private:
    QString m_name;
};

struct Spooler : ::testing::Test {
    ScriptedInteraction ui;
    LabelNotices notices{ui.dialogs};
    PrinterTransport transport{ui.printing, 10000};
    LabelSender sender{PrinterPorts::fromIni(IniFile::parse(
                           QStringLiteral("[PORTAS]\n\\\\SERVIDOR\\ZEBRA01=cups:ZEBRA01\nSEMFILA=cups:NAO_EXISTE\n"))),
                       transport, notices};
};

TEST_F(Spooler, ARawJobReachesThePrinterOfItsQueueUnchanged)
{
    LoopbackPrinter zebra;
    RawQueue queue(QStringLiteral("ZEBRA01"), zebra);
    const QString label = QStringLiteral("^XA^CI28^FO20,20^FDCONTRAFILÉ 12,345 kg^FS^XZ");

    EXPECT_TRUE(sender.enviarTextoImpressora(label, QStringLiteral("\\\\SERVIDOR\\ZEBRA01")).enviada());

    // The spooler accepted the job; its backend delivers it on its own time.
    const QList<QByteArray> jobs = zebra.waitForJobs(1, 15000);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs.first(), label.toUtf8() + "\r\n");
}

TEST_F(Spooler, GenericGoesToTheQueueNamedGenericElseToTheDefaultQueue)
{
    LoopbackPrinter zebra;
    LoopbackPrinter generic;
    RawQueue queue(QStringLiteral("ZEBRA01"), zebra);
    lpadmin({QStringLiteral("-d"), QStringLiteral("ZEBRA01")});
    {
        RawQueue textQueue(QStringLiteral("Generic_Text_Only"), generic);
        EXPECT_TRUE(sender.enviarTextoImpressora(QStringLiteral("^XA^FD1^FS^XZ"), QStringLiteral("generic")).enviada());
        const QList<QByteArray> jobs = generic.waitForJobs(1, 15000);
        ASSERT_EQ(jobs.size(), 1);
        EXPECT_EQ(jobs.first(), QByteArray("^XA^FD1^FS^XZ"));
    }
    EXPECT_TRUE(sender.enviarSpoolGenerico(QStringLiteral("Generic"), QStringLiteral("^XA^FD2^FS^XZ")).enviada());
    const QList<QByteArray> jobs = zebra.waitForJobs(1, 15000);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs.first(), QByteArray("^XA^FD2^FS^XZ"));
}

TEST_F(Spooler, AQueueTheSpoolerDoesNotKnowIsAFailedLabel)
{
    try {
        sender.enviarTextoImpressora(QStringLiteral("^XA^XZ"), QStringLiteral("SEMFILA"));
        ADD_FAILURE() << "no error raised";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Problemas ao abrir a porta SEMFILA da impressora !"));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The spooler of the test run, before the spooler library reads its settings.
    qputenv("CUPS_SERVER", QFile::encodeName(spoolerSocket()));
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
