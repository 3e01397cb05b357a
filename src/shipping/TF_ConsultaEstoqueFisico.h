#pragma once

#include "PhysicalStock.h"
#include "TF_Global_Form.h"

class DatasetModel;
class QLabel;
class QTableView;

// "Consulta Estoque Físico": the physical stock of a product in a warehouse
// at a base date, by chamber, address, production date and stamp.
class TF_ConsultaEstoqueFisico : public TF_Single_Form {
    Q_OBJECT
public:
    TF_ConsultaEstoqueFisico(Session& session, const QDate& dataBase, int codigoAlmoxarifado, qint64 sequencialProduto,
                             QWidget* parent = nullptr);

    PhysicalStock& logic() { return m_logic; }

    QLabel* lblAlmoxarifado = nullptr;
    QLabel* lblNomeAlmoxarifado = nullptr;
    QLabel* lblProduto = nullptr;
    QLabel* lblDescricaoProduto = nullptr;
    QLabel* lblDataBase = nullptr;
    QTableView* DBGrid1 = nullptr;

private:
    void build();

    PhysicalStock m_logic;
    DatasetModel* m_model = nullptr;
};
