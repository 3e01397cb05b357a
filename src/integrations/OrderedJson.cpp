/*
 * Builds JSON values whose object pairs keep insertion order, writes them as compact UTF-8 text,
 * and normalises decimal number text. jsonNumberText parses sign, integer part, fraction and
 * exponent into a digit string and a power of ten. It then strips zeros, rounds to the requested
 * significant digits, range-checks the result and chooses plain or E notation. OrderedJson keeps a
 * kind, a scalar text, a pair list for objects and an item list for arrays. insert and append set
 * the kind, and write recurses through the lists, escaping keys and strings with
 * jsonStringLiteral.
 */
#include "OrderedJson.h"

#include <cstdlib>

namespace {

// Exponents beyond this are not read at all.
constexpr qint64 kMaxExponent = 100000;
// Receivers read numbers into doubles: nothing beyond their range is sent.
constexpr qint64 kMaxDocumentExponent = 300;

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

std::optional<QString> jsonNumberText(const QString& text, int significantDigits)
{
    // Counts below 1 are clamped to 1.
    if (significantDigits < 1)
        significantDigits = 1;
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    // A leading "+" is accepted and dropped.
    if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+'))) {
        negative = t.at(i) == QLatin1Char('-');
        ++i;
    }
    QString digits;
    // For example, "12.50" gives digits "1250" with exponent -2.
    qint64 exponent = 0; // value = digits * 10^exponent
    bool sawDigit = false;
    while (i < t.size() && isDigit(t.at(i))) {
        digits += t.at(i++);
        sawDigit = true;
    }
    if (i < t.size() && t.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < t.size() && isDigit(t.at(i))) {
            digits += t.at(i++);
            --exponent;
            sawDigit = true;
        }
    }
    // Digits may come from either side of the point, so ".5" and "5." pass, while "", "-" and "."
    // are rejected.
    if (!sawDigit)
        return std::nullopt;
    if (i < t.size() && (t.at(i) == QLatin1Char('e') || t.at(i) == QLatin1Char('E'))) {
        ++i;
        bool negativeExponent = false;
        if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+'))) {
            negativeExponent = t.at(i) == QLatin1Char('-');
            ++i;
        }
        qint64 e = 0;
        bool sawExponentDigit = false;
        while (i < t.size() && isDigit(t.at(i))) {
            e = e * 10 + (t.at(i++).unicode() - '0');
            sawExponentDigit = true;
            // The check runs after each digit, so the accumulator stays bounded however long the
            // exponent text is.
            if (e > kMaxExponent)
                return std::nullopt;
        }
        if (!sawExponentDigit)
            return std::nullopt;
        exponent += negativeExponent ? -e : e;
    }
    // Any leftover character rejects the whole text, for example "12a" or "1,5".
    if (i != t.size())
        return std::nullopt;

    // Significant digits only.
    qsizetype first = 0;
    // Leading zeros are dropped, and trailing zeros move into the exponent: "1234.500" goes from
    // "1234500"/-3 to "12345"/-1.
    while (first < digits.size() && digits.at(first) == QLatin1Char('0'))
        ++first;
    digits = digits.mid(first);
    while (!digits.isEmpty() && digits.back() == QLatin1Char('0')) {
        digits.chop(1);
        ++exponent;
    }
    // All-zero input, including "-0.00", returns "0" with no sign.
    if (digits.isEmpty())
        return QStringLiteral("0");

    // Position of the first digit: value = d.ddd * 10^scientific.
    qint64 scientific = digits.size() - 1 + exponent;
    if (digits.size() > significantDigits) {
        // Only the first dropped digit decides, on the magnitude: "12345" at 4 digits becomes
        // "1235".
        const bool roundUp = digits.at(significantDigits) >= QLatin1Char('5');
        digits.truncate(significantDigits);
        if (roundUp) {
            qsizetype k = digits.size() - 1;
            // The carry runs through trailing nines. For example, 9.995 at 3 digits turns "999"
            // into "000", then into "1000" with scientific 1, and finally prints "10".
            while (k >= 0 && digits.at(k) == QLatin1Char('9')) {
                digits[k] = QLatin1Char('0');
                --k;
            }
            if (k < 0) {
                digits.prepend(QLatin1Char('1'));
                ++scientific;
            } else {
                digits[k] = QChar(digits.at(k).unicode() + 1);
            }
        }
        while (!digits.isEmpty() && digits.back() == QLatin1Char('0'))
            digits.chop(1);
    }
    // The check runs after rounding, so a carry counts. 1E300 passes; 1E301 and 1E-301 give
    // nullopt.
    if (std::abs(scientific) > kMaxDocumentExponent)
        return std::nullopt;
    const qint64 n = digits.size();
    // Recomputed because rounding may have changed both the digit count and the scientific
    // exponent.
    exponent = scientific - (n - 1);

    QString out = negative ? QStringLiteral("-") : QString();
    // With 15 digits, 0.00001 prints plain while 0.000001 prints "1E-6"; 1E14 prints as fifteen
    // digits while 1E15 prints "1E15".
    if (scientific >= -5 && scientific < significantDigits) {
        if (exponent >= 0) {
            out += digits + QString(exponent, QLatin1Char('0'));
        } else {
            // For example, "12345"/-1 gives 4 integer digits, "1234.5"; "5"/-3 gives -2, "0.005".
            const qint64 integerDigits = n + exponent;
            if (integerDigits > 0)
                out += digits.left(integerDigits) + QLatin1Char('.') + digits.mid(integerDigits);
            else
                out += QStringLiteral("0.") + QString(-integerDigits, QLatin1Char('0')) + digits;
        }
    } else {
        out += digits.left(1);
        if (n > 1)
            out += QLatin1Char('.') + digits.mid(1);
        // The exponent carries no plus sign: "1.23456789012346E17", "1E-6".
        out += QLatin1Char('E') + QString::number(scientific);
    }
    return out;
}

