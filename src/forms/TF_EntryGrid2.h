#pragma once

#include "RecordEditor.h"
#include "TF_Global_Form.h"

class Dataset;
class DatasetModel;
class QTableView;

// A register: a grid over the main dataset with "&Novo", "&Altera" (which
// reads "&Visualiza" when the session may not change records) and "&Exclui",
// each allowed by the session's restrictions, and sorting by column title.
// The screen says what the three buttons do.
class TF_EntryGrid2 : public TF_Global_Form {
    Q_OBJECT
public:
    TF_EntryGrid2(Session& session, Dataset& mainTable, QWidget* parent = nullptr);

    Dataset& MainTable;
    DatasetModel* model() const { return m_model; }
    QTableView* DBGrid1 = nullptr;
    QPushButton* B_Novo = nullptr;
    QPushButton* B_Altera = nullptr;
    QPushButton* B_Exclui = nullptr;

    bool NO_Insert() const { return m_editor.NO_Insert; }
    bool NO_Update() const { return m_editor.NO_Update; }
    bool NO_Delete() const { return m_editor.NO_Delete; }

    // Orders the grid by a column (the same title again keeps one order).
    void sortByTitle(int column);

protected:
    void showEvent(QShowEvent* event) override;
    virtual void B_NovoClick() {}
    virtual void B_AlteraClick() {}
    virtual void B_ExcluiClick() {}

    RecordEditor m_editor;

private:
    DatasetModel* m_model = nullptr;
};
