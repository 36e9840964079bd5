#pragma once
// The drawing surface of the treemap: shows the finished picture, tells
// which tile lies under the mouse, and gives the keyboard a cursor that
// walks the tiles of the folder on show (largest first).
#include "storage_views/treemap_renderer.h"

#include <QWidget>

#include <memory>

namespace spacelens::gui {

class TreemapCanvas : public QWidget {
    Q_OBJECT
public:
    explicit TreemapCanvas(QWidget* parent = nullptr);

    // Keeps the marked tile and the cursor where the new picture has them.
    void setPicture(std::shared_ptr<const TreemapPicture> picture);
    void clearPicture();
    const TreemapPicture* shownPicture() const { return picture.get(); }

    // The tile at a point of the widget, or NoTile.
    size_t tileAtPoint(QPointF point) const;
    // Where a tile's middle lies in the widget.
    QPointF centreOf(size_t tile) const;
    // The marked tile (the last one clicked) is outlined.
    void markTile(size_t tile);
    size_t cursorTile() const { return cursor; }

signals:
    void resized();
    // The tile under the mouse or the keyboard cursor changed; NoTile when none.
    void tilePointed(size_t tile);
    void tileClicked(size_t tile);
    // Double click or Enter.
    void tileOpened(size_t tile);
    // Backspace.
    void upRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // What a tile stands for, to find it again in a new picture.
    struct TileIdentity {
        treemap::TileKind kind;
        treemap::Node folder;
        uint32_t file;
        FileCategory category;
        bool operator==(const TileIdentity&) const = default;
    };
    std::optional<TileIdentity> identityOf(size_t tile) const;
    size_t findTile(const std::optional<TileIdentity>& identity) const;
    QRectF widgetRectOf(size_t tile) const;
    // The tiles inside the folder on show, largest first.
    std::vector<size_t> cursorTiles() const;
    void moveCursor(int step);
    void point(size_t tile);

    std::shared_ptr<const TreemapPicture> picture;
    size_t hovered = treemap::NoTile;
    size_t marked = treemap::NoTile;
    size_t cursor = treemap::NoTile;
};

} // namespace spacelens::gui
