/*
 * Checks the exclusion patterns in three ways. First, how one pattern decides for an entry, given
 * its folder key, its name and whether it is a folder. Second, which patterns Add refuses and with
 * what reason. Third, that the deep scan, the duplicate search and the one-click scan all leave
 * out the same entries of one tree. Each table row builds a fresh Exclusions holding a single
 * pattern, so no row sees another row's pattern.
 */
#include "core/exclusions.h"

#include "core/analysis/deep_scan.h"
#include "core/duplicates/candidates.h"
#include "core/oneclick/oneclick_scan.h"

#include "temp_tree.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace spacelens {
namespace {

using testing::TempTree;

// One row of the match table: the pattern added alone, the entry it is tried on, and the answer
// Excludes must give.
struct MatchCase {
    const char* Pattern;
    const char* Folder; // key of the entry's folder
    const char* Name;
    // Whether the entry is itself a folder; the rows show that a pattern ending in "/" only
    // excludes entries with this set.
    bool IsFolder;
    bool Excluded;
};

TEST(Exclusions, PatternCases)
{
    const MatchCase cases[] = {
        // Paths: that entry exactly; what lies below is never reached.
        {"/data/backup", "/data/", "backup", true, true},
        {"/data/backup/", "/data/", "backup", true, true},
        {"/data/backup", "/data/", "backup", false, true},
        {"/data/backup", "/data/", "backups", true, false},
        {"/data/backup", "/mnt/data/", "backup", true, false},
        {"/data/backup/", "/data/", "backup", false, false}, // folders only
        // Name masks.
        {"*.iso", "/a/", "disk.iso", false, true},
        {"*.iso", "/a/", "disk.ISO", false, false}, // letter case counts
        {"*.iso", "/a/", "disk.iso.txt", false, false},
        {"cache?", "/a/", "cache1", true, true},
        {"cache?", "/a/", "cache", true, false},
        {"cache?", "/a/", "cacheä", true, true}, // one character, two bytes
        {"[abc]*", "/x/", "beta", false, true},
        {"[a-c]*", "/x/", "delta", false, false},
        {"[!a-c]*", "/x/", "delta", false, true},
        {"[^a-c]*", "/x/", "alpha", false, false},
        {"[]x]", "/x/", "]", false, true},
        {"node_modules/", "/p/", "node_modules", true, true},
        {"node_modules/", "/p/", "node_modules", false, false},
        // Masks with a separator: the end of the path, or all of it from "/".
        {".cache/thumb*", "/home/a/.cache/", "thumbnails", true, true},
        {".cache/thumb*", "/home/a/x.cache/", "thumbnails", true, false},
        {"*/build", "/src/", "build", true, true},
        {"/home/*/.cache", "/home/a/", ".cache", true, true},
        {"/home/*/.cache", "/home/a/b/", ".cache", true, true}, // "*" also covers "/"
        {"/home/*/.cache", "/srv/home/a/", ".cache", true, false},
        // A path made a pattern keeps its wildcard characters as they are.
        {"/data/[[]2020] a[*]b[?]", "/data/", "[2020] a*b?", true, true},
        {"/data/[[]2020] a[*]b[?]", "/data/", "2 axb?", true, false},
    };
    // A new Exclusions per row, so each answer comes from that row's pattern only; the streamed
    // text names the pattern and entry of a failing row.
    for (const MatchCase& c : cases) {
        Exclusions excluded;
        excluded.Add(c.Pattern);
        EXPECT_EQ(excluded.Excludes(c.Folder, c.Name, c.IsFolder), c.Excluded)
            << c.Pattern << " on " << c.Folder << c.Name;
    }
}

TEST(Exclusions, UnusablePatternsAreRefusedWithTheirReason)
{
    // Each bad pattern with a piece of the reason text Add must return; matching a piece rather
    // than the whole text lets the wording around it change.
    const std::pair<const char*, const char*> cases[] = {
        {"", "leer"},
        {"[abc", "nicht mit „]“ geschlossen"},
        {"a[]", "nicht mit „]“ geschlossen"},
        {"/", "würde alles ausschließen"},
        {"*", "würde alles ausschließen"},
        {"**/", "würde alles ausschließen"},
        {"/*", "würde alles ausschließen"},
        {"/data/../etc", "„..“"},
        {"/data//x", "doppelte"},
        {"/data/./x", "„.“"},
    };
    for (const auto& [pattern, reason] : cases) {
        Exclusions excluded;
        // Add hands back the problem as text, and the next check shows it keeps nothing when there
        // is one.
        const std::string problem = excluded.Add(pattern);
        EXPECT_NE(problem.find(reason), std::string::npos) << pattern << ": " << problem;
        EXPECT_TRUE(excluded.empty()) << pattern;
    }
    // The same judgement through ProblemOf, which gives no problem text for these; "a]b" and "[]]"
    // pass because an unopened "]" and a "]" right after "[" are plain characters, as the "[]x]"
    // row shows.
    for (const char* usable : {"/data", "*.iso", "a]b", ".cache/", "[]]"})
        EXPECT_EQ(Exclusions::ProblemOf(usable), "") << usable;
    // Each wildcard character of a real path is wrapped in brackets so it matches only itself: "["
    // becomes "[[]", "*" becomes "[*]" and "?" becomes "[?]", while "]" stays as it is.
    EXPECT_EQ(Exclusions::PatternOfPath("/data/[2020] a*b?"), "/data/[[]2020] a[*]b[?]");
}

// One tree, walked by the deep scan, the duplicate search and the one-click
// scan with the same exclusions: each takes the same files.
class ExcludedWalks : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The first file gets 2000 bytes and each next one 1000 more, up to 10000 for the ninth.
        int64_t size = 1000;
        for (const char* file : {"top.txt", "keep/a.txt", "keep/b.iso", "keep/cache", "cache/c.txt", "skip/s.txt",
                                 "deep/x/y.txt", "deep/x/.thumbs/t.jpg", "deep/.thumbs/u.jpg"})
            tree.File(file, size += 1000); // sizes apart, so that no two are duplicates' candidates together
        // These patterns exclude skip by its full path and keep/b.iso by mask. They exclude the
        // folder cache but not the file keep/cache, and deep/x/.thumbs but not deep/.thumbs, which
        // has no folder between deep and .thumbs.
        for (const std::string& pattern : {tree.Path("skip"), std::string("*.iso"), std::string("cache/"),
                                           std::string("deep/*/.thumbs")})
            EXPECT_EQ(excluded.Add(pattern), "");
    }

    // Turns tree-relative paths into full paths, so the sets from the different walks compare as
    // equals.
    std::set<std::string> Paths(const std::vector<std::string>& relative) const
    {
        std::set<std::string> paths;
        for (const std::string& path : relative)
            paths.insert(tree.Path(path));
        return paths;
    }

    TempTree tree;
    Exclusions excluded;
    // The five files every walk must report once the four patterns are applied.
    const std::vector<std::string> kept{"top.txt", "keep/a.txt", "keep/cache", "deep/x/y.txt", "deep/.thumbs/u.jpg"};
    // Never set, so no walk stops early.
    std::atomic<bool> cancel{false};
};

