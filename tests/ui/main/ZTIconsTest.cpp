/*
 * Checks the named images served by ZTIcons. Each listed name must exist and give pixmaps of
 * exactly the asked square size with at least one non-transparent pixel. Painting into a 48 by 24
 * canvas must keep the drawing inside the centred 24 by 24 square, and an unknown name must give a
 * null icon. A second test requires the disabled pixmap to differ from the normal one.
 */
#include "ui/common/ZTIcons.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace {

// Whether any pixel of the picture is drawn at all.
bool hasInk(const QImage &image)
{
    // Stops at the first pixel with non-zero alpha. An empty image has no pixels and gives false.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

} // namespace

TEST(ZTIcons, EveryImageIsCarriedAndDrawnAtEverySizeAskedFor)
{
    // Sizes between, below and above the ones carried are scaled from the nearest.
    const QList<int> asked{12, 16, 18, 20, 32, 50, 64, 96};
    for (const char *name : {"SidebarDraft", "SidebarMonth09", "SidebarYear", "ToolbarAction", "Customer", "tolvana"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(ZTIcons::exists(QString::fromLatin1(name)));
        const QIcon icon = ZTIcons::icon(QString::fromLatin1(name));
        ASSERT_FALSE(icon.isNull());
        for (int side : asked) {
            const QPixmap pixmap = icon.pixmap(QSize(side, side));
            EXPECT_EQ(pixmap.size(), QSize(side, side)) << side;
            EXPECT_TRUE(hasInk(pixmap.toImage())) << side;
        }
        // Painted into a wider rectangle, the image keeps square and centred.
        QImage canvas(48, 24, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        icon.paint(&painter, canvas.rect());
        painter.end();
        // A 24-wide square centred in 48 leaves 12 columns on each side. Ink must therefore fall
        // in columns 12 to 35 and nowhere outside them.
        EXPECT_TRUE(hasInk(canvas.copy(12, 0, 24, 24)));
        EXPECT_FALSE(hasInk(canvas.copy(0, 0, 12, 24)));
        EXPECT_FALSE(hasInk(canvas.copy(36, 0, 12, 24)));
    }
    EXPECT_FALSE(ZTIcons::exists(QStringLiteral("NoSuchImage")));
    EXPECT_TRUE(ZTIcons::icon(QStringLiteral("NoSuchImage")).isNull());
}

TEST(ZTIcons, ADisabledImageLooksDisabled)
{
    const QIcon icon = ZTIcons::icon(QStringLiteral("SidebarDraft"));
    const QImage normal = icon.pixmap(QSize(32, 32), QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(QSize(32, 32), QIcon::Disabled).toImage();
    ASSERT_EQ(disabled.size(), normal.size());
    // Both pixmaps are converted to one format, so the comparison turns on their pixels and not on
    // how each is stored.
    EXPECT_NE(disabled.convertToFormat(QImage::Format_ARGB32), normal.convertToFormat(QImage::Format_ARGB32));
}
