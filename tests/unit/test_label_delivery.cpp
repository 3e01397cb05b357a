// Labels reaching printers: the port map, a raw network printer on loopback
// (reading, stuck, absent), a FIFO and a serial line (a pty) as devices, the
// text device, the label file and the order of two labels sent together.

#include "AnsiText.h"
#include "Errors.h"
#include "IniFile.h"
#include "LabelFile.h"
#include "LabelNotices.h"
#include "LabelSender.h"
#include "LoopbackPrinter.h"
#include "PrinterPorts.h"
#include "PrinterTransport.h"
#include "ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>

#include <thread>

namespace {

// Short transport timeout shared by the helpers, so the stuck-printer and FIFO failures finish
// quickly; the FIFO test measures elapsed time against it.
constexpr int kTimeoutMs = 400;

// Returns empty bytes when the file is missing, so the polling loops treat "not there yet" like
// "nothing written yet".
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A sender over the real transport with a map of our own.
struct Printers {
    // Members are built in declaration order; ui, notices, ports and transport come before sender,
    // which is constructed from them. The transport prints text jobs through ui.printing, and the
    // notices use ui.dialogs.
    explicit Printers(const QString& mapText, int timeoutMs = kTimeoutMs)
        : ports(PrinterPorts::fromIni(IniFile::parse(mapText))), transport(ui.printing, timeoutMs),
          sender(ports, transport, notices)
    {}
    ScriptedInteraction ui;
    LabelNotices notices{ui.dialogs};
    PrinterPorts ports;
    PrinterTransport transport;
    LabelSender sender;

