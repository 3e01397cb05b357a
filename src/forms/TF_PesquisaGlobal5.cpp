/*
 * Sets up the single-value lookup that can also order its rows. The public constructor delegates
 * to the protected one with its own object name, which subclasses reuse under theirs. Open()
 * passes the statement, order column and defaults to run().
 */
#include "TF_PesquisaGlobal5.h"

TF_PesquisaGlobal5::TF_PesquisaGlobal5(Database& db, seam::Dialogs& dialogs, QWidget* parent)
    : TF_PesquisaGlobal5(db, dialogs, QStringLiteral("F_PesquisaGlobal5"), parent)
{}

TF_PesquisaGlobal5::TF_PesquisaGlobal5(Database& db, seam::Dialogs& dialogs, const QString& objectName, QWidget* parent)
    : FieldLookupDialog(db, dialogs, objectName,
                        {lookup::operatorsOfGlobal5(), QStringLiteral("&Localizar"), lookup::Shape::Plain, true, true},
                        parent)
{}

QVariant TF_PesquisaGlobal5::Open(const QString& statement, const QString& resultColumn, const QString& orderField,
                                  lookup::TextCase style, int defaultOperator, int defaultField,
                                  const SqlParams& params)
{
    // A false from run() yields a null QVariant instead of a value.
    if (!run(statement, params, resultColumn, orderField, style, defaultOperator, defaultField))
        return QVariant();
    return query().resultValue();
}
