#pragma once

#include <QString>
#include <QStringList>

namespace seam {
class Workstation;
}

// Serial port names as the station tables hold them: the Windows names
// COM1..COM20, or a device of this machine ("/dev/ttyUSB0", "ttyACM0").
//
// On Linux a COM name stands for a device path. By default COM1..COM4 are the
// on-board ports /dev/ttyS0../dev/ttyS3 and COM5..COM20 the USB adapters
// /dev/ttyUSB0../dev/ttyUSB15. The workstation setting
//   EXPEDICAO_SERIAL_PORTS="COM1=/dev/ttyUSB0;COM7=/dev/ttyACM0"
// moves any of them (entries separated by ";" or ","; the others keep their
// default). On Windows a COM name is the port itself.
namespace portas_serial {

// The names the scale detection tries, in order: COM1 to COM20.
QStringList nomesDeteccao();

// The device to open for a port name: a COM name through the table above,
// a bare device name under /dev, a path as it is. Names are compared without
// regard to case ("com3", "/DEV/TTYUSB0" as the tables upper-case them).
QString caminhoDispositivo(const QString& nome, const seam::Workstation& estacao);

} // namespace portas_serial
