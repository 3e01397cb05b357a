/*
 * Reports whether text holds a C0 control, DEL or C1 control, stopping at the first one.
 */
#include "TypedText.h"

namespace typedtext {

bool hasControlCharacter(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            return true;
    }
    return false;
}

} // namespace typedtext