TEST_F(ExcludedWalks, TheThreeWalksLeaveOutTheSameEntries)
{
    FolderRecords table;
    // The root's counts and largest files are read only after RollUpFolderTotals has run over the
    // table.
    DeepScanFolder(tree.Root(), table, {cancel}, 2, excluded);
    RollUpFolderTotals(table, platform::MountPoints::Read());
    const FolderData& root = table.at(tree.Root());
    std::set<std::string> counted;
    // Slots holding NoFile are empty and skipped; all five kept files are expected among the
    // root's largest files.
    for (const FileRef slot : root.LargestFiles)
        if (slot != NoFile)
            counted.insert(table.PathOf(slot));
    EXPECT_EQ(counted, Paths(kept));
    EXPECT_EQ(root.FilesCount, int64_t(kept.size()));
    // Excluded folders get no record at all, while deep/.thumbs, which the mask does not cover,
    // does.
    EXPECT_FALSE(table.contains(tree.Key("skip")));
    EXPECT_FALSE(table.contains(tree.Key("cache")));
    EXPECT_FALSE(table.contains(tree.Key("deep/x/.thumbs")));
    EXPECT_TRUE(table.contains(tree.Key("deep/.thumbs")));

    const Operation op{cancel}; // the collector keeps it
    CandidateCollector collector({"*.*", false, 0, true, 2, excluded}, op);
    collector.CollectCandidates(tree.Root(), true);
    std::set<std::string> candidates;
    // Candidates are compared by their full path names.
    for (const DuplicatesData& file : collector.TakeList())
        candidates.insert(file.DupFileName);
    EXPECT_EQ(candidates, Paths(kept));

    OneclickRule rule;
    // The one-click walk takes its exclusions from the rule.
    rule.Excluded = excluded;
    OneclickList list;
    CollectOneclickFiles(tree.Root(), true, list, rule, {cancel}, 2);
    std::set<std::string> oneclick;
    for (const OneclickData& file : list)
        oneclick.insert(file.FileName);
    EXPECT_EQ(oneclick, Paths(kept));
}

TEST_F(ExcludedWalks, TheStartFolderIsWalkedEvenWhenExcluded)
{
    FolderRecords table;
    // Starts at skip itself, which the first pattern excludes by path; the walk still enters it,
    // so its one file, skip/s.txt, is counted.
    DeepScanFolder(tree.Key("skip"), table, {cancel}, 1, excluded);
    RollUpFolderTotals(table, platform::MountPoints::Read());
    EXPECT_EQ(table.at(tree.Key("skip")).FilesCount, 1);
}

} // namespace
} // namespace spacelens
