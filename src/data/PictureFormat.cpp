#include "PictureFormat.h"

#include <QList>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace picture {

namespace {

const QChar kDecimalComma(QLatin1Char(','));
const QChar kThousandsDot(QLatin1Char('.'));

bool isQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

// ';' inside quoted text belongs to the text, not to the section list.
QStringList splitSections(const QString& picture)
{
    QStringList sections;
    QString current;
    QChar openQuote;
    for (const QChar c : picture) {
        if (!openQuote.isNull()) {
            if (c == openQuote)
                openQuote = QChar();
        } else if (isQuote(c)) {
            openQuote = c;
        } else if (c == QLatin1Char(';')) {
            sections.append(current);
            current.clear();
            continue;
        }
        current.append(c);
    }
    sections.append(current);
    return sections;
}

struct Token {
    enum class Kind { Literal, Digit, Point };
    Kind kind;
    QString text; // literal text, or the placeholder character
};

// One section of a picture, already scanned. Scientific notation (E+/E-) is
// not supported: those characters are copied as literal text like any letter.
struct Section {
    QList<Token> tokens;
    bool grouping = false;
    int intPlaces = 0;   // placeholders before the point
    int fracPlaces = 0;  // placeholders after the point: the most decimals shown
    int minInt = 0;      // integer digits always shown (from the first '0' on)
    int minFrac = 0;     // decimals always shown (up to the last '0')
    int firstDigit = -1; // token index of the first placeholder
    int lastDigit = -1;  // token index of the last placeholder
};

Section parseSection(const QString& text)
{
    Section s;
    bool afterPoint = false;
    int firstIntZero = -1;
    auto addLiteral = [&s](const QString& literal) {
        if (literal.isEmpty())
            return;
        if (!s.tokens.isEmpty() && s.tokens.last().kind == Token::Kind::Literal)
            s.tokens.last().text += literal;
        else
            s.tokens.append({Token::Kind::Literal, literal});
    };

    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isQuote(c)) {
            // An unclosed quote runs to the end of the section.
            qsizetype close = text.indexOf(c, i + 1);
            if (close < 0)
                close = text.size();
            addLiteral(text.mid(i + 1, close - i - 1));
            i = close;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (s.firstDigit < 0)
                s.firstDigit = int(s.tokens.size());
            s.lastDigit = int(s.tokens.size());
            s.tokens.append({Token::Kind::Digit, QString(c)});
            if (afterPoint) {
                ++s.fracPlaces;
                if (c == QLatin1Char('0'))
                    s.minFrac = s.fracPlaces;
            } else {
                if (c == QLatin1Char('0') && firstIntZero < 0)
                    firstIntZero = s.intPlaces;
                ++s.intPlaces;
            }
        } else if (c == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
            s.tokens.append({Token::Kind::Point, QString()});
        } else if (c == QLatin1Char(',')) {
            // Commas only switch grouping on; the groups go where the digits
            // fall, not where the commas were typed. After the point they mean
            // nothing and are dropped.
            if (!afterPoint)
                s.grouping = true;
        } else {
            // Anything else, including a second '.', is text of the picture.
            addLiteral(QString(c));
        }
    }
    if (firstIntZero >= 0)
        s.minInt = s.intPlaces - firstIntZero;
    return s;
}

// A non-negative value as decimal digits, rounded half away from zero.
struct Digits {
    QString integer;  // no leading zeros; empty when the integer part is 0
    QString fraction; // exactly the requested number of decimals

    bool isZero() const
    {
        return integer.isEmpty() &&
               std::all_of(fraction.cbegin(), fraction.cend(), [](QChar c) { return c == QLatin1Char('0'); });
    }
};

// Rounding the binary value directly would turn 2.675 (stored as
// 2.67499999...) into 2.67. Starting from the shortest decimal text that reads
// back as the same double ("2.675") rounds the number the user actually typed.
Digits roundedDigits(double magnitude, int decimals)
{
    const QString text = QString::number(magnitude, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    QString integer = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);

    if (fraction.size() > decimals) {
        const bool roundUp = fraction.at(decimals) >= QLatin1Char('5');
        fraction.truncate(decimals);
        if (roundUp) {
            QString all = integer + fraction;
            qsizetype i = all.size() - 1;
            for (; i >= 0 && all.at(i) == QLatin1Char('9'); --i)
                all[i] = QLatin1Char('0');
            if (i >= 0)
                all[i] = QChar(all.at(i).unicode() + 1);
            else
                all.prepend(QLatin1Char('1'));
            integer = all.left(all.size() - decimals);
            fraction = all.right(decimals);
        }
    } else {
        fraction += QString(decimals - fraction.size(), QLatin1Char('0'));
    }

    qsizetype lead = 0;
    while (lead < integer.size() && integer.at(lead) == QLatin1Char('0'))
        ++lead;
    integer.remove(0, lead);
    return {integer, fraction};
}

