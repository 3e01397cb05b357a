/*
 * Passes a source model through unchanged, except for the foreground and background colours, which
 * per-row callbacks supply when they are set.
 */
#include "RowStyleProxy.h"

RowStyleProxy::RowStyleProxy(QAbstractItemModel& source, RowColour foreground, RowColour background, QObject* parent)
    : QIdentityProxyModel(parent), m_foreground(std::move(foreground)), m_background(std::move(background))
{
    setSourceModel(&source);
}

QVariant RowStyleProxy::data(const QModelIndex& index, int role) const
{
    if (index.isValid()) {
        // Any other role gets an empty rule and falls through to the source; an invalid colour
        // from a rule gives a null value, hiding any colour the source has.
        const RowColour& rule = role == Qt::ForegroundRole   ? m_foreground
                                : role == Qt::BackgroundRole ? m_background
                                                             : RowColour();
        if (rule) {
            const QColor c = rule(index.row());
            return c.isValid() ? QVariant(c) : QVariant();
        }
    }
    return QIdentityProxyModel::data(index, role);
}
