#pragma once

#include "FieldLookupDialog.h"

// Lookup of a value in the caller's statement; one instance lives for the
// whole module. The operators are offered as "Iniciado", "Finalizado",
// "Contendo", "=", "<", "<=", ">", ">=", "<>"; the search button reads
// "&Localizar". A column named ROWID is neither shown nor offered. A search
// that finds exactly one row chooses it at once; with more, the grid stands
// on the first.
class TF_PesquisaGlobal5 : public FieldLookupDialog {
    Q_OBJECT
public:
    TF_PesquisaGlobal5(Database& db, seam::Dialogs& dialogs, QWidget* parent = nullptr);

    // Shows the rows of `statement` (its ":NAME" parameters bound from
    // `params`), ordered by `orderField` when one is given, and returns the
    // value of `resultColumn` in the chosen row; null when cancelled. `style`
    // is the case of the search preselected in the panel (upper case unless
    // told otherwise); `defaultOperator` and `defaultField` are 1-based
    // positions in the operator list and in the columns offered. Throws when
    // the statement fails or lacks `resultColumn` or `orderField`.
    QVariant Open(const QString& statement, const QString& resultColumn, const QString& orderField = {},
                  lookup::TextCase style = lookup::TextCase::Upper, int defaultOperator = 1, int defaultField = 1,
                  const SqlParams& params = {});

protected:
    TF_PesquisaGlobal5(Database& db, seam::Dialogs& dialogs, const QString& objectName, QWidget* parent);
};
