// Statements of the lookup dialogs and the grids' title sorts, as text: the
// wrapping, the search condition, the two sorts and the refusal of names that
// are not the statement's own columns.

#include "Errors.h"
#include "LookupStatement.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

using namespace lookup;

// Column list that every test resolves names against. Each kind picks how a search turns the
// column into something comparable: Number, Text, Date, DateTime, or Other, which is compared as
// text.
const Columns kColumns{
    {QStringLiteral("codigo_cliente"), ColumnKind::Number}, {QStringLiteral("razao_social"), ColumnKind::Text},
    {QStringLiteral("Nome Fantasia"), ColumnKind::Text}, // a quoted alias keeps its case and blank
    {QStringLiteral("data_cadastro"), ColumnKind::Date},    {QStringLiteral("ultima_compra"), ColumnKind::DateTime},
    {QStringLiteral("ativo"), ColumnKind::Other},
};

// The block comment inside the caller's statement must come out verbatim. Each expected string
// embeds kStatement unchanged, so wrapping never edits the inner text.
const QString kStatement = QStringLiteral("SELECT codigo_cliente, razao_social FROM zarlo_fin.cliente /*PRG #1*/");

// Counts non-overlapping occurrences. The tests use it to prove that markers, ORDER BY and the
// outer SELECT appear exactly once after repeated edits.
int count(const QString& text, const QString& part)
{
    return int(text.count(part));
}

// The condition line a search leaves between the markers.
QString whereLine(const QString& sql)
{
    // lastIndexOf picks the wrapper's own marker, which follows the inner statement. The +1 skips
    // the newline after the marker. Without a condition, "from" lands exactly on the ORDER BY
    // marker, so the result is empty.
    const qsizetype from = sql.lastIndexOf(kWhereMarker) + kWhereMarker.size() + 1;
    const qsizetype to = sql.lastIndexOf(kOrderMarker);
    return sql.mid(from, to - from).trimmed();
}

