#pragma once

#include <QStyledItemDelegate>

// What the list and sidebar delegates share: the row's background (selection, hover, focus)
// drawn by the platform's style, the content left to each delegate.
class ZTRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void paintRowBackground(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
};
