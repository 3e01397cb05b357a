/*
 * Reads a registry reply given as XML. xmlReferencesFromHtml first rewrites HTML named references
 * into forms an XML parser accepts, outside comments, CDATA sections and processing instructions.
 * readRegistryReply then streams the result with QXmlStreamReader, keeping a stack of open
 * elements. From it, readRegistryReply collects the first top-level cStat and xMotivo leaves and,
 * for each infCad element, a map from leaf name to trimmed text. decodeHtmlReferences separately
 * turns the same references into characters in plain text. A DTD, a parse error or a document with
 * no element sets an error and clears wellFormed.
 */
#include "RegistryReply.h"

#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

namespace {

// The HTML named references that names and addresses of the registry use.
const QHash<QString, char32_t> named{
    {QStringLiteral("amp"), U'&'},    {QStringLiteral("lt"), U'<'},     {QStringLiteral("gt"), U'>'},
    {QStringLiteral("quot"), U'"'},   {QStringLiteral("apos"), U'\''},  {QStringLiteral("nbsp"), U'\u00A0'},
    {QStringLiteral("ordm"), U'º'},   {QStringLiteral("ordf"), U'ª'},   {QStringLiteral("deg"), U'°'},
    {QStringLiteral("aacute"), U'á'}, {QStringLiteral("Aacute"), U'Á'}, {QStringLiteral("agrave"), U'à'},
    {QStringLiteral("Agrave"), U'À'}, {QStringLiteral("acirc"), U'â'},  {QStringLiteral("Acirc"), U'Â'},
    {QStringLiteral("atilde"), U'ã'}, {QStringLiteral("Atilde"), U'Ã'}, {QStringLiteral("ccedil"), U'ç'},
    {QStringLiteral("Ccedil"), U'Ç'}, {QStringLiteral("eacute"), U'é'}, {QStringLiteral("Eacute"), U'É'},
    {QStringLiteral("ecirc"), U'ê'},  {QStringLiteral("Ecirc"), U'Ê'},  {QStringLiteral("iacute"), U'í'},
    {QStringLiteral("Iacute"), U'Í'}, {QStringLiteral("oacute"), U'ó'}, {QStringLiteral("Oacute"), U'Ó'},
    {QStringLiteral("ocirc"), U'ô'},  {QStringLiteral("Ocirc"), U'Ô'},  {QStringLiteral("otilde"), U'õ'},
    {QStringLiteral("Otilde"), U'Õ'}, {QStringLiteral("uacute"), U'ú'}, {QStringLiteral("Uacute"), U'Ú'},
    {QStringLiteral("uuml"), U'ü'},   {QStringLiteral("Uuml"), U'Ü'},
};

const QRegularExpression& reference()
{
    // Only terminated references match: up to 7 decimal digits, up to 6 hex digits, or a name of
    // 2–8 letters. "&amp" without ";" stays text.
    static const QRegularExpression r(QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,6}|[A-Za-z]{2,8});"));
    return r;
}

// Characters an XML document may hold.
bool xmlCharacter(char32_t c)
{
    // These are the XML 1.0 Char ranges; they exclude surrogates, 0xFFFE and 0xFFFF.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The character a reference's name ("#231", "#xE7", "ccedil") stands for; 0
// when it stands for none we know, or for one a document may not hold.
char32_t referencedCharacter(const QString& name)
{
    if (!name.startsWith(QLatin1Char('#')))
        return named.value(name, 0);
    bool ok = false;
    const bool hex = name.size() > 1 && (name.at(1) == QLatin1Char('x') || name.at(1) == QLatin1Char('X'));
    const uint v = hex ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
    // Control characters do not belong in a name: such a reference stays text.
    return ok && v <= 0x10FFFF && xmlCharacter(char32_t(v)) ? char32_t(v) : 0;
}

// Where the part of the document that begins at `i` and is copied as it is
// (a comment, a CDATA section, a processing instruction) ends; -1 when none
// begins there.
qsizetype literalEnd(const QString& xml, qsizetype i)
{
    // These sections are copied untouched, so an "&" inside a CDATA section or comment is not
    // rewritten.
    static const std::pair<QLatin1String, QLatin1String> parts[] = {
        {QLatin1String("<!--"), QLatin1String("-->")},
        {QLatin1String("<![CDATA["), QLatin1String("]]>")},
        {QLatin1String("<?"), QLatin1String("?>")},
    };
    for (const auto& [open, close] : parts) {
        if (QStringView(xml).mid(i).startsWith(open)) {
            const qsizetype end = xml.indexOf(close, i + open.size());
            // An unterminated section runs to the end of the text and is left for the XML reader
            // to report.
            return end < 0 ? xml.size() : end + close.size();
        }
    }
    return -1;
}

} // namespace

