#pragma once

#include "LookupQuery.h"

#include <QDialog>

#include <memory>

class DatasetModel;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTableView;

namespace seam {
class Dialogs;
}

// What every lookup dialog has: the search panel on top (its text box and
// search button; each dialog adds its own choices), the grid over the lookup
// query, and "&OK" / "&Cancela" at the bottom right. Double click or Enter in
// the grid is OK; Escape is "&Cancela". The dialog is shown through the seam.
//
// Child widgets carry their control names: PanelPesquisa, EditPesquisa,
// B_Pesquisar or B_Localizar, DBGrid1, B_OK, B_Cancela.
class LookupDialog : public QDialog {
    Q_OBJECT
public:
    ~LookupDialog() override;

    LookupQuery& query() { return m_query; }
    DatasetModel& model() { return *m_model; }
    QTableView* grid() const { return m_grid; }
    QLineEdit* searchText() const { return m_text; }
    QPushButton* searchButton() const { return m_search; }

    // Header text of a result column: plain (lower-case) names in upper case.
    static QString columnCaption(const QString& name);

protected:
    // `searchCaption`: "&Pesquisar" or "&Localizar".
    LookupDialog(Database& db, seam::Dialogs& dialogs, const QString& objectName, const QString& searchCaption,
                 QWidget* parent);

    seam::Dialogs& dialogs() const { return m_dialogs; }
    QGroupBox* panel() const { return m_panel; }
    QGridLayout* panelLayout() const { return m_panelLayout; }
    // Room left of "&OK" for a dialog's own buttons.
    QHBoxLayout* extraButtons() const { return m_extraButtons; }

    // The grid's columns after the statement changed: every column of
    // `columns` (captions in upper case for plain names, numbers to the
    // right), a check column in front when asked, ROWID left out when asked.
    void showColumns(const lookup::Columns& columns, bool checkColumn, bool hideRowId);
    // Widths to the content after every reopening, within reason.
    void fitColumns();
    // The sort arrow of the grid's header: the column and direction last
    // chosen, none when `column` is empty.
    void showSortIndicator(const QString& column, Qt::SortOrder order);
    // Shows the dialog modally through the seam; true when it closed with OK.
    bool showThroughSeam();

    virtual void runSearch() = 0;
    virtual void titleClicked(const QString& column) = 0;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void updateSearchButton();

    seam::Dialogs& m_dialogs;
    LookupQuery m_query;
    std::unique_ptr<DatasetModel> m_model;
    QGroupBox* m_panel = nullptr;
    QGridLayout* m_panelLayout = nullptr;
    QLineEdit* m_text = nullptr;
    QPushButton* m_search = nullptr;
    QTableView* m_grid = nullptr;
    QHBoxLayout* m_extraButtons = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

// The hourglass while a statement runs.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};
