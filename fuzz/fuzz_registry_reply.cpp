// The NF-e gateway's registry reply, as the reader takes it. Properties:
// - a reply shaped like the registry's, whose texts hold HTML character
//   references and bare "&" (but no markup), is read, and each text reads
//   as a plain search between its tags, decoded, reads it;
// - a reply with a document type declaration is refused, whatever it holds;
// - on any text: a reply is readable exactly when there is no error to
//   tell, and turning HTML references into XML ones changes nothing the
//   second time.
//
// Input: byte 0 chooses the shape (even: the bytes are the reply; odd: the
// registry's shape with texts cut from the rest, bit 1 a declaration first).

#include "RegistryReply.h"
#include "SefazLookup.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void broken(const char* property, const QString& xml)
{
    std::fprintf(stderr, "property broken: %s\nreply: %s\n", property, xml.toUtf8().constData());
    std::abort();
}

void require(bool condition, const char* property, const QString& xml)
{
    if (!condition)
        broken(property, xml);
}

// Texts of names and reasons: letters, digits, spaces and the pieces of
// references, with no markup.
QString text(const std::uint8_t* data, std::size_t size)
{
    static const char16_t alphabet[] = u"AaBCcdeilmoptqux0123456789 &;#ÇçÉ.-/";
    QString out;
    for (std::size_t i = 0; i < size; ++i)
        out += QChar(alphabet[data[i] % (std::size(alphabet) - 1)]);
    return out;
}

void shaped(const std::uint8_t* data, std::size_t size, bool declaration)
{
    const std::size_t part = size / 4;
    const QString motivo = text(data, part);
    const QString nome = text(data + part, part);
    const QString fantasia = text(data + 2 * part, part);
    const QString rua = text(data + 3 * part, size - 3 * part);
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    if (declaration)
        xml += QStringLiteral("<!DOCTYPE retConsCad [<!ENTITY e \"&#38;e;&#38;e;\">]>");
    xml += QStringLiteral("<retConsCad versao=\"2.00\"><infCons><cStat>111</cStat><xMotivo>") + motivo +
           QStringLiteral("</xMotivo><infCad><IE>110042490114</IE><cSit>1</cSit><xNome>") + nome +
           QStringLiteral("</xNome><xFant>") + fantasia + QStringLiteral("</xFant><ender><xLgr>") + rua +
           QStringLiteral("</xLgr></ender></infCad></infCons></retConsCad>");

    const RegistryReply reply = readRegistryReply(xml);
    if (declaration) {
        require(!reply.wellFormed && reply.error.contains(QStringLiteral("DTD")), "declaration accepted", xml);
        return;
    }
    require(reply.wellFormed, "registry-shaped reply refused", xml);
    require(reply.cStat == QStringLiteral("111") && reply.blocks.size() == 1, "status or block lost", xml);
    const auto bySearch = [&](const char* tag) {
        return decodeHtmlReferences(SefazLookup::GetValueTag(QString::fromLatin1(tag), xml)).trimmed();
    };
    require(reply.xMotivo == bySearch("xMotivo"), "reason reads otherwise than by the tag search", xml);
    const QHash<QString, QString>& block = reply.blocks.first();
    for (const char* tag : {"xNome", "xFant", "xLgr"})
        require(block.value(QString::fromLatin1(tag)) == bySearch(tag), "text reads otherwise than by the tag search",
                xml);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    if (data[0] & 1) {
        shaped(data + 1, size - 1, data[0] & 2);
        return 0;
    }
    const QString xml = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const RegistryReply reply = readRegistryReply(xml);
    require(reply.wellFormed == reply.error.isEmpty(), "readable and an error, or neither", xml);
    const QString once = xmlReferencesFromHtml(xml);
    require(xmlReferencesFromHtml(once) == once, "references changed again", xml);
    return 0;
}
