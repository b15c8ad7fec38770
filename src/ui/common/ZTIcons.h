#pragma once

#include <QIcon>
#include <QString>

// The program's images by their names ("SidebarDraft", "ToolbarAction", …): our own SVGs, drawn
// at build time in the sizes the window uses (16 to 64 pixels), compiled in. Where the desktop's
// icon theme has a fitting freedesktop icon it is preferred.
namespace ZTIcons {

// The sizes each image is drawn in, smallest first.
const QList<int> &sizes();
QIcon icon(const QString &name);
// Whether the program carries an image of that name.
bool exists(const QString &name);

} // namespace ZTIcons
