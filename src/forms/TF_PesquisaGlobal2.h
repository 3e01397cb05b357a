#pragma once

#include "FieldLookupDialog.h"

// Lookup of a value in the caller's statement; one instance lives for the
// whole module. The operators are offered as "Contendo", "Iniciado",
// "Finalizado", "=", "<", "<=", ">", ">=", "<>"; the search button reads
// "&Pesquisar".
class TF_PesquisaGlobal2 : public FieldLookupDialog {
    Q_OBJECT
public:
    TF_PesquisaGlobal2(Database& db, seam::Dialogs& dialogs, QWidget* parent = nullptr);

    // Shows the rows of `statement` (its ":NAME" parameters bound from
    // `params`) and returns the value of `resultColumn` in the chosen row;
    // null when cancelled. `style` is the case of the search preselected in
    // the panel (upper case unless told otherwise); `defaultOperator` and
    // `defaultField` are 1-based positions in the operator list and in the
    // statement's columns. Throws when the statement fails or has no
    // `resultColumn`.
    QVariant Open(const QString& statement, const QString& resultColumn,
                  lookup::TextCase style = lookup::TextCase::Upper, int defaultOperator = 1, int defaultField = 1,
                  const SqlParams& params = {});
};