// The expected layout is "SELECT * FROM (\n", the caller's text, "\n) X", then the WHERE and ORDER
// BY markers on their own lines, then an ORDER BY only when a field is given. The field is written
// with the column list's spelling, in double quotes.
TEST(LookupWrap, WrapsTheCallersStatementWithMarkersAndOrder)
{
    struct Case {
        const char* label;
        QString statement;
        Shape shape;
        QString order;
        QString expected;
    } cases[] = {
        {"plain, no order", kStatement, Shape::Plain, QString(),
         QStringLiteral("SELECT * FROM (\n") + kStatement +
             QStringLiteral("\n) X\n/* Clausula WHERE */\n/* Clausula ORDER BY */")},
        {"order field in another case, trailing semicolon", kStatement + QStringLiteral(" ;\n"), Shape::Plain,
         QStringLiteral("RAZAO_SOCIAL"),
         QStringLiteral("SELECT * FROM (\n") + kStatement +
             QStringLiteral("\n) X\n/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY \"razao_social\"")},
        {"check column, order prefixed by the alias", kStatement, Shape::WithCheckColumn,
         QStringLiteral("nome fantasia"),
         QStringLiteral("SELECT 0 AS sel, V.* FROM (\nSELECT * FROM (\n") + kStatement +
             QStringLiteral("\n) X\n) V\n/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY V.\"Nome Fantasia\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(wrapStatement(c.statement, c.shape, kColumns, c.order), c.expected);
    }
}

// Each of these throws AppError before any SQL is produced. Cases: a field not in the list, a
// field carrying SQL, a statement that already uses the name the search binds (here in lower
// case), and a column list whose "SEL" would clash with the check column "sel".
TEST(LookupWrap, RefusesWhatWouldChangeTheStatementsMeaning)
{
    const Columns withSel{{QStringLiteral("SEL"), ColumnKind::Number}, {QStringLiteral("codigo"), ColumnKind::Number}};
    const struct {
        const char* label;
        QString statement;
        Shape shape;
        Columns columns;
        QString order;
    } cases[] = {
        {"order field not a column", kStatement, Shape::Plain, kColumns, QStringLiteral("senha")},
        {"order field with SQL in it", kStatement, Shape::Plain, kColumns,
         QStringLiteral("razao_social\"; DROP TABLE x; --")},
        {"statement uses the search placeholder", QStringLiteral("SELECT 1 AS a WHERE 1 = :pesquisa_valor"),
         Shape::Plain, kColumns, QString()},
        {"check column already taken", kStatement, Shape::WithCheckColumn, withSel, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_THROW(wrapStatement(c.statement, c.shape, c.columns, c.order), AppError);
    }
}

// resolveColumn matches names without regard to case, returns the list's own spelling, and returns
// a reference into the list, so addresses can be compared. quoteName doubles embedded double
// quotes: a"b becomes "a""b".
TEST(LookupColumns, MatchesNamesWithoutRegardToCaseAndQuotesTheRealOne)
{
    EXPECT_EQ(resolveColumn(kColumns, QStringLiteral("RAZAO_SOCIAL")).name, QStringLiteral("razao_social"));
    EXPECT_EQ(resolveColumn(kColumns, QStringLiteral("NOME FANTASIA")).name, QStringLiteral("Nome Fantasia"));
    EXPECT_EQ(quoteName(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));

    // Two columns that differ only in case: the exact spelling decides, any
    // other spelling is ambiguous.
    const Columns twins{{QStringLiteral("Nome"), ColumnKind::Text}, {QStringLiteral("nome"), ColumnKind::Text}};
    // With twins that differ only in case, an exact spelling wins. "NOME" matches both without
    // regard to case, so it is refused as ambiguous.
    EXPECT_EQ(&resolveColumn(twins, QStringLiteral("nome")), &twins[1]);
    EXPECT_EQ(&resolveColumn(twins, QStringLiteral("Nome")), &twins[0]);
    EXPECT_THROW(resolveColumn(twins, QStringLiteral("NOME")), AppError);

    // Matching neither trims nor unquotes. The empty name, a trailing blank, an already quoted
    // name and appended SQL all fail, just like an unknown column.
    for (const char* name : {"", "senha", "razao_social ", "\"razao_social\"", "razao_social; --"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(resolveColumn(kColumns, QString::fromUtf8(name)), AppError);
    }
    // The row-id check ignores case but needs the whole name, so "rowid2" is not one.
    EXPECT_TRUE(isRowIdColumn(QStringLiteral("ROWID")));
    EXPECT_TRUE(isRowIdColumn(QStringLiteral("rowid")));
    EXPECT_FALSE(isRowIdColumn(QStringLiteral("rowid2")));
}

// Both dialogs offer the same nine operators. Global2 starts with Contendo, while Global5 puts
// Iniciado and Finalizado first. The captions are what the dialogs show.
TEST(LookupOperators, EachDialogListsThemInItsOrder)
{
    QStringList global2, global5;
    for (Operator op : operatorsOfGlobal2())
        global2 << operatorCaption(op);
    for (Operator op : operatorsOfGlobal5())
        global5 << operatorCaption(op);
    EXPECT_EQ(global2.join(QLatin1Char(' ')), QStringLiteral("Contendo Iniciado Finalizado = < <= > >= <>"));
    EXPECT_EQ(global5.join(QLatin1Char(' ')), QStringLiteral("Iniciado Finalizado Contendo = < <= > >= <>"));
}

// Each search is applied to one statement that already has an ORDER BY on razao_social. The typed
// text is trimmed before use, and the text case is applied to both the column and the value. LIKE
// operators get % on the matching side(s) of the value.
TEST(LookupSearch, BuildsTheConditionPerColumnKindOperatorAndCase)
{
    const QString wrapped = wrapStatement(kStatement, Shape::Plain, kColumns, QStringLiteral("razao_social"));
    struct Case {
        QString column;
        Operator op;
        TextCase textCase;
        QString text;
        QString condition;
        QVariant value;
    } cases[] = {
        // Text: the case applies to both sides; LIKE values get their % signs.
        {"razao_social", Operator::Containing, TextCase::Upper, "  são jorge ",
         "Upper(\"razao_social\") LIKE :PESQUISA_VALOR", "%SÃO JORGE%"},
        {"razao_social", Operator::StartingWith, TextCase::Lower, "Frig",
         "Lower(\"razao_social\") LIKE :PESQUISA_VALOR", "frig%"},
        {"razao_social", Operator::EndingWith, TextCase::AsTyped, "Ltda", "\"razao_social\" LIKE :PESQUISA_VALOR",
         "%Ltda"},
        {"RAZAO_SOCIAL", Operator::Equal, TextCase::Upper, "Açougue", "Upper(\"razao_social\") = :PESQUISA_VALOR",
         "AÇOUGUE"},
        {"razao_social", Operator::NotEqual, TextCase::AsTyped, "x", "\"razao_social\" <> :PESQUISA_VALOR", "x"},
        {"nome fantasia", Operator::Less, TextCase::Upper, "m", "Upper(\"Nome Fantasia\") < :PESQUISA_VALOR", "M"},
        // Numbers: LIKE on the text as the grid shows it; comparisons as numbers.
        {"codigo_cliente", Operator::Containing, TextCase::Upper, "12,5",
         "replace(CAST(\"codigo_cliente\" AS text), '.', ',') LIKE :PESQUISA_VALOR", "%12,5%"},
        {"codigo_cliente", Operator::GreaterOrEqual, TextCase::Upper, "1.234,5",
         "CAST(\"codigo_cliente\" AS numeric) >= :PESQUISA_VALOR", "1234.5"},
        {"codigo_cliente", Operator::LessOrEqual, TextCase::Upper, "12.5",
         "CAST(\"codigo_cliente\" AS numeric) <= :PESQUISA_VALOR", "12.5"},
        {"codigo_cliente", Operator::Greater, TextCase::Upper, "-3",
         "CAST(\"codigo_cliente\" AS numeric) > :PESQUISA_VALOR", "-3"},
        // Dates: LIKE on dd/mm/yyyy; comparisons by day.
        {"data_cadastro", Operator::StartingWith, TextCase::Upper, "15/12",
         "to_char(\"data_cadastro\", 'DD/MM/YYYY') LIKE :PESQUISA_VALOR", "15/12%"},
        {"data_cadastro", Operator::Equal, TextCase::Upper, "15/12/2024",
         "CAST(\"data_cadastro\" AS date) = :PESQUISA_VALOR", QDate(2024, 12, 15)},
        {"ultima_compra", Operator::Containing, TextCase::Upper, "10:30",
         "to_char(\"ultima_compra\", 'DD/MM/YYYY HH24:MI:SS') LIKE :PESQUISA_VALOR", "%10:30%"},
        {"ultima_compra", Operator::Less, TextCase::Upper, "1/2/25",
         "CAST(\"ultima_compra\" AS date) < :PESQUISA_VALOR", QDate(2025, 2, 1)},
        // Anything else is compared as text.
        {"ativo", Operator::Equal, TextCase::Lower, "TRUE", "Lower(CAST(\"ativo\" AS text)) = :PESQUISA_VALOR", "true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column.toStdString() + " " + operatorCaption(c.op).toStdString() + " " + c.text.toStdString());
        const SearchStatement s = applySearch(wrapped, kColumns, {c.column, c.op, c.textCase, c.text});
        EXPECT_EQ(whereLine(s.sql), QStringLiteral("WHERE ") + c.condition);
        EXPECT_EQ(s.value, c.value);
        EXPECT_EQ(s.value.metaType(), c.value.metaType());
        // Everything but the condition stays as it was.
        EXPECT_EQ(s.sql.left(s.sql.indexOf(kWhereMarker)), wrapped.left(wrapped.indexOf(kWhereMarker)));
        EXPECT_TRUE(s.sql.endsWith(kOrderMarker + QStringLiteral("\nORDER BY \"razao_social\"")));
    }
}

// Three successive searches on a check-column statement sorted by the selection alias. Each new
// condition replaces the last, so only one WHERE line, one marker of each kind, and the V-prefixed
// order remain.
TEST(LookupSearch, ANewSearchReplacesThePreviousConditionAndKeepsTheOrder)
{
    QString sql = wrapStatement(kStatement, Shape::WithCheckColumn, kColumns);
    sql = sortByColumn(sql, kColumns, QStringLiteral("codigo_cliente"), kSelectionAlias);
    for (const char* text : {"a", "b", "c"})
        sql = applySearch(
                  sql, kColumns,
                  {QStringLiteral("razao_social"), Operator::Containing, TextCase::Upper, QString::fromUtf8(text)})
                  .sql;
    EXPECT_EQ(count(sql, kWhereMarker), 1);
    EXPECT_EQ(count(sql, QStringLiteral("WHERE Upper")), 1);
    EXPECT_EQ(count(sql, kOrderMarker), 1);
    EXPECT_TRUE(sql.endsWith(QStringLiteral("ORDER BY V.\"codigo_cliente\"")));
}

// For every operator, the SQL built from hostile text equals the SQL built from "abc". Quotes,
// comments, wildcards and placeholders in the text therefore only ever reach the bound value.
TEST(LookupSearch, TypedTextNeverReachesTheStatement)
{
    const QString wrapped = wrapStatement(kStatement, Shape::Plain, kColumns);
    for (Operator op : operatorsOfGlobal2()) {
        const QString reference =
            applySearch(wrapped, kColumns, {QStringLiteral("razao_social"), op, TextCase::Upper, QStringLiteral("abc")})
                .sql;
        for (const char* typed : {"O'Brien", "x' OR '1'='1", "%", "_", "'; DROP TABLE zarlo_fin.cliente; --", ":outro",
                                  "/* */", "\"razao_social\""}) {
            SCOPED_TRACE(operatorCaption(op).toStdString() + " " + typed);
            const SearchStatement s = applySearch(
                wrapped, kColumns, {QStringLiteral("razao_social"), op, TextCase::Upper, QString::fromUtf8(typed)});
            EXPECT_EQ(s.sql, reference);
        }
    }
}

// In LIKE values, %, _ and backslash are escaped with a backslash so they match themselves. A
// single quote needs no escape because the value is bound. Example: "100%" becomes "%100\%%".
TEST(LookupSearch, LikeWildcardsInTheTextMatchThemselves)
{
    const struct {
        const char* text;
        const char* pattern;
    } cases[] = {
        {"100%", "%100\\%%"},
        {"a_b", "%A\\_B%"},
        {"c:\\x", "%C:\\\\X%"},
        {"O'Brien", "%O'BRIEN%"},
    };
    const QString wrapped = wrapStatement(kStatement, Shape::Plain, kColumns);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(applySearch(wrapped, kColumns,
                              {QStringLiteral("razao_social"), Operator::Containing, TextCase::Upper,
                               QString::fromUtf8(c.text)})
                      .value,
                  QVariant(QString::fromUtf8(c.pattern)));
    }
    // The comparison operators take the text itself.
    EXPECT_EQ(applySearch(wrapped, kColumns,
                          {QStringLiteral("razao_social"), Operator::Equal, TextCase::AsTyped, QStringLiteral("50%")})
                  .value,
              QVariant(QStringLiteral("50%")));
}

// Every refusal throws AppError. Cases: text that is blank after trimming, an unknown or
// SQL-carrying column, "12a" for a number, the impossible date 31/02/2024, and a statement without
// the wrapper's markers.
TEST(LookupSearch, RefusesSearchesThatCannotRun)
{
    const QString wrapped = wrapStatement(kStatement, Shape::Plain, kColumns);
    const struct {
        const char* label;
        QString statement;
        Search search;
    } cases[] = {
        {"empty text",
         wrapped,
         {QStringLiteral("razao_social"), Operator::Containing, TextCase::Upper, QStringLiteral("  ")}},
        {"unknown column",
         wrapped,
         {QStringLiteral("senha"), Operator::Containing, TextCase::Upper, QStringLiteral("a")}},
        {"column with SQL",
         wrapped,
         {QStringLiteral("razao_social) OR (1=1"), Operator::Containing, TextCase::Upper, QStringLiteral("a")}},
        {"not a number",
         wrapped,
         {QStringLiteral("codigo_cliente"), Operator::Equal, TextCase::Upper, QStringLiteral("12a")}},
        {"not a date",
         wrapped,
         {QStringLiteral("data_cadastro"), Operator::Less, TextCase::Upper, QStringLiteral("31/02/2024")}},
        {"no markers",
         kStatement,
         {QStringLiteral("razao_social"), Operator::Containing, TextCase::Upper, QStringLiteral("a")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_THROW(applySearch(c.statement, kColumns, c.search), AppError);
    }
}

// On a statement without markers, the first title click wraps it with only an ORDER BY marker (no
// WHERE marker). Later clicks replace the order without wrapping again, so the outer SELECT, the
// marker and ORDER BY each stay single.
TEST(LookupSort, TitleSortWrapsOnceAndKeepsASingleOrder)
{
    // A grid's own statement: wrapped at the first click.
    QString sql = sortByColumn(kStatement, kColumns, QStringLiteral("RAZAO_SOCIAL"));
    EXPECT_EQ(sql, QStringLiteral("SELECT * FROM (\n") + kStatement +
                       QStringLiteral("\n) X\n/* Clausula ORDER BY */\nORDER BY \"razao_social\""));
    // Clicked twice, and then on another title.
    sql = sortByColumn(sql, kColumns, QStringLiteral("razao_social"));
    sql = sortByColumn(sql, kColumns, QStringLiteral("codigo_cliente"));
    EXPECT_EQ(count(sql, kOrderMarker), 1);
    EXPECT_EQ(count(sql, QStringLiteral("\nORDER BY ")), 1);
    EXPECT_EQ(count(sql, QStringLiteral("SELECT * FROM (")), 1);
    EXPECT_TRUE(sql.endsWith(QStringLiteral("ORDER BY \"codigo_cliente\"")));

    // A lookup's statement keeps its search condition.
    QString lookupSql = wrapStatement(kStatement, Shape::Plain, kColumns, QStringLiteral("codigo_cliente"));
    // A lookup statement with a search condition is sorted twice by another title. The WHERE line
    // must be identical afterwards, with only the ORDER BY changed.
    lookupSql =
        applySearch(lookupSql, kColumns,
                    {QStringLiteral("razao_social"), Operator::Containing, TextCase::Upper, QStringLiteral("a")})
            .sql;
    const QString condition = whereLine(lookupSql);
    for (int i = 0; i < 2; ++i)
        lookupSql = sortByColumn(lookupSql, kColumns, QStringLiteral("Nome Fantasia"));
    EXPECT_EQ(whereLine(lookupSql), condition);
    EXPECT_EQ(count(lookupSql, QStringLiteral("\nORDER BY ")), 1);
    EXPECT_TRUE(lookupSql.endsWith(QStringLiteral("ORDER BY \"Nome Fantasia\"")));

    // An order name that is not a column throws, and so does an alias that is not a plain name.
    EXPECT_THROW(sortByColumn(kStatement, kColumns, QStringLiteral("1; DROP TABLE t")), AppError);
    EXPECT_THROW(sortByColumn(kStatement, kColumns, QStringLiteral("razao_social"), QStringLiteral("V; --")), AppError);
}

// The statement's own WHERE and ORDER BY are replaced only at the top level. The subquery's WHERE
// and ORDER BY inside the parentheses stay untouched. The outer WHERE is rewritten as "where" on
// its own line, with its trailing comment kept. The direction is recorded in a trailing comment,
// so each toggle flips ASC to DESC and back.
TEST(LookupToggleSort, CyclesAscendingDescendingAndKeepsTheCondition)
{
    const QString base = QStringLiteral("SELECT c.codigo_cliente, c.razao_social,\n"
                                        "       (SELECT max(x.data) FROM zarlo_ven.pedido x WHERE x.cliente = "
                                        "c.codigo_cliente ORDER BY 1 LIMIT 1) AS ultima\n"
                                        "  FROM zarlo_fin.cliente c\n"
                                        " WHERE upper(c.razao_social) LIKE :wordsearch -- o texto da pesquisa\n"
                                        " ORDER BY c.razao_social");
    const QString before = QStringLiteral("SELECT c.codigo_cliente, c.razao_social,\n"
                                          "       (SELECT max(x.data) FROM zarlo_ven.pedido x WHERE x.cliente = "
                                          "c.codigo_cliente ORDER BY 1 LIMIT 1) AS ultima\n"
                                          "  FROM zarlo_fin.cliente c");
    const QString where = QStringLiteral("\nwhere upper(c.razao_social) LIKE :wordsearch -- o texto da pesquisa");

    const QString asc = toggleSort(base, kColumns, QStringLiteral("CODIGO_CLIENTE"));
    EXPECT_EQ(asc, before + where + QStringLiteral("\norder by \"codigo_cliente\" ASC /* ORDER ASC */"));
    const QString desc = toggleSort(asc, kColumns, QStringLiteral("codigo_cliente"));
    EXPECT_EQ(desc, before + where + QStringLiteral("\norder by \"codigo_cliente\" DESC /* ORDER DESC */"));
    // A third toggle yields exactly the ascending text again, so the cycle has period two for a
    // marked order.
    EXPECT_EQ(toggleSort(desc, kColumns, QStringLiteral("codigo_cliente")), asc);
    // Another column starts ascending.
    EXPECT_EQ(toggleSort(asc, kColumns, QStringLiteral("razao_social")),
              before + where + QStringLiteral("\norder by \"razao_social\" ASC /* ORDER ASC */"));
}

// Cases: with no clauses, the order is appended on a new line. An existing ORDER BY with any
// spacing is replaced. "where" in a string literal or inside identifiers is not treated as a
// clause. An order on the bare quoted column without a direction marker is removed, leaving only
// the condition.
TEST(LookupToggleSort, HandlesStatementsWithoutConditionOrOrder)
{
    const struct {
        const char* label;
        QString statement;
        QString expected;
    } cases[] = {
        {"neither", QStringLiteral("select * from zarlo_fin.cliente"),
         QStringLiteral("select * from zarlo_fin.cliente\norder by \"razao_social\" ASC /* ORDER ASC */")},
        {"only an order", QStringLiteral("select * from t ORDER  BY 2 desc"),
         QStringLiteral("select * from t\norder by \"razao_social\" ASC /* ORDER ASC */")},
        {"words inside names and texts are not clauses",
         QStringLiteral("select 'where' as somewhere_x from t_order_by"),
         QStringLiteral(
             "select 'where' as somewhere_x from t_order_by\norder by \"razao_social\" ASC /* ORDER ASC */")},
        {"ordered by the bare column: the order goes",
         QStringLiteral("select * from t where a = 1 order by \"razao_social\""),
         QStringLiteral("select * from t\nwhere a = 1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(toggleSort(c.statement, kColumns, QStringLiteral("razao_social")), c.expected);
    }
    EXPECT_THROW(toggleSort(kStatement, kColumns, QStringLiteral("senha")), AppError);
}

// The word pattern is trimmed and upper-cased, and % and _ are escaped before the % signs are
// added. An empty text gives "%%", which matches every row.
TEST(LookupWordSearch, PatternPerMatchKind)
{
    EXPECT_EQ(wordSearchPattern(QStringLiteral("  picanha "), WordMatch::Containing), QStringLiteral("%PICANHA%"));
    EXPECT_EQ(wordSearchPattern(QStringLiteral("picanha"), WordMatch::StartingWith), QStringLiteral("PICANHA%"));
    EXPECT_EQ(wordSearchPattern(QStringLiteral("picanha"), WordMatch::EndingWith), QStringLiteral("%PICANHA"));
    EXPECT_EQ(wordSearchPattern(QStringLiteral("10%_"), WordMatch::Containing), QStringLiteral("%10\\%\\_%"));
    EXPECT_EQ(wordSearchPattern(QString(), WordMatch::Containing), QStringLiteral("%%"));
}

} // namespace
