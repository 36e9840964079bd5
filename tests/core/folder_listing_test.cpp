/*
 * Checks the folder listing functions on real temporary trees. ListFolderFiles gathers a folder's
 * non-folder entries with their sizes, ordered by size, and adds them to per-type totals.
 * ListFolder returns such files and totals for a chosen measure and takes a cancel flag.
 * CategoryOfListedFile gives a path the type the listing gives it. ListSubfolders appends the full
 * paths of the subfolders.
 */
#include "core/analysis/folder_listing.h"
#include "core/platform/platform.h"

#include "temp_tree.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

namespace spacelens {
namespace {

using testing::TempTree;

// The names of the folder's files in the order the file system lists them.
std::vector<std::string> ListingOrder(const std::string& key)
{
    // Collects each file name in the order the platform lists it and keeps every visit going by
    // returning true; subfolders are passed over.
    struct Names : platform::FolderVisitor {
        std::vector<std::string> Names;
        bool File(std::string_view name, int64_t) override
        {
            Names.emplace_back(name);
            return true;
        }
        bool Subfolder(std::string_view) override { return true; }
    } names;
    platform::FolderHandle::OpenPath(key).List(names, false);
    return names.Names;
}

// Full paths of the listed files in list order, so whole orders can be compared.
std::vector<std::string> Paths(const FileList& files)
{
    std::vector<std::string> paths;
    for (const FileData& f : files)
        paths.emplace_back(f.Path());
    return paths;
}

TEST(ListFolderFiles, EmptyFolderAndFolderWithOnlySubfoldersGiveNothing)
{
    TempTree tree;
    tree.Folder("empty");
    tree.File("onlysubs/sub/deep.txt", 10);
    // Both folders must give no files and no counts, since subfolders and their contents are not
    // listed.
    for (const char* folder : {"empty", "onlysubs"}) {
        FileList files;
        CategoryTotals totals;
        ListFolderFiles(tree.Key(folder), files, totals);
        EXPECT_TRUE(files.empty()) << folder;
        EXPECT_EQ(totals.CountOf(FileCategory::Other) + totals.CountOf(FileCategory::Text), 0) << folder;
    }
}

TEST(ListFolderFiles, ListsEveryNonFolderEntryInSizeKeyOrderWithTotals)
{
    TempTree tree;
    // A hidden file, an empty file, a symlink and a FIFO are all listed; only the subfolder's file
    // is not.
    tree.File("f/.hidden.txt", 100);
    tree.File("f/empty.dat", 0);
    tree.File("f/big.mp3", 3000);
    tree.File("f/sub/not-listed.txt", 50);
    tree.Symlink("f/link.pdf", "big.mp3");
    tree.Fifo("f/pipe");
    FileList files;
    CategoryTotals totals;
    ListFolderFiles(tree.Key("f"), files, totals);

    // Five entries: everything in f except the folder sub.
    ASSERT_EQ(files.size(), 5u);
    std::vector<std::string> names;
    for (const FileData& f : files)
        names.push_back(std::string(f.Path().substr(tree.Key("f").size())) + "=" + std::to_string(f.FileSize));
    // Sorted by name here because the listing's own order is by size, which is checked next.
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected = {".hidden.txt=100", "big.mp3=3000", "empty.dat=0", "link.pdf=7", "pipe=0"};
    EXPECT_EQ(names, expected);
    for (size_t i = 1; i < files.size(); ++i)
        EXPECT_LE(files[i - 1].FileSize, files[i].FileSize);
    // The link counts with its own size (the length of its target text).
    const auto link = std::find_if(files.begin(), files.end(), [](const FileData& f) { return f.Path().ends_with("link.pdf"); });
    ASSERT_NE(link, files.end());
    EXPECT_EQ(link->FileSize, 7);
    // Text holds .hidden.txt and link.pdf: 100 + 7 = 107 over 2 files; Other counts empty.dat and
    // pipe.
    EXPECT_EQ(totals.SizeOf(FileCategory::Text), 107);
    EXPECT_EQ(totals.CountOf(FileCategory::Text), 2);
    EXPECT_EQ(totals.SizeOf(FileCategory::Audio), 3000);
    EXPECT_EQ(totals.CountOf(FileCategory::Other), 2);
}

TEST(ListFolderFiles, EqualSizesComeInReverseListingOrder)
{
    TempTree tree;
    tree.File("f/a", 5);
    tree.File("f/b", 7);
    tree.File("f/c", 5);
    tree.File("f/d", 5);
    FileList files;
    CategoryTotals totals;
    ListFolderFiles(tree.Key("f"), files, totals);

    // Files a, c and d share size 5, and each is put at the front, giving the reverse of the
    // listing order; b, the larger one, comes last.
    std::vector<std::string> fives;
    for (const std::string& name : ListingOrder(tree.Key("f")))
        if (name != "b")
            fives.insert(fives.begin(), tree.Path("f/" + name));
    std::vector<std::string> expected = fives;
    expected.push_back(tree.Path("f/b"));
    EXPECT_EQ(Paths(files), expected);
}

TEST(ListFolderFiles, UnreadableOrMissingFolderAddsNothing)
{
    TempTree tree;
    tree.File("locked/secret.txt", 10);
    tree.Chmod("locked", 0);
    testing::NoPermissionBypass noBypass;
    // Neither a folder that cannot be opened nor one that does not exist makes the listing fail;
    // both leave files and totals empty.
    for (const std::string& key : {tree.Key("locked"), tree.Key("missing")}) {
        FileList files;
        CategoryTotals totals;
        ListFolderFiles(key, files, totals);
        EXPECT_TRUE(files.empty()) << key;
        EXPECT_EQ(totals.CountOf(FileCategory::Text), 0) << key;
    }
}

TEST(ListFolder, ProgramsAndLibrariesByTheirLinuxNamesAndTheClickFindsThemAgain)
{
    TempTree tree;
    // tool has execute bits and no extension, so it is a program; run.sh has the same bits but
    // stays Other, as does notes without them; libz.so.1 is a library by name.
    tree.Write("bin/tool", std::string(30, 't'));
    tree.Chmod("bin/tool", 0755);
    tree.Write("bin/libz.so.1", std::string(20, 'z'));
    tree.Write("bin/notes", std::string(5, 'n'));
    tree.Write("bin/run.sh", std::string(3, 'r'));
    tree.Chmod("bin/run.sh", 0755);
    const std::atomic<bool> never{false};
    const FolderListing listing = ListFolder(tree.Key("bin"), {never});
    // Exec is tool alone at 30 bytes; Other counts notes and run.sh.
    EXPECT_EQ(listing.Totals.CountOf(FileCategory::Exec), 1);
    EXPECT_EQ(listing.Totals.SizeOf(FileCategory::Exec), 30);
    EXPECT_EQ(listing.Totals.CountOf(FileCategory::Library), 1);
    EXPECT_EQ(listing.Totals.CountOf(FileCategory::Other), 2);
    // The type chart's slice selects its files by the same rule.
    EXPECT_EQ(CategoryOfListedFile(tree.Path("bin/tool")), FileCategory::Exec);
    EXPECT_EQ(CategoryOfListedFile(tree.Path("bin/libz.so.1")), FileCategory::Library);
    EXPECT_EQ(CategoryOfListedFile(tree.Path("bin/notes")), FileCategory::Other);
    EXPECT_EQ(CategoryOfListedFile(tree.Path("bin/run.sh")), FileCategory::Other);
    // A path that does not exist gets Other.
    EXPECT_EQ(CategoryOfListedFile(tree.Path("bin/gone")), FileCategory::Other);
}

#ifndef _WIN32
// A sparse file is large by its size and small on the drive: the files come
// in the order of the measure asked for, each with its blocks, and the
// totals keep both per type.
TEST(ListFolder, OrdersByTheMeasureAndKeepsTheBlocksOfEachType)
{
    TempTree tree;
    tree.File("m/sparse.img", 8 * 1024 * 1024);
    tree.Write("m/dense.txt", std::string(20000, 'd'));
    // st_blocks counts 512-byte units, giving the space each file takes on the drive.
    struct stat st {};
    ASSERT_EQ(::lstat(tree.Path("m/dense.txt").c_str(), &st), 0);
    const int64_t dense = int64_t(st.st_blocks) * 512;
    ASSERT_EQ(::lstat(tree.Path("m/sparse.img").c_str(), &st), 0);
    const int64_t sparse = int64_t(st.st_blocks) * 512;
    // The rest needs sparse.img, 8 MiB by size, to take fewer blocks than the 20000-byte
    // dense.txt.
    ASSERT_LT(sparse, dense);
    const std::atomic<bool> never{false};
    const FolderListing bySize = ListFolder(tree.Key("m"), {never});
    // By byte size the 20000-byte file comes before the 8 MiB one; by blocks the order turns
    // round.
    EXPECT_EQ(Paths(bySize.Files), (std::vector{tree.Path("m/dense.txt"), tree.Path("m/sparse.img")}));
    const FolderListing onDisk = ListFolder(tree.Key("m"), {never}, SizeMeasure::OnDisk);
    EXPECT_EQ(Paths(onDisk.Files), (std::vector{tree.Path("m/sparse.img"), tree.Path("m/dense.txt")}));
    // Each listed file keeps both its byte size and its blocks, and the per-type totals keep both
    // as well; sparse.img counts as an image.
    EXPECT_EQ(onDisk.Files.back().Allocated, dense);
    EXPECT_EQ(onDisk.Files.back().FileSize, 20000);
    EXPECT_EQ(onDisk.Totals.SizeOf(FileCategory::Text), 20000);
    EXPECT_EQ(onDisk.Totals.AllocatedOf(FileCategory::Text), dense);
    EXPECT_EQ(onDisk.Totals.SizeOf(FileCategory::Image, SizeMeasure::OnDisk), sparse);
}
#endif

TEST(ListSubfolders, GivesFullPathsOfFoldersOnly)
{
    TempTree tree;
    tree.Folder("top/one");
    tree.Folder("top/.two");
    tree.File("top/file.txt", 1);
    tree.Symlink("top/link", "one");
    // The plain path and the folder key must both work.
    for (const std::string& path : {tree.Path("top"), tree.Key("top")}) {
        // Starts with an entry of its own to show that ListSubfolders appends and leaves what is
        // there; only the appended part is sorted, as listing order is not fixed.
        std::vector<std::string> subfolders = {"kept"};
        ListSubfolders(path, subfolders);
        std::sort(subfolders.begin() + 1, subfolders.end());
        // Hidden .two is included; the file and the symlink pointing to one are not.
        const std::vector<std::string> expected = {"kept", tree.Path("top/.two"), tree.Path("top/one")};
        EXPECT_EQ(subfolders, expected) << path;
    }
}

} // namespace
} // namespace spacelens
