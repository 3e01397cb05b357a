#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// A JSON value whose object pairs keep the order they were added in, written
// as compact text (no whitespace between tokens). Documents sent to the
// integration API are compared byte for byte by their receivers and by the
// idempotency key, so the text must not depend on a hash or a sort order.
//
// Numbers are kept as their decimal text, already normalised by
// jsonNumberText(); nothing here goes through a double.
class OrderedJson {
public:
    enum class Kind { Null, Bool, Number, String, Object, Array };

    OrderedJson() = default; // null
    static OrderedJson null() { return OrderedJson(); }
    static OrderedJson boolean(bool value);
    static OrderedJson string(const QString& value);
    // A number from decimal text; nullopt when the text is not a number.
    static std::optional<OrderedJson> number(const QString& decimalText);
    static OrderedJson number(qint64 value);
    static OrderedJson object();
    static OrderedJson array();

    Kind kind() const { return m_kind; }
    // The scalar's text: the string's value, the number's digits.
    const QString& text() const { return m_text; }

    // Objects: adds a pair at the end (a key already present is replaced in
    // place); finds and removes a pair.
    OrderedJson& insert(const QString& key, OrderedJson value);
    const OrderedJson* find(const QString& key) const;
    OrderedJson* find(const QString& key);
    bool remove(const QString& key);
    const QList<std::pair<QString, OrderedJson>>& pairs() const { return m_pairs; }

    // Arrays.
    OrderedJson& append(OrderedJson value);
    const QList<OrderedJson>& items() const { return m_items; }

    // Compact JSON text, UTF-8. Strings carry the escapes JSON requires
    // (quote, backslash, control characters); other characters are written
    // as they are.
    QByteArray toCompactJson() const;

private:
    void write(QByteArray& out) const;

    Kind m_kind = Kind::Null;
    QString m_text;
    QList<std::pair<QString, OrderedJson>> m_pairs;
    QList<OrderedJson> m_items;
};

// The JSON text of a decimal number given as text ("0012", " 1234.500",
// "-3", "1.5E3"): at most `significantDigits` significant digits (rounded
// half away from zero), trailing zeros dropped, no thousands separator,
// integral values without decimals, "-0" as "0". Values from 1E-5 up to (not
// including) 10 to the power of `significantDigits` are written in plain
// notation; smaller and larger ones as "<digits>E<exponent>"
// ("1.23456789012346E17", "1E-6"). Surrounding blanks are ignored; nullopt
// when the text is not a decimal number or lies beyond 1E300 either way
// (receivers read numbers into doubles).
std::optional<QString> jsonNumberText(const QString& text, int significantDigits = 15);

// `text` as a JSON string literal, quotes included.
QByteArray jsonStringLiteral(const QString& text);
