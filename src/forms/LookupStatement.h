#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

// The statements behind the lookup dialogs and the title-click sorts of the
// grids, as text. Nothing here runs SQL or touches a widget.
//
// Two rules hold for every function that changes a statement:
// - a column name only reaches the text after it was matched (without regard
//   to case) to one of the statement's own result columns, and then in double
//   quotes with the name PostgreSQL gives it;
// - a value the user typed never reaches the text: it travels as the bound
//   parameter kSearchParam (or :wordsearch of TF_PesquisaGlobal).
namespace lookup {

// The lines that mark where a field lookup keeps its condition and its order.
inline const QString kWhereMarker = QStringLiteral("/* Clausula WHERE */");
inline const QString kOrderMarker = QStringLiteral("/* Clausula ORDER BY */");
// Placeholder (without the colon) that carries the search value.
inline const QString kSearchParam = QStringLiteral("PESQUISA_VALOR");
// Placeholder of TF_PesquisaGlobal's statements, written by the caller.
inline const QString kWordSearchParam = QStringLiteral("wordsearch");
// The check column that the multiple selection adds in front of the columns.
inline const QString kCheckColumn = QStringLiteral("sel");
// Alias of the statement inside the multiple selection's check-column query.
inline const QString kSelectionAlias = QStringLiteral("V");

// How a column's values compare and read as text.
enum class ColumnKind { Text, Number, Date, DateTime, Other };
ColumnKind kindOf(QMetaType type);

struct Column {
    QString name; // as PostgreSQL gives it (lower case for plain names)
    ColumnKind kind = ColumnKind::Text;
};
using Columns = QList<Column>;

// The statement's column that `name` means: the one spelt exactly so, else
// the only one spelt so in another case. Throws AppError for any other name.
const Column& resolveColumn(const Columns& columns, const QString& name);
// A result column's real name as an SQL identifier (double quotes; a quote
// inside the name doubled).
QString quoteName(const QString& realName);
// "ROWID" columns exist only to locate rows; the field lookups neither show
// nor offer them.
bool isRowIdColumn(const QString& name);

// The caller's statement without what would break a wrapping around it (a
// trailing semicolon, surrounding blanks).
QString cleanStatement(const QString& statement);
// The caller's statement as a derived table, for reading its columns only.
QString columnsProbe(const QString& statement);

// --- Field lookups (TF_PesquisaGlobal2, 5, 5Report, multiple selection) ---

enum class Shape {
    Plain,          // SELECT * FROM (statement) X
    WithCheckColumn // SELECT 0 AS sel, V.* FROM (SELECT * FROM (statement) X) V
};

// The caller's statement wrapped, with the two marker lines and, when
// `orderField` is not empty, the order by that column. `columns` are the
// caller's statement's own columns. Throws AppError when the statement uses
// the search placeholder itself or the order field is not one of its columns.
QString wrapStatement(const QString& statement, Shape shape, const Columns& columns, const QString& orderField = {});

enum class Operator {
    Containing,   // "Contendo"
    StartingWith, // "Iniciado"
    EndingWith,   // "Finalizado"
    Equal,
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual,
    NotEqual
};
QString operatorCaption(Operator op);
// The operators in the order each dialog lists them.
QList<Operator> operatorsOfGlobal2();
QList<Operator> operatorsOfGlobal5();

// Case of the search: Upper()/Lower() on both sides, or the text as typed.
enum class TextCase { Upper, Lower, AsTyped };

struct Search {
    QString column;
    Operator op = Operator::Containing;
    TextCase textCase = TextCase::Upper;
    QString text;
};

struct SearchStatement {
    QString sql;
    QVariant value; // to bind to kSearchParam
};

// Replaces the condition between the markers with the search's. The value is
// the trimmed text in the chosen case; for the LIKE operators % and _ in it
// match themselves (they are escaped), and a % goes before and/or after it.
// Text columns compare as text; other columns as they read in the grids:
// numbers with a decimal comma and dates as dd/mm/yyyy for the LIKE operators,
// as numbers and days for the comparisons (the text must then be a number or
// a date). Throws AppError for an empty text, an unknown column, a value that
// does not fit the column or a statement without the markers.
SearchStatement applySearch(const QString& statement, const Columns& columns, const Search& search);

// --- Title-click sorts ---

// The grids' sort by a column title: the statement up to its ORDER BY marker
// (or, without one, wrapped as SELECT * FROM (statement) X), then the marker
// and ORDER BY the column. `qualifier` is a fixed alias of our own statement
// ("V" of the multiple selection), never outside input.
QString sortByColumn(const QString& statement, const Columns& columns, const QString& column,
                     const QString& qualifier = {});

// TF_PesquisaGlobal's toggling sort: the statement's top-level WHERE stays,
// its ORDER BY becomes the column ascending, descending when it was already
// ascending by it (recognised by the comments these sorts leave), and none
// when the order was the bare quoted column.
QString toggleSort(const QString& statement, const Columns& columns, const QString& column);

// --- TF_PesquisaGlobal ---

enum class WordMatch {
    Containing,   // "Conteúdo"
    StartingWith, // "Iniciado por"
    EndingWith    // "Finalizado por"
};
// The value bound to :wordsearch: the text trimmed, in upper case, with % and
// _ escaped, and % before and/or after it.
QString wordSearchPattern(const QString& typed, WordMatch match);

} // namespace lookup
