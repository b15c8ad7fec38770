/*
 * Paints a list row as the shared row background, a 32-pixel picture at the top left and three
 * text lines beside it, the first bold, each cut off with an ellipsis at the right edge. sizeHint
 * derives the height from the font's line spacing alone, so every row is equally tall whatever it
 * holds.
 */
#include "ZTThreeLineDelegate.h"

#include "ui/common/ZTIcons.h"

#include <QApplication>
#include <QPainter>

namespace {
constexpr int kIconSize = 32;
constexpr int kMargin = 6;
} // namespace

ZTThreeLineDelegate::ZTThreeLineDelegate(int line1, int line2, int line3, int imageRole, QString fallbackImage,
                                         QObject *parent)
    : ZTRowDelegate(parent), m_roles{line1, line2, line3}, m_imageRole(imageRole),
      m_fallbackImage(std::move(fallbackImage))
{
}

QSize ZTThreeLineDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const int line = QFontMetrics(option.font).lineSpacing();
    // Height is the larger of the picture and three lines, plus both margins: with a line spacing
    // of 16 that is max(32, 48) + 12 = 60.
    return QSize(200, qMax(kIconSize, 3 * line) + 2 * kMargin);
}

void ZTThreeLineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The loop changes the painter's font and pen; restore hands the painter back unchanged.
    painter->save();
    paintRowBackground(painter, option, index);

    // A role of 0 means no picture role at all; an empty name or one without an icon takes the
    // fallback picture.
    QString image = m_imageRole ? index.data(m_imageRole).toString() : QString();
    if (image.isEmpty() || !ZTIcons::exists(image))
        image = m_fallbackImage;
    const QRect iconRect(option.rect.left() + kMargin, option.rect.top() + kMargin, kIconSize, kIconSize);
    ZTIcons::icon(image).paint(painter, iconRect);

    const bool selected = option.state & QStyle::State_Selected;
    // Colours follow the window's activity, so a selected row in an inactive window uses the
    // inactive palette.
    const QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    const int left = iconRect.right() + kMargin;
    const int width = option.rect.right() - left - kMargin;
    const int lineHeight = QFontMetrics(option.font).lineSpacing();
    int top = option.rect.top() + kMargin;
    for (int i = 0; i < 3; ++i) {
        QFont font = option.font;
        font.setBold(i == 0);
        painter->setFont(font);
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText
                                                             : (i == 0 ? QPalette::Text : QPalette::PlaceholderText)));
        // A line may hold several lines of its own (an address): the row shows its first.
        const QString text = index.data(m_roles[i]).toString().section(QLatin1Char('\n'), 0, 0);
        // Drawn at its baseline, centred in the line: the single-line path, without the layout
        // a rectangle with alignment flags would build for each line.
        const QFontMetrics metrics(font);
        // Centres the font's height in the line: spacing 18, height 16 and ascent 12 give a
        // baseline at top + 1 + 12.
        const int baseline = top + (lineHeight - metrics.height()) / 2 + metrics.ascent();
        painter->drawText(QPoint(left, baseline), metrics.elidedText(text, Qt::ElideRight, width));
        // Every line advances by the regular font's spacing, the bold first line included, which
        // keeps the rows matching sizeHint.
        top += lineHeight;
    }
    painter->restore();
}
