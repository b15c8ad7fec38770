/*
 * Paints only the item-view panel of a row (selection and hover background) through the current
 * style, leaving text and pictures to subclasses.
 */
#include "ZTRowDelegate.h"

#include <QApplication>
#include <QStyle>

void ZTRowDelegate::paintRowBackground(QPainter *painter, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    background.icon = QIcon();
    const QWidget *widget = option.widget;
    // Falls back to the application's style when the option names no widget.
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);
}
