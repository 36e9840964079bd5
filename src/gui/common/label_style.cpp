/*
 * Makes panel labels from the label's default font, made bold or not and scaled, and colours a
 * label's text through its palette.
 */
#include "common/label_style.h"

#include <QLabel>

namespace spacelens::gui {

QLabel* styledLabel(const QString& text, bool bold, double scale)
{
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setBold(bold);
    // For example, a scale of 1.25 on a 10-point font gives 12.5 points.
    font.setPointSizeF(font.pointSizeF() * scale);
    label->setFont(font);
    return label;
}

void setTextColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace spacelens::gui
