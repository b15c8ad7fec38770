#pragma once

#include "ZTRowDelegate.h"

#include <QHash>
#include <QList>
#include <QPixmap>

// A piece of a row's line in one style.
struct ZTTextRun
{
    QString text;
    bool bold = false;
    int sizeDelta = 0;      // points over the line's font
    bool regularSize = false; // the regular font size rather than the line's small one
};

// One styled line of a row.
struct ZTTextLine
{
    QList<ZTTextRun> runs;
    bool secondary = false; // the quieter text colour
    bool rightAligned = false;
};

// What a list tells its multi-line rows: how many lines, each line's pieces, and the row's image.
class ZTMultilineTextCellDelegate
{
public:
    virtual ~ZTMultilineTextCellDelegate() = default;
    virtual int numberOfTextLinesInCell() const = 0;
    virtual ZTTextLine textLineForCellData(const QModelIndex &index, int lineIndex, bool highlighted) const = 0;
    // The image's name (or a picture file's absolute path) and, drawn over it, the mark's (may
    // be empty).
    virtual QPair<QString, QString> imageForCellData(const QModelIndex &index, bool highlighted) const = 0;
};

// A list row of an image and lines of styled text, as the document, customer and product lists
// draw them: the image 10 points in and centred, the lines 10 points after it, 3 points apart,
// the block centred; a line too long for the row ends in an ellipsis. In a selected row every
// line takes the selection's text colour.
class ZTMultilineTextCell : public ZTRowDelegate
{
    Q_OBJECT

public:
    static constexpr int kImageSize = 48;
    static constexpr int kInset = 10;
    static constexpr int kLineGap = 3;

    explicit ZTMultilineTextCell(const ZTMultilineTextCellDelegate *delegate, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The image with its mark, as drawn (kept once made).
    QPixmap imageWithMark(const QString &image, const QString &mark, qreal devicePixelRatio) const;
    // A line's pieces as one text (what a test or an accessibility reader sees).
    static QString plainText(const ZTTextLine &line);

private:
    QFont smallFont(const QFont &base) const;

    const ZTMultilineTextCellDelegate *m_delegate;
    mutable QHash<QString, QPixmap> m_images;
};
