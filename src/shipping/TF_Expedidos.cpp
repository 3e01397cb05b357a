/*
 * Shows one manifest's labels as a read-only grid of quantities per volume kind, with the manifest
 * number above it and a right-aligned total below it. The constructor builds the widgets first, so
 * the grid's model is bound to m_logic.Q_Expedidos before m_logic.open() fills it. Only after that
 * does it write the two labels, so the total comes from the opened logic.
 */
#include "TF_Expedidos.h"

#include "DatasetModel.h"
#include "DetailWindowParts.h"
#include "PictureColumn.h"
#include "Session.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// One number picture is shared by the quantity column and the total label, so both show the same
// digit grouping.
const QString kQuantidade = QStringLiteral("##,##0");

QString especie(const QVariant& v)
{
    // A null kind shows as "NÃO INFORMADA" rather than as an empty cell.
    return v.isNull() ? QStringLiteral("NÃO INFORMADA") : v.toString();
}

} // namespace

TF_Expedidos::TF_Expedidos(Session& session, qint64 sequencialRomaneio, QWidget* parent)
    : TF_Single_Form(session, parent), m_logic(session, sequencialRomaneio)
{
    setObjectName(QStringLiteral("F_Expedidos"));
    setWindowTitle(QStringLiteral("Etiquetas Expedidas"));
    build();
    resize(380, 320);
    m_logic.open();
    lblRomaneio->setText(QStringLiteral("Romaneio: %1").arg(sequencialRomaneio));
    lblTotal->setText(picture::format(kQuantidade, double(m_logic.total())));
}

void TF_Expedidos::build()
{
    lblRomaneio = new QLabel(this);
    lblRomaneio->setObjectName(QStringLiteral("lblRomaneio"));
    QFont bold = lblRomaneio->font();
    bold.setBold(true);
    lblRomaneio->setFont(bold);
    body()->addWidget(lblRomaneio);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The grid only displays the dataset and never edits it.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    m_model = new DatasetModel(m_logic.Q_Expedidos, this);
    // Each column gives the field name, the header, a formatter turning the value into text, and
    // the alignment. Quantities are right-aligned so their digits line up.
    m_model->setColumns({
        {QStringLiteral("especie_volume"), QStringLiteral("Espécie Volume"), especie, Qt::AlignLeft | Qt::AlignVCenter,
         false, false},
        {QStringLiteral("quantidade"), QStringLiteral("Quantidade"), pictureColumn(kQuantidade),
         Qt::AlignRight | Qt::AlignVCenter, false, false},
    });
    bindGridToDataset(*DBGrid1, *m_model);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    DBGrid1->setMinimumSize(300, 160);
    // A stretch factor of 1 gives the grid any extra height when the window is resized.
    body()->addWidget(DBGrid1, 1);

    lblTotal = valueLabel(QStringLiteral("lblTotal"), this);
    auto* total = new QHBoxLayout;
    // The leading stretch pushes "Total:" and its value to the right edge, under the quantity
    // column.
    total->addStretch();
    total->addWidget(new QLabel(QStringLiteral("Total:"), this));
    total->addWidget(lblTotal);
    body()->addLayout(total);
}
