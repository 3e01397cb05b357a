/*
 * Builds and rewrites the SQL text of lookups. wrapStatement encloses the caller's statement in an
 * outer select that ends with a where marker and an order marker and, when asked, starts with a
 * check column. applySearch later replaces the text between the two markers with one WHERE
 * condition bound to kSearchParam, and sortByColumn replaces everything from the order marker on.
 * toggleSort works instead on statements without markers, finding their top-level where and order
 * by through findTopLevel. Columns are matched through resolveColumn and written into the SQL with
 * quoteName.
 */
#include "LookupStatement.h"

#include "Database.h"
#include "DateFormat.h"
#include "Errors.h"
#include "SqlIdentifier.h"
#include "SqlText.h"

#include <QLocale>

namespace lookup {
namespace {

using sqltext::isNameChar;

// A half-open range [begin, end) of a match in the text; a begin of -1 means nothing was found.
struct Span {
    qsizetype begin = -1;
    qsizetype end = -1;
    bool found() const { return begin >= 0; }
};

// The first occurrence of the words (e.g. "order", "by", separated by blanks)
// at the statement's top level: not inside quotes, comments or parentheses,
// and as whole words.
Span findTopLevel(const QString& sql, const QStringList& words)
{
    // Quoted text and comments are skipped whole, jumping to the index sqltext returns.
    // Parentheses track the depth, and only runs of name characters at depth 0 are compared,
    // case-insensitively and as whole runs, so "orders" does not match "order".
    const qsizetype n = sql.size();
    int depth = 0;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (const qsizetype q = sqltext::quotedEnd(sql, i); q >= 0) {
            i = q;
        } else if (const qsizetype comment = sqltext::commentEnd(sql, i); comment >= 0) {
            i = comment;
        } else if (c == QLatin1Char('(')) {
            ++depth;
            ++i;
        } else if (c == QLatin1Char(')')) {
            --depth;
            ++i;
        } else if (isNameChar(c)) {
            qsizetype j = i;
            while (j < n && isNameChar(sql.at(j)))
                ++j;
            if (depth == 0 && sql.mid(i, j - i).compare(words.first(), Qt::CaseInsensitive) == 0) {
                // The following words, each after blanks.
                qsizetype k = j;
                bool all = true;
                for (qsizetype w = 1; w < words.size() && all; ++w) {
                    const qsizetype gap = k;
                    while (k < n && sql.at(k).isSpace())
                        ++k;
                    qsizetype e = k;
                    while (e < n && isNameChar(sql.at(e)))
                        ++e;
                    all = k > gap && sql.mid(k, e - k).compare(words.at(w), Qt::CaseInsensitive) == 0;
                    k = e;
                }
                // The span runs from the first word's start to the end of the last word; the text
                // after it, such as the ordered expression, is not included.
                if (all)
                    return {i, k};
            }
            // A run of name characters that does not match is skipped whole, so a match never
            // starts in the middle of a word.
            i = j;
        } else {
            ++i;
        }
    }
    return {};
}

QString chopTrailingBlanks(QString text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

bool isLike(Operator op)
{
    return op == Operator::Containing || op == Operator::StartingWith || op == Operator::EndingWith;
}

// The typed text is escaped by sqltext::escapeLike and gets wildcards only on the sides asked for:
// both sides for Containing, only the trailing one for StartingWith, only the leading one for
// EndingWith.
QString likePattern(const QString& text, bool before, bool after)
{
    const QString percent = QStringLiteral("%");
    return (before ? percent : QString()) + sqltext::escapeLike(text) + (after ? percent : QString());
}

// The number as PostgreSQL reads it: the plant writes "1.234,5"; a plain
// "12.5" is taken with a decimal point. Empty when the text is no number.
QString numberLiteral(const QString& text)
{
    // "1.234,5" passes the pt-BR parse, loses its group separator and takes a decimal point,
    // giving "1234.5". Text the pt-BR parse rejects is tried in the C locale and then passed on as
    // typed; text failing both gives the empty result that applySearch turns into an error.
    bool ok = false;
    const QLocale plant(QLocale::Portuguese, QLocale::Brazil);
    plant.toDouble(text, &ok);
    if (ok) {
        QString literal = text;
        literal.remove(plant.groupSeparator());
        literal.replace(plant.decimalPoint(), QStringLiteral("."));
        return literal;
    }
    QLocale::c().toDouble(text, &ok);
    return ok ? text : QString();
}

} // namespace

ColumnKind kindOf(QMetaType type)
{
    // Only the listed metatypes get a kind of their own; any other type, such as bool, is Other,
    // which applySearch casts to text.
    switch (type.id()) {
    case QMetaType::QString:
    case QMetaType::QChar:
        return ColumnKind::Text;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return ColumnKind::Number;
    case QMetaType::QDate:
        return ColumnKind::Date;
    case QMetaType::QDateTime:
        return ColumnKind::DateTime;
    default:
        return ColumnKind::Other;
    }
}

const Column& resolveColumn(const Columns& columns, const QString& name)
{
    // An exact spelling wins first. Only when there is none is case ignored, and then the match
    // must be unique: with columns "Nome" and "NOME", "nome" is ambiguous, while "Nome" resolves.
    for (const Column& c : columns) {
        if (c.name == name)
            return c;
    }
    const Column* found = nullptr;
    for (const Column& c : columns) {
        if (c.name.compare(name, Qt::CaseInsensitive) == 0) {
            if (found)
                throw AppError(QStringLiteral("O campo \"%1\" é ambíguo nesta consulta.").arg(name));
            found = &c;
        }
    }
    if (!found)
        throw AppError(QStringLiteral("O campo \"%1\" não pertence a esta consulta.").arg(name));
    return *found;
}

QString quoteName(const QString& realName)
{
    // Inner double quotes are doubled, so a"b becomes "a""b" and any real name can stand as an
    // identifier.
    QString doubled = realName;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

bool isRowIdColumn(const QString& name)
{
    return name.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0;
}

QString cleanStatement(const QString& statement)
{
    // Trailing semicolons are removed one at a time along with the blanks between them, so "select
    // 1 ; ;" becomes "select 1" and can be nested in parentheses.
    QString s = statement.trimmed();
    while (s.endsWith(QLatin1Char(';')))
        s = s.chopped(1).trimmed();
    return s;
}

QString columnsProbe(const QString& statement)
{
    // LIMIT 0 returns the column names and types with no rows.
    return QStringLiteral("SELECT * FROM (\n") + cleanStatement(statement) + QStringLiteral("\n) X\nLIMIT 0");
}

QString wrapStatement(const QString& statement, Shape shape, const Columns& columns, const QString& orderField)
{
    const QString inner = cleanStatement(statement);
    // A statement that uses the search parameter's name is refused, because applySearch binds that
    // name itself.
    for (const QString& holder : Database::placeholders(inner)) {
        if (holder.compare(kSearchParam, Qt::CaseInsensitive) == 0)
            throw AppError(QStringLiteral("O parâmetro :%1 é reservado à pesquisa.").arg(kSearchParam));
    }
    QString sql;
    QString qualifier;
    if (shape == Shape::WithCheckColumn) {
        // A column named like the check column would clash with the one this adds in front.
        for (const Column& c : columns) {
            if (c.name.compare(kCheckColumn, Qt::CaseInsensitive) == 0)
                throw AppError(QStringLiteral("A coluna %1 é reservada à marcação.").arg(kCheckColumn.toUpper()));
        }
        qualifier = kSelectionAlias + QLatin1Char('.');
        // The check column comes before every column of the inner result: with columns a and b,
        // the grid shows the check column, a, b, and the check starts at 0 in every row.
        sql = QStringLiteral("SELECT 0 AS %1, %2.* FROM (\nSELECT * FROM (\n%3\n) X\n) %2\n")
                  .arg(kCheckColumn, kSelectionAlias, inner);
    } else {
        sql = QStringLiteral("SELECT * FROM (\n%1\n) X\n").arg(inner);
    }
    // The two markers come last, so the lastIndexOf calls in applySearch and sortByColumn find
    // these and not any the caller's text might hold.
    sql += kWhereMarker + QLatin1Char('\n') + kOrderMarker;
    // An initial order is placed after the order marker, so the first title sort replaces it.
    if (!orderField.trimmed().isEmpty())
        sql += QStringLiteral("\nORDER BY ") + qualifier + quoteName(resolveColumn(columns, orderField.trimmed()).name);
    return sql;
}

// The comparison captions double as the SQL operators applySearch writes; the captions of the
// three LIKE operators are for display only.
QString operatorCaption(Operator op)
{
    switch (op) {
    case Operator::Containing:
        return QStringLiteral("Contendo");
    case Operator::StartingWith:
        return QStringLiteral("Iniciado");
    case Operator::EndingWith:
        return QStringLiteral("Finalizado");
    case Operator::Equal:
        return QStringLiteral("=");
    case Operator::Less:
        return QStringLiteral("<");
    case Operator::LessOrEqual:
        return QStringLiteral("<=");
    case Operator::Greater:
        return QStringLiteral(">");
    case Operator::GreaterOrEqual:
        return QStringLiteral(">=");
    case Operator::NotEqual:
        return QStringLiteral("<>");
    }
    return QString();
}

// The two operator lists differ only in the order of their first three entries.
QList<Operator> operatorsOfGlobal2()
{
    return {Operator::Containing,  Operator::StartingWith, Operator::EndingWith,     Operator::Equal,   Operator::Less,
            Operator::LessOrEqual, Operator::Greater,      Operator::GreaterOrEqual, Operator::NotEqual};
}

QList<Operator> operatorsOfGlobal5()
{
    return {Operator::StartingWith, Operator::EndingWith, Operator::Containing,     Operator::Equal,   Operator::Less,
            Operator::LessOrEqual,  Operator::Greater,    Operator::GreaterOrEqual, Operator::NotEqual};
}

SearchStatement applySearch(const QString& statement, const Columns& columns, const Search& search)
{
    const QString text = search.text.trimmed();
    if (text.isEmpty())
        throw AppError(QStringLiteral("Informe o texto da pesquisa."));
    const Column& column = resolveColumn(columns, search.column);
    // lastIndexOf finds the markers that wrapStatement appended at the end.
    const qsizetype where = statement.lastIndexOf(kWhereMarker);
    const qsizetype order = statement.lastIndexOf(kOrderMarker);
    if (where < 0 || order < where)
        throw AppError(QStringLiteral("A consulta da pesquisa não tem as marcas de condição e ordem."));

    const QString name = quoteName(column.name);
    const bool like = isLike(search.op);
    // Column expression, and whether it is text that the case choice applies to.
    QString expression;
    bool textual = false;
    switch (column.kind) {
    case ColumnKind::Text:
        expression = name;
        textual = true;
        break;
    case ColumnKind::Other:
        expression = QStringLiteral("CAST(%1 AS text)").arg(name);
        textual = true;
        break;
    case ColumnKind::Number:
        // As the grid shows it: decimal comma.
        expression = like ? QStringLiteral("replace(CAST(%1 AS text), '.', ',')").arg(name)
                          : QStringLiteral("CAST(%1 AS numeric)").arg(name);
        break;
    case ColumnKind::Date:
        expression =
            like ? QStringLiteral("to_char(%1, 'DD/MM/YYYY')").arg(name) : QStringLiteral("CAST(%1 AS date)").arg(name);
        break;
    case ColumnKind::DateTime:
        // A comparison takes the day: "= 15/12/2024" finds the whole day.
        expression = like ? QStringLiteral("to_char(%1, 'DD/MM/YYYY HH24:MI:SS')").arg(name)
                          : QStringLiteral("CAST(%1 AS date)").arg(name);
        break;
    }

    // The case choice applies only to Text and Other columns: with Upper and "silva" typed, the
    // condition compares Upper("nome") against the pattern of "SILVA".
    QString typed = text;
    if (textual && search.textCase == TextCase::Upper) {
        expression = QStringLiteral("Upper(%1)").arg(expression);
        typed = typed.toUpper();
    } else if (textual && search.textCase == TextCase::Lower) {
        expression = QStringLiteral("Lower(%1)").arg(expression);
        typed = typed.toLower();
    }

    QVariant value;
    // LIKE gets a pattern; a comparison gets a value of the column's kind: a numeric literal, a
    // QDate from datefmt::parseDate, or the text itself.
    if (like) {
        value = likePattern(typed, search.op != Operator::StartingWith, search.op != Operator::EndingWith);
    } else if (column.kind == ColumnKind::Number) {
        const QString literal = numberLiteral(typed);
        if (literal.isEmpty())
            throw AppError(QStringLiteral("\"%1\" não é um número.").arg(typed));
        value = literal;
    } else if (column.kind == ColumnKind::Date || column.kind == ColumnKind::DateTime) {
        const QDate day = datefmt::parseDate(typed);
        if (!day.isValid())
            throw AppError(QStringLiteral("\"%1\" não é uma data válida.").arg(typed));
        value = day;
    } else {
        value = typed;
    }

    const QString predicate = like ? QStringLiteral("LIKE") : operatorCaption(search.op);
    // The result keeps everything up to the where marker and from the order marker on, so an
    // earlier search condition between them is dropped while the order stays.
    QString sql = statement.left(where) + kWhereMarker + QStringLiteral("\nWHERE ") + expression + QLatin1Char(' ') +
                  predicate + QStringLiteral(" :") + kSearchParam + QLatin1Char('\n') + statement.mid(order);
    return {sql, value};
}

QString sortByColumn(const QString& statement, const Columns& columns, const QString& column, const QString& qualifier)
{
    // The qualifier is checked as an identifier because it is written into the text unquoted.
    if (!qualifier.isEmpty() && !sqlident::isValid(qualifier, false))
        throw AppError(QStringLiteral("Nome inválido: \"%1\".").arg(qualifier));
    const QString target = (qualifier.isEmpty() ? QString() : qualifier + QLatin1Char('.')) +
                           quoteName(resolveColumn(columns, column).name);
    const qsizetype marker = statement.lastIndexOf(kOrderMarker);
    // With a marker, everything from it on is rewritten, so a title sort replaces the previous one
    // and any search condition stays. A statement without a marker is wrapped once and carries the
    // marker from then on.
    QString base = marker >= 0
                       ? statement.left(marker)
                       : QStringLiteral("SELECT * FROM (\n") + cleanStatement(statement) + QStringLiteral("\n) X");
    if (!base.endsWith(QLatin1Char('\n')))
        base += QLatin1Char('\n');
    return base + kOrderMarker + QStringLiteral("\nORDER BY ") + target;
}

QString toggleSort(const QString& statement, const Columns& columns, const QString& column)
{
    // Both orders carry fixed comment tags, so the next click can recognise its own order text
    // exactly.
    const QString quoted = quoteName(resolveColumn(columns, column).name);
    const QString ascending = quoted + QStringLiteral(" ASC /* ORDER ASC */");
    const QString descending = quoted + QStringLiteral(" DESC /* ORDER DESC */");

    Span where = findTopLevel(statement, {QStringLiteral("where")});
    const Span order = findTopLevel(statement, {QStringLiteral("order"), QStringLiteral("by")});
    // A where found only after the order by is not taken as the condition.
    if (where.found() && order.found() && where.begin > order.begin)
        where = {};
    const qsizetype conditionEnd = order.found() ? order.begin : statement.size();
    const QString before = chopTrailingBlanks(statement.left(where.found() ? where.begin : conditionEnd));
    const QString condition = where.found() ? statement.mid(where.end, conditionEnd - where.end).trimmed() : QString();
    const QString current = order.found() ? statement.mid(order.end).trimmed() : QString();

    // Line breaks rather than blanks, so that a trailing "--" comment of a
    // part cannot swallow the next one.
    QString sql = before;
    if (where.found())
        sql += QStringLiteral("\nwhere ") + condition;
    if (current != quoted)
        sql += QStringLiteral("\norder by ") + (current == ascending ? descending : ascending);
    return sql;
}

QString wordSearchPattern(const QString& typed, WordMatch match)
{
    // The text is trimmed and upper-cased before the pattern is built: StartingWith gets only a
    // trailing wildcard, EndingWith only a leading one, and any other match both.
    return likePattern(typed.trimmed().toUpper(), match != WordMatch::StartingWith, match != WordMatch::EndingWith);
}

} // namespace lookup
