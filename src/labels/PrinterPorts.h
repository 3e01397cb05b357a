#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

class IniFile;

namespace seam {
class Workstation;
}

// Where a printer port name leads. The plants name their ports as the
// workstations always did ("LPT1", "COM2", "PRN", "\\SERVIDOR\ZEBRA01", a
// queue name); each workstation lists in its printer map what those names
// are here: an existing device or FIFO, a raw printer on the network
// ("socket://host:9100") or a spooler queue ("cups:QUEUE"). A name that is
// not in the map is not a port: nothing is written anywhere for it.
//
// One name needs no entry: "TSPRN", the printing system's text device (the
// workstation's current printer). Label texts also know "GENERIC", the first
// spooler queue whose name holds "Generic" (the default queue when none
// does); that one is the senders' business (isGeneric).
struct PrinterTarget {
    enum class Kind { Device, Socket, Spooler, TextDevice, GenericSpooler };
    Kind kind = Kind::Device;
    QString path; // Device
    QString host; // Socket
    int port = 9100;
    QString queue; // Spooler: the queue; GenericSpooler: the part of its name looked for

    // The target as the map writes it ("socket://10.0.0.5:9100").
    QString text() const;
    bool operator==(const PrinterTarget&) const = default;
};

class PrinterPorts {
public:
    static inline const QString kTextDevice = QStringLiteral("TSPRN");
    static inline const QString kGeneric = QStringLiteral("GENERIC");
    // The map's section and the environment variables read.
    static inline const QString kSection = QStringLiteral("PORTAS");
    static inline const QString kMapVariable = QStringLiteral("EXPEDICAO_PRINTER_MAP");
    static inline const QString kTimeoutVariable = QStringLiteral("EXPEDICAO_PRINTER_TIMEOUT_MS");
    static constexpr int kDefaultTimeoutMs = 10000;

    // The map of this workstation: the file named by EXPEDICAO_PRINTER_MAP,
    // else "impressoras.ini" in the user's "expedicao" configuration folder.
    // A missing file is an empty map; entries that are not targets are left
    // out (see problems()).
    static PrinterPorts forWorkstation(const seam::Workstation& ws);
    static QString mapFile(const seam::Workstation& ws);
    // How long a delivery may take (EXPEDICAO_PRINTER_TIMEOUT_MS, else 10 s).
    static int timeoutMs(const seam::Workstation& ws);

    // The [PORTAS] section of a map file: NAME=target.
    static PrinterPorts fromIni(const IniFile& ini);
    // A target as the map writes it: an absolute path ("/dev/usb/lp0"),
    // "device:PATH", "socket://HOST[:PORT]" or "cups:QUEUE".
    static std::optional<PrinterTarget> parseTarget(const QString& text);

    void set(const QString& name, const PrinterTarget& target);
    // The target of a port name (blanks around it and case ignored):
    // "TSPRN" or an entry of the map.
    std::optional<PrinterTarget> resolve(const QString& port) const;
    // The port names the spooler's "Generic" queue (any case).
    static bool isGeneric(const QString& port);
    QStringList names() const;
    // Map lines that were left out, as "NAME=value".
    const QStringList& problems() const { return m_problems; }

private:
    QHash<QString, PrinterTarget> m_targets; // by upper-case name
    QStringList m_names;
    QStringList m_problems;
};
