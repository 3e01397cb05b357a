// Text helpers of the shared services, names that reach SQL text, the
// workstation name and the modified-record test.

#include "Database.h"
#include "DateFormat.h"
#include "Errors.h"
#include "RecordView.h"
#include "ScriptedInteraction.h"
#include "SharedServices.h"
#include "SqlIdentifier.h"
#include "SuiteRoutines.h"

#include <gtest/gtest.h>

namespace {

// Checks the stand-alone text helpers: hex decoding, statement rewriting, SQL name quoting, date
// formatting, the workstation name and the modified-record test. Each table-driven test pairs an
// input with its expected result, and SCOPED_TRACE labels any failure with that input. The
// workstation test builds a fresh ScriptedInteraction, Database, SuiteRoutines and SharedServices
// for every case, so one case's workstation variables cannot reach the next. FakeRecord stands in
// for a RecordView, so the modified-record test can set the state, the emptiness and each field's
// old and new values directly.
TEST(HexUtf16, DecodesLittleEndianPairs)
{
    struct Case {
        const char* hex;
        QString expected;
    } cases[] = {
        {"", QString()},
        {"4100", QStringLiteral("A")},
        {"41004200", QStringLiteral("AB")},
        {"e700e300", QStringLiteral("çã")}, // lower-case digits too
        {"AC20", QString(QChar(0x20AC))},   // euro sign
        {"410042", QStringLiteral("A")},    // an odd byte is dropped
        {"4100420", QStringLiteral("A")},   // an odd digit too
        {"4100ZZ00", QStringLiteral("A")},  // the text ends at the first non-hex pair
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        // Each pair of hex digits is a byte, and every two bytes form one little-endian code unit.
        // For example, "AC20" gives low byte 0xAC and high byte 0x20, which is unit 0x20AC. In
        // "410042" the third byte has no partner, so only "A" remains.
        EXPECT_EQ(SharedServices::decodeHexUtf16(QString::fromLatin1(c.hex)), c.expected);
    }
}

TEST(ReplaceInStatement, ReplacesEveryOccurrenceInEveryLineCaseSensitively)
{
    QStringList lines{QStringLiteral("select :X, :X from t"), QStringLiteral("where a = :x"),
                      QStringLiteral("no match here")};
    // Only ":X" matches, so ":x" in the second line stays as it is.
    SharedServices::replaceInStatement(lines, QStringLiteral(":X"), QStringLiteral(":XX"));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("select :XX, :XX from t"), QStringLiteral("where a = :x"),
                                  QStringLiteral("no match here")}));

    // The replacement is not searched again, and an empty search text changes nothing.
    QStringList again{QStringLiteral("aaa")};
    // A single left-to-right pass turns each of the three "a" into "aa", giving six. Searching the
    // inserted text again would never end.
    SharedServices::replaceInStatement(again, QStringLiteral("a"), QStringLiteral("aa"));
    EXPECT_EQ(again.first(), QStringLiteral("aaaaaa"));
    SharedServices::replaceInStatement(again, QString(), QStringLiteral("x"));
    EXPECT_EQ(again.first(), QStringLiteral("aaaaaa"));
}

TEST(SqlIdentifier, AcceptsOnlyPlainOrQualifiedNames)
{
    // Each dotted part is lower-cased and wrapped in double quotes. Surrounding spaces are trimmed
    // first, as the next line shows.
    EXPECT_EQ(sqlident::quoted(QStringLiteral("ZARLO_FIS.EMPRESA")), QStringLiteral("\"zarlo_fis\".\"empresa\""));
    EXPECT_EQ(sqlident::quoted(QStringLiteral(" Razao_Social ")), QStringLiteral("\"razao_social\""));
    // Each of these throws AppError: empty, spaces, statement or comment characters, quotes, three
    // parts, a leading digit and brackets.
    const char* refused[] = {"", "a b", "x; drop table t", "t--", "\"x\"", "a.b.c", "1abc", "nome'", "a.(b)"};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        EXPECT_THROW(sqlident::quoted(QString::fromLatin1(name)), AppError);
    }
    // With false as the second argument, even a valid qualified name is refused.
    EXPECT_THROW(sqlident::quoted(QStringLiteral("zarlo.tabela"), false), AppError);
}