QString decodeHtmlReferences(const QString& text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype last = 0;
    auto it = reference().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const char32_t code = referencedCharacter(m.captured(1));
        // Skipped matches stay in the pending slice copied later, so "&foo;" comes out as written.
        if (code == 0)
            continue; // not one we know: left as it is
        out += QStringView(text).mid(last, m.capturedStart() - last);
        // For example, "Jo&atilde;o" becomes "João", and "&#231;" becomes "ç".
        out += QString::fromUcs4(&code, 1);
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

QString xmlReferencesFromHtml(const QString& xml)
{
    if (!xml.contains(QLatin1Char('&')))
        return xml;
    // The five predefined XML entities are kept as written and decoded by the reader itself.
    static const QSet<QString> xmlOwn{QStringLiteral("amp"), QStringLiteral("lt"), QStringLiteral("gt"),
                                      QStringLiteral("quot"), QStringLiteral("apos")};
    QString out;
    out.reserve(xml.size() + 16);
    for (qsizetype i = 0; i < xml.size();) {
        if (const qsizetype end = literalEnd(xml, i); end >= 0) {
            out += QStringView(xml).mid(i, end - i);
            i = end;
            continue;
        }
        if (xml.at(i) != QLatin1Char('&')) {
            out += xml.at(i++);
            continue;
        }
        const QRegularExpressionMatch m =
            reference().match(xml, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        const QString name = m.hasMatch() ? m.captured(1) : QString();
        const char32_t code = name.isEmpty() ? 0 : referencedCharacter(name);
        if (xmlOwn.contains(name)) {
            out += m.captured(0);
        } else if (code != 0) {
            // Every other known reference becomes decimal, so "&ccedil;" and "&#xE7;" both become
            // "&#231;".
            out += QStringLiteral("&#%1;").arg(uint(code));
        } else {
            // A bare "&", or a reference that yields 0 such as "&#1;", reaches the reader as
            // literal text.
            out += QStringLiteral("&amp;"); // the "&" stands for itself
            ++i;
            continue;
        }
        i = m.capturedEnd();
    }
    return out;
}

RegistryReply readRegistryReply(const QString& xml)
{
    RegistryReply out;
    struct Open {
        QString name;
        QString text;
        bool hasChild = false;
    };
    // Stack of open elements; each collects its own text and whether it has a child element.
    QList<Open> open;
    // This is the stack size right after the infCad was pushed, so it marks that element's nesting
    // level.
    qsizetype blockDepth = 0; // depth of the infCad being read; 0 outside
    QHash<QString, QString> block;
    bool sawElement = false;

    QXmlStreamReader reader(xmlReferencesFromHtml(xml));
    bool declaration = false;
    while (!reader.atEnd() && !declaration) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            // Its entities could stand for anything, or for a great deal.
            declaration = true;
            break;
        case QXmlStreamReader::StartElement: {
            sawElement = true;
            if (!open.isEmpty())
                open.last().hasChild = true;
            open.append({reader.name().toString(), {}, false});
            // An infCad inside a block being read does not start a new block.
            if (blockDepth == 0 && open.last().name == QLatin1String("infCad")) {
                blockDepth = open.size();
                block.clear();
            }
            break;
        }
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            // Text accumulates across tokens, including text around child elements; only leaf text
            // is ever used.
            if (!open.isEmpty())
                open.last().text += reader.text();
            break;
        case QXmlStreamReader::EndElement: {
            const Open element = open.takeLast();
            if (blockDepth > 0) {
                // Only the infCad's own end tag drops the stack below blockDepth. For example,
                // with the root at 1 and infCad at 2, a leaf at 3 pops to 2 and is stored, and the
                // infCad end pops to 1, closing the block.
                if (open.size() < blockDepth) {
                    out.blocks.append(block);
                    blockDepth = 0;
                } else if (!element.hasChild && !block.contains(element.name)) {
                    block.insert(element.name, element.text.trimmed());
                }
            } else if (!element.hasChild) {
                // Outside blocks, the first cStat and the first xMotivo leaf at any depth are
                // kept.
                if (element.name == QLatin1String("cStat") && out.cStat.isNull())
                    out.cStat = element.text.trimmed();
                else if (element.name == QLatin1String("xMotivo") && out.xMotivo.isNull())
                    out.xMotivo = element.text.trimmed();
            }
            break;
        }
        default:
            break;
        }
    }
    // A DTD is reported first, even though the reader itself raised no error.
    if (declaration) {
        out.error = QStringLiteral("declaração de tipo de documento (DTD) não é aceita");
    } else if (reader.hasError()) {
        out.error = QStringLiteral("%1 (linha %2, coluna %3)")
                        .arg(reader.errorString())
                        .arg(reader.lineNumber())
                        .arg(reader.columnNumber());
    } else if (!sawElement) {
        out.error = QStringLiteral("resposta vazia");
    }
    // wellFormed holds exactly when no error text was set.
    out.wellFormed = out.error.isEmpty();
    return out;
}
