#pragma once

#include "ClosingScreens.h"
#include "ManifestList.h"
#include "TF_Global_Form.h"

class DatasetModel;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableView;

// The shipping screen: the load manifests of a company and period, coloured
// by shipping status, and the actions on the selected one.
class TF_ExpedicaoNovo : public TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_ExpedicaoNovo(Session& session, QWidget* parent = nullptr);
    ~TF_ExpedicaoNovo() override;

    ManifestList& list() { return m_list; }

    QComboBox* combo_empresas = nullptr;
    QDateEdit* AdrockDateTimeEdit1 = nullptr;
    QDateEdit* AdrockDateTimeEdit2 = nullptr;
    QCheckBox* cbPendente = nullptr;
    QCheckBox* cbProcesso = nullptr;
    QCheckBox* cbConcluido = nullptr;
    QGroupBox* rdgEspecieEmbarque = nullptr;
    QRadioButton* rbMisto = nullptr;
    QRadioButton* rbCaixas = nullptr;
    QRadioButton* rbTendal = nullptr;
    QTableView* DBGrid1 = nullptr;
    QPushButton* b_contar = nullptr;
    QPushButton* b_imprimir = nullptr;
    QPushButton* B_EncerrarRomaneio = nullptr;
    QPushButton* b_fechamento = nullptr;
    QPushButton* B_EstornarFechamento = nullptr;
    QPushButton* B_LiberarCarga = nullptr;
    QMenu* PopupMenu1 = nullptr;

    // Handlers.
    void FormShow();
    void AtualizaRomaneio();
    void Q_RomaneioAfterScroll();
    void b_contarClick();
    void b_imprimirClick();
    void DBGrid1TitleClick(int column);
    void B_EncerrarRomaneioClick();
    void b_fechamentoClick();
    void B_EstornarFechamentoClick();
    void B_LiberarCargaClick();

    // The dialogs the closing actions open (the module's own ones).
    ClosingScreens closingScreens = standardClosingScreens();

    // What the actions of the other screens plug in (the start of shipping,
    // closing, the report…); each runs inside the error guard.
    std::function<void(TF_ExpedicaoNovo&)> onStartShipping;
    std::function<void(TF_ExpedicaoNovo&)> onPrint;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    // A button and its popup entry go on and off together.
    void enable(QPushButton* button, bool on);
    void readChoices();
    QList<int> selectedRows() const;

    ManifestList m_list;
    DatasetModel* m_model = nullptr;
    bool m_shown = false;
    bool m_loading = false;
};
