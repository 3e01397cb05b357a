/*
 * Shows a read-only window with a header of warehouse, product and base date above a grid of the
 * stock rows that PhysicalStock reads. The constructor builds the widgets first, then opens the
 * logic's query and fills the header labels from it. That order means the labels exist before any
 * text is set, and the values shown are the ones open just read. build only lays out widgets and
 * binds the grid's columns to fields of Q_EstoqueFisico; it reads no data itself.
 */
#include "TF_ConsultaEstoqueFisico.h"

#include "DateFormat.h"
#include "DetailWindowParts.h"
#include "PictureColumn.h"
#include "Session.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

TF_ConsultaEstoqueFisico::TF_ConsultaEstoqueFisico(Session& session, const QDate& dataBase, int codigoAlmoxarifado,
                                                   qint64 sequencialProduto, QWidget* parent)
    : TF_GridWindow(session, parent, dataBase, codigoAlmoxarifado, sequencialProduto)
{
    setObjectName(QStringLiteral("F_ConsultaEstoqueFisico"));
    setWindowTitle(QStringLiteral("Consulta Estoque Físico"));
    // build has to run before the setText calls below, because it creates the labels and they stay
    // null until then.
    build();
    resize(820, 440);
    m_logic.open();
    lblAlmoxarifado->setText(QString::number(m_logic.codigoAlmoxarifado()));
    lblNomeAlmoxarifado->setText(m_logic.nomeAlmoxarifado());
    lblProduto->setText(m_logic.codigoProduto());
    lblDescricaoProduto->setText(m_logic.descricaoProduto());
    lblDataBase->setText(datefmt::date(m_logic.dataBase()));
    fitColumns(*DBGrid1, 1);
}

void TF_ConsultaEstoqueFisico::build()
{
    const auto left = Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblAlmoxarifado = valueLabel(QStringLiteral("lblAlmoxarifado"), this, left, 70);
    lblNomeAlmoxarifado = valueLabel(QStringLiteral("lblNomeAlmoxarifado"), this, left);
    lblProduto = valueLabel(QStringLiteral("lblProduto"), this, left, 70);
    lblDescricaoProduto = valueLabel(QStringLiteral("lblDescricaoProduto"), this, left);
    lblDataBase = valueLabel(QStringLiteral("lblDataBase"), this, left, 90);
    // A minimum width on the name and description keeps the header from shrinking around a short
    // name.
    lblNomeAlmoxarifado->setMinimumWidth(380);
    lblDescricaoProduto->setMinimumWidth(380);

    auto* header = new QGridLayout;
    header->addWidget(new QLabel(QStringLiteral("Almoxarifado:"), this), 0, 0);
    header->addWidget(lblAlmoxarifado, 0, 1);
    header->addWidget(lblNomeAlmoxarifado, 0, 2);
    header->addWidget(new QLabel(QStringLiteral("Produto:"), this), 1, 0);
    header->addWidget(lblProduto, 1, 1);
    header->addWidget(lblDescricaoProduto, 1, 2);
    header->addWidget(new QLabel(QStringLiteral("Data Base:"), this), 2, 0);
    header->addWidget(lblDataBase, 2, 1);
    // Only column 2 stretches, so spare width goes to the name and description while the codes and
    // captions keep their size.
    header->setColumnStretch(2, 1);
    body()->addLayout(header);

    const auto right = Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter);
    const auto center = Qt::Alignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // Each column entry names the query field, the column title, an optional formatter and the
    // alignment; the box count uses a whole-number picture and the kilograms one with three
    // decimals.
    addGrid(m_logic.Q_EstoqueFisico,
            {
                {QStringLiteral("camara"), QStringLiteral("Câmara"), {}, left, false, false},
                {QStringLiteral("endereco"), QStringLiteral("Endereço"), {}, left, false, false},
                {QStringLiteral("data_producao"), QStringLiteral("Data Produção"), {}, center, false, false},
                {QStringLiteral("codigo_sif"), QStringLiteral("SIF"), {}, center, false, false},
                {QStringLiteral("qtde_cx"), QStringLiteral("Qtde Cx"), pictureColumn(QStringLiteral("#####")), right,
                 false, false},
                {QStringLiteral("qtde_kg"), QStringLiteral("Qtde Kg"), pictureColumn(QStringLiteral("##,###,##0.000")),
                 right, false, false},
            },
            QSize(640, 260));
}