    // Each dialog prompt becomes "(font size) text", e.g. "(18) Problemas ao abrir conexão com a
    // porta LPT3 da impressora !", so a test can check size and wording together.
    QStringList messages() const
    {
        QStringList out;
        for (const auto& p : ui.dialogs.prompts())
            out << QStringLiteral("(%1) %2").arg(p.fontSize).arg(p.text);
        return out;
    }
};

// Builds a "[PORTAS]" section with one name=target line per entry; for example {{"LPT1",
// "/dev/x"}} gives "[PORTAS]\nLPT1=/dev/x\n".
QString mapOf(std::initializer_list<std::pair<const char*, QString>> entries)
{
    QString text = QStringLiteral("[PORTAS]\n");
    for (const auto& [name, target] : entries)
        text += QString::fromUtf8(name) + QLatin1Char('=') + target + QLatin1Char('\n');
    return text;
}

TEST(PrinterPorts, ReadsTheWorkstationMap)
{
    const PrinterPorts ports =
        PrinterPorts::fromIni(IniFile::parse(QStringLiteral("; label printers of the dock\r\n"
                                                            "[portas]\r\n"
                                                            "lpt1 = /dev/usb/lp0\r\n"
                                                            "COM2=device:/dev/ttyS1\r\n"
                                                            "\\\\SERVIDOR\\ZEBRA01=cups:ZEBRA01\r\n"
                                                            "ZEBRA-DOCA = socket://10.1.2.3\r\n"
                                                            "ZEBRA-2=socket://zebra2.local:6101\r\n"
                                                            "RUIM1=dev/relative\r\n"
                                                            "RUIM2=socket://user@host:9100\r\n"
                                                            "RUIM3=cups:\r\n"
                                                            "RUIM4=http://host/print\r\n")));
    struct Case {
        const char* port;
        std::optional<PrinterTarget> expected;
    } cases[] = {
        {"LPT1", PrinterTarget{PrinterTarget::Kind::Device, "/dev/usb/lp0", {}, 9100, {}}},
        {" com2 ", PrinterTarget{PrinterTarget::Kind::Device, "/dev/ttyS1", {}, 9100, {}}},
        {"\\\\servidor\\zebra01", PrinterTarget{PrinterTarget::Kind::Spooler, {}, {}, 9100, "ZEBRA01"}},
        {"zebra-doca", PrinterTarget{PrinterTarget::Kind::Socket, {}, "10.1.2.3", 9100, {}}},
        {"ZEBRA-2", PrinterTarget{PrinterTarget::Kind::Socket, {}, "zebra2.local", 6101, {}}},
        {"tsprn", PrinterTarget{PrinterTarget::Kind::TextDevice, {}, {}, 0, {}}},
        {"LPT2", std::nullopt},
        {"", std::nullopt},
        {"RUIM1", std::nullopt},
        {"RUIM2", std::nullopt},
        {"RUIM3", std::nullopt},
        {"RUIM4", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        EXPECT_EQ(ports.resolve(QString::fromUtf8(c.port)), c.expected);
    }
    // Each of the four RUIM lines (relative path, user part in a socket target, empty queue, other
    // scheme) is rejected and recorded as one problem.
    EXPECT_EQ(ports.problems().size(), 4);
}

TEST(LabelText, ReachesARawPrinterWholeInUtf8)
{
    LoopbackPrinter printer;
    Printers p(mapOf({{"ZEBRA01", QString::fromLatin1(printer.target())}}));
    const QString label = QStringLiteral("^XA^CI28^FO20,20^A0N,30,30^FDCARCAÇA ½ - AÇOUGUE^FS^XZ");

    const EnvioEtiqueta envio = p.sender.enviarTextoImpressora(label, QStringLiteral("zebra01"));

    EXPECT_TRUE(envio.enviada());
    // The sender returns once the printer has read the label and closed.
    ASSERT_EQ(printer.jobs().size(), 1);
    // A text label goes out as UTF-8 with a single CRLF appended, and the port name is matched
    // case-insensitively.
    EXPECT_EQ(printer.jobs().first(), label.toUtf8() + "\r\n");
}

TEST(LabelText, FailuresAreRaisedWithTheirMessage)
{
    LoopbackPrinter stuck(LoopbackPrinter::Mode::NeverReads);
    int closedPort = 0;
    {
        // The printer is closed at the end of the block, which leaves its port number with nothing
        // listening.
        LoopbackPrinter gone;
        closedPort = gone.port();
    }
    QTemporaryDir dir;
    Printers p(mapOf({{"PRESA", QString::fromLatin1(stuck.target())},
                      {"DESLIGADA", QStringLiteral("socket://127.0.0.1:%1").arg(closedPort)},
                      {"SUMIDA", dir.filePath(QStringLiteral("nao-existe"))}}));
    struct Case {
        const char* port;
        QString message;
    } cases[] = {
        {"PRESA", QStringLiteral("Problemas ao enviar dados para a impressora !")},
        {"DESLIGADA", QStringLiteral("Problemas ao abrir a porta DESLIGADA da impressora !")},
        {"SUMIDA", QStringLiteral("Problemas ao abrir a porta SUMIDA da impressora !")},
        {"LPT9", QStringLiteral("Problemas ao abrir conexão com a porta LPT9 da impressora !")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        try {
            p.sender.enviarTextoImpressora(QStringLiteral("^XA^XZ"), QString::fromLatin1(c.port));
            ADD_FAILURE() << "no error raised";
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
    // Nothing was made where the port led nowhere.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("nao-existe"))));
    // A blank text is not a label.
    EXPECT_EQ(p.sender.enviarTextoImpressora(QStringLiteral(" \r\n "), QStringLiteral("LPT9")).status,
              EnvioEtiqueta::Status::NadaEnviar);
}

TEST(LabelText, AStuckPrinterTimesOutAtTheWorkstationsSetting)
{
    LoopbackPrinter stuck(LoopbackPrinter::Mode::NeverReads);
    Printers p(mapOf({{"PRESA", QString::fromLatin1(stuck.target())}}), 300);
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(p.sender.enviarTextoImpressora(QStringLiteral("^XA^XZ"), QStringLiteral("PRESA")), AppError);
    const qint64 took = clock.elapsed();
    // The timeout of 300 is honoured, with 10 ms of slack below it and a loose upper bound for
    // slow machines.
    EXPECT_GE(took, 290);
    EXPECT_LT(took, 3000);

    FakeWorkstation ws;
    // Without the variable the timeout is 10000; a negative value is ignored and falls back to the
    // same default.
    EXPECT_EQ(PrinterPorts::timeoutMs(ws), 10000);
    ws.setVariable(PrinterPorts::kTimeoutVariable, QStringLiteral("2500"));
    EXPECT_EQ(PrinterPorts::timeoutMs(ws), 2500);
    ws.setVariable(PrinterPorts::kTimeoutVariable, QStringLiteral("-1"));
    EXPECT_EQ(PrinterPorts::timeoutMs(ws), 10000);
}

TEST(LabelText, TwoLabelsSentTogetherNeverInterleave)
{
    // A slow printer: each label takes a while to be read.
    LoopbackPrinter printer(LoopbackPrinter::Mode::Reads, 30);
    Printers p(mapOf({{"ZEBRA01", QString::fromLatin1(printer.target())}}), 5000);
    // Large payloads to a slow reader keep both deliveries in flight at the same time;
    // maxConcurrent of 1 shows the printer never had two connections open, and each job arrives
    // whole in either order.
    const QByteArray first = QByteArray(20000, 'A');
    const QByteArray second = QByteArray(20000, 'B');
    const PrinterTarget target = *p.ports.resolve(QStringLiteral("ZEBRA01"));
    printerio::Result r1;
    printerio::Result r2;
    std::thread a([&] { r1 = p.transport.deliver(target, first, {}, QStringLiteral("1")); });
    std::thread b([&] { r2 = p.transport.deliver(target, second, {}, QStringLiteral("2")); });
    a.join();
    b.join();
    EXPECT_TRUE(r1.ok());
    EXPECT_TRUE(r2.ok());
    EXPECT_EQ(printer.maxConcurrent(), 1);
    const QList<QByteArray> jobs = printer.jobs();
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_TRUE((jobs[0] == first && jobs[1] == second) || (jobs[0] == second && jobs[1] == first));
}

TEST(LabelFile, ThreeLinesReachThePrinterAsOneLineInTheWindowsCodePage)
{
    QTemporaryDir dir;
    FakeWorkstation ws;
    ws.setTempFolder(dir.path());
    const QString file = labelfile::path(ws);
    // Each line is written in the Windows code page with CRLF, one byte per accented letter,
    // unlike text labels, which are sent as UTF-8.
    labelfile::write(
        file, {QStringLiteral("^XA^CI27"), QStringLiteral("^FO10,10^FDPAÇOCA À VÁCUO^FS"), QStringLiteral("^XZ")});
    EXPECT_EQ(readAll(file), QByteArray("^XA^CI27\r\n^FO10,10^FDPA\xC7OCA \xC0 V\xC1"
                                        "CUO^FS\r\n^XZ\r\n"));

    LoopbackPrinter printer;
    Printers p(mapOf({{"LPT1", QString::fromLatin1(printer.target())}}));
    const EnvioEtiqueta envio = p.sender.enviarArquivoImpressora(file, QStringLiteral("LPT1"));
    EXPECT_TRUE(envio.enviada());
    ASSERT_EQ(printer.jobs().size(), 1);
    // Sending the file joins its lines, dropping their breaks, and ends the job with one CRLF; the
    // code-page bytes pass through unchanged.
    EXPECT_EQ(printer.jobs().first(), QByteArray("^XA^CI27^FO10,10^FDPA\xC7OCA \xC0 V\xC1"
                                                 "CUO^FS^XZ\r\n"));
    EXPECT_TRUE(p.messages().isEmpty());
}

TEST(LabelFile, NothingIsSentForAnEmptyOrMissingFileOrWhenPrintingIsSuppressed)
{
    QTemporaryDir dir;
    LoopbackPrinter printer;
    Printers p(mapOf({{"LPT1", QString::fromLatin1(printer.target())}}));
    const QString empty = dir.filePath(QStringLiteral("vazia.txt"));
    writeFile(empty, "\r\n\r\n");
    const QString full = dir.filePath(QStringLiteral("cheia.txt"));
    writeFile(full, "^XA^XZ\r\n");

    // A file of only line breaks, a missing file, and a true third argument (suppressed printing)
    // each return NadaEnviar without opening a connection or showing a dialog.
    EXPECT_EQ(p.sender.enviarArquivoImpressora(empty, QStringLiteral("LPT1")).status,
              EnvioEtiqueta::Status::NadaEnviar);
    EXPECT_EQ(
        p.sender.enviarArquivoImpressora(dir.filePath(QStringLiteral("nenhuma.txt")), QStringLiteral("LPT1")).status,
        EnvioEtiqueta::Status::NadaEnviar);
    EXPECT_EQ(p.sender.enviarArquivoImpressora(full, QStringLiteral("LPT1"), true).status,
              EnvioEtiqueta::Status::NadaEnviar);
    EXPECT_EQ(printer.connections(), 0);
    EXPECT_TRUE(p.messages().isEmpty());

    // A port outside the map is said on the message screen, and the caller goes on.
    const EnvioEtiqueta envio = p.sender.enviarArquivoImpressora(full, QStringLiteral("LPT3"));
    EXPECT_EQ(envio.status, EnvioEtiqueta::Status::Falhou);
    EXPECT_EQ(p.messages(),
              QStringList{QStringLiteral("(18) Problemas ao abrir conexão com a porta LPT3 da impressora !")});
}

TEST(LabelFile, LivesInAFolderOnlyItsUserMayEnter)
{
    QTemporaryDir dir;
    FakeWorkstation ws;
    ws.setTempFolder(dir.path());
    const QString file = labelfile::path(ws);
    // The label file is "etiqueta.txt" inside a subfolder of the temp folder, created with mode
    // 0700.
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("etiqueta.txt"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(file).path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A link planted where the folder goes is not followed.
    QTemporaryDir elsewhere;
    QTemporaryDir base;
    FakeWorkstation ws2;
    ws2.setTempFolder(base.path());
    // The folder name is taken from the first workstation so the link below sits exactly where the
    // second one would create its folder.
    const QString folderName = QFileInfo(QFileInfo(file).path()).fileName();
    ASSERT_TRUE(QFile::link(elsewhere.path(), base.filePath(folderName)));
    EXPECT_THROW(labelfile::path(ws2), AppError);
}

TEST(Devices, AFifoGetsTheLabelAndAFifoNobodyReadsTimesOut)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("impressora.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    Printers p(mapOf({{"LPT1", fifo}}));

    QByteArray got;
    // Opening a FIFO for writing blocks until a reader opens it, so this thread must already be
    // waiting; it reads until the writer closes.
    std::thread reader([&] {
        QFile f(fifo);
        if (f.open(QIODevice::ReadOnly))
            got = f.readAll();
    });
    const QString label = QStringLiteral("^XA^FDÓLEO^FS^XZ");
    EXPECT_TRUE(p.sender.enviarTextoImpressora(label, QStringLiteral("LPT1")).enviada());
    reader.join();
    EXPECT_EQ(got, label.toUtf8() + "\r\n");

    QElapsedTimer clock;
    clock.start();
    // With no reader any more the second send cannot complete and has to fail at the transport
    // timeout.
    EXPECT_THROW(p.sender.enviarTextoImpressora(label, QStringLiteral("LPT1")), AppError);
    EXPECT_GE(clock.elapsed(), kTimeoutMs - 10);
}

TEST(Devices, AnExistingFileIsAppendedToNeverTruncated)
{
    QTemporaryDir dir;
    const QString capture = dir.filePath(QStringLiteral("captura.prn"));
    writeFile(capture, "antes\r\n");
    Printers p(mapOf({{"PRN", capture}}));
    EXPECT_TRUE(p.sender.enviarTextoImpressora(QStringLiteral("^XA^XZ"), QStringLiteral("PRN")).enviada());
    // The earlier contents stay in place and the label follows them.
    EXPECT_EQ(readAll(capture), QByteArray("antes\r\n^XA^XZ\r\n"));
}

TEST(Devices, ASerialLineGetsTheBytesAsTheyAre)
{
    if (QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty())
        GTEST_SKIP() << "socat is not installed (tools/install-deps.sh)";
    QTemporaryDir dir;
    const QString tty = dir.filePath(QStringLiteral("ttyPRN"));
    const QString received = dir.filePath(QStringLiteral("recebido.bin"));
    // A terminal with its default settings: output processing would turn
    // every line feed into CR LF.
    QProcess socat;
    // socat copies whatever reaches the pty into the file. The expected bytes keep the label's
    // bare line feeds, so the transport must have turned off the terminal's output processing
    // before writing.
    socat.start(QStringLiteral("socat"), {QStringLiteral("-u"), QStringLiteral("PTY,echo=0,link=") + tty,
                                          QStringLiteral("OPEN:") + received + QStringLiteral(",creat,trunc")});
    ASSERT_TRUE(socat.waitForStarted());
    // Waits up to 2 s (200 × 10 ms) for socat to create the pty link.
    for (int i = 0; i < 200 && !QFile::exists(tty); ++i)
        QThread::msleep(10);
    ASSERT_TRUE(QFile::exists(tty));

    Printers p(mapOf({{"COM1", tty}}));
    const QString label = QStringLiteral("^XA\n^FDlinha 1\n^FS^XZ");
    EXPECT_TRUE(p.sender.enviarTextoImpressora(label, QStringLiteral("COM1")).enviada());
    const QByteArray expected = label.toUtf8() + "\r\n";
    // Polls up to 2 s for every byte to land before stopping socat.
    for (int i = 0; i < 200 && readAll(received).size() < expected.size(); ++i)
        QThread::msleep(10);
    socat.terminate();
    socat.waitForFinished();
    EXPECT_EQ(readAll(received), expected);
}

TEST(TextDevice, PrintsTheLabelAsATextDocument)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("etiqueta.txt"));
    writeFile(file, "^XA\r\n^FDA^FS\r\n^XZ\r\n");
    // An empty map is enough, since TSPRN needs no entry.
    Printers p(QString{});
    EXPECT_TRUE(p.sender.enviarArquivoImpressora(file, QStringLiteral("TSPRN")).enviada());
    ASSERT_EQ(p.ui.printing.jobs.size(), 1);
    // The text device gets one text job with the line breaks removed and, unlike the raw
    // transports, no trailing CRLF.
    EXPECT_EQ(p.ui.printing.jobs.first().text, QStringLiteral("^XA^FDA^FS^XZ"));

    // A printer that failed the job is a failed label.
    p.ui.printing.succeed = false;
    // When the print job fails the label is Falhou and a size-18 dialog is shown, not an
    // exception.
    EXPECT_EQ(p.sender.enviarArquivoImpressora(file, QStringLiteral("tsprn")).status, EnvioEtiqueta::Status::Falhou);
    EXPECT_EQ(p.messages().last(), QStringLiteral("(18) Problemas ao enviar dados para a impressora !"));
}

TEST(AnsiText, RoundTripsTheCodePage)
{
    // Includes characters that the code page puts in the 0x80–0x9F range alongside Latin letters,
    // so the round trip covers both.
    const QString text = QStringLiteral("€ ‚ƒ„…†‡ˆ‰Š‹ŒŽ ‘’“”•–—˜™š›œžŸ çÇãÃ ñ ÿ");
    EXPECT_TRUE(ansi::canEncode(text));
    EXPECT_EQ(ansi::decode(ansi::encode(text)), text);
    // Each character outside the code page becomes one '?', so "Ω日" gives two bytes.
    EXPECT_EQ(ansi::encode(QStringLiteral("Ω日")), QByteArray("??"));
    EXPECT_FALSE(ansi::canEncode(QStringLiteral("Ω")));
    EXPECT_EQ(ansi::encode(QStringLiteral("€")), QByteArray("\x80"));
}

} // namespace

int main(int argc, char** argv)
{
    // The platform is chosen when the application object is built, so it must be set first;
    // offscreen lets the tests run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
