#pragma once

#include <QColor>
#include <QIdentityProxyModel>

#include <functional>

// A grid model seen through its rows' colours: text colour and background of
// a whole row from the screen's rules (an invalid colour leaves the default).
class RowStyleProxy : public QIdentityProxyModel {
    Q_OBJECT
public:
    using RowColour = std::function<QColor(int row)>;

    RowStyleProxy(QAbstractItemModel& source, RowColour foreground, RowColour background = {},
                  QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;

private:
    RowColour m_foreground;
    RowColour m_background;
};
