/*
 * Paints sidebar rows according to the node kind the model reports. The separator becomes two
 * one-pixel lines across the middle of the row, and a section becomes a bold small-capitals title.
 * A folder or item gets its icon and an elided title, plus a rounded count pill at the right end
 * when the model's badge count is positive. paint saves and restores the painter around every row,
 * so the font, pen and antialiasing set for one row never leak into the next. The static helpers
 * fix the pill's geometry, its font and the icon sizes for paint and paintBadge.
 */
#include "ZTImageTextBadgeDelegate.h"

#include "ui/common/ZTIcons.h"

#include "app/ZTSidebarModel.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QWidget>

namespace {

constexpr qreal kBadgeHeight = 14;
constexpr qreal kBadgeRightMargin = 5;
constexpr qreal kBadgeTitleGap = 4;
constexpr int kIconLeft = 3;
constexpr int kIconTitleGap = 6;

QFont smallFont(const QFont &base)
{
    QFont font = base;
    // Fonts sized in pixels report a point size of -1; those are left as they are rather than
    // scaled.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 0.9);
    return font;
}

} // namespace

QRectF ZTImageTextBadgeDelegate::badgeRect(const QRectF &row, qsizetype count, const QFontMetrics &metrics)
{
    const int textWidth = metrics.horizontalAdvance(QString::number(count));
    // Any count whose text is under 8 wide keeps a 20-wide pill. For example, text 7 wide gives
    // 20, and text 21 wide gives 27.
    const qreal width = textWidth < 8 ? 20 : textWidth + 6;
    const qreal right = row.right() - kBadgeRightMargin;
    // The pill is centred vertically: in a 40-high row its top sits 13 below the row's top.
    const qreal top = row.top() + (row.height() - kBadgeHeight) / 2;
    return QRectF(right - width, top, width, kBadgeHeight);
}

QFont ZTImageTextBadgeDelegate::badgeFont(const QFont &base)
{
    QFont font(QStringLiteral("Helvetica"));
    font.setBold(true);
    font.setPointSizeF(smallFont(base).pointSizeF());
    return font;
}

int ZTImageTextBadgeDelegate::iconSize(int nodeKind)
{
    switch (nodeKind) {
    case ZTTreeNode::Folder:
        return 32;
    case ZTTreeNode::Item:
        return 16;
    default:
        return 0;
    }
}

QSize ZTImageTextBadgeDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QSize hint = index.data(Qt::SizeHintRole).toSize();
    // Only the height comes from the model's SizeHintRole. The width follows the view's row, or
    // 160 while the option carries no width.
    return QSize(option.rect.width() > 0 ? option.rect.width() : 160, hint.height());
}

void ZTImageTextBadgeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    const int kind = index.data(ZTSidebarModel::KindRole).toInt();
    const QString title = index.data(Qt::DisplayRole).toString();
    painter->save();
    if (kind == ZTTreeNode::Separator) {
        paintSeparator(painter, option.rect);
    } else if (kind == ZTTreeNode::Section) {
        paintSection(painter, option, title);
    } else {
        paintRowBackground(painter, option, index);

        const bool selected = option.state & QStyle::State_Selected;
        const int size = iconSize(kind);
        QString imageName = index.data(ZTSidebarModel::ImageNameRole).toString();
        // A folder or item without a picture of its own gets the generic one of its kind.
        if (imageName.isEmpty() || !ZTIcons::exists(imageName))
            imageName = kind == ZTTreeNode::Folder ? QStringLiteral("SidebarYear") : QStringLiteral("Document");
        // The icon is centred vertically: a 16-point item icon in a 40-high row starts 12 below
        // the top.
        const QRect iconRect(option.rect.left() + kIconLeft, option.rect.top() + (option.rect.height() - size) / 2, size,
                             size);
        ZTIcons::icon(imageName).paint(painter, iconRect);

        // The title starts kIconTitleGap right of the icon and runs to the row's right edge unless
        // a badge shortens it.
        QRectF textRect(iconRect.right() + kIconTitleGap, option.rect.top(),
                        option.rect.right() - iconRect.right() - kIconTitleGap, option.rect.height());
        const qsizetype count = index.data(ZTSidebarModel::BadgeRole).toLongLong();
        const QFont font = smallFont(option.font);
        // A count of zero draws no pill and leaves the title its full width. A missing BadgeRole
        // converts to zero.
        if (count > 0) {
            const QFont countFont = badgeFont(option.font);
            const QRectF pill = badgeRect(option.rect, count, QFontMetrics(countFont));
            // The title ends kBadgeTitleGap before the pill, so the elision below cuts it short of
            // the count.
            textRect.setRight(pill.left() - kBadgeTitleGap);
            paintBadge(painter, option, pill, count);
        }
        painter->setFont(font);
        // The text colour depends both on whether the view is active and on whether the row is
        // selected.
        painter->setPen(option.palette.color(option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive,
                                             selected ? QPalette::HighlightedText : QPalette::Text));
        // The title is elided to the final width of the rect, truncated to whole units.
        const QString shown = QFontMetrics(font).elidedText(title, Qt::ElideRight, int(textRect.width()));
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, shown);
    }
    painter->restore();
}

void ZTImageTextBadgeDelegate::paintSeparator(QPainter *painter, const QRect &rect) const
{
    // The two lines straddle the row's middle: a translucent darker one just above it and a
    // lighter one on it.
    const int middle = rect.top() + rect.height() / 2;
    QColor upper = QColor::fromRgbF(0.349f, 0.6f, 0.898f);
    upper.setAlphaF(0.6f);
    painter->fillRect(QRect(rect.left(), middle - 1, rect.width(), 1), upper);
    painter->fillRect(QRect(rect.left(), middle, rect.width(), 1), QColor::fromRgbF(0.976f, 1.0f, 1.0f));
}

void ZTImageTextBadgeDelegate::paintSection(QPainter *painter, const QStyleOptionViewItem &option,
                                            const QString &title) const
{
    QFont font = smallFont(option.font);
    font.setBold(true);
    font.setCapitalization(QFont::SmallCaps);
    painter->setFont(font);
    painter->setPen(option.palette.color(QPalette::Disabled, QPalette::WindowText));
    // The header is inset by kIconLeft on both sides, so it lines up with the icons' left edge.
    const QRect textRect = option.rect.adjusted(kIconLeft, 0, -kIconLeft, 0);
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                      QFontMetrics(font).elidedText(title, Qt::ElideRight, textRect.width()));
}

void ZTImageTextBadgeDelegate::paintBadge(QPainter *painter, const QStyleOptionViewItem &option, const QRectF &pill,
                                          qsizetype count) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const QWidget *window = option.widget ? option.widget->window() : nullptr;
    // A window that is hidden or minimized counts as inactive, so the pill falls back to the muted
    // colours.
    const bool windowVisible = window && window->isVisible() && !window->isMinimized();
    QColor pillColor;
    QColor countColor = Qt::white;
    if (selected) {
        pillColor = Qt::white;
        // The count is cut out of the pill: the selection's colour shows through.
        countColor = option.palette.color(windowVisible ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
    } else {
        pillColor = windowVisible ? QColor::fromRgbF(0.53f, 0.60f, 0.74f)
                                  : option.palette.color(QPalette::Disabled, QPalette::ButtonText);
    }
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // A corner radius of 7 is half the pill's 14-point height, which gives it fully round ends.
    path.addRoundedRect(pill, 7, 7);
    painter->fillPath(path, pillColor);
    painter->setFont(badgeFont(option.font));
    painter->setPen(countColor);
    painter->drawText(pill, Qt::AlignCenter, QString::number(count));
}
