/*
 * Draws a list cell as an image, with an optional corner mark, at the left and a column of text
 * lines beside it; each line is built from runs that have their own size and weight. What to draw
 * comes from a ZTMultilineTextCellDelegate: the number of lines, each line's runs, and the image
 * and mark names for the row and its selection state. paint measures all lines first so it can
 * centre the block vertically, then draws the runs in turn and cuts a line where it runs out of
 * room. Images with their marks are kept in m_images by image name, mark and pixel ratio.
 */
#include "ZTMultilineTextCell.h"

#include "ZTIcons.h"

#include "platform/ZTLog.h"

#include <QDir>
#include <QPainter>

ZTMultilineTextCell::ZTMultilineTextCell(const ZTMultilineTextCellDelegate *delegate, QObject *parent)
    : ZTRowDelegate(parent), m_delegate(delegate)
{
}

QFont ZTMultilineTextCell::smallFont(const QFont &base) const
{
    QFont font = base;
    // A font sized in pixels reports no point size and is left as it is.
    if (base.pointSizeF() > 0)
        font.setPointSizeF(base.pointSizeF() - 1);
    return font;
}

QSize ZTMultilineTextCell::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const int lines = m_delegate ? m_delegate->numberOfTextLinesInCell() : 1;
    // The name's regular size and a larger piece leave room for themselves.
    const int lineHeight = QFontMetrics(option.font).lineSpacing() + 1;
    // Example: two lines with a line spacing of 16 take 2·17 + kLineGap; the cell is that height
    // or kImageSize, whichever is taller, plus 6 above and 6 below.
    const int text = lines * lineHeight + (lines - 1) * kLineGap;
    return QSize(300, qMax(kImageSize, text) + 2 * 6);
}

QString ZTMultilineTextCell::plainText(const ZTTextLine &line)
{
    QString text;
    for (const ZTTextRun &run : line.runs)
        text += run.text;
    return text;
}

QPixmap ZTMultilineTextCell::imageWithMark(const QString &image, const QString &mark, qreal ratio) const
{
    // The ratio is part of the key, so a screen of another pixel density gets pixmaps drawn for
    // it.
    const QString key = image + QLatin1Char('+') + mark + QLatin1Char('@') + QString::number(ratio);
    if (const auto found = m_images.constFind(key); found != m_images.cend())
        return *found;
    // A file of the user's (a customer's picture) or one of the program's images.
    QPixmap pixmap;
    if (QDir::isAbsolutePath(image)) {
        // The image is scaled to device pixels and marked with the ratio, so it draws kImageSize
        // logical pixels wide.
        pixmap = QPixmap(image).scaled(QSize(kImageSize, kImageSize) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        pixmap.setDevicePixelRatio(ratio);
    }
    // A user's file that fails to load falls back to the "Customer" image; a program image name
    // goes straight to ZTIcons.
    if (pixmap.isNull())
        pixmap = ZTIcons::icon(QDir::isAbsolutePath(image) ? QStringLiteral("Customer") : image)
                     .pixmap(QSize(kImageSize, kImageSize), ratio);
    if (!mark.isEmpty()) {
        // The mark covers the bottom-right square of half the image's side, in logical
        // coordinates.
        QPainter painter(&pixmap);
        const int side = kImageSize / 2;
        ZTIcons::icon(mark).paint(&painter, QRect(kImageSize - side, kImageSize - side, side, side));
    }
    m_images.insert(key, pixmap);
    return pixmap;
}

void ZTMultilineTextCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Without a delegate the cell is drawn as a plain styled item.
    if (!m_delegate) {
        ZTLOG(QStringLiteral("Warning! There is either no delegate at all or given delegate not conforms "
                             "ImageAndMultilineTextCellDelegate protocol!"));
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    paintRowBackground(painter, option, index);
    const bool highlighted = option.state & QStyle::State_Selected;
    const QRect cell = option.rect;

    const auto [image, mark] = m_delegate->imageForCellData(index, highlighted);
    const QRect imageRect(cell.left() + kInset, cell.top() + (cell.height() - kImageSize) / 2, kImageSize, kImageSize);
    if (!image.isEmpty())
        painter->drawPixmap(imageRect, imageWithMark(image, mark, painter->device()->devicePixelRatioF()));

    const int left = imageRect.right() + 1 + kInset;
    const int width = cell.right() - left - kInset;
    const int count = m_delegate->numberOfTextLinesInCell();
    QList<ZTTextLine> lines;
    QList<QList<QFont>> fonts; // of each line's runs
    QList<int> heights;
    int total = 0;
    const QFont small = smallFont(option.font);
    const int smallHeight = QFontMetrics(small).height();
    for (int i = 0; i < count; ++i) {
        lines << m_delegate->textLineForCellData(index, i, highlighted);
        QList<QFont> lineFonts;
        // A line is at least as tall as the small font, even when it has no runs or only smaller
        // ones.
        int height = smallHeight;
        for (const ZTTextRun &run : lines.last().runs) {
            QFont font = run.regularSize ? option.font : small;
            // sizeDelta is in points and is added to either the regular or the small size.
            font.setPointSizeF(font.pointSizeF() + run.sizeDelta);
            font.setBold(run.bold);
            height = qMax(height, QFontMetrics(font).height());
            lineFonts << font;
        }
        fonts << lineFonts;
        heights << height;
        total += height + (i > 0 ? kLineGap : 0);
    }
    // Lines that are too tall are still drawn and centred, so they reach above and below the cell.
    if (total > cell.height())
        ZTLOG(QStringLiteral("Warning: text lines with vertical padding are taller than a cell (%1 to %2).")
                  .arg(total)
                  .arg(cell.height()));

    const QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    int top = cell.top() + (cell.height() - total) / 2;
    for (int i = 0; i < lines.size(); ++i) {
        const ZTTextLine &line = lines.at(i);
        // Selection overrides the text colour; otherwise a secondary line takes the placeholder
        // colour.
        const QColor colour = option.palette.color(
            group, highlighted ? QPalette::HighlightedText : (line.secondary ? QPalette::PlaceholderText : QPalette::Text));
        painter->setPen(colour);
        // The pieces' widths first: a right-aligned line starts where they end at the right.
        const QList<QFont> &lineFonts = fonts.at(i);
        int natural = 0;
        int ascent = 0;
        for (int r = 0; r < line.runs.size(); ++r) {
            const QFontMetrics metrics(lineFonts.at(r));
            natural += metrics.horizontalAdvance(line.runs.at(r).text);
            ascent = qMax(ascent, metrics.ascent());
        }
        const int baseline = top + ascent;
        // Right alignment applies only when the whole line fits; otherwise the line starts at the
        // left and is cut.
        int x = line.rightAligned && natural < width ? left + width - natural : left;
        int room = width;
        for (int r = 0; r < line.runs.size() && room > 0; ++r) {
            const QFontMetrics metrics(lineFonts.at(r));
            // Each run is elided to the room left after the runs before it.
            const QString text = metrics.elidedText(line.runs.at(r).text, Qt::ElideRight, room);
            painter->setFont(lineFonts.at(r));
            painter->drawText(QPoint(x, baseline), text);
            const int advance = metrics.horizontalAdvance(text);
            x += advance;
            room -= advance;
            if (text != line.runs.at(r).text)
                break; // cut short: the rest of the line does not fit
        }
        // The next line starts below this line's own height plus the gap, the same steps by which
        // total was summed.
        top += heights.at(i) + kLineGap;
    }
    painter->restore();
}
