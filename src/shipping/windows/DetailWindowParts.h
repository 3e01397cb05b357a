#pragma once

#include <QHeaderView>
#include <QLabel>
#include <QTableView>

// Pieces the detail screen's small windows share.

// A read-only value as the windows show totals and header data: a sunken
// box, numbers to the right.
inline QLabel* valueLabel(const QString& objectName, QWidget* parent,
                          Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter, int minimumWidth = 110)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAlignment(alignment);
    label->setMinimumWidth(minimumWidth);
    label->setMargin(2);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Columns as wide as their header and rows (with some air), the one named
// taking what is left of the grid's width. Call it once the rows are in.
inline void fitColumns(QTableView& grid, int stretchColumn)
{
    QHeaderView* header = grid.horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    grid.resizeColumnsToContents();
    for (int c = 0; c < header->count(); ++c)
        header->resizeSection(c, header->sectionSize(c) + 12);
    header->setSectionResizeMode(stretchColumn, QHeaderView::Stretch);
}
