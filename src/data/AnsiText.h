#pragma once

#include <QByteArray>
#include <QString>

// Text in the Windows code page of the plants' workstations (1252: Latin-1
// with the typographic signs, the euro and a few letters in 0x80-0x9F).
// Label files and some settings files are written in it; everything inside
// the module is UTF-16/UTF-8.
namespace ansi {

// Characters the code page lacks become "?".
QByteArray encode(const QString& text);
// Bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) read
// as the control characters of the same value.
QString decode(const QByteArray& bytes);
// True when every character of `text` has a byte in the code page.
bool canEncode(const QString& text);

} // namespace ansi
