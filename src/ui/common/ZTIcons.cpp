/*
 * Builds QIcons for the program's image names from raw pixel resources, one for each size in
 * sizes(); where themeNames maps a name, a freedesktop theme icon takes precedence.
 * PixelSizesEngine reads a size only when a pixmap of it is first asked for and scales from the
 * next size up. It lets the style make the non-normal modes and keeps its results in the global
 * QPixmapCache. icon() keeps each name's QIcon in its own cache, including a null icon for a name
 * with neither pixels nor a theme entry.
 */
#include "ZTIcons.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QResource>
#include <QStyle>
#include <QStyleOption>

namespace {

QString pixelsPath(const QString &name, int size)
{
    // Example: "Find" at 16 pixels is ":/icons/Find-16.rgba".
    return QStringLiteral(":/icons/%1-%2.rgba").arg(name).arg(size);
}

// The picture of one size: its bare pixels, as the build drew them.
QImage readPixels(const QString &name, int size)
{
    const QByteArray pixels = QResource(pixelsPath(name, size)).uncompressedData();
    // A resource of any length other than side × side × 4 bytes (1024 for 16) gives an empty
    // image, and so does a missing one, whose data is empty.
    if (pixels.size() != qsizetype(size) * size * 4)
        return {};
    // The QImage only wraps the buffer, which dies with the QByteArray on return, so copy() takes
    // the pixels out first.
    return QImage(reinterpret_cast<const uchar *>(pixels.constData()), size, size, size * 4,
                  QImage::Format_RGBA8888_Premultiplied)
        .copy();
}

// Our names that have a freedesktop theme icon of their own.
const QHash<QString, QString> &themeNames()
{
    static const QHash<QString, QString> names{
        {QStringLiteral("DocumentNew"), QStringLiteral("document-new")},
        {QStringLiteral("DocumentEdit"), QStringLiteral("document-edit")},
        {QStringLiteral("DocumentPreview"), QStringLiteral("document-print-preview")},
        {QStringLiteral("Delete"), QStringLiteral("edit-delete")},
        {QStringLiteral("Print"), QStringLiteral("document-print")},
        {QStringLiteral("DocumentSave"), QStringLiteral("document-save")},
        {QStringLiteral("Find"), QStringLiteral("edit-find")},
        {QStringLiteral("WarningIndicator"), QStringLiteral("dialog-warning")},
        {QStringLiteral("Locked"), QStringLiteral("object-locked")},
        {QStringLiteral("Unlocked"), QStringLiteral("object-unlocked")},
        {QStringLiteral("ErrorIndicator"), QStringLiteral("dialog-error")},
    };
    return names;
}

// An image drawn from the pixels of the nearest size at or above the one asked for, read when
// first drawn: only the sizes shown are read. (Reading a PNG would have Qt load every image
// plugin it has to ask whether one of them reads PNGs.)
class PixelSizesEngine : public QIconEngine
{
public:
    explicit PixelSizesEngine(QString name) : m_name(std::move(name)) {}

    QIconEngine *clone() const override { return new PixelSizesEngine(m_name); }
    QString key() const override { return QStringLiteral("ZTPixelSizes"); }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        // The images are square: the smaller side of the request decides.
        const int side = qMin(size.width(), size.height());
        return QSize(side, side);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> available;
        for (int side : ZTIcons::sizes())
            available << QSize(side, side);
        return available;
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        const int side = qMin(size.width(), size.height());
        if (side <= 0)
            return {};
        // The mode is part of the key because disabled and selected pixmaps differ from the normal
        // one.
        const QString cacheKey = QStringLiteral("ZTIcon/%1/%2/%3").arg(m_name).arg(side).arg(int(mode));
        QPixmap result;
        if (QPixmapCache::find(cacheKey, &result))
            return result;
        // Example with sizes 16, 32 and 64: a request for 20 reads 32 and scales it down to 20; a
        // request for 80 finds no size at or above it, reads 64, the largest, and scales it up.
        int drawn = ZTIcons::sizes().last();
        for (int available : ZTIcons::sizes()) {
            if (available >= side) {
                drawn = available;
                break;
            }
        }
        result = QPixmap::fromImage(readPixels(m_name, drawn));
        if (!result.isNull() && drawn != side)
            result = result.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (!result.isNull() && mode != QIcon::Normal) {
            // Disabled and selected looks come from the style, as for any icon.
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            result = QApplication::style()->generatedIconPixmap(mode, result, &option);
        }
        QPixmapCache::insert(cacheKey, result);
        return result;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The pixmap is fetched in device pixels and marked with the ratio so it draws sharp at
        // the logical size; in a rect that is not square it is centred.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        const QSize side = actualSize(rect.size(), mode, state);
        QPixmap drawn = pixmap(side * ratio, mode, state);
        drawn.setDevicePixelRatio(ratio);
        const QRect target(rect.x() + (rect.width() - side.width()) / 2, rect.y() + (rect.height() - side.height()) / 2,
                           side.width(), side.height());
        painter->drawPixmap(target, drawn);
    }

private:
    QString m_name;
};

} // namespace

namespace ZTIcons {

const QList<int> &sizes()
{
    static const QList<int> drawn{TOLVANA_ICON_SIZES}; // the build's sizes
    return drawn;
}

bool exists(const QString &name)
{
    // Only the smallest size is looked up; the other sizes are taken to exist along with it.
    return QFile::exists(pixelsPath(name, sizes().first()));
}

QIcon icon(const QString &name)
{
    static QHash<QString, QIcon> cache;
    if (auto it = cache.constFind(name); it != cache.constEnd())
        return *it;
    QIcon result;
    if (exists(name))
        result = QIcon(new PixelSizesEngine(name));
    // fromTheme returns our own icon as its fallback when the theme lacks that name.
    if (const QString theme = themeNames().value(name); !theme.isEmpty())
        result = QIcon::fromTheme(theme, result);
    cache.insert(name, result);
    return result;
}

} // namespace ZTIcons
