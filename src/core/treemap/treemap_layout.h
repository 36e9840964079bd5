#pragma once
// The nested treemap of a subtree: the root folder's tile holds its
// subfolders' tiles, a tile per category of its own files and one per
// listed file lying directly in it, each with an area proportional to its
// size; folders are divided the same way while their tiles are large enough.
#include "core/treemap/squarify.h"
#include "core/treemap/treemap_source.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace spacelens::treemap {

enum class TileKind : uint8_t {
    Folder,
    OwnFiles, // a folder's own files of one category
    File,     // one of the largest files, lying directly in the folder
};

// Tiles come in preorder: a tile before the tiles inside it, which run up
// to its End.
struct Tile {
    Rect Box;
    uint32_t End = 0;
    Node Folder = NoNode; // the folder, or the one the files lie in
    uint32_t File = 0;    // File: its index in TreemapSource::Files
    int64_t Size = 0;
    FileCategory Category = FileCategory::Other; // a folder's: the one taking most of it
    TileKind Kind = TileKind::Folder;
    uint16_t Depth = 0; // 0 for the root
};

struct LayoutOptions {
    // A folder is divided while both sides of its tile are at least this long.
    double MinSide = 4;
};

// Empty when the root is out of range, or when superseded (asked now and
// then) says that the result is no longer wanted.
std::vector<Tile> LayOut(const TreemapSource& source, Node root, const Rect& area, const LayoutOptions& options,
                         const std::function<bool()>& superseded = {});

inline constexpr size_t NoTile = SIZE_MAX;
// The innermost tile at the point, or NoTile.
size_t TileAt(const std::vector<Tile>& tiles, double x, double y);
// The tiles directly inside tile `outer`, in layout order.
std::vector<size_t> TilesInside(const std::vector<Tile>& tiles, size_t outer);

} // namespace spacelens::treemap
