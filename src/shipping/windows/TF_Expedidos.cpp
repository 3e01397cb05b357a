/*
 * Lists the labels shipped on one manifest as counts per volume kind, taken from
 * ManifestVolumeCounts, with their total below. The constructor builds the grid and labels, opens
 * the logic, then fills in the manifest number and the total, which is read only after open.
 */
#include "TF_Expedidos.h"

#include "DetailWindowParts.h"
#include "PictureColumn.h"
#include "Session.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The quantity column and the total share this picture, so the two look alike.
const QString kQuantidade = QStringLiteral("##,##0");

// A row with no volume kind shows a fixed text instead of an empty cell.
QString especie(const QVariant& v)
{
    return v.isNull() ? QStringLiteral("NÃO INFORMADA") : v.toString();
}

} // namespace

TF_Expedidos::TF_Expedidos(Session& session, qint64 sequencialRomaneio, QWidget* parent)
    : TF_GridWindow(session, parent, sequencialRomaneio)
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

    addGrid(m_logic.Q_Expedidos,
            {
                {QStringLiteral("especie_volume"), QStringLiteral("Espécie Volume"), especie,
                 Qt::AlignLeft | Qt::AlignVCenter, false, false},
                {QStringLiteral("quantidade"), QStringLiteral("Quantidade"), pictureColumn(kQuantidade),
                 Qt::AlignRight | Qt::AlignVCenter, false, false},
            },
            QSize(300, 160));
    // Both columns stretch to share the grid's whole width.
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    lblTotal = valueLabel(QStringLiteral("lblTotal"), this);
    auto* total = new QHBoxLayout;
    total->addStretch();
    total->addWidget(new QLabel(QStringLiteral("Total:"), this));
    total->addWidget(lblTotal);
    body()->addLayout(total);
}
