#pragma once

#include "LookupDialog.h"

class QCheckBox;
class QComboBox;

// The lookups that search one column of the caller's statement
// (TF_PesquisaGlobal2, TF_PesquisaGlobal5, TF_PesquisaGlobal5Report and
// TF_PesquisaMultiplaSelecao): the search panel offers the statement's
// columns (CB_Campo), the operators (CB_Operador), the case ("&Maiúsculas"
// CK_Maiusculas, "Mi&núsculas" CK_Minusculas, or neither) and the text.
// Title clicks sort the grid by the column.
class FieldLookupDialog : public LookupDialog {
    Q_OBJECT
public:
    QComboBox* fieldChoice() const { return m_field; }
    QComboBox* operatorChoice() const { return m_operator; }
    QCheckBox* upperCase() const { return m_upper; }
    QCheckBox* lowerCase() const { return m_lower; }

protected:
    struct Variant {
        QList<lookup::Operator> operators;
        QString searchCaption; // "&Pesquisar" or "&Localizar"
        lookup::Shape shape = lookup::Shape::Plain;
        bool hideRowId = false;          // ROWID neither shown nor offered
        bool chooseSingleResult = false; // a search finding one row chooses it
    };
    FieldLookupDialog(Database& db, seam::Dialogs& dialogs, const QString& objectName, Variant variant,
                      QWidget* parent);

    // Prepares the statement and the panel for one use and shows the dialog;
    // true when it was closed with a choice. `defaultOperator` and
    // `defaultField` are 1-based positions in the lists offered (anything
    // else: the first).
    bool run(const QString& statement, const SqlParams& params, const QString& resultColumn, const QString& orderField,
             lookup::TextCase textCase, int defaultOperator, int defaultField);

    void runSearch() override;
    void titleClicked(const QString& column) override;

private:
    lookup::TextCase textCase() const;
    void setTextCase(lookup::TextCase textCase);

    Variant m_variant;
    QComboBox* m_field = nullptr;
    QComboBox* m_operator = nullptr;
    QCheckBox* m_upper = nullptr;
    QCheckBox* m_lower = nullptr;
};
