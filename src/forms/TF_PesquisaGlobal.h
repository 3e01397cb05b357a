#pragma once

#include "LookupDialog.h"

#include <QVariantList>

class QRadioButton;

// The generic lookup whose statement the caller writes; one instance lives
// for the whole module. The caller sets the statement of Query() (with the
// parameter :wordsearch in its condition when it wants a search) and its own
// parameters, then ResultField and WordSearch, and calls Open().
//
// The search panel (shown when WordSearch is set) has the text, "Conteúdo"
// (RB_Conteudo), "Iniciado por" (RB_IniciadoPor), "Finalizado por"
// (RB_FinalizadoPor) and "&Pesquisar": the text, trimmed and in upper case,
// is bound to :wordsearch with % around it, after it or before it; it is
// applied when the dialog opens and on every search. A title click sorts by
// the column ascending, then descending, then ascending again.
class TF_PesquisaGlobal : public LookupDialog {
    Q_OBJECT
public:
    TF_PesquisaGlobal(Database& db, seam::Dialogs& dialogs, QWidget* parent = nullptr);

    // The caller's query: statement and parameters.
    Dataset& Query() { return query().dataset(); }
    // 1-based column of the value Open() returns.
    int ResultField = 1;
    // Shows the search panel.
    bool WordSearch = false;
    // Every column of the chosen row (empty when cancelled).
    QVariantList Results;

    // Shows the rows of Query() and returns column ResultField of the chosen
    // row; null when cancelled. Throws when the statement fails.
    QVariant Open();

    QRadioButton* containing() const { return m_containing; }
    QRadioButton* startingWith() const { return m_startingWith; }
    QRadioButton* endingWith() const { return m_endingWith; }

protected:
    void runSearch() override;
    void titleClicked(const QString& column) override;

private:
    void openQuery();
    lookup::WordMatch wordMatch() const;

    QRadioButton* m_containing = nullptr;
    QRadioButton* m_startingWith = nullptr;
    QRadioButton* m_endingWith = nullptr;
};
