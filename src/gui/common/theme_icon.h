#pragma once
// Icons of the desktop's icon theme with a fallback of the program's own:
// a bare desktop has no theme, and its menus would show no icons at all.
#include <QIcon>
#include <QString>
#include <QStyle>

namespace spacelens::gui {

// The theme's icon of the name, else the style's standard icon.
QIcon themeIcon(const QString& name, QStyle::StandardPixmap fallback);
// The theme's icon of the name, else the picture in the program's resources.
QIcon themeIcon(const QString& name, const QString& fallbackResource);

} // namespace spacelens::gui
