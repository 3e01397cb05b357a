#pragma once

#include <QStringView>

// Text that a person typed or pasted into a field.
namespace typedtext {

// Whether the text holds a character nobody types into a field: a control
// character (NUL, the other C0 characters, DEL, C1). They come from a paste
// or a misconfigured reader, and a NUL would cut the statement the text is
// sent in.
bool hasControlCharacter(QStringView text);

} // namespace typedtext
