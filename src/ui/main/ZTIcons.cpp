/*
 * Looks up the program's images by name. Each name maps to an SVG among the compiled-in resources.
 * For names listed with a theme name, the desktop theme's icon is used, with the SVG as its
 * fallback. Results are cached for the whole process, so each name is looked up only once.
 */
#include "ZTIcons.h"

#include <QFile>
#include <QHash>

namespace {

QString resourcePath(const QString &name)
{
    // The name is used as given: "Print" becomes ":/icons/Print.svg".
    return QStringLiteral(":/icons/%1.svg").arg(name);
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
        {QStringLiteral("Find"), QStringLiteral("edit-find")},
    };
    return names;
}

} // namespace

namespace ZTIcons {

bool exists(const QString &name)
{
    return QFile::exists(resourcePath(name));
}

QIcon icon(const QString &name)
{
    static QHash<QString, QIcon> cache;
    if (auto it = cache.constFind(name); it != cache.constEnd())
        return *it;
    QIcon result;
    if (exists(name))
        result = QIcon(resourcePath(name));
    // fromTheme hands back the fallback when the theme lacks that icon; the fallback is the SVG,
    // or a null icon when there is no SVG.
    if (const QString theme = themeNames().value(name); !theme.isEmpty())
        result = QIcon::fromTheme(theme, result);
    cache.insert(name, result);
    return result;
}

} // namespace ZTIcons
