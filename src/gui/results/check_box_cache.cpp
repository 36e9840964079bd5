/*
 * Draws item-view check boxes through QPixmapCache. The first draw of a given look paints into a
 * transparent pixmap at the device's pixel ratio, and later draws with the same key copy that
 * pixmap. Other primitives, options that are not view-item options, and empty rectangles go
 * straight to the proxied style.
 */
#include "results/check_box_cache.h"

#include <QHashFunctions>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyleOptionViewItem>

namespace spacelens::gui {

void CheckBoxCache::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
    if (element != PE_IndicatorItemViewItemCheck || !item || option->rect.isEmpty()) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // Everything the box's look depends on.
    constexpr QStyle::State Look = State_Enabled | State_On | State_Off | State_NoChange | State_Sunken |
                                   State_MouseOver | State_HasFocus | State_Active | State_Selected;
    const qreal ratio = painter->device()->devicePixelRatioF();
    // The colours, not the palette's key: a row's own text colour makes a
    // new palette for each cell.
    const QPalette& colours = option->palette;
    const auto colour = [&colours](QPalette::ColorRole role) { return colours.color(role).rgba(); };
    // The key covers what can change the pixels: the base style's name, the masked state bits, the
    // size, the pixel ratio, the direction, the colour group and the values of seven colour roles.
    // Cells whose palettes differ only in other roles share one pixmap.
    const size_t look = qHashMulti(0, baseStyle()->name(), uint(option->state & Look), option->rect.width(),
                                   option->rect.height(), ratio, int(option->direction),
                                   int(colours.currentColorGroup()), colour(QPalette::Base), colour(QPalette::Text),
                                   colour(QPalette::Window), colour(QPalette::WindowText), colour(QPalette::Button),
                                   colour(QPalette::Highlight), colour(QPalette::HighlightedText));
    const QString key = QStringLiteral("spacelens-check-") + QString::number(look, 16);
    QPixmap box;
    if (!QPixmapCache::find(key, &box)) {
        // The pixmap is sized in device pixels, so a 16×16 box at ratio 2 becomes 32×32; setting
        // the ratio makes drawPixmap place it as 16×16.
        box = QPixmap(option->rect.size() * ratio);
        box.setDevicePixelRatio(ratio);
        box.fill(Qt::transparent);
        // The style paints at option->rect, so a copy moved to the origin paints inside the
        // pixmap, which is then placed at the real position.
        QStyleOptionViewItem atOrigin(*item);
        atOrigin.rect.moveTo(0, 0);
        QPainter onBox(&box);
        QProxyStyle::drawPrimitive(element, &atOrigin, &onBox, widget);
        // Ends painting so that the cached copy holds the finished box.
        onBox.end();
        QPixmapCache::insert(key, box);
    }
    painter->drawPixmap(option->rect.topLeft(), box);
}

} // namespace spacelens::gui
