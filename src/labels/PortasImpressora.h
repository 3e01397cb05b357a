#pragma once

#include <QString>
#include <QStringList>

class PrinterPorts;

// The printer ports a workstation chooses and where the choices are kept.
//
// "PORT.INI" of the module's local folder holds, besides the settings of the
// serial ports, the label printer port of the shipping screens (section
// F_ExpedicaoNovo, key PORT), which overrides the station's parameter.
// "PORT.INI" of the current folder holds the reader's settings and the port
// the graphics packages are sent to (section PORTA, key PORT). Each writer
// changes only its own key: the other settings of the file stay.
namespace portasimpressora {

// What the printer dialog and the port dialog offer (the text may also be
// typed), followed by the names of the workstation's printer map.
QStringList portasEtiqueta(const PrinterPorts& mapa);
QStringList portasGrf(const PrinterPorts& mapa);

inline const QString kArquivo = QStringLiteral("PORT.INI");

// The shipping screens' label printer port kept in `folder`/PORT.INI
// (empty when none).
QString portaEtiqueta(const QString& folder);
bool gravarPortaEtiqueta(const QString& folder, const QString& porta, QString* error = nullptr);

// The port of the graphics packages kept in `folder`/PORT.INI; empty when the
// file or the key is missing. A file written by the old port dialog (one
// line "[PORTA] port") is read too.
QString portaGrf(const QString& folder);
bool existePortaGrf(const QString& folder);
bool gravarPortaGrf(const QString& folder, const QString& porta, QString* error = nullptr);

} // namespace portasimpressora
