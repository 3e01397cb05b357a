#pragma once

#include <QHash>
#include <QList>
#include <QString>

// The state tax registry's reply, as the NF-e gateway hands it over, read
// with an XML reader. The gateway is asked for encoded replies, and encodes
// names the way web pages do: HTML character references ("&ccedil;",
// "&#231;") and, now and then, a bare "&" in a company's name. Those are read
// as a plain search between tags would read them. A document type
// declaration (and so any entity declaration) is refused.
struct RegistryReply {
    bool wellFormed = false;
    QString error; // why the reply cannot be read; empty when it can
    QString cStat;
    QString xMotivo;
    // Leaf elements of each infCad block (the address's too) by local name.
    QList<QHash<QString, QString>> blocks;
};

RegistryReply readRegistryReply(const QString& xml);

// The reply with every "&" that does not begin an XML reference made one:
// HTML named references become numeric references, any other "&" (bare, or
// beginning a reference nobody knows) stands for itself. Comments, CDATA
// sections and processing instructions are left as they are.
QString xmlReferencesFromHtml(const QString& xml);

// Decodes HTML character references (&amp;, &ccedil;, &#231;, &#xE7;);
// unknown ones, and references to control characters, stay as they are.
QString decodeHtmlReferences(const QString& text);
