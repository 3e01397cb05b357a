/*
 * Sets up the shared single-value lookup. The constructor fixes its operator list, button text and
 * plain grid shape, and Open() passes the caller's statement and defaults to run() and reads the
 * chosen value back.
 */
#include "TF_PesquisaGlobal2.h"

TF_PesquisaGlobal2::TF_PesquisaGlobal2(Database& db, seam::Dialogs& dialogs, QWidget* parent)
    : FieldLookupDialog(
          db, dialogs, QStringLiteral("F_PesquisaGlobal2"),
          {lookup::operatorsOfGlobal2(), QStringLiteral("&Pesquisar"), lookup::Shape::Plain, false, false}, parent)
{}

QVariant TF_PesquisaGlobal2::Open(const QString& statement, const QString& resultColumn, lookup::TextCase style,
                                  int defaultOperator, int defaultField, const SqlParams& params)
{
    // No order column is passed, so rows keep the statement's own order; a false from run()
    // becomes the null result.
    if (!run(statement, params, resultColumn, QString(), style, defaultOperator, defaultField))
        return QVariant();
    return query().resultValue();
}
