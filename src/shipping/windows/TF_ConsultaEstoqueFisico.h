#pragma once

#include "PhysicalStock.h"
#include "TF_GridWindow.h"

class QLabel;

// "Consulta Estoque Físico": the physical stock of a product in a warehouse
// at a base date, by chamber, address, production date and stamp.
class TF_ConsultaEstoqueFisico : public TF_GridWindow<PhysicalStock> {
    Q_OBJECT
public:
    TF_ConsultaEstoqueFisico(Session& session, const QDate& dataBase, int codigoAlmoxarifado, qint64 sequencialProduto,
                             QWidget* parent = nullptr);

    QLabel* lblAlmoxarifado = nullptr;
    QLabel* lblNomeAlmoxarifado = nullptr;
    QLabel* lblProduto = nullptr;
    QLabel* lblDescricaoProduto = nullptr;
    QLabel* lblDataBase = nullptr;

private:
    void build();
};
