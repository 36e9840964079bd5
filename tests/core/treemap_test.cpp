/*
 * Tests the treemap code at two levels: Squarify on plain lists of weights, and the nested layout
 * that SourceOf or SourceCopy and then LayOut build from FolderRecords. Folder trees are written
 * as tables of FolderOfTree rows. RecordsOf turns these into records whose totals are rolled up
 * through every ancestor, and offers each listed file to every ancestor's largest-file list.
 * ExpectProportionalAndDisjoint is the shared check: each box lies inside its area, is sized to
 * its weight's share and does not overlap the others. ExpectNestedProportional applies it to every
 * divided tile. Further tests cover finding a tile at a point, cancelling, and cushion shading.
 */
#include "core/analysis/folder_data.h"
#include "core/platform/platform.h"
#include "core/treemap/cushion.h"
#include "core/treemap/squarify.h"
#include "core/treemap/treemap_layout.h"
#include "core/treemap/treemap_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

namespace spacelens::treemap {
namespace {

// The allowance, in area coordinates, for rounding at box edges.
constexpr double Slack = 1e-6;

bool Inside(const Rect& inner, const Rect& outer)
{
    return inner.X >= outer.X - Slack && inner.Y >= outer.Y - Slack && inner.X + inner.W <= outer.X + outer.W + Slack &&
           inner.Y + inner.H <= outer.Y + outer.H + Slack;
}

double Overlap(const Rect& a, const Rect& b)
{
    // The width and height of the intersection are negative when the boxes are apart; {0,0,10,10}
    // and {5,5,10,10} give 5 by 5, an overlap of 25.
    const double w = std::min(a.X + a.W, b.X + b.W) - std::max(a.X, b.X);
    const double h = std::min(a.Y + a.H, b.Y + b.H) - std::max(a.Y, b.Y);
    return w > 0 && h > 0 ? w * h : 0;
}

// Areas within 0.5 % of their share, inside the area, no two overlapping
// (beyond rounding): what every layout of weights must give.
void ExpectProportionalAndDisjoint(const std::vector<double>& weights, const std::vector<Rect>& boxes, const Rect& area)
{
    ASSERT_EQ(boxes.size(), weights.size());
    double total = 0;
    // Non-positive weights count as zero, so {0, 5, 0, 3, -1} totals 8.
    for (double w : weights)
        total += std::max(0.0, w);
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_TRUE(Inside(boxes[i], area)) << "box " << i;
        // A zero or negative weight must get an empty box, wherever it is placed.
        if (weights[i] <= 0) {
            EXPECT_EQ(boxes[i].Area(), 0) << "box " << i;
            continue;
        }
        // Beside a billion times larger weights a tile's area is beyond what
        // doubles tell apart; far below a pixel either way.
        const double expected = area.Area() * weights[i] / total;
        // The tolerance is 0.5 % of the expected area, but at least a billionth of the whole; for
        // 1920 by 1080 that floor is about 0.002.
        EXPECT_NEAR(boxes[i].Area(), expected, std::max(expected * 0.005, area.Area() * 1e-9)) << "box " << i;
    }
    // Sorted by x, only neighbours that reach into each other are compared.
    std::vector<size_t> order(boxes.size());
    std::iota(order.begin(), order.end(), 0);
    // After sorting by left edge, the inner loop stops at the first box that starts at or past box
    // i's right edge; every later box starts even further right, so none of them can overlap it.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return boxes[a].X < boxes[b].X; });
    for (size_t i = 0; i < order.size(); ++i)
        for (size_t j = i + 1; j < order.size() && boxes[order[j]].X < boxes[order[i]].X + boxes[order[i]].W; ++j)
            EXPECT_LT(Overlap(boxes[order[i]], boxes[order[j]]), 1e-6 * area.Area()) << order[i] << " " << order[j];
}

TEST(Squarify, AreasAreProportionalInsideAndDisjoint)
{
    struct Case {
        const char* Name;
        std::vector<double> Weights;
        Rect Area;
    };
    std::vector<double> equal(5000, 1.0);
    std::vector<double> falling;
    for (int i = 1; i <= 300; ++i)
        falling.push_back(1e6 / (i * i));
    const std::vector<Case> cases = {
        {"the paper's example", {6, 6, 4, 3, 2, 2, 1}, {0, 0, 6, 4}},
        {"one weight", {42}, {10, 20, 300, 200}},
        {"zeros among them", {0, 5, 0, 3, -1}, {0, 0, 100, 100}},
        {"huge and small", {9.2e18, 1e12, 4.6e18, 3e17}, {0, 0, 1920, 1080}},
        {"thousands of equal", equal, {0, 0, 1000, 700}},
        {"long falling tail", falling, {5, 5, 640, 480}},
        {"a thin strip", {3, 1, 1, 2}, {0, 0, 1000, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectProportionalAndDisjoint(c.Weights, Squarify(c.Weights, c.Area), c.Area);
    }
}

TEST(Squarify, NothingToLayOutGivesEmptyBoxes)
{
    for (const std::vector<double>& weights : {std::vector<double>{}, std::vector<double>{0, 0}}) {
        const std::vector<Rect> boxes = Squarify(weights, {0, 0, 10, 10});
        ASSERT_EQ(boxes.size(), weights.size());
        for (const Rect& box : boxes)
            EXPECT_EQ(box.Area(), 0);
    }
    // An area of zero width gives empty boxes, even for positive weights.
    EXPECT_EQ(Squarify(std::vector<double>{1, 2}, {0, 0, 0, 10})[1].Area(), 0);
}

TEST(Squarify, KeepsTilesCloseToSquare)
{
    // The example of the squarified layout's paper: no tile worse than 3:1.
    const std::vector<double> weights = {6, 6, 4, 3, 2, 2, 1};
    // Each tile is checked both ways, as width over height and height over width, so tall and wide
    // tiles are held to the same 3:1 limit.
    for (const Rect& box : Squarify(weights, {0, 0, 6, 4}))
        EXPECT_LE(std::max(box.W / box.H, box.H / box.W), 3.0 + Slack);
}

// --- Nested over folder records ------------------------------------------

std::string Root()
{
    // The root that every key in these tests is built on: "/" where '/' is the separator,
    // otherwise "C:\".
    return platform::PathSeparator == '/' ? "/" : "C:\\";
}

std::string Key(const std::string& relative)
{
    std::string key = Root();
    for (char c : relative)
        key += c == '/' ? platform::PathSeparator : c;
    return key;
}

// A folder of a tree: its own files' bytes per category and the files of
// it that a largest-file list may name.
struct FileOfTree {
    std::string Name;
    int64_t Size = 0;
    int64_t Allocated = -1; // whole blocks of 4 KiB where not given
};
struct FolderOfTree {
    std::string Relative; // "top/a/", "" for the root
    std::vector<std::pair<FileCategory, int64_t>> Own;
    std::vector<FileOfTree> Files; // inside Own's bytes
};

int64_t BlocksOf(int64_t size)
{
    // Rounds up to a whole multiple of 4096: 300 gives 4096, 5000 gives 8192, and 0 stays 0.
    return (size + 4095) / 4096 * 4096;
}

// Records as the deep scan and its roll-up leave them: every folder with
// its subtree's totals and the ten largest files of its subtree.
FolderRecords RecordsOf(const std::vector<FolderOfTree>& tree)
{
    FolderRecords records;
    for (const FolderOfTree& folderOfTree : tree) {
        const FolderRecords::Folder folder = records.AddFolder(Key(folderOfTree.Relative));
        std::vector<FolderData*> chain;
        // The walk stops at NoFolder, so chain holds the folder's record first and then one record
        // for each ancestor.
        for (FolderRecords::Folder at = folder; at != FolderRecords::NoFolder; at = records.ParentOf(at))
            chain.push_back(&records.AddRecord(at));
        // Every record in the chain gets this folder's own bytes, so each folder totals its whole
        // subtree; in the first case, top ends with its own 5300 plus what a/, deep/ and b/ add.
        for (FolderData* record : chain) {
            // Marked as scanned because SourceOf leaves out a root that is not, as
            // LeavesOutUnscannedKeysAndMountedFolders shows.
            record->Scanned = true;
            for (const auto& [category, size] : folderOfTree.Own) {
                const int64_t blocks = BlocksOf(size);
                record->FolderSize += size;
                record->AllocatedSize += blocks;
                AddToCategoryTotals(category, size, blocks, *record);
            }
        }
        for (const FileOfTree& listed : folderOfTree.Files) {
            const FileRef file = records.AddFile(folder, listed.Name, listed.Size,
                                                 listed.Allocated < 0 ? BlocksOf(listed.Size) : listed.Allocated);
            for (FolderData* record : chain)
                OfferLargestFile(records, *record, file);
        }
    }
    return records;
}

struct Laid {
    TreemapSource Source;
    std::vector<Tile> Tiles;
};

Laid LayOutAt(const FolderRecords& records, const std::string& relative, const Rect& area, SourceOptions options = {})
{
    // The source is kept next to the tiles because the tests look nodes and files up in it; node 0
    // is the requested folder.
    Laid laid{SourceOf(records, Key(relative), options), {}};
    laid.Tiles = LayOut(laid.Source, 0, area, LayoutOptions{0});
    return laid;
}

// Each divided tile's inner tiles: inside it, proportional to their sizes
// within 0.5 % and disjoint.
void ExpectNestedProportional(const std::vector<Tile>& tiles)
{
    for (size_t i = 0; i < tiles.size(); ++i) {
        // Leaf tiles have no inner tiles and are skipped; only divided tiles are checked against
        // their children.
        const std::vector<size_t> inside = TilesInside(tiles, i);
        if (inside.empty())
            continue;
        std::vector<double> weights;
        std::vector<Rect> boxes;
        for (size_t at : inside) {
            // Each inner tile's Size is its weight, so its area is checked against its share of
            // the outer tile.
            weights.push_back(double(tiles[at].Size));
            boxes.push_back(tiles[at].Box);
        }
        ExpectProportionalAndDisjoint(weights, boxes, tiles[i].Box);
    }
}

struct Counted {
    int Folders = 0, OwnFiles = 0, Files = 0;
};

// Counts the tiles directly inside outer by kind; any kind other than Folder or File counts as own
// files.
Counted CountInside(const std::vector<Tile>& tiles, size_t outer)
{
    Counted counted;
    for (size_t at : TilesInside(tiles, outer))
        ++(tiles[at].Kind == TileKind::Folder ? counted.Folders
           : tiles[at].Kind == TileKind::File ? counted.Files
                                              : counted.OwnFiles);
    return counted;
}

TEST(TreemapLayout, NestedTilesAreProportionalOnATableOfTrees)
{
    using enum FileCategory;
    // top with 10 bytes of text and 3000 subfolders of 1000 bytes each.
    std::vector<FolderOfTree> thousands = {{"top/", {{Text, 10}}, {}}};
    for (int i = 0; i < 3000; ++i)
        thousands.push_back({"top/d" + std::to_string(i) + "/", {{Image, 1000}}, {}});
    const struct {
        const char* Name;
        std::vector<FolderOfTree> Tree;
        // The expected direct contents of top: folders, own-file tiles and listed-file tiles.
        Counted TopHolds;
    } cases[] = {
        {"folders, categories and listed files",
         {{"top/", {{Text, 300}, {Video, 5000}}, {{"film.mkv", 4000}}},
          {"top/a/", {{Image, 2000}, {Audio, 700}}, {}},
          {"top/a/deep/", {{Exec, 900}}, {}},
          {"top/b/", {{Other, 1}}, {}}},
         {2, 2, 1}},
        {"a single child", {{"top/", {}, {}}, {"top/only/", {{Text, 77}}, {}}}, {1, 0, 0}},
        {"empty folders beside a full one",
         {{"top/", {}, {}}, {"top/empty/", {}, {}}, {"top/full/", {{Library, 12345}}, {}}},
         {1, 0, 0}},
        {"huge sizes",
         {{"top/", {{Video, int64_t(4e18)}}, {}}, {"top/x/", {{Video, int64_t(4e18)}}, {}}, {"top/y/", {{Text, 3}}, {}}},
         {2, 1, 0}},
        {"thousands of equal subfolders", thousands, {3000, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Every case is laid out at "top/" on the same 1600 by 1200 area, so the expected counts
        // depend only on the tree.
        const Laid laid = LayOutAt(RecordsOf(c.Tree), "top/", {0, 0, 1600, 1200});
        ASSERT_FALSE(laid.Tiles.empty());
        // Tile 0 is top's own tile, so this counts what lies directly inside it.
        const Counted top = CountInside(laid.Tiles, 0);
        EXPECT_EQ(top.Folders, c.TopHolds.Folders);
        EXPECT_EQ(top.OwnFiles, c.TopHolds.OwnFiles);
        EXPECT_EQ(top.Files, c.TopHolds.Files);
        ExpectNestedProportional(laid.Tiles);
    }
}

TEST(TreemapLayout, OwnFilesAreTheFolderLessItsSubfolders)
{
    using enum FileCategory;
    const FolderRecords records = RecordsOf({{"top/", {{Text, 300}, {Video, 5000}}, {{"film.mkv", 4000}}},
                                             {"top/a/", {{Video, 2000}}, {{"clip.mp4", 1500}}}});
    const Laid laid = LayOutAt(records, "top/", {0, 0, 400, 300});
    const SourceFolder& top = laid.Source.Folders[0];
    EXPECT_EQ(records.KeyOf(top.Folder), Key("top/"));
    // top holds its own 300 + 5000 plus a/'s 2000, which makes 7300.
    EXPECT_EQ(top.Size, 7300);
    // The film is a tile of its own and leaves 1000 bytes of video beside it.
    EXPECT_EQ(top.OwnSizes[size_t(Video)], 1000);
    EXPECT_EQ(top.OwnSizes[size_t(Text)], 300);
    ASSERT_EQ(laid.Source.FilesOf(0).size(), 1u);
    EXPECT_EQ(records.FileNameOf(laid.Source.FilesOf(0)[0].Ref), "film.mkv");
    // The clip is in the top's list too, but lies in a/: it is a/'s tile.
    const Node a = laid.Source.NodeOf(records.FolderOf(Key("top/a/")));
    ASSERT_NE(a, NoNode);
    ASSERT_EQ(laid.Source.FilesOf(a).size(), 1u);
    // a/ keeps 2000 - 1500 = 500 bytes of video beside the clip.
    EXPECT_EQ(laid.Source.Folders[a].OwnSizes[size_t(Video)], 500);
}

TEST(TreemapLayout, OnTheDriveTilesTakeTheirBlocks)
{
    using enum FileCategory;
    // A sparse film takes nothing on the drive; the folder's other video
    // keeps its blocks.
    const FolderRecords records = RecordsOf({{"top/", {{Text, 300}, {Video, 5000}}, {{"film.mkv", 4000, 0}}}});
    SourceOptions onDisk;
    onDisk.Measure = SizeMeasure::OnDisk;
    const Laid laid = LayOutAt(records, "top/", {0, 0, 400, 300}, onDisk);
    const SourceFolder& top = laid.Source.Folders[0];
    // On the drive, top takes 4096 + 8192 = 12288; it has no subfolders.
    EXPECT_EQ(top.Size, BlocksOf(300) + BlocksOf(5000));
    EXPECT_EQ(top.OwnSizes[size_t(Text)], BlocksOf(300));
    // The film takes 0 blocks, so nothing is subtracted and the other video keeps all 8192.
    EXPECT_EQ(top.OwnSizes[size_t(Video)], BlocksOf(5000));
    ASSERT_EQ(laid.Source.FilesOf(0).size(), 1u);
    EXPECT_EQ(laid.Source.FilesOf(0)[0].Size, 0);
    ExpectNestedProportional(laid.Tiles);
}

TEST(TreemapLayout, ACopyInStepsIsTheWholeCopy)
{
    using enum FileCategory;
    std::vector<FolderOfTree> tree = {{"top/", {{Text, 7}}, {{"t", 7}}}};
    for (int i = 0; i < 50; ++i)
        tree.push_back({"top/d" + std::to_string(i % 7) + "/e" + std::to_string(i) + "/", {{Audio, 100 + i}, {Text, 3}},
                        {{"a.mp3", 100 + i}}});
    const FolderRecords records = RecordsOf(tree);
    const TreemapSource whole = SourceOf(records, Key("top/"), {});
    SourceCopy copy(records, Key("top/"), {});
    int steps = 0;
    // Step returns true once the copy is complete; more than ten calls show the work really was
    // split into steps.
    while (!copy.Step(3))
        ++steps;
    EXPECT_GT(steps, 10);
    const TreemapSource stepped = copy.Take();
    ASSERT_EQ(stepped.Folders.size(), whole.Folders.size());
    ASSERT_EQ(stepped.Files.size(), whole.Files.size());
    EXPECT_EQ(stepped.Children, whole.Children);
    for (size_t i = 0; i < whole.Folders.size(); ++i) {
        EXPECT_EQ(stepped.Folders[i].Folder, whole.Folders[i].Folder);
        EXPECT_EQ(stepped.Folders[i].OwnSizes, whole.Folders[i].OwnSizes);
    }
}

TEST(TreemapLayout, LeavesOutUnscannedKeysAndMountedFolders)
{
    using enum FileCategory;
    FolderRecords records = RecordsOf({{"top/", {{Text, 100}}, {}}, {"top/a/", {{Text, 50}}, {}}});
    // A drive mounted below, scanned on its own: not part of top's totals.
    FolderData& mounted = records[Key("top/mnt/")];
    mounted.FolderSize = 1'000'000;
    mounted.SizeOf(FileCategory::Text) = 1'000'000;
    mounted.Scanned = true;
    SourceOptions options;
    options.MountRoots = {Key("top/mnt/")};
    const Laid laid = LayOutAt(records, "top/", {0, 0, 100, 100}, options);
    // Only top and a/ are nodes; the mount root is left out.
    EXPECT_EQ(laid.Source.Folders.size(), 2u);
    EXPECT_EQ(laid.Source.NodeOf(records.FolderOf(Key("top/mnt/"))), NoNode);
    // top's own text stays 100: its total of 150 less a/'s 50.
    EXPECT_EQ(laid.Source.Folders[0].OwnSizes[size_t(Text)], 100);

    // A key with no records gives an empty source.
    EXPECT_TRUE(SourceOf(records, Key("elsewhere/"), {}).Folders.empty());
    records.at(Key("top/")).Scanned = false;
    // An unscanned root also gives an empty source.
    EXPECT_TRUE(SourceOf(records, Key("top/"), {}).Folders.empty());
}

TEST(TreemapLayout, SmallTilesAreNotDivided)
{
    using enum FileCategory;
    std::vector<FolderOfTree> tree = {{"top/", {}, {}}, {"top/big/", {{Text, 1'000'000}}, {}}, {"top/small/", {}, {}}};
    for (int i = 0; i < 10; ++i)
        tree.push_back({"top/small/s" + std::to_string(i) + "/", {{Text, 10}}, {}});
    const FolderRecords records = RecordsOf(tree);
    const TreemapSource source = SourceOf(records, Key("top/"), {});
    // small/ holds 100 of 1,000,100 bytes, so on a 100 by 100 area its tile covers about one
    // square unit.
    const std::vector<Tile> tiles = LayOut(source, 0, {0, 0, 100, 100}, LayoutOptions{4});
    const Node small = source.NodeOf(records.FolderOf(Key("top/small/")));
    size_t found = 0;
    for (size_t i = 0; i < tiles.size(); ++i) {
        if (tiles[i].Folder == small && tiles[i].Kind == TileKind::Folder) {
            // End is one past the last tile inside, so End == i + 1 means small/ was not divided.
            EXPECT_EQ(tiles[i].End, i + 1) << "a tile of " << tiles[i].Box.W << " x " << tiles[i].Box.H;
            ++found;
        }
    }
    EXPECT_EQ(found, 1u);
}

TEST(TreemapLayout, FindsTheInnermostTileAtAPoint)
{
    using enum FileCategory;
    const FolderRecords records = RecordsOf({{"top/", {}, {}}, {"top/a/", {{Text, 10}}, {}}, {"top/a/b/", {{Image, 30}}, {}}});
    const Laid laid = LayOutAt(records, "top/", {0, 0, 200, 100});
    const Node b = laid.Source.NodeOf(records.FolderOf(Key("top/a/b/")));
    // b takes three quarters of a, which is all of top.
    const size_t at = TileAt(laid.Tiles, 10, 10);
    ASSERT_NE(at, NoTile);
    EXPECT_EQ(laid.Tiles[at].Folder, b);
    EXPECT_EQ(laid.Tiles[at].Kind, TileKind::OwnFiles);
    // top, a/ and b/ each add a level, and b's own files lie one level further in.
    EXPECT_EQ(laid.Tiles[at].Depth, 3);
    // x = 250 lies beyond the 200-wide area, so no tile is found.
    EXPECT_EQ(TileAt(laid.Tiles, 250, 10), NoTile);
}

TEST(TreemapLayout, GivesUpWhenSuperseded)
{
    using enum FileCategory;
    std::vector<FolderOfTree> tree = {{"top/", {}, {}}};
    for (int i = 0; i < 10000; ++i)
        tree.push_back({"top/d" + std::to_string(i) + "/", {{Text, 5}}, {}});
    const FolderRecords records = RecordsOf(tree);
    const TreemapSource source = SourceOf(records, Key("top/"), {});
    // A cancel check that returns true makes LayOut give up and return nothing.
    EXPECT_TRUE(LayOut(source, 0, {0, 0, 1000, 1000}, LayoutOptions{0}, [] { return true; }).empty());
    // Each of the 10000 folders gets a folder tile and an own-files tile, and top adds one: 20001
    // tiles.
    EXPECT_EQ(LayOut(source, 0, {0, 0, 1000, 1000}, LayoutOptions{0}, [] { return false; }).size(), 10000u * 2 + 1);
}

TEST(Cushion, LightComesFromTheUpperLeftAndNestingDarkensEdges)
{
    std::vector<Tile> tiles(2);
    // The outer tile covers 100 by 100, and tile 1 is its left half, nested one level deeper; End
    // = 2 on both marks tile 1 as the only tile inside.
    tiles[0].Box = {0, 0, 100, 100};
    tiles[0].End = 2;
    tiles[1].Box = {0, 0, 50, 100};
    tiles[1].End = 2;
    tiles[1].Depth = 1;
    const std::vector<Cushion> cushions = CushionsOf(tiles);
    const Cushion& inner = cushions[1];
    // The upper-left corner is lit more than the lower-right part of the same tile.
    EXPECT_GT(Lightness(inner, 5, 5), Lightness(inner, 45, 95));
    // The middle of a tile faces the light more than its lower right edge.
    EXPECT_GT(Lightness(inner, 25, 50), Lightness(inner, 49, 99));
    for (double x : {0.0, 25.0, 49.9})
        for (double y : {0.0, 50.0, 99.9}) {
            // Lightness stays within 0 to 1 across the inner tile, corners included.
            EXPECT_GE(Lightness(inner, x, y), 0.0);
            EXPECT_LE(Lightness(inner, x, y), 1.0);
        }
}

} // namespace
} // namespace spacelens::treemap
