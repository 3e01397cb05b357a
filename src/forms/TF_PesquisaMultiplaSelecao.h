#pragma once

#include "FieldLookupDialog.h"

#include <QVariantList>

// Lookup of several values in the caller's statement: a check column (SEL)
// in front of the statement's columns lets the user mark rows, with
// "Selecionar Todos", "Desmarcar Todos" and "Inverter Seleção" at the bottom
// left. Searches as TF_PesquisaGlobal5 (a search that finds one row chooses
// it at once); marks stay on the rows that a new search or sort still shows.
// Created by its caller.
class TF_PesquisaMultiplaSelecao : public FieldLookupDialog {
    Q_OBJECT
public:
    TF_PesquisaMultiplaSelecao(Database& db, seam::Dialogs& dialogs, QWidget* parent = nullptr);

    // Shows the rows of `statement` (its ":NAME" parameters bound from
    // `params`), ordered by `orderField` when one is given. Returns the
    // values of `resultColumn` of every marked row in grid order, or of the
    // only row when the result has exactly one; nothing when cancelled. The
    // search starts in upper case; `defaultOperator` and `defaultField` are
    // 1-based positions in the operator list and in the columns offered.
    QVariantList Open(const QString& statement, const QString& resultColumn, const QString& orderField = {},
                      int defaultOperator = 1, int defaultField = 1, const SqlParams& params = {});
};
