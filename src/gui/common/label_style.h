#pragma once
// The few text styles of the panels.
#include <QColor>

class QLabel;
class QString;

namespace spacelens::gui {

inline const QColor TitleBlue(0x1d, 0x4f, 0x93);

// A label in the panel font, bold or not, scaled by `scale`.
QLabel* styledLabel(const QString& text, bool bold, double scale = 1.0);

void setTextColor(QLabel* label, const QColor& color);

} // namespace spacelens::gui