TEST(WorkstationName, FallsBackToTheComputerNameWhenTheClientNameIsUnusable)
{
    struct Case {
        QString clientName;
        const char* expected;
    } cases[] = {
        {QString(), "PC-EXPEDICAO"},
        {QStringLiteral("   "), "PC-EXPEDICAO"},
        {QStringLiteral("Console"), "PC-EXPEDICAO"},
        {QStringLiteral("MS Sans Serif"), "PC-EXPEDICAO"},
        {QStringLiteral("abc"), "PC-EXPEDICAO"},
        {QStringLiteral("doca?1"), "PC-EXPEDICAO"},
        {QStringLiteral("doca") + QChar(0x00FF), "PC-EXPEDICAO"},
        {QStringLiteral("  doca1 "), "DOCA1"},
        {QStringLiteral("console-2"), "CONSOLE-2"},
    };
    // Per the table, a usable client name is trimmed and upper-cased. Blank, "Console", "MS Sans
    // Serif", "abc", '?' or a non-ASCII character fall back to the upper-cased computer name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clientName.toStdString());
        ScriptedInteraction ui;
        ui.workstation.setComputerName(QStringLiteral("pc-expedicao"));
        ui.workstation.setVariable(QStringLiteral("ClientName"), c.clientName);
        Database db;
        SuiteRoutines routines(db);
        SharedServices services(db, routines, ui.seam);
        EXPECT_EQ(services.workstationName(), QString::fromLatin1(c.expected));
    }
}

// Plain public fields back every override, so a test sets the record's state directly.
class FakeRecord : public RecordView {
public:
    struct Field {
        QVariant newValue;
        QVariant oldValue;
        bool blob = false;
        bool blobModified = false;
    };
    State st = State::Browse;
    bool empty = false;
    QList<Field> fields;

    State state() const override { return st; }
    bool isEmpty() const override { return empty; }
    int fieldCount() const override { return int(fields.size()); }
    // The index is not checked, so callers keep f below fieldCount().
    bool isBlobField(int f) const override { return fields[f].blob; }
    bool isBlobModified(int f) const override { return fields[f].blobModified; }
    QVariant newValue(int f) const override { return fields[f].newValue; }
    QVariant oldValue(int f) const override { return fields[f].oldValue; }
};

TEST(ModifiedRecord, DependsOnStateAndFieldKind)
{
    // A null record is never modified.
    EXPECT_FALSE(SharedServices::isRecordModified(nullptr));

    FakeRecord r;
    r.fields = {{QVariant(1), QVariant(1)}, {QStringLiteral("a"), QStringLiteral("a")}};
    r.st = RecordView::State::Edit;
    EXPECT_FALSE(SharedServices::isRecordModified(&r));
    r.fields[1].newValue = QStringLiteral("b");
    EXPECT_TRUE(SharedServices::isRecordModified(&r));
    // Compared as text: 1 and "1" are the same value.
    r.fields[1].newValue = QStringLiteral("a");
    r.fields[0].newValue = QStringLiteral("1");
    // Field 0 holds old 1 and new "1", which are equal as text.
    EXPECT_FALSE(SharedServices::isRecordModified(&r));

    // Outside edit and insert, only a modified large object counts.
    r.st = RecordView::State::Browse;
    // The value differs, but Browse ignores ordinary fields.
    r.fields[0].newValue = QVariant(2);
    EXPECT_FALSE(SharedServices::isRecordModified(&r));
    // The appended field is a blob flagged modified, which counts even in Browse.
    r.fields.append({QVariant(), QVariant(), true, true});
    EXPECT_TRUE(SharedServices::isRecordModified(&r));

    // Inserting: any field that is not null.
    FakeRecord ins;
    ins.st = RecordView::State::Insert;
    ins.fields = {{QVariant(), QVariant()}, {QVariant(), QVariant()}};
    EXPECT_FALSE(SharedServices::isRecordModified(&ins));
    // Zero is a value rather than null, so the inserted record counts as modified.
    ins.fields[1].newValue = 0;
    EXPECT_TRUE(SharedServices::isRecordModified(&ins));

    // Closed or empty datasets never count.
    ins.empty = true;
    EXPECT_FALSE(SharedServices::isRecordModified(&ins));
    ins.empty = false;
    ins.st = RecordView::State::Inactive;
    EXPECT_FALSE(SharedServices::isRecordModified(&ins));
}

TEST(DateFormat, ShowsAndReadsDayMonthYear)
{
    // Day and month are padded to two digits. The time is shown as hours:minutes, with the 59
    // seconds dropped rather than rounded.
    EXPECT_EQ(datefmt::date(QDate(2026, 3, 5)), QStringLiteral("05/03/2026"));
    EXPECT_EQ(datefmt::time(QDateTime(QDate(2026, 3, 5), QTime(7, 4, 59))), QStringLiteral("07:04"));
    // One-digit day and month are accepted, and the two-digit year "26" reads as 2026.
    EXPECT_EQ(datefmt::parseDate(QStringLiteral("5/3/26")), QDate(2026, 3, 5));
    EXPECT_EQ(datefmt::parseDate(QStringLiteral("31/12/2026")), QDate(2026, 12, 31));
    // An impossible day or the year-first form gives an invalid QDate, not an exception.
    EXPECT_FALSE(datefmt::parseDate(QStringLiteral("31/02/2026")).isValid());
    EXPECT_FALSE(datefmt::parseDate(QStringLiteral("2026-12-31")).isValid());
}

} // namespace