QByteArray jsonStringLiteral(const QString& text)
{
    static const char hex[] = "0123456789abcdef";
    QByteArray out;
    out.reserve(text.size() + 2);
    out += '"';
    // Escaping works on UTF-8 bytes. Bytes of 0x80 and above are never below 0x20, so multibyte
    // characters are copied unchanged.
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        switch (u) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (u < 0x20) {
                out += "\\u00";
                out += hex[u >> 4];
                out += hex[u & 0xf];
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

OrderedJson OrderedJson::boolean(bool value)
{
    OrderedJson j;
    j.m_kind = Kind::Bool;
    j.m_text = value ? QStringLiteral("true") : QStringLiteral("false");
    return j;
}

OrderedJson OrderedJson::string(const QString& value)
{
    OrderedJson j;
    j.m_kind = Kind::String;
    j.m_text = value;
    return j;
}

std::optional<OrderedJson> OrderedJson::number(const QString& decimalText)
{
    const std::optional<QString> digits = jsonNumberText(decimalText);
    if (!digits)
        return std::nullopt;
    OrderedJson j;
    j.m_kind = Kind::Number;
    j.m_text = *digits;
    return j;
}

OrderedJson OrderedJson::number(qint64 value)
{
    OrderedJson j;
    j.m_kind = Kind::Number;
    j.m_text = QString::number(value);
    return j;
}

OrderedJson OrderedJson::object()
{
    OrderedJson j;
    j.m_kind = Kind::Object;
    return j;
}

OrderedJson OrderedJson::array()
{
    OrderedJson j;
    j.m_kind = Kind::Array;
    return j;
}

OrderedJson& OrderedJson::insert(const QString& key, OrderedJson value)
{
    // Turns any value into an object, so calling it on a default-constructed null works.
    m_kind = Kind::Object;
    if (OrderedJson* existing = find(key)) {
        *existing = std::move(value);
        // A replaced key keeps its original position in the order.
        return *existing;
    }
    m_pairs.append({key, std::move(value)});
    return m_pairs.last().second;
}

// Linear search that returns the first matching key.
const OrderedJson* OrderedJson::find(const QString& key) const
{
    for (const auto& [k, v] : m_pairs)
        if (k == key)
            return &v;
    return nullptr;
}

OrderedJson* OrderedJson::find(const QString& key)
{
    for (auto& [k, v] : m_pairs)
        if (k == key)
            return &v;
    return nullptr;
}

bool OrderedJson::remove(const QString& key)
{
    for (qsizetype i = 0; i < m_pairs.size(); ++i) {
        if (m_pairs.at(i).first == key) {
            // insert never adds a second pair for a key, so the first match is the only one.
            m_pairs.removeAt(i);
            return true;
        }
    }
    return false;
}

OrderedJson& OrderedJson::append(OrderedJson value)
{
    m_kind = Kind::Array;
    m_items.append(std::move(value));
    return m_items.last();
}

QByteArray OrderedJson::toCompactJson() const
{
    QByteArray out;
    write(out);
    return out;
}

void OrderedJson::write(QByteArray& out) const
{
    switch (m_kind) {
    case Kind::Null:
        out += "null";
        break;
    case Kind::Bool:
    case Kind::Number:
        // Bool and number texts are ASCII digits, signs, "." and "E", so the Latin-1 conversion
        // loses nothing.
        out += m_text.toLatin1();
        break;
    case Kind::String:
        out += jsonStringLiteral(m_text);
        break;
    case Kind::Object: {
        out += '{';
        bool first = true;
        for (const auto& [key, value] : m_pairs) {
            if (!first)
                out += ',';
            first = false;
            // Keys are escaped exactly like string values.
            out += jsonStringLiteral(key);
            out += ':';
            value.write(out);
        }
        out += '}';
        break;
    }
    case Kind::Array: {
        out += '[';
        bool first = true;
        for (const OrderedJson& value : m_items) {
            if (!first)
                out += ',';
            first = false;
            value.write(out);
        }
        out += ']';
        break;
    }
    }
}
