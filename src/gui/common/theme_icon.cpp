/*
 * Looks an icon up in the desktop's icon theme and falls back either to the style's standard icon
 * or to a picture in the program's resources.
 */
#include "common/theme_icon.h"

#include <QApplication>

namespace spacelens::gui {

QIcon themeIcon(const QString& name, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(name, QApplication::style()->standardIcon(fallback));
}

QIcon themeIcon(const QString& name, const QString& fallbackResource)
{
    return QIcon::fromTheme(name, QIcon(fallbackResource));
}

} // namespace spacelens::gui
