#pragma once

#include <QIcon>
#include <QString>

// The program's images by their names ("SidebarDraft", "ToolbarAction", …): our own SVGs,
// compiled in. Where the desktop's icon theme has a fitting freedesktop icon it is preferred.
namespace ZTIcons {

QIcon icon(const QString &name);
// Whether the program carries an image of that name.
bool exists(const QString &name);

} // namespace ZTIcons
