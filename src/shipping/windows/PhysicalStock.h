#pragma once

#include "Dataset.h"

#include <QDate>
#include <QString>

struct Session;

// The physical stock of one product in one warehouse as it stood at the end
// of a base day: the boxes not cancelled nor shipped that were labelled by
// then and had not left by then, grouped by chamber, address, production
// date and inspection stamp, with their count and weight.
class PhysicalStock {
public:
    PhysicalStock(Session& session, const QDate& dataBase, int codigoAlmoxarifado, qint64 sequencialProduto);

    // Reads the header data and the stock.
    void open();

    // camara ("NENHUMA" without one), endereco ("NENHUM" without one),
    // data_producao, codigo_sif, qtde_cx (boxes), qtde_kg (summed weight);
    // ordered by chamber, address and production date.
    Dataset Q_EstoqueFisico;

    const QDate& dataBase() const { return m_dataBase; }
    int codigoAlmoxarifado() const { return m_almoxarifado; }
    const QString& nomeAlmoxarifado() const { return m_nomeAlmoxarifado; }
    const QString& codigoProduto() const { return m_codigoProduto; }
    // The product's description, up to 150 characters.
    const QString& descricaoProduto() const { return m_descricaoProduto; }

private:
    Session& m_session;
    QDate m_dataBase;
    int m_almoxarifado;
    qint64 m_produto;
    QString m_nomeAlmoxarifado;
    QString m_codigoProduto;
    QString m_descricaoProduto;
};
