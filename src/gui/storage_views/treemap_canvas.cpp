/*
 * Shows a finished treemap picture stretched over the widget, and maps widget points back into the
 * picture's pixel space to find tiles. The hovered, marked and cursor tiles are indices into the
 * shared picture's tile list, and paintEvent outlines them. A new picture makes those indices
 * stale, so setPicture finds the marked tile and the cursor again by what they stand for. The
 * keyboard cursor steps through the tiles that treemap::TilesInside gives for tile 0, sorted by
 * size. Mouse and keys report through tilePointed, tileClicked, tileOpened and upRequested.
 */
#include "storage_views/treemap_canvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace spacelens::gui {

using treemap::NoTile;

TreemapCanvas::TreemapCanvas(QWidget* parent) : QWidget(parent)
{
    setObjectName("treemapCanvas");
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(120, 80);
    // paintEvent covers every pixel itself, with either the window colour or the stretched image,
    // so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TreemapCanvas::setPicture(std::shared_ptr<const TreemapPicture> next)
{
    // The identities must be read before the picture is replaced, because identityOf looks into
    // the current picture.
    const auto markedIdentity = identityOf(marked);
    const auto cursorIdentity = identityOf(cursor);
    // The marked tile is always searched for again. The cursor survives only when the source and
    // root are unchanged; otherwise it starts over at the largest tile.
    const bool sameRoot = picture && next && picture->request.source == next->request.source &&
                          picture->request.root == next->request.root;
    picture = std::move(next);
    marked = findTile(markedIdentity);
    cursor = sameRoot ? findTile(cursorIdentity) : NoTile;
    // The next mouse move sets the hovered tile again from the new tiles.
    hovered = NoTile;
    update();
}

void TreemapCanvas::clearPicture()
{
    picture.reset();
    hovered = marked = cursor = NoTile;
    update();
}

std::optional<TreemapCanvas::TileIdentity> TreemapCanvas::identityOf(size_t tile) const
{
    if (!picture || tile >= picture->tiles.size())
        return std::nullopt;
    const treemap::Tile& t = picture->tiles[tile];
    return TileIdentity{t.Kind, t.Folder, t.File, t.Category};
}

size_t TreemapCanvas::findTile(const std::optional<TileIdentity>& identity) const
{
    if (!identity || !picture)
        return NoTile;
    // This is a linear search, and the first tile with an equal identity wins.
    for (size_t i = 0; i < picture->tiles.size(); ++i)
        if (identityOf(i) == identity)
            return i;
    return NoTile;
}

void TreemapCanvas::markTile(size_t tile)
{
    marked = tile;
    update();
}

size_t TreemapCanvas::tileAtPoint(QPointF point) const
{
    if (!picture || width() <= 0 || height() <= 0)
        return NoTile;
    // Until the picture of a new size comes, the old one is stretched over the widget.
    const double x = point.x() * picture->image.width() / width();
    const double y = point.y() * picture->image.height() / height();
    return treemap::TileAt(picture->tiles, x, y);
}

QRectF TreemapCanvas::widgetRectOf(size_t tile) const
{
    if (!picture || tile >= picture->tiles.size() || picture->image.isNull())
        return {};
    const treemap::Rect& box = picture->tiles[tile].Box;
    // This is the inverse of the scaling in tileAtPoint, so outlines follow the stretched image.
    const double sx = double(width()) / picture->image.width(), sy = double(height()) / picture->image.height();
    return QRectF(box.X * sx, box.Y * sy, box.W * sx, box.H * sy);
}

QPointF TreemapCanvas::centreOf(size_t tile) const
{
    return widgetRectOf(tile).center();
}

void TreemapCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!picture || picture->image.isNull()) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    painter.drawImage(rect(), picture->image);
    const auto outline = [&](size_t tile, QPen pen) {
        if (tile == NoTile)
            return;
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Each side is shrunk by one pixel so the pen stays inside the tile's box.
        painter.drawRect(widgetRectOf(tile).adjusted(1, 1, -1, -1));
    };
    // Outlines painted later lie on top: the cursor over the marked tile over the hovered one. The
    // cursor is drawn only while the widget has focus.
    outline(hovered, QPen(QColor(255, 255, 255, 200), 1));
    outline(marked, QPen(Qt::black, 2));
    if (hasFocus())
        outline(cursor, QPen(Qt::white, 2, Qt::DashLine));
}

void TreemapCanvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit resized();
}

void TreemapCanvas::point(size_t tile)
{
    // Moves within the same tile neither repaint nor emit again.
    if (tile == hovered)
        return;
    hovered = tile;
    update();
    emit tilePointed(tile);
}

void TreemapCanvas::mouseMoveEvent(QMouseEvent* event)
{
    point(tileAtPoint(event->position()));
}

void TreemapCanvas::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    point(NoTile);
}

void TreemapCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const size_t tile = tileAtPoint(event->position());
    if (tile != NoTile)
        emit tileClicked(tile);
}

void TreemapCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseDoubleClickEvent(event);
    const size_t tile = tileAtPoint(event->position());
    if (tile != NoTile)
        emit tileOpened(tile);
}

std::vector<size_t> TreemapCanvas::cursorTiles() const
{
    if (!picture || picture->tiles.empty())
        return {};
    std::vector<size_t> tiles = treemap::TilesInside(picture->tiles, 0);
    // A stable sort keeps the order from TilesInside among tiles of equal size.
    std::stable_sort(tiles.begin(), tiles.end(),
                     [&](size_t a, size_t b) { return picture->tiles[a].Size > picture->tiles[b].Size; });
    return tiles;
}

void TreemapCanvas::moveCursor(int step)
{
    const std::vector<size_t> tiles = cursorTiles();
    if (tiles.empty())
        return;
    const auto at = std::find(tiles.begin(), tiles.end(), cursor);
    // A cursor missing from the list goes to the largest tile and ignores the step. The clamp
    // holds the ends: with 5 tiles, index 4 plus 1 stays at 4.
    long index = at == tiles.end() ? 0 : long(at - tiles.begin()) + step;
    index = std::clamp(index, 0L, long(tiles.size()) - 1);
    cursor = tiles[size_t(index)];
    // The mouse outline is dropped so that only the cursor is announced.
    hovered = NoTile;
    update();
    emit tilePointed(cursor);
}

void TreemapCanvas::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // On first focus the cursor starts on the largest tile; otherwise the current cursor is
    // announced again.
    if (cursor == NoTile)
        moveCursor(0);
    else
        emit tilePointed(cursor);
}

void TreemapCanvas::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
        moveCursor(1);
        return;
    case Qt::Key_Left:
    case Qt::Key_Up:
        moveCursor(-1);
        return;
    case Qt::Key_Home:
        // Clearing the cursor makes moveCursor(0) land on the largest tile.
        cursor = NoTile;
        moveCursor(0);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (cursor != NoTile)
            emit tileOpened(cursor);
        return;
    case Qt::Key_Space:
        if (cursor != NoTile)
            emit tileClicked(cursor);
        return;
    case Qt::Key_Backspace:
        emit upRequested();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace spacelens::gui
