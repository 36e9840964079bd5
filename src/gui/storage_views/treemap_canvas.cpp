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
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TreemapCanvas::SetPicture(std::shared_ptr<const TreemapPicture> next)
{
    const auto markedIdentity = IdentityOf(marked);
    const auto cursorIdentity = IdentityOf(cursor);
    const bool sameRoot = picture && next && picture->Request.Source == next->Request.Source &&
                          picture->Request.Root == next->Request.Root;
    picture = std::move(next);
    marked = Find(markedIdentity);
    cursor = sameRoot ? Find(cursorIdentity) : NoTile;
    hovered = NoTile;
    update();
}

void TreemapCanvas::ClearPicture()
{
    picture.reset();
    hovered = marked = cursor = NoTile;
    update();
}

std::optional<TreemapCanvas::TileIdentity> TreemapCanvas::IdentityOf(size_t tile) const
{
    if (!picture || tile >= picture->Tiles.size())
        return std::nullopt;
    const treemap::Tile& t = picture->Tiles[tile];
    return TileIdentity{t.Kind, t.Folder, t.File, t.Category};
}

size_t TreemapCanvas::Find(const std::optional<TileIdentity>& identity) const
{
    if (!identity || !picture)
        return NoTile;
    for (size_t i = 0; i < picture->Tiles.size(); ++i)
        if (IdentityOf(i) == identity)
            return i;
    return NoTile;
}

void TreemapCanvas::MarkTile(size_t tile)
{
    marked = tile;
    update();
}

size_t TreemapCanvas::TileAtPoint(QPointF point) const
{
    if (!picture || width() <= 0 || height() <= 0)
        return NoTile;
    // Until the picture of a new size comes, the old one is stretched over the widget.
    const double x = point.x() * picture->Image.width() / width();
    const double y = point.y() * picture->Image.height() / height();
    return treemap::TileAt(picture->Tiles, x, y);
}

QRectF TreemapCanvas::WidgetRectOf(size_t tile) const
{
    if (!picture || tile >= picture->Tiles.size() || picture->Image.isNull())
        return {};
    const treemap::Rect& box = picture->Tiles[tile].Box;
    const double sx = double(width()) / picture->Image.width(), sy = double(height()) / picture->Image.height();
    return QRectF(box.X * sx, box.Y * sy, box.W * sx, box.H * sy);
}

QPointF TreemapCanvas::CentreOf(size_t tile) const
{
    return WidgetRectOf(tile).center();
}

void TreemapCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!picture || picture->Image.isNull()) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    painter.drawImage(rect(), picture->Image);
    const auto outline = [&](size_t tile, QPen pen) {
        if (tile == NoTile)
            return;
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(WidgetRectOf(tile).adjusted(1, 1, -1, -1));
    };
    outline(hovered, QPen(QColor(255, 255, 255, 200), 1));
    outline(marked, QPen(Qt::black, 2));
    if (hasFocus())
        outline(cursor, QPen(Qt::white, 2, Qt::DashLine));
}

void TreemapCanvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit Resized();
}

void TreemapCanvas::Point(size_t tile)
{
    if (tile == hovered)
        return;
    hovered = tile;
    update();
    emit TilePointed(tile);
}

void TreemapCanvas::mouseMoveEvent(QMouseEvent* event)
{
    Point(TileAtPoint(event->position()));
}

void TreemapCanvas::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    Point(NoTile);
}

void TreemapCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const size_t tile = TileAtPoint(event->position());
    if (tile != NoTile)
        emit TileClicked(tile);
}

void TreemapCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseDoubleClickEvent(event);
    const size_t tile = TileAtPoint(event->position());
    if (tile != NoTile)
        emit TileOpened(tile);
}

std::vector<size_t> TreemapCanvas::CursorTiles() const
{
    if (!picture || picture->Tiles.empty())
        return {};
    std::vector<size_t> tiles = treemap::TilesInside(picture->Tiles, 0);
    std::stable_sort(tiles.begin(), tiles.end(),
                     [&](size_t a, size_t b) { return picture->Tiles[a].Size > picture->Tiles[b].Size; });
    return tiles;
}

void TreemapCanvas::MoveCursor(int step)
{
    const std::vector<size_t> tiles = CursorTiles();
    if (tiles.empty())
        return;
    const auto at = std::find(tiles.begin(), tiles.end(), cursor);
    long index = at == tiles.end() ? 0 : long(at - tiles.begin()) + step;
    index = std::clamp(index, 0L, long(tiles.size()) - 1);
    cursor = tiles[size_t(index)];
    hovered = NoTile;
    update();
    emit TilePointed(cursor);
}

void TreemapCanvas::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (cursor == NoTile)
        MoveCursor(0);
    else
        emit TilePointed(cursor);
}

void TreemapCanvas::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
        MoveCursor(1);
        return;
    case Qt::Key_Left:
    case Qt::Key_Up:
        MoveCursor(-1);
        return;
    case Qt::Key_Home:
        cursor = NoTile;
        MoveCursor(0);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (cursor != NoTile)
            emit TileOpened(cursor);
        return;
    case Qt::Key_Space:
        if (cursor != NoTile)
            emit TileClicked(cursor);
        return;
    case Qt::Key_Backspace:
        emit UpRequested();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace spacelens::gui
