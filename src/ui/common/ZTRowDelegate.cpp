#include "ui/common/ZTRowDelegate.h"

#include <QApplication>
#include <QStyle>

void ZTRowDelegate::paintRowBackground(QPainter *painter, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    // Only what the panel is drawn from: the state and palette of the view's option, and the
    // row's own background brush. (initStyleOption would ask the model for every role, text
    // and decoration included, for each row painted.)
    QStyleOptionViewItem background = option;
    background.index = index;
    const QVariant brush = index.data(Qt::BackgroundRole);
    if (brush.canConvert<QBrush>())
        background.backgroundBrush = qvariant_cast<QBrush>(brush);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);
}
