// The plain settings files of the workstation (PORT.INI and the printer map).

#include "IniFile.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

TEST(IniFile, ReadsValuesAsTheyStand)
{
    // The text covers every parsing rule at once: a key before any section, comment lines starting
    // with ';' or '#', blanks around keys and values, quoted values, an empty value, a second '='
    // inside a value, a key given twice, and a section that reappears in other letter case.
    const IniFile ini = IniFile::parse(QStringLiteral("PORT=antes de qualquer seção\r\n"
                                                      "[F_ExpedicaoNovo]\r\n"
                                                      "PORT=\\\\SERVIDOR\\ZEBRA01\r\n"
                                                      "; comentário=ignorado\r\n"
                                                      "# também=ignorado\r\n"
                                                      "  Caminho =  C:\\TEMP\\ZARLO\\  \r\n"
                                                      "aspas=\"  com brancos  \"\r\n"
                                                      "simples='x'\r\n"
                                                      "vazio=\r\n"
                                                      "igual=a=b\r\n"
                                                      "PORT=repetida\r\n"
                                                      "[COM1]\r\n"
                                                      "BaudRate=9600\r\n"
                                                      "[f_expedicaonovo]\r\n"
                                                      "Outra=1\r\n"));
    // Section and key are given in letter cases that differ from the text, so each lookup also
    // checks that matching ignores case; "(ausente)" as expected means the default was returned.
    struct Case {
        const char* section;
        const char* key;
        QString expected;
    } cases[] = {
        {"F_EXPEDICAONOVO", "port", QStringLiteral("\\\\SERVIDOR\\ZEBRA01")},
        {"f_expedicaonovo", "CAMINHO", QStringLiteral("C:\\TEMP\\ZARLO\\")},
        {"F_ExpedicaoNovo", "aspas", QStringLiteral("  com brancos  ")},
        {"F_ExpedicaoNovo", "simples", QStringLiteral("x")},
        {"F_ExpedicaoNovo", "vazio", QString()},
        {"F_ExpedicaoNovo", "igual", QStringLiteral("a=b")},
        {"F_ExpedicaoNovo", "outra", QStringLiteral("1")},
        {"com1", "baudrate", QStringLiteral("9600")},
        {"", "PORT", QStringLiteral("antes de qualquer seção")},
        {"F_ExpedicaoNovo", "comentário", QStringLiteral("(ausente)")},
        {"COM2", "BaudRate", QStringLiteral("(ausente)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        // The third argument is returned when the pair is absent. For example, "comentário" comes
        // only from a ';' line, so it falls back to "(ausente)".
        EXPECT_EQ(ini.value(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QStringLiteral("(ausente)")),
                  c.expected);
    }
    // Sections keep their first spelling and order of appearance; the later "[f_expedicaonovo]"
    // merges into the first one, and the keys before any section form no named section.
    EXPECT_EQ(ini.sections(), (QStringList{QStringLiteral("F_ExpedicaoNovo"), QStringLiteral("COM1")}));
}

TEST(IniFile, WritingAValueKeepsEveryOtherLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PORT.INI"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // CRLF endings, a comment line and a blank line between sections, all of which must
        // survive a rewrite byte for byte.
        f.write("; leitor\r\n[COM1]\r\nBaudRate=9600\r\nParity=None\r\n\r\n[F_ExpedicaoNovo]\r\nPORT=LPT1\r\n");
    }
    IniFile ini = IniFile::read(path);
    // An existing key found case-insensitively is replaced in place and keeps the file's own
    // spelling, "PORT" under "[F_ExpedicaoNovo]".
    ini.setValue(QStringLiteral("f_expedicaonovo"), QStringLiteral("port"), QStringLiteral("\\\\SERVIDOR\\ZEBRA01"));
    // A new key in an existing section goes after its last key, before the blank line that ends it
    // ("StopBits=1" lands ahead of "\r\n\r\n").
    ini.setValue(QStringLiteral("COM1"), QStringLiteral("StopBits"), QStringLiteral("1"));
    // An unknown section is added at the end after a blank line, using the CRLF endings the file
    // already has.
    ini.setValue(QStringLiteral("PORTA"), QStringLiteral("PORT"), QStringLiteral("GENERIC"));
    ASSERT_TRUE(ini.write(path));

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(),
              QByteArray("; leitor\r\n[COM1]\r\nBaudRate=9600\r\nParity=None\r\nStopBits=1\r\n\r\n"
                         "[F_ExpedicaoNovo]\r\nPORT=\\\\SERVIDOR\\ZEBRA01\r\n\r\n[PORTA]\r\nPORT=GENERIC\r\n"));
    EXPECT_EQ(IniFile::read(path).value(QStringLiteral("F_EXPEDICAONOVO"), QStringLiteral("PORT")),
              QStringLiteral("\\\\SERVIDOR\\ZEBRA01"));
}

TEST(IniFile, KeepsTheWindowsCodePageOfAFileWrittenInIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PORT.INI"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[BALAN\xC7"
                "A]\nDescricao=Balan\xE7"
                "a da doca\n");
    }
    IniFile ini = IniFile::read(path);
    EXPECT_EQ(ini.value(QStringLiteral("balança"), QStringLiteral("descricao")), QStringLiteral("Balança da doca"));
    // Upper-case "BALANÇA" still finds the section, so case-insensitive matching also covers
    // non-ASCII letters.
    ini.setValue(QStringLiteral("BALANÇA"), QStringLiteral("Porta"), QStringLiteral("COM1"));
    ASSERT_TRUE(ini.write(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The rewrite keeps the single-byte encoding and the file's bare LF endings, and it appends
    // the new key after "Descricao".
    EXPECT_EQ(f.readAll(), QByteArray("[BALAN\xC7"
                                      "A]\nDescricao=Balan\xE7"
                                      "a da doca\nPorta=COM1\n"));
}

TEST(IniFile, AMissingFileIsEmptyAndAnUnwritableOneSaysSo)
{
    QTemporaryDir dir;
    bool ok = false;
    // A missing file is not an error: ok is true and the result has no sections.
    const IniFile ini = IniFile::read(dir.filePath(QStringLiteral("nao-existe.ini")), &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(ini.sections().isEmpty());
    QString error;
    // The parent folders are not created, so the write fails and fills in the error text.
    EXPECT_FALSE(ini.write(dir.filePath(QStringLiteral("sem/pasta/x.ini")), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
