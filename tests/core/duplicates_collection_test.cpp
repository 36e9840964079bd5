/*
 * Checks how CandidateCollector turns a selection of paths into the candidate list for duplicate
 * matching. It covers which files each kind of selection entry reaches, the minimum-size and
 * empty-file rules, the filter masks, the order of the list and cancelling. Each test builds a
 * TempTree, runs the collector through Collect and compares the paths of the list it hands over.
 * Across the tests the list comes back in ascending size, with equal sizes in reverse order of
 * discovery.
 */
#include "core/duplicates/candidates.h"

#include "duplicates_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace spacelens {
namespace {

// Runs one collection with a cancel flag that is never set, and keeps only the paths, in the order
// of the list TakeList hands over.
std::vector<std::string> Collect(const std::vector<std::string>& selection, CollectOptions options)
{
    std::atomic<bool> cancel{false};
    const Operation op{cancel};
    CandidateCollector collector(std::move(options), op);
    collector.CollectSelection(selection);
    std::vector<std::string> paths;
    for (const DuplicatesData& data : collector.TakeList())
        paths.push_back(data.DupFileName);
    return paths;
}

// With the minimum size switched off, only the filter and the empty-file rule decide. Empty files
// stay excluded, as the default leaves them.
CollectOptions AnySize(std::string filter = "*.*")
{
    CollectOptions options;
    options.Filter = std::move(filter);
    options.MinSizeChecked = false;
    return options;
}

TEST(CollectCandidates, MinimumSizeItems)
{
    // Each item gives one byte less than its size step. Item 0 gives 1048575, one below 1024*1024,
    // and item 1 gives one below twice that. Indices 7 and -1 fall outside the items and give 0.
    EXPECT_EQ(SizeThresholdOfItem(MinSizeItems, 0), 1048575);
    EXPECT_EQ(SizeThresholdOfItem(MinSizeItems, 1), 2097151);
    EXPECT_EQ(SizeThresholdOfItem(MinSizeItems, 6), 104857599);
    EXPECT_EQ(SizeThresholdOfItem(MinSizeItems, 7), 0);
    EXPECT_EQ(SizeThresholdOfItem(MinSizeItems, -1), 0);
}

TEST(CollectCandidates, ParallelWalkGivesTheSequentialList)
{
    testing::TempTree folder;
    for (int a = 0; a < 5; ++a)
        for (int b = 0; b < 5; ++b)
            for (int f = 0; f < 3; ++f)
                folder.Write("a" + std::to_string(a) + "/b" + std::to_string(b) + "/f" + std::to_string(f) + ".txt",
                             std::string(10 + f % 2, 'x'));
    // Every f1 file matches both masks yet is listed once, so 5 × 5 × 3 = 75. Both thread counts
    // must give the same list in the same order, not just the same set.
    CollectOptions sequential = AnySize("*.txt, f1*");
    sequential.Threads = 1;
    CollectOptions parallel = sequential;
    parallel.Threads = 4;
    const auto expected = Collect({folder.Key() + "*"}, sequential);
    EXPECT_EQ(expected.size(), 75u);
    EXPECT_EQ(Collect({folder.Key() + "*"}, parallel), expected);
}

TEST(CollectCandidates, SizeRule)
{
    testing::TempTree folder;
    folder.Write("below", std::string(2097151, 'a'));
    folder.Write("exactly", std::string(2097152, 'b'));
    folder.Write("empty", "");
    folder.Write("one", "x");
    const std::string all = folder.Key() + "*";

    // The threshold of item 1 is 2097151, and only the file of 2097152 bytes passes, so a file
    // must be larger than the threshold. The empty and one-byte files fall under it even with
    // empty files allowed.
    CollectOptions twoMb;
    twoMb.MinSize = SizeThresholdOfItem(MinSizeItems, 1);
    twoMb.IgnoreZerofiles = false;
    EXPECT_EQ(Collect({all}, twoMb), std::vector<std::string>{folder.Path("exactly")});

    CollectOptions ignoreEmpty = AnySize();
    // Without a minimum, only the empty file is dropped, leaving 3 of 4. Once allowed, it comes
    // first as the smallest.
    EXPECT_EQ(Collect({all}, ignoreEmpty).size(), 3u);
    ignoreEmpty.IgnoreZerofiles = false;
    EXPECT_EQ(Collect({all}, ignoreEmpty).front(), folder.Path("empty"));
}

TEST(CollectCandidates, MasksCollectEachFileOnce)
{
    testing::TempTree folder;
    folder.Write("a.txt", "1");
    folder.Write("b.log", "22");
    folder.Write("c.doc", "333");
    const std::string all = folder.Key() + "*";
    for (const char* filter : {"*.txt;*.log", "*.txt,*.log", "*.txt; *.log", "*.txt *.log"})
        EXPECT_EQ(Collect({all}, AnySize(filter)),
                  (std::vector<std::string>{folder.Path("a.txt"), folder.Path("b.log")}))
            << filter;
    // a.txt matches both masks and is still collected once, and an empty filter collects nothing.
    EXPECT_EQ(Collect({all}, AnySize("*.*;*.txt")).size(), 3u);
    EXPECT_TRUE(Collect({all}, AnySize("")).empty());
}

TEST(CollectCandidates, EqualSizesInReverseOrderOfDiscovery)
{
    testing::TempTree folder;
    // One mask per file fixes the order of discovery: a, b, c.
    folder.Write("a", "same");
    folder.Write("b", "size");
    folder.Write("c", "four");
    folder.Write("big", "larger");
    // a, b and c have four bytes and big has six, so the equal sizes come back c, b, a, then the
    // larger file.
    EXPECT_EQ(Collect({folder.Key() + "*"}, AnySize("a;b;c;big")),
              (std::vector<std::string>{folder.Path("c"), folder.Path("b"), folder.Path("a"), folder.Path("big")}));
}

TEST(CollectCandidates, SelectionForms)
{
    testing::TempTree folder;
    folder.Write("top/x1", "1");
    folder.Write("top/x2", "22");
    folder.Write("top/sub/.hidden/deep", "333");
    folder.Write("other/y", "4444");
    // top/link points at a file and top/sub/folderlink at the folder holding other/y. Neither
    // shows up in any result below.
    std::filesystem::create_symlink(folder.Path("top/x1"), folder.Path("top/link"));
    std::filesystem::create_directory_symlink(folder.Path("other"), folder.Path("top/sub/folderlink"));

    // A file entry walks its folder without subfolders, once, whatever it names.
    EXPECT_EQ(Collect({folder.Path("top/x1"), folder.Path("other/y"), folder.Path("top/x2")}, AnySize()),
              (std::vector<std::string>{folder.Path("top/x1"), folder.Path("top/x2"), folder.Path("other/y")}));
    // "FOLDER/*": everything below, hidden folders too; links are neither
    // candidates nor followed.
    EXPECT_EQ(Collect({folder.Path("top/*")}, AnySize()),
              (std::vector<std::string>{folder.Path("top/x1"), folder.Path("top/x2"),
                                        folder.Path("top/sub/.hidden/deep")}));
    // Any other path: its folder part with everything below.
    EXPECT_EQ(Collect({folder.Path("top/sub/nothing-here")}, AnySize()),
              std::vector<std::string>{folder.Path("top/sub/.hidden/deep")});
    // Overlapping entries add each path once; missing folders are skipped.
    EXPECT_EQ(Collect({folder.Path("top/*"), folder.Path("top/sub/*"), folder.Path("gone/*")}, AnySize()).size(), 3u);
}

TEST(CollectCandidates, AHardLinkedFileIsListedOnceAtItsFirstPath)
{
    testing::TempTree folder;
    folder.Write("a/file", "same bytes");
    folder.Write("b/copy", "same bytes");
    std::filesystem::create_hard_link(folder.Path("a/file"), folder.Path("a/second-name"));
    std::filesystem::create_directories(folder.Path("c"));
    std::filesystem::create_hard_link(folder.Path("a/file"), folder.Path("c/third-name"));
    // Three names of one file plus a separate copy with the same bytes: the copy and a single name
    // of the linked file are listed.
    const auto paths = Collect({folder.Key() + "*"}, AnySize());
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_TRUE(paths[0] == folder.Path("b/copy") || paths[1] == folder.Path("b/copy"));
    // Which name is met first is the file system's listing order.
    const std::string linked = paths[0] == folder.Path("b/copy") ? paths[1] : paths[0];
    EXPECT_TRUE(linked == folder.Path("a/file") || linked == folder.Path("a/second-name") ||
                linked == folder.Path("c/third-name"))
        << linked;
}

TEST(CollectCandidates, CancelStopsTheWalk)
{
    testing::TempTree folder;
    for (int i = 0; i < 5; ++i)
        folder.Write("d" + std::to_string(i) + "/f", std::string(static_cast<size_t>(i + 1), 'z'));
    // The flag is set before the walk starts, so nothing is collected.
    std::atomic<bool> cancel{true};
    const Operation op{cancel};
    CandidateCollector collector(AnySize(), op);
    collector.CollectSelection({folder.Key() + "*"});
    EXPECT_TRUE(collector.TakeList().empty());
}

} // namespace
} // namespace spacelens
