/*
 * Lays out a folder subtree as a flat preorder list of tiles. Divide squarifies a folder tile's
 * items (subfolders, categories of its own files, listed files) by size and recurses into each
 * folder item at once, so every tile's descendants follow it and End marks where they stop. Tiles
 * with a side below MinSide stay undivided. The superseded callback is polled every 4096 tiles;
 * once it says yes, the work stops and LayOut returns nothing. TileAt and TilesInside use End to
 * skip whole subtrees.
 */
#include "core/treemap/treemap_layout.h"

#include <algorithm>

namespace spacelens::treemap {

namespace {

// What a folder's tile is divided into, before it is laid out.
struct Item {
    TileKind Kind;
    Node Folder;
    uint32_t File;
    int64_t Size;
    FileCategory Category;
};

class Layout {
public:
    Layout(const TreemapSource& source, const LayoutOptions& options, const std::function<bool()>& superseded)
        : source(source), options(options), superseded(superseded)
    {
    }

    bool Run(Node root, const Rect& area)
    {
        const SourceFolder& folder = source.Folders[root];
        Tile top;
        top.Box = area;
        top.Folder = root;
        top.Size = folder.Size;
        top.Category = folder.Largest;
        tiles.push_back(top);
        Divide(0);
        return !givenUp;
    }

    std::vector<Tile> tiles;

private:
    void Divide(size_t at)
    {
        // Copied by value, because the push_back calls below may reallocate tiles.
        const Tile outer = tiles[at];
        const bool large = std::min(outer.Box.W, outer.Box.H) >= options.MinSide;
        if (large && !givenUp) {
            std::vector<Item> items = ItemsOf(outer.Folder);
            std::vector<double> weights(items.size());
            std::transform(items.begin(), items.end(), weights.begin(), [](const Item& item) { return double(item.Size); });
            const std::vector<Rect> boxes = Squarify(weights, outer.Box);
            for (size_t i = 0; i < items.size() && !givenUp; ++i) {
                Tile tile;
                tile.Box = boxes[i];
                tile.Folder = items[i].Folder;
                tile.File = items[i].File;
                tile.Size = items[i].Size;
                tile.Category = items[i].Category;
                tile.Kind = items[i].Kind;
                tile.Depth = static_cast<uint16_t>(outer.Depth + 1);
                // Each folder item is divided right after it is pushed, so its tiles come before
                // its next sibling.
                const size_t index = tiles.size();
                tiles.push_back(tile);
                if (tile.Kind == TileKind::Folder)
                    Divide(index);
                else
                    tiles[index].End = uint32_t(index + 1);
                // Counts only when a callback is given; once givenUp is set, the remaining items
                // and every open Divide stop, though each still sets its End.
                if (superseded && ++sinceAsked == 4096) {
                    sinceAsked = 0;
                    givenUp = superseded();
                }
            }
        }
        tiles[at].End = static_cast<uint32_t>(tiles.size());
    }

    // Items come as subfolders, then own-file categories, then listed files; zero sizes are left
    // out. A file's index is its place in TreemapSource::Files, counted from the folder's
    // FirstFile.
    std::vector<Item> ItemsOf(Node node) const
    {
        std::vector<Item> items;
        for (const Node child : source.ChildrenOf(node)) {
            const SourceFolder& folder = source.Folders[child];
            if (folder.Size > 0)
                items.push_back({TileKind::Folder, child, 0, folder.Size, folder.Largest});
        }
        const SourceFolder& folder = source.Folders[node];
        for (int c = 0; c < FileCategoryCount; ++c)
            if (folder.OwnSizes[size_t(c)] > 0)
                items.push_back({TileKind::OwnFiles, node, 0, folder.OwnSizes[size_t(c)], FileCategory(c)});
        const auto files = source.FilesOf(node);
        for (size_t i = 0; i < files.size(); ++i)
            if (files[i].Size > 0)
                items.push_back({TileKind::File, node, uint32_t(folder.FirstFile + i), files[i].Size, files[i].Category});
        return items;
    }

    const TreemapSource& source;
    const LayoutOptions& options;
    const std::function<bool()>& superseded;
    bool givenUp = false;
    int sinceAsked = 0;
};

} // namespace

std::vector<Tile> LayOut(const TreemapSource& source, Node root, const Rect& area, const LayoutOptions& options,
                         const std::function<bool()>& superseded)
{
    if (root >= source.Folders.size())
        return {};
    Layout layout(source, options, superseded);
    if (!layout.Run(root, area))
        return {};
    return std::move(layout.tiles);
}

// Goes into a tile that holds the point (its first inner tile is the next one) and jumps past one
// that does not, so the last tile found is the innermost. Contains is half-open, so a point on a
// shared edge belongs to one tile.
size_t TileAt(const std::vector<Tile>& tiles, double x, double y)
{
    size_t found = NoTile;
    size_t at = 0;
    const size_t end = tiles.empty() ? 0 : tiles[0].End;
    while (at < end) {
        if (tiles[at].Box.Contains(x, y)) {
            found = at;
            ++at; // into it
        } else {
            at = tiles[at].End; // past it
        }
    }
    return found;
}

// Jumps from each inner tile to its End, which is the next tile directly inside outer.
std::vector<size_t> TilesInside(const std::vector<Tile>& tiles, size_t outer)
{
    std::vector<size_t> inside;
    for (size_t at = outer + 1; at < tiles[outer].End; at = tiles[at].End)
        inside.push_back(at);
    return inside;
}

} // namespace spacelens::treemap
