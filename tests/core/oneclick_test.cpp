/*
 * Checks the one-click scan at two levels. CollectOneclickFiles walks a folder, keeps regular
 * files that are large, big or temporary, and orders them by size, with equal sizes in reverse
 * order of discovery; a parallel walk must give that same order. RunOneclickScan turns one walk
 * into duplicate groups, a list of big files and temporary-file groups, each with its caption, and
 * reports its phases and positions to a sink, which can also cancel it. MarkedFile controls which
 * files count as duplicates, and ScanOf places the drive and both temp folders inside the test
 * tree.
 */
#include "core/oneclick/oneclick_scan.h"

#include "recorded_run.h"
#include "temp_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace spacelens {
namespace {

using testing::TempTree;

// 2^20 bytes.
constexpr int64_t MB = 1048576;

// A file of the size whose first bytes are the mark: equal marks and sizes
// give equal contents.
void MarkedFile(const TempTree& tree, const std::string& relative, int64_t size, const std::string& mark)
{
    tree.File(relative, size);
    // Opening with in|out does not truncate, so only the first bytes are overwritten and the size
    // set by File stays.
    std::fstream file(tree.Path(relative), std::ios::in | std::ios::out | std::ios::binary);
    file.write(mark.data(), static_cast<std::streamsize>(mark.size()));
    ASSERT_TRUE(file.flush());
}

std::vector<std::string> Names(const TempTree& tree, const OneclickList& list)
{
    std::vector<std::string> names;
    for (const OneclickData& entry : list) {
        std::string name = entry.FileName.substr(tree.Root().size());
#ifdef _WIN32
        std::replace(name.begin(), name.end(), '\\', '/'); // the tables below are written with "/"
#endif
        names.push_back(name);
    }
    return names;
}

OneclickScan ScanOf(const TempTree& tree)
{
    OneclickScan scan;
    scan.Drive = tree.Root();
    // Both temp folders lie inside the tree, so files under usertmp and systmp are sorted into the
    // user and system temp kinds.
    scan.UserTemp = tree.Key("usertmp");
    scan.SystemTemp = tree.Key("systmp");
    scan.Threads = 2;
    return scan;
}

TEST(CollectOneclickFiles, KeepsLargeBigOrTemporaryRegularFilesBySize)
{
    TempTree tree;
    tree.File("a/thirty.bin", 30 * MB);
    tree.File("a/five.bin", 5 * MB);
    tree.File("a/small.txt", 100);
    tree.File("a/empty.dat", 0);
    tree.File("a/empty.tmp", 0);
    tree.File("usertmp/x.dat", 10);
    tree.Symlink("a/link.tmp", "thirty.bin");
    tree.Fifo("a/pipe.tmp");
    OneclickRule rule;
    // With these limits, thirty.bin (30 MB) is kept only because it exceeds BigsSize; five.bin,
    // small.txt and empty.dat meet no rule.
    rule.MinSize = 100 * MB - 1;
    rule.BigsSize = 10 * MB - 1;
    rule.Temp = {tree.Key("usertmp"), "", true, true, true};
    std::atomic<bool> cancel{false};
    OneclickList list;
    CollectOneclickFiles(tree.Root(), true, list, rule, {cancel});
    // Ascending size: 0, then 10 bytes, then 30 MB; link.tmp and pipe.tmp are missing although
    // named .tmp, because they are not regular files.
    EXPECT_EQ(Names(tree, list), (std::vector<std::string>{"a/empty.tmp", "usertmp/x.dat", "a/thirty.bin"}));
    EXPECT_EQ(list[0].Temp, TempKind::Other);
    EXPECT_EQ(list[1].Temp, TempKind::User);
    EXPECT_EQ(list[2].Temp, TempKind::None);

    // Without a minimum size every non-empty file is a candidate.
    rule.MinSize = 0;
    OneclickList all;
    CollectOneclickFiles(tree.Root(), true, all, rule, {cancel});
    // thirty.bin, five.bin, small.txt and x.dat are non-empty, and the temporary empty.tmp is kept
    // as well, giving 5; empty.dat stays out.
    EXPECT_EQ(all.size(), 5u);
    // empty.tmp is still first because it has the smallest size, 0.
    EXPECT_EQ(all.front().FileName, tree.Path("a/empty.tmp"));
}

TEST(CollectOneclickFiles, EqualSizesStandInReverseOrderOfDiscovery)
{
    TempTree tree;
    tree.File("1/f", 7);
    tree.File("1/2/f", 7);
    tree.File("1/2/3/f", 7);
    OneclickRule rule; // every non-empty file
    std::atomic<bool> cancel{false};
    OneclickList list;
    CollectOneclickFiles(tree.Key("1"), true, list, rule, {cancel});
    // All three are 7 bytes; a recursive walk meets 1/f first, so it ends up last.
    EXPECT_EQ(Names(tree, list), (std::vector<std::string>{"1/2/3/f", "1/2/f", "1/f"}));
    OneclickList flat;
    // With recursion off, only the file directly in the start folder is collected.
    CollectOneclickFiles(tree.Key("1"), false, flat, rule, {cancel});
    EXPECT_EQ(Names(tree, flat), (std::vector<std::string>{"1/f"}));
}

TEST(CollectOneclickFiles, ParallelWalkKeepsTheSequentialOrder)
{
    TempTree tree;
    // 75 files of only two sizes, 10 and 11 bytes, so nearly the whole order rests on the tie rule
    // the parallel walk must reproduce.
    for (int a = 0; a < 5; ++a)
        for (int b = 0; b < 5; ++b)
            for (int f = 0; f < 3; ++f)
                tree.File("p/a" + std::to_string(a) + "/b" + std::to_string(b) + "/f" + std::to_string(f), 10 + f % 2);
    OneclickRule rule;
    std::atomic<bool> cancel{false};
    OneclickList sequential, parallel;
    // The last argument is the thread count: 1 against 4.
    CollectOneclickFiles(tree.Key("p"), true, sequential, rule, {cancel}, 1);
    CollectOneclickFiles(tree.Key("p"), true, parallel, rule, {cancel}, 4);
    ASSERT_EQ(sequential.size(), 75u);
    EXPECT_EQ(Names(tree, sequential), Names(tree, parallel));
}

TEST(OneclickScan, TemporaryCopiesAndGroupedFilesStayInTheirOwnSection)
{
    TempTree tree;
    MarkedFile(tree, "docs/a.bin", 12 * MB, "same");
    MarkedFile(tree, "docs/b.bin", 12 * MB, "same");
    MarkedFile(tree, "docs/c.bin", 12 * MB, "same");
    MarkedFile(tree, "usertmp/copy.bin", 12 * MB, "same"); // temporary: not a duplicate
    MarkedFile(tree, "docs/other.bin", 12 * MB, "different");
    MarkedFile(tree, "docs/twin1.dat", 2 * MB, "twin");
    MarkedFile(tree, "docs/twin2.dat", 2 * MB, "twin");
    std::atomic<bool> cancel{false};
    const OneclickResults results = RunOneclickScan(ScanOf(tree), {cancel});

    ASSERT_EQ(results.Duplicates.Groups.size(), 2u);
    // The larger size class is matched later, so its group is on top.
    EXPECT_EQ(results.Duplicates.Groups[0].Files.size(), 3u);
    EXPECT_EQ(results.Duplicates.Groups[0].Size, 12 * MB);
    EXPECT_EQ(results.Duplicates.Groups[1].Files.size(), 2u);
    // The 5 counts grouped files, 3 plus 2.
    EXPECT_EQ(results.DuplicatesCaption(), "Dateiduplikate (5)");
    // Only the file that matched nothing is big; the grouped ones are not.
    ASSERT_EQ(results.Bigs.size(), 1u);
    EXPECT_EQ(results.Bigs[0].Path, tree.Path("docs/other.bin"));
    ASSERT_EQ(results.Temp.size(), 1u);
    EXPECT_EQ(results.Temp[0].Kind, TempKind::User);
    // Count 1 takes the singular "Datei".
    EXPECT_EQ(TempGroupCaption(results.Temp[0].Kind, results.Temp[0].Count), "Temp-Ordner (Benutzer), 1 Datei");
    EXPECT_EQ(results.Temp[0].Files[0].Path, tree.Path("usertmp/copy.bin"));
    EXPECT_EQ(results.TempCaption(), "Temporäre Dateien (1)");
}

TEST(OneclickScan, ListsAndCaptionsInTreeOrder)
{
    TempTree tree;
    for (int i = 1; i <= 5; ++i)
        MarkedFile(tree, "big/f" + std::to_string(i), (10 + i) * MB, "big" + std::to_string(i));
    MarkedFile(tree, "work/Temp/b.log", 300, "b");
    MarkedFile(tree, "work/a.tmp", 100, "a");
    MarkedFile(tree, "systmp/s1", 50, "s1");
    MarkedFile(tree, "systmp/s2", 60, "s2");
    OneclickOptions options;
    options.BigsSize = 5 * MB - 1;
    OneclickScan scan = ScanOf(tree);
    scan.Options = options;
    std::atomic<bool> cancel{false};
    const OneclickResults results = RunOneclickScan(scan, {cancel});

    ASSERT_EQ(results.Bigs.size(), 5u);
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(results.Bigs[row].Path, tree.Path("big/f" + std::to_string(5 - row)));
    EXPECT_EQ(results.Bigs[0].Size, 15 * MB);
    EXPECT_EQ(results.BigsCaption(), "Speicherfresser (5)");

    // Groups in the order their smallest file was met; files largest first.
    ASSERT_EQ(results.Temp.size(), 2u);
    EXPECT_EQ(TempGroupCaption(results.Temp[0].Kind, results.Temp[0].Count), "Temp-Ordner (System), 2 Dateien");
    EXPECT_EQ(results.Temp[0].Files[0].Path, tree.Path("systmp/s2"));
    // s1 and s2 sum to 50 + 60 = 110.
    EXPECT_EQ(results.Temp[0].Size, 110);
    EXPECT_EQ(TempGroupCaption(results.Temp[1].Kind, results.Temp[1].Count), "Andere Speicherorte, 2 Dateien");
    EXPECT_EQ(results.Temp[1].Files[0].Path, tree.Path("work/Temp/b.log"));
    EXPECT_EQ(results.Temp[1].Files[1].Path, tree.Path("work/a.tmp"));
    EXPECT_EQ(results.TempCaption(), "Temporäre Dateien (4)");
    EXPECT_EQ(results.DuplicatesCaption(), "Dateiduplikate (0)");
}

TEST(OneclickScan, SectionsSwitchedOff)
{
    TempTree tree;
    MarkedFile(tree, "d/a", 12 * MB, "x");
    MarkedFile(tree, "d/b", 12 * MB, "x");
    MarkedFile(tree, "d/t.tmp", 12 * MB, "x");
    std::atomic<bool> cancel{false};

    OneclickScan noDuplicates = ScanOf(tree);
    noDuplicates.Options.Duplicates = false;
    const auto withoutDuplicates = RunOneclickScan(noDuplicates, {cancel});
    EXPECT_TRUE(withoutDuplicates.Duplicates.Groups.empty());
    // Without matching, a and b are not grouped, so both are big; t.tmp stays in the temp section.
    EXPECT_EQ(withoutDuplicates.Bigs.size(), 2u);
    EXPECT_EQ(withoutDuplicates.TempCount, 1);

    OneclickScan noTemp = ScanOf(tree);
    noTemp.Options.Temp = false;
    noTemp.Options.Duplicates = false;
    // With temp off as well, t.tmp at 12 MB joins the big files, giving 3.
    EXPECT_EQ(RunOneclickScan(noTemp, {cancel}).Bigs.size(), 3u); // a big temporary file is big then

    OneclickScan nothing = ScanOf(tree);
    nothing.Options.Duplicates = nothing.Options.Bigs = nothing.Options.Temp = false;
    const auto none = RunOneclickScan(nothing, {cancel});
    EXPECT_TRUE(none.Duplicates.Groups.empty());
    EXPECT_TRUE(none.Bigs.empty());
    EXPECT_TRUE(none.Temp.empty());
}

TEST(OneclickScan, AHardLinkedBigFileIsOneFile)
{
    TempTree tree;
    MarkedFile(tree, "a/big.iso", 12 * MB, "iso");
    tree.Folder("b");
    tree.HardLink("b/same.iso", "a/big.iso");
    std::atomic<bool> cancel{false};
    const auto results = RunOneclickScan(ScanOf(tree), {cancel});
    EXPECT_TRUE(results.Duplicates.Groups.empty());
    ASSERT_EQ(results.Bigs.size(), 1u);
    // Both names refer to one file, so there is no duplicate pair and a single big entry with
    // either path.
    EXPECT_TRUE(results.Bigs[0].Path == tree.Path("a/big.iso") || results.Bigs[0].Path == tree.Path("b/same.iso"));
}

TEST(OneclickScan, TheBigFileLimitIsExclusive)
{
    TempTree tree;
    MarkedFile(tree, "at", 5 * MB, "a");
    MarkedFile(tree, "below", 5 * MB - 1, "b");
    OneclickScan scan = ScanOf(tree);
    scan.Options.BigsSize = 5 * MB - 1;
    std::atomic<bool> cancel{false};
    const auto results = RunOneclickScan(scan, {cancel});
    ASSERT_EQ(results.Bigs.size(), 1u);
    // A file counts as big only when it is larger than BigsSize: 5242880 bytes qualifies, 5242879
    // does not.
    EXPECT_EQ(results.Bigs[0].Path, tree.Path("at"));
}

TEST(OneclickScan, ReportsThePhasesOfItsSectionsInOrder)
{
    TempTree tree;
    MarkedFile(tree, "d/a", 2 * MB, "x");
    MarkedFile(tree, "d/b", 2 * MB, "x");
    MarkedFile(tree, "d/t.tmp", 10, "t");
    using Phases = std::vector<RunPhase>;
    const struct {
        bool Duplicates, Bigs, Temp;
        Phases Expected;
    } cases[] = {
        {true, true, true, {RunPhase::Walking, RunPhase::Matching, RunPhase::Sorting, RunPhase::Done}},
        {false, false, true, {RunPhase::Walking, RunPhase::Sorting, RunPhase::Done}},
        {true, false, false, {RunPhase::Walking, RunPhase::Matching, RunPhase::Done}},
        {false, false, false, {RunPhase::Walking, RunPhase::Done}},
    };
    // Each case uses a fresh cancel flag and recorder, so phases from earlier runs do not mix in.
    for (const auto& c : cases) {
        OneclickScan scan = ScanOf(tree);
        scan.Options.Duplicates = c.Duplicates;
        scan.Options.Bigs = c.Bigs;
        scan.Options.Temp = c.Temp;
        std::atomic<bool> cancel{false};
        testing::RecordedRun run;
        RunOneclickScan(scan, {cancel, run});
        EXPECT_EQ(run.Phases, c.Expected) << c.Duplicates << c.Bigs << c.Temp;
        // The sorting counts every candidate of the walk, the matching the
        // ones that are not temporary.
        for (const auto& position : run.Positions)
            EXPECT_EQ(position.Count, position.During == RunPhase::Sorting ? 3 : 2);
        if (c.Temp) {
            ASSERT_FALSE(run.Positions.empty());
            // When temp is on, the sorting finishes at all three candidates.
            EXPECT_EQ(run.Positions.back().Done, 3);
        }
        for (const auto& report : run.Currents)
            EXPECT_TRUE(report.During != RunPhase::Walking || report.Percent == -1) << report.Path;
    }
}

// Cancels at the third folder of the walk, or at the first file read.
class CancelOn : public ProgressSink {
public:
    CancelOn(std::atomic<bool>& cancel, bool inWalk) : Cancel(cancel), InWalk(inWalk) {}
    void Current(std::string_view, int percent) override
    {
        const bool walking = percent < 0;
        // Negative percents come from the walk; in walk mode the third of them sets the flag,
        // otherwise the first report with a percent, from hashing, does.
        if (walking ? InWalk && ++Folders == 3 : !InWalk)
            Cancel = true;
    }

private:
    std::atomic<bool>& Cancel;
    bool InWalk;
    std::atomic<int> Folders{0}; // the walk reports from several threads
};

TEST(OneclickScan, CancelInTheWalkOrWhileHashingEndsBothPasses)
{
    TempTree tree;
    // Six folders with temp files beside them give the walk enough folders to be cancelled at the
    // third, and both sections something to lose.
    for (int i = 0; i < 6; ++i) {
        MarkedFile(tree, "f" + std::to_string(i) + "/a", 12 * MB, "same");
        MarkedFile(tree, "f" + std::to_string(i) + "/b.tmp", 10, "t");
    }
    for (bool inWalk : {true, false}) {
        std::atomic<bool> cancel{false};
        CancelOn progress(cancel, inWalk);
        const auto results = RunOneclickScan(ScanOf(tree), {cancel, progress});
        // Checks that the sink did fire; after cancelling, no section keeps partial results.
        EXPECT_TRUE(cancel) << inWalk;
        EXPECT_TRUE(results.Duplicates.Groups.empty()) << inWalk;
        EXPECT_TRUE(results.Bigs.empty()) << inWalk;
        EXPECT_TRUE(results.Temp.empty()) << inWalk;
    }
}

} // namespace
} // namespace spacelens
