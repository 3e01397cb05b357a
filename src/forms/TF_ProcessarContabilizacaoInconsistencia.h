#pragma once

#include "InconsistenciaContabil.h"
#include "TF_Global_Form.h"

class DatasetModel;
class QLabel;
class QPushButton;
class QTableView;

// The accounting inconsistencies of a failed posting: a grid over
// Q_Inconsistencia, the company and period they are reported for, and
// "&Imprime" for the printed list. The error presenter opens it.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(Session& session, QWidget* parent = nullptr);

    // Reads the rows (and the report's company and period) into the grid.
    void load();
    bool hasRows() const { return m_logic.hasRows(); }
    InconsistenciaContabil& logic() { return m_logic; }

    QTableView* DBGrid1 = nullptr;
    QPushButton* B_Imprime = nullptr;

private:
    void B_ImprimeClick();

    InconsistenciaContabil m_logic;
    DatasetModel* m_model = nullptr;
    QLabel* m_empresa = nullptr;
    QLabel* m_periodo = nullptr;
};