QString render(const Section& s, double magnitude)
{
    const Digits d = roundedDigits(magnitude, s.fracPlaces);

    QString fraction = d.fraction;
    while (fraction.size() > s.minFrac && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);

    QString integer = d.integer;
    if (integer.size() < s.minInt)
        integer.prepend(QString(s.minInt - integer.size(), QLatin1Char('0')));
    // Digits beyond the placeholders are never cut: they all go out at the
    // first integer placeholder (or just before the point when there is none).
    const qsizetype overflow = std::max<qsizetype>(0, integer.size() - s.intPlaces);

    QString out;
    bool intShown = false;
    int intSeen = 0;
    int fracSeen = 0;
    bool afterPoint = false;

    auto putInteger = [&](qsizetype index) {
        out += integer.at(index);
        const qsizetype fromRight = integer.size() - 1 - index;
        if (s.grouping && fromRight > 0 && fromRight % 3 == 0)
            out += kThousandsDot;
        intShown = true;
    };
    auto putOverflow = [&] {
        for (qsizetype i = 0; i < overflow; ++i)
            putInteger(i);
    };

    for (int t = 0; t < s.tokens.size(); ++t) {
        const Token& token = s.tokens.at(t);
        switch (token.kind) {
        case Token::Kind::Digit:
            if (afterPoint) {
                if (fracSeen < fraction.size())
                    out += fraction.at(fracSeen);
                ++fracSeen;
            } else {
                if (intSeen == 0)
                    putOverflow();
                // Placeholders are filled from the right: the last one holds
                // the units.
                const qsizetype index = integer.size() - s.intPlaces + intSeen;
                if (index >= 0)
                    putInteger(index);
                ++intSeen;
            }
            break;
        case Token::Kind::Point:
            if (s.intPlaces == 0)
                putOverflow();
            if (!fraction.isEmpty())
                out += kDecimalComma;
            afterPoint = true;
            break;
        case Token::Kind::Literal:
            // Text outside the placeholders always shows. Text between them
            // belongs to the digits: it shows only when digits surround it, so
            // "###-###" gives "12" for 12 rather than "-12".
            if (t < s.firstDigit || t > s.lastDigit)
                out += token.text;
            else if (afterPoint ? fracSeen < fraction.size() : intShown)
                out += token.text;
            break;
        }
    }
    return out;
}

// Used when there is no picture at all: enough digits to round-trip what a
// person typed (15 significant), without binary noise such as 0.30000000000000004.
QString general(double magnitude)
{
    QString text = QString::number(magnitude, 'g', 15);
    text.replace(QLatin1Char('.'), kDecimalComma);
    return text;
}

} // namespace

QString format(const QString& picture, double value)
{
    if (!std::isfinite(value))
        return QString::number(value);

    const QStringList sections = splitSections(picture);
    const QString& first = sections.at(0);
    const double magnitude = std::fabs(value);

    // Whether a value is zero, and therefore whether it carries a sign, is
    // judged by what the first section would show: -0.004 under "0.00" is
    // zero, and gets neither a "-" nor the negative section.
    Section firstSection;
    bool zero = value == 0.0;
    if (!first.isEmpty()) {
        firstSection = parseSection(first);
        zero = roundedDigits(magnitude, firstSection.fracPlaces).isZero();
    }

    if (zero && sections.size() > 2 && !sections.at(2).isEmpty())
        return render(parseSection(sections.at(2)), 0.0);

    // A negative section writes its own sign (a "-", parentheses, "D"...).
    if (!zero && value < 0 && sections.size() > 1 && !sections.at(1).isEmpty())
        return render(parseSection(sections.at(1)), magnitude);

    const QString text = first.isEmpty() ? general(zero ? 0.0 : magnitude) : render(firstSection, magnitude);
    return (!zero && value < 0) ? QLatin1Char('-') + text : text;
}

} // namespace picture
