#pragma once

#include "ui/common/ZTRowDelegate.h"

class QFontMetrics;

// Draws a sidebar row: a section as a small-capitals header, the separator as two fine lines,
// a folder or item as its icon 3 points from the left, its title cut at the end, and on the
// drafts folder the count in a pill at the right end.
class ZTImageTextBadgeDelegate : public ZTRowDelegate
{
    Q_OBJECT

public:
    using ZTRowDelegate::ZTRowDelegate;

    // The pill of a count in a row: 14 points high, 20 wide while the count's text is narrower
    // than 8 points, else the text's width plus 6; its right edge 5 points from the row's.
    static QRectF badgeRect(const QRectF &row, qsizetype count, const QFontMetrics &metrics);
    // The count's font: Helvetica bold at the small size (the platform's substitute when absent).
    static QFont badgeFont(const QFont &base);
    // Folder icons are 32 points, item icons 16; none for other rows.
    static int iconSize(int nodeKind);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    void paintSeparator(QPainter *painter, const QRect &rect) const;
    void paintSection(QPainter *painter, const QStyleOptionViewItem &option, const QString &title) const;
    void paintBadge(QPainter *painter, const QStyleOptionViewItem &option, const QRectF &pill, qsizetype count) const;
};
