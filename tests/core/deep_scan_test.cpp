/*
 * Tests the deep scan as its command runs it: DeepScanFolder walks a folder into a FolderRecords
 * table keyed by folder key, then RollUpFolderTotals adds the totals of each newly filled folder
 * into its parent. The roll-up stops at mount roots and leaves records from earlier scans as they
 * were. Each folder record holds size, allocated size, file count, per-category totals and ten
 * slots for its subtree's largest files. Other tests cover hard links counted once, at the first
 * path in sequential walk order; links counted but not followed; parallel walks that must match a
 * single-thread walk; and removal of a cancelled subtree.
 */
#include "core/analysis/deep_scan.h"
#include "core/platform/paths.h"

#include "temp_tree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace spacelens {
namespace {

using testing::TempTree;

// Sets the cancel flag on the folders-th progress report: with 5, reports one to four count Left
// down to 1 and the fifth reaches 0. Left is atomic because walk threads may report at the same
// time.
class CancelAfter : public ProgressSink {
public:
    CancelAfter(std::atomic<bool>& cancel, int folders) : Cancel(cancel), Left(folders) {}
    void Current(std::string_view, int) override
    {
        if (--Left <= 0)
            Cancel = true;
    }

private:
    std::atomic<bool>& Cancel;
    std::atomic<int> Left;
};

// The walk and the roll-up as the deep-scan command runs them.
void Scan(const std::string& key, FolderRecords& table, unsigned threads = 2)
{
    std::atomic<bool> cancel{false};
    DeepScanFolder(key, table, {cancel}, threads);
    RollUpFolderTotals(table, platform::MountPoints::Read());
}

std::set<std::string> SlotPaths(const FolderRecords& table, const FolderData& record)
{
    std::set<std::string> paths;
    // Empty slots hold NoFile and are skipped, so a folder with fewer than ten files gives fewer
    // paths.
    for (const FileRef slot : record.LargestFiles)
        if (slot != NoFile)
            paths.emplace(table.PathOf(slot));
    return paths;
}

// An empty string for an empty slot lets the tests compare slots one by one, empty slots included.
std::string SlotPath(const FolderRecords& table, FileRef slot)
{
    return slot == NoFile ? std::string() : table.PathOf(slot);
}

TEST(DeepScan, TotalsEveryFolderOverItsSubtree)
{
    TempTree tree;
    tree.File("A/ten.txt", 10);
    tree.File("A/twenty.jpg", 20);
    tree.File("A/B/five.txt", 5);
    FolderRecords table;
    Scan(tree.Key("A"), table);

    ASSERT_EQ(table.size(), 2u);
    const FolderData& a = table.at(tree.Key("A"));
    const FolderData& b = table.at(tree.Key("A/B"));
    // After the roll-up A includes B: 10 + 20 + 5 = 35 bytes in 3 files.
    EXPECT_EQ(a.FolderSize, 35);
    EXPECT_EQ(a.FilesCount, 3);
    EXPECT_EQ(b.FolderSize, 5);
    EXPECT_EQ(b.FilesCount, 1);
    EXPECT_TRUE(a.Scanned);
    EXPECT_TRUE(b.Scanned);
    // ten.txt and B's five.txt are Text: 10 + 5 = 15 in 2 files.
    EXPECT_EQ(a.SizeOf(FileCategory::Text), 15);
    EXPECT_EQ(a.CountOf(FileCategory::Text), 2);
    EXPECT_EQ(a.SizeOf(FileCategory::Image), 20);
    EXPECT_EQ(SlotPaths(table, a), (std::set<std::string>{tree.Path("A/ten.txt"), tree.Path("A/twenty.jpg"),
                                                   tree.Path("A/B/five.txt")}));
    EXPECT_FALSE(table.contains(tree.Root()));
}

TEST(DeepScan, KeepsTheTenLargestFilesOfEachSubtree)
{
    TempTree tree;
    for (int i = 1; i <= 12; ++i)
        tree.File("P/C/c" + std::to_string(i), i * 10);     // 10 ... 120
    for (int i = 1; i <= 5; ++i)
        tree.File("P/p" + std::to_string(i), i * 10 + 5);  // 15 ... 55
    FolderRecords table;
    Scan(tree.Key("P"), table);

    std::set<std::string> childTop;
    for (int i = 3; i <= 12; ++i)
        childTop.insert(tree.Path("P/C/c" + std::to_string(i)));
    EXPECT_EQ(SlotPaths(table, table.at(tree.Key("P/C"))), childTop);

    // The ten largest of P's subtree are 120, 110, 100, 90, 80, 70, 60, 55, 50 and 45: c5 to c12
    // plus p5 and p4; p4 (45) beats c4 (40).
    std::set<std::string> parentTop = {tree.Path("P/p4"), tree.Path("P/p5")}; // 45, 55
    for (int i = 5; i <= 12; ++i)
        parentTop.insert(tree.Path("P/C/c" + std::to_string(i)));
    EXPECT_EQ(SlotPaths(table, table.at(tree.Key("P"))), parentTop);
    // The list is ordered from largest to smallest: 120 first, 45 last.
    const auto bySize = LargestFilesBySize(table, table.at(tree.Key("P")));
    ASSERT_EQ(bySize.size(), 10u);
    EXPECT_EQ(bySize.front().FileSize, 120);
    EXPECT_EQ(bySize.back().FileSize, 45);
}

TEST(DeepScan, ASecondScanAboveAScannedFolderReusesItsRecord)
{
    TempTree tree;
    tree.File("A/a.txt", 100);
    tree.File("A/B/b.txt", 7);
    tree.File("A/B/C/c.txt", 3);
    FolderRecords table;
    Scan(tree.Key("A/B"), table);
    ASSERT_EQ(table.at(tree.Key("A/B")).FolderSize, 10);

    // A change below the scanned folder stays unseen: it is not listed again.
    tree.File("A/B/new.txt", 1000);
    tree.File("A/B/C/D/deeper.txt", 50);
    // The second scan starts above the completed A/B.
    Scan(tree.Key("A"), table);

    EXPECT_EQ(table.at(tree.Key("A/B")).FolderSize, 10);
    EXPECT_EQ(table.at(tree.Key("A/B/C")).FolderSize, 3);
    // The walk went on below the known folders and found D, but completed
    // records stay as they were, so D reaches neither C nor A.
    ASSERT_TRUE(table.contains(tree.Key("A/B/C/D")));
    EXPECT_EQ(table.at(tree.Key("A/B/C/D")).FolderSize, 50);
    // A adds its own a.txt (100) to B's recorded 10; new.txt and D stay out, leaving 3 files.
    EXPECT_EQ(table.at(tree.Key("A")).FolderSize, 110);
    EXPECT_EQ(table.at(tree.Key("A")).FilesCount, 3);
}

TEST(DeepScan, RescanningAnUnchangedFolderChangesNothing)
{
    TempTree tree;
    tree.File("R/x.log", 11);
    tree.File("R/S/y.dll", 22);
    FolderRecords table;
    Scan(tree.Key("R"), table);
    // A copy, because the second scan may update the record in place.
    const auto before = table.at(tree.Key("R"));
    Scan(tree.Key("R"), table);
    const auto& after = table.at(tree.Key("R"));
    EXPECT_EQ(after.FolderSize, before.FolderSize);
    EXPECT_EQ(after.FilesCount, before.FilesCount);
    // y.dll in S is a Library file and is counted in R as 22.
    EXPECT_EQ(after.SizeOf(FileCategory::Library), 22);
    EXPECT_EQ(SlotPaths(table, after), SlotPaths(table, before));
    // Still two records: the rescan adds no duplicates.
    EXPECT_EQ(table.size(), 2u);
}

TEST(DeepScan, LinksAreCountedWithTheirOwnSizeAndNeverFollowed)
{
    TempTree tree;
    tree.File("L/data/file.bin", 1000);
    // A link to the parent folder, a link to itself, a dangling link and a FIFO: none of them may
    // be followed or read.
    tree.Symlink("L/data/loop", "..");
    tree.Symlink("L/data/self", "self");
    tree.Symlink("L/tofile", "data/file.bin");
    tree.Symlink("L/dangling", "nowhere");
    tree.Fifo("L/pipe");
    FolderRecords table;
    Scan(tree.Key("L"), table);

    EXPECT_EQ(table.size(), 2u); // L and L/data, nothing through the links
    // A link counts with its own size, the length of its target text: ".." is 2 and "self" is 4,
    // so data holds 1006 bytes in 3 entries.
    EXPECT_EQ(table.at(tree.Key("L/data")).FolderSize, 1000 + 2 + 4);
    EXPECT_EQ(table.at(tree.Key("L/data")).FilesCount, 3);
    // L adds "data/file.bin" (13), "nowhere" (7) and the pipe (0); its 6 files are data's 3 plus
    // tofile, dangling and pipe.
    EXPECT_EQ(table.at(tree.Key("L")).FolderSize, 1006 + 13 + 7);
    EXPECT_EQ(table.at(tree.Key("L")).FilesCount, 6);
}

// A hard-linked file was counted once per path: /usr showed 9.32 GB where
// du -sb shows 9.08 GB (one driver with 13 paths added 309 MB).
TEST(DeepScan, AFileWithSeveralPathsCountsOnceAtTheFirstInWalkOrder)
{
    // Each case gives the expected size and file count of H and the size of each named folder
    // below it.
    const struct {
        const char* Name;
        std::function<void(const TempTree&)> Make; // below H/, the scanned folder
        int64_t Size, Files;                       // of H/
        std::vector<std::pair<std::string, int64_t>> Folders; // the size of each folder below H/
    } cases[] = {
        {"two paths in one folder",
         [](const TempTree& t) {
             t.Write("H/a.bin", std::string(1000, 'a'));
             t.HardLink("H/b.bin", "H/a.bin");
         },
         1000, 1, {}},
        {"a folder's own files before its subfolder's",
         [](const TempTree& t) {
             t.Write("H/sub/deep.bin", std::string(1000, 'a'));
             // H's own top.bin comes before sub in walk order, so H keeps the 1000 bytes and sub
             // gets 0.
             t.HardLink("H/top.bin", "H/sub/deep.bin");
         },
         1000, 1, {{"sub", 0}}},
        {"before the subfolder's subfolders",
         [](const TempTree& t) {
             t.Write("H/x/y/z/deep.bin", std::string(1000, 'a'));
             // x's own file comes before x/y/z, so x holds 1000 and y and z hold 0.
             t.HardLink("H/x/top.bin", "H/x/y/z/deep.bin");
         },
         1000, 1, {{"x", 1000}, {"x/y", 0}, {"x/y/z", 0}}},
        {"thirteen paths, one each in a folder of its own",
         [](const TempTree& t) {
             t.Write("H/d0/driver.ko", std::string(1000, 'a'));
             // Thirteen paths to one driver count once: 1000 + other.txt's 10 = 1010 in 2 files.
             for (int i = 1; i < 13; ++i)
                 t.HardLink("H/d" + std::to_string(i) + "/driver.ko", "H/d0/driver.ko");
             t.Write("H/d5/other.txt", std::string(10, 'b'));
         },
         1010, 2, {}},
        {"the other path outside the scanned folder, as du counts it",
         [](const TempTree& t) {
             t.Write("Outside/x.bin", std::string(1000, 'a'));
             // The first path lies outside H, yet the path inside counts in full.
             t.HardLink("H/in.bin", "Outside/x.bin");
         },
         1000, 1, {}},
        {"copies count each",
         [](const TempTree& t) {
             t.Write("H/a.bin", std::string(1000, 'a'));
             t.Write("H/b.bin", std::string(1000, 'a'));
         },
         2000, 2, {}},
        {"a link to a linked file counts with its own size",
         [](const TempTree& t) {
             t.Write("H/a.bin", std::string(1000, 'a'));
             t.HardLink("H/sub/b.bin", "H/a.bin");
             // b.bin is a second path to a.bin and counts 0, so sub holds only the 5-byte link
             // text "b.bin"; H holds 1005 in 2 files.
             t.Symlink("H/sub/c", "b.bin");
         },
         1005, 2, {{"sub", 5}}},
    };
    for (const auto& c : cases) {
        TempTree tree;
        c.Make(tree);
        // Each case is run with one thread and with four, so the choice of first path cannot
        // depend on thread timing.
        for (unsigned threads : {1u, 4u}) {
            FolderRecords table;
            Scan(tree.Key("H"), table, threads);
            const FolderData& h = table.at(tree.Key("H"));
            EXPECT_EQ(h.FolderSize, c.Size) << c.Name;
            EXPECT_EQ(h.FilesCount, c.Files) << c.Name;
            for (const auto& [folder, size] : c.Folders)
                EXPECT_EQ(table.at(tree.Key("H/" + folder)).FolderSize, size) << c.Name << ": " << folder;
            // Each file is in the largest-file list of its folder once.
            EXPECT_EQ(static_cast<int64_t>(LargestFilesBySize(table, h).size()), c.Files) << c.Name;
            // The folders below add up to the whole.
            int64_t below = 0;
            // Adds the sizes of H's direct subfolders.
            for (const auto& [key, record] : table)
                if (ParentFolderKey(key, platform::MountPoints::Read()) == tree.Key("H"))
                    below += record.FolderSize;
            int64_t own = 0;
            for (const FileData& file : LargestFilesBySize(table, h))
                if (file.Path().find('/', tree.Key("H").size()) == std::string_view::npos)
                    own += file.FileSize;
            // The parts adding up to the whole shows that no linked file is counted in two places.
            EXPECT_EQ(below + own, c.Size) << c.Name;
        }
    }
}

// The walk runs on several threads; which folder gets a linked file is the
// same on every run: the first in the order of a sequential walk.
TEST(DeepScan, WhichFolderGetsALinkedFileIsTheSameOnEveryRun)
{
    TempTree tree;
    for (int f = 0; f < 20; ++f) {
        // File f lies in a(f%5)/b(f%3) and its links in a((f+l)%5)/b((f*l)%4), so the paths of one
        // file spread over many folders; for f=7 the first path is a2/b1 and link 1 is a3/b3.
        const std::string first = "T/a" + std::to_string(f % 5) + "/b" + std::to_string(f % 3) + "/f" +
                                  std::to_string(f) + ".so.1";
        tree.Write(first, std::string(size_t(100 + f), 'x'));
        for (int l = 1; l < 6; ++l)
            tree.HardLink("T/a" + std::to_string((f + l) % 5) + "/b" + std::to_string((f * l) % 4) + "/l" +
                              std::to_string(f) + "-" + std::to_string(l),
                          first);
    }
    FolderRecords sequential;
    Scan(tree.Key("T"), sequential, 1);
    // 100 + 101 + ... + 119 = 2190 bytes in 20 files, each counted once.
    int64_t expected = 0;
    for (int f = 0; f < 20; ++f)
        expected += 100 + f;
    EXPECT_EQ(sequential.at(tree.Key("T")).FolderSize, expected);
    EXPECT_EQ(sequential.at(tree.Key("T")).FilesCount, 20);
    for (int run = 0; run < 6; ++run) {
        FolderRecords parallel;
        // Runs alternate between 0 and 4 threads.
        Scan(tree.Key("T"), parallel, run % 2 ? 4 : 0);
        ASSERT_EQ(sequential.size(), parallel.size());
        for (const auto& [key, record] : sequential) {
            const FolderData& other = parallel.at(key);
            EXPECT_EQ(record.FolderSize, other.FolderSize) << key;
            EXPECT_EQ(record.AllocatedSize, other.AllocatedSize) << key;
            EXPECT_EQ(record.FilesCount, other.FilesCount) << key;
            EXPECT_EQ(SlotPaths(sequential, record), SlotPaths(parallel, other)) << key;
        }
    }
}

int64_t BlocksOf(const std::string& path)
{
    struct stat st {};
    // st_blocks counts 512-byte units; -1 means lstat failed.
    return ::lstat(path.c_str(), &st) == 0 ? int64_t(st.st_blocks) * 512 : -1;
}

// Beside the size of its files, each folder holds what they take on the
// drive: a sparse file takes less than its size, a small one a whole block.
TEST(DeepScan, EveryFolderHoldsWhatItsFilesTakeOnTheDrive)
{
    TempTree tree;
    tree.File("S/vm/disk.img", 64 * 1024 * 1024); // sparse: no data written
    tree.Write("S/small.txt", "hello");
    tree.Write("S/vm/data.bin", std::string(20000, 'd'));
    // The second path of data.bin adds nothing, so vm's allocated size is image + data, not image
    // + 2 × data.
    tree.HardLink("S/vm/again.bin", "S/vm/data.bin");
    FolderRecords table;
    Scan(tree.Key("S"), table);
    const FolderData& vm = table.at(tree.Key("S/vm"));
    const FolderData& s = table.at(tree.Key("S"));
    const int64_t image = BlocksOf(tree.Path("S/vm/disk.img")), data = BlocksOf(tree.Path("S/vm/data.bin")),
                  small = BlocksOf(tree.Path("S/small.txt"));
    EXPECT_LT(image, 64 * 1024 * 1024);
    EXPECT_GE(data, 20000);
    EXPECT_EQ(vm.FolderSize, 64 * 1024 * 1024 + 20000);
    EXPECT_EQ(vm.AllocatedSize, image + data);
    EXPECT_EQ(s.FolderSize, vm.FolderSize + 5);
    EXPECT_EQ(s.AllocatedSize, vm.AllocatedSize + small);
    // The same per file type, and per file of the largest.
    CategoryTotals blocks;
    // Adds each file's allocated bytes under the category its name gives, which yields the
    // expected per-category split of S.
    AddToCategoryTotals("disk.img", 0, image, blocks);
    AddToCategoryTotals("data.bin", 0, data, blocks);
    AddToCategoryTotals("small.txt", 0, small, blocks);
    EXPECT_EQ(s.Allocated, blocks.Allocated);
    // Lists S's largest files in the order of the chosen measure, as (name, measured size) pairs.
    const auto names = [&](SizeMeasure measure) {
        std::vector<std::pair<std::string, int64_t>> files;
        for (const FileData& file : LargestFilesBySize(table, s, measure))
            files.emplace_back(std::string(platform::FileNameOf(file.Path())), MeasuredSize(file, measure));
        return files;
    };
    using Files = std::vector<std::pair<std::string, int64_t>>;
    EXPECT_EQ(names(SizeMeasure::FileSize), (Files{{"disk.img", 64 * 1024 * 1024}, {"data.bin", 20000}, {"small.txt", 5}}));
    // The on-disk order below depends on this.
    ASSERT_GT(small, image); // a sparse file with no data takes no block
    // Measured by blocks, data.bin comes first, the one-block small.txt second and the sparse
    // image last, the reverse of the image's place by size.
    EXPECT_EQ(names(SizeMeasure::OnDisk), (Files{{"data.bin", data}, {"small.txt", small}, {"disk.img", image}}));
}

TEST(DeepScan, ProgramsAndLibrariesByTheirLinuxNames)
{
    TempTree tree;
    tree.Write("P/bin/tool", std::string(30, 't'));
    // tool and python3.11 are executable, so both count as Exec: 30 + 40 = 70.
    tree.Chmod("P/bin/tool", 0755);
    tree.Write("P/bin/python3.11", std::string(40, 'p'));
    tree.Chmod("P/bin/python3.11", 0755);
    tree.Write("P/lib/libz.so.1.2.13", std::string(50, 'z'));
    // The versioned library and its link both count as Library; the link's size is the length of
    // "libz.so.1.2.13", 14.
    tree.Symlink("P/lib/libz.so.1", "libz.so.1.2.13");
    tree.Write("P/share/README", std::string(7, 'r'));
    FolderRecords table;
    Scan(tree.Key("P"), table);
    const FolderData& p = table.at(tree.Key("P"));
    EXPECT_EQ(p.CountOf(FileCategory::Exec), 2);
    EXPECT_EQ(p.SizeOf(FileCategory::Exec), 70);
    EXPECT_EQ(p.CountOf(FileCategory::Library), 2);
    EXPECT_EQ(p.SizeOf(FileCategory::Library), 50 + 14);
    EXPECT_EQ(p.CountOf(FileCategory::Other), 1);
    // README has no suffix and is not executable, so it falls under Other.
    EXPECT_EQ(p.SizeOf(FileCategory::Other), 7);
}

TEST(DeepScan, AnUnreadableFolderCountsAsEmpty)
{
    TempTree tree;
    tree.File("U/open.txt", 5);
    tree.File("U/locked/secret.txt", 500);
    tree.File("U/locked/inner/more.txt", 50);
    // Mode 0 makes locked unreadable.
    tree.Chmod("U/locked", 0);
    FolderRecords table;
    {
        // The guard lasts only for the scan in this block.
        testing::NoPermissionBypass noBypass;
        Scan(tree.Key("U"), table);
    }
    // locked is recorded with no files and nothing below it, so U holds only open.txt's 5.
    ASSERT_TRUE(table.contains(tree.Key("U/locked")));
    EXPECT_EQ(table.at(tree.Key("U/locked")).FilesCount, 0);
    EXPECT_FALSE(table.contains(tree.Key("U/locked/inner")));
    EXPECT_EQ(table.at(tree.Key("U")).FolderSize, 5);
}

TEST(DeepScan, WalksPathsLongerThanTheSystemLimit)
{
    TempTree tree;
    const std::string name(200, 'n');
    // Each level is made with mkdirat and openat relative to its parent, so no call is ever given
    // a path longer than the system limit.
    int fd = ::open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    // Each level adds 200 characters plus a separator: 25 × 201 = 5025.
    for (int depth = 0; depth < 25; ++depth) { // 25 * 201 > 4096
        ASSERT_EQ(::mkdirat(fd, name.c_str(), 0755), 0);
        const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        ASSERT_GE(next, 0);
        fd = next;
    }
    const int file = ::openat(fd, "deep.txt", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::ftruncate(file, 4242), 0);
    ::close(file);
    ::close(fd);

    FolderRecords table;
    Scan(tree.Root(), table);
    // The root plus its 25 nested folders.
    EXPECT_EQ(table.size(), 26u);
    EXPECT_EQ(table.at(tree.Root()).FolderSize, 4242);
    const auto largest = LargestFilesBySize(table, table.at(tree.Root()));
    ASSERT_EQ(largest.size(), 1u);
    // The path of the deep file is longer than 5000 characters.
    EXPECT_GT(largest.front().Path().size(), 5000u);
}

TEST(DeepScan, ParallelWalkGivesTheSequentialTable)
{
    TempTree tree;
    // Many small folders with equal sizes, so slot choices depend on order.
    for (int a = 0; a < 6; ++a)
        for (int b = 0; b < 6; ++b)
            for (int f = 0; f < 14; ++f)
                tree.File("T/a" + std::to_string(a) + "/b" + std::to_string(b) + "/f" + std::to_string(f) + ".txt",
                          (f % 4) * 100 + a);
    FolderRecords sequential;
    Scan(tree.Key("T"), sequential, 1);
    for (unsigned threads : {4u, 0u}) { // 0: one per core, more while the device is read
        FolderRecords parallel;
        Scan(tree.Key("T"), parallel, threads);
        ASSERT_EQ(sequential.size(), parallel.size());
        for (const auto& [key, record] : sequential) {
            const FolderData& other = parallel.at(key);
            EXPECT_EQ(record.FolderSize, other.FolderSize) << key;
            EXPECT_EQ(record.FilesCount, other.FilesCount) << key;
            // Every slot is compared in its position, so slots must be filled in the same order,
            // not just hold the same files.
            for (int i = 0; i < LargestFilesSlots; ++i)
                EXPECT_EQ(SlotPath(sequential, record.LargestFiles[i]), SlotPath(parallel, other.LargestFiles[i]))
                    << key << " slot " << i;
        }
    }
}

TEST(DeepScan, CancelRemovesTheScannedSubtreeAndNothingElse)
{
    TempTree tree;
    tree.File("Other/keep.txt", 9);
    for (int i = 0; i < 40; ++i)
        tree.File("Big/sub" + std::to_string(i) + "/x/f.txt", 1);
    FolderRecords table;
    Scan(tree.Key("Other"), table);
    // Its key starts with the same characters as Big's but lies outside Big, so removing Big must
    // leave it alone.
    table[tree.Key("Big-unrelated")].FolderSize = 77; // an entry of another scan

    std::atomic<bool> cancel{false};
    // Cancels the scan on the fifth progress report.
    CancelAfter cancelSoon(cancel, 5);
    DeepScanFolder(tree.Key("Big"), table, {cancel, cancelSoon}, 2);
    EXPECT_TRUE(cancel);
    // A full walk of Big would add 81 records (Big, 40 sub folders, 40 x folders) to the 2 already
    // there.
    EXPECT_LT(table.size(), 2u + 81u); // stopped early
    RollUpFolderTotals(table, platform::MountPoints::Read());
    // Afterwards no key at or below Big remains, while Other and Big-unrelated keep their sizes.
    RemoveFolderEntries(table, tree.Key("Big"));

    for (const auto& [key, record] : table)
        EXPECT_FALSE(IsKeyAtOrBelow(key, tree.Key("Big"))) << key;
    EXPECT_EQ(table.at(tree.Key("Other")).FolderSize, 9);
    EXPECT_EQ(table.at(tree.Key("Big-unrelated")).FolderSize, 77);
}

TEST(DeepScan, ScanningAgainBelowACompletedFolderDoesNotCountTwice)
{
    TempTree tree;
    tree.File("Top/own.txt", 1);
    tree.File("Top/Sub/a.txt", 10);
    FolderRecords table;
    Scan(tree.Key("Top"), table);
    // Top still holds the 11 it got from the first scan, Sub's 10 included.
    RemoveFolderEntries(table, tree.Key("Top/Sub")); // what a cancelled scan of Sub leaves
    Scan(tree.Key("Top/Sub"), table);
    EXPECT_EQ(table.at(tree.Key("Top/Sub")).FolderSize, 10);
    // The rescan of Sub must not add its 10 into Top again, so Top stays 11, not 21.
    EXPECT_EQ(table.at(tree.Key("Top")).FolderSize, 11);
}

TEST(RollUp, NeverAddsAMountRootIntoItsParent)
{
    FolderRecords table;
    table["/mnt/"].FolderSize = 1;
    table["/mnt/disk/"].FolderSize = 100;
    table["/mnt/disk/x/"].FolderSize = 10;
    table["/mnt/y/"].FolderSize = 5;
    // /mnt/disk is a mount root: its total, 100 + 10 = 110, stays out of /mnt, which gets 1 + 5 =
    // 6.
    RollUpFolderTotals(table, platform::MountPoints({"/", "/mnt/disk"}));
    EXPECT_EQ(table.at("/mnt/").FolderSize, 6);
    EXPECT_EQ(table.at("/mnt/disk/").FolderSize, 110);
    for (const auto& [key, record] : table)
        EXPECT_TRUE(record.Scanned) << key;
}

TEST(RollUp, AddsEarlierResultsOnlyIntoFoldersThatAreNew)
{
    FolderRecords table;
    table["/a/"].FolderSize = 1;
    table["/a/b/"].FolderSize = 10;
    table["/a/b/"].Scanned = true; // from an earlier scan
    table["/a/b/c/"].FolderSize = 100;
    table["/a/b/c/"].Scanned = true;
    table["/a/b/c/new/"].FolderSize = 1000; // new below an old one: the old stays as it was
    // c and b come from an earlier scan and keep 100 and 10; only the new /a takes b's 10, giving
    // 11.
    RollUpFolderTotals(table, platform::MountPoints({"/"}));
    EXPECT_EQ(table.at("/a/b/c/").FolderSize, 100);
    EXPECT_EQ(table.at("/a/b/").FolderSize, 10);
    EXPECT_EQ(table.at("/a/").FolderSize, 11);
}

} // namespace
} // namespace spacelens
