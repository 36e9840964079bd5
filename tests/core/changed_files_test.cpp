// A file that changed after it was listed is no duplicate of anything: the
// duplicate search and the one-click scan check after reading that it is
// still the listed file, of the listed size and time, read to its end.
#include "core/duplicates/candidates.h"
#include "core/duplicates/matching.h"
#include "core/oneclick/oneclick_scan.h"

#include "duplicates_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace spacelens {
namespace {

// Only Grown and Shrunk change the size. Rewritten keeps size and bytes but moves the time.
// Replaced keeps the path, size and bytes but puts a different file there.
enum class Change { Grown, Shrunk, Rewritten, Replaced };

const char* NameOf(Change change)
{
    switch (change) {
    case Change::Grown:
        return "grown";
    case Change::Shrunk:
        return "shrunk";
    case Change::Rewritten:
        return "rewritten with the same size and a new time";
    // The default case is Replaced, the only one left.
    default:
        return "replaced by a rename";
    }
}

// The ASSERT macros return only from this void helper, so a step that fails ends Apply and lets
// the test go on, where its later checks fail.
void Apply(Change change, const std::string& path, const std::string& content)
{
    switch (change) {
    case Change::Grown: {
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "x", 1), 1);
        ::close(fd);
        break;
    }
    case Change::Shrunk:
        // This cuts the last byte; content is never empty here (1000 or 10000 bytes).
        ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(content.size() - 1)), 0);
        break;
    case Change::Rewritten: {
        // The same bytes again; the time moves on by a second, more than any
        // file system's clock step.
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        const int fd = ::open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, content.data(), content.size(), 0), static_cast<ssize_t>(content.size()));
        // futimens takes {access, modification}: the access time is kept and the modification time
        // moves on by one second.
        const timespec times[2] = {st.st_atim, {st.st_mtim.tv_sec + 1, st.st_mtim.tv_nsec}};
        ASSERT_EQ(::futimens(fd, times), 0);
        ::close(fd);
        break;
    }
    case Change::Replaced: {
        // The new file is written beside the old one and renamed over it, so the path now names
        // another file with the same bytes.
        const std::string fresh = path + ".new";
        FILE* out = std::fopen(fresh.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(std::fwrite(content.data(), 1, content.size(), out), content.size());
        std::fclose(out);
        ASSERT_EQ(std::rename(fresh.c_str(), path.c_str()), 0);
        break;
    }
    }
}

// Changes one file once, when the search starts to read contents.
class ChangeWhileMatching : public ProgressSink {
public:
    ChangeWhileMatching(Change change, std::string path, std::string content)
        : What(change), Path(std::move(path)), Content(std::move(content))
    {
    }
    void Phase(RunPhase phase) override { Now = phase; }
    // The first progress report of the Matching phase changes the file; exchange makes sure the
    // change happens only once.
    void Current(std::string_view /*name*/, int /*percent*/) override
    {
        if (Now == RunPhase::Matching && !Changed.exchange(true))
            Apply(What, Path, Content);
    }
    // The tests read this flag to confirm that the change happened while matching, or did not
    // happen at all.
    std::atomic<bool> Changed{false};

private:
    const Change What;
    const std::string Path, Content;
    // Starts at Walking, so progress reports sent before any Phase call never change the file.
    std::atomic<RunPhase> Now{RunPhase::Walking};
};

// Files read in one go and files read block by block are checked apart.
const size_t ContentSizes[] = {1000, 10000};

struct Fixture {
    // Seed 31 is used and all three files get the same bytes, so without a change they would form
    // one group of three.
    explicit Fixture(size_t size = 10000) : Content(testing::RandomBytes(size, 31)) {}
    testing::TempTree Tree;
    const std::string Content;
    std::vector<std::string> Unchanged{Tree.Write("a/one.bin", Content), Tree.Write("b/two.bin", Content)};
    const std::string Changing = Tree.Write("c/three.bin", Content);
};

// Only the files inside each group are sorted; these tests expect a single group, so the order of
// groups does not matter.
std::vector<std::vector<std::string>> SortedGroups(const DuplicatesResult& result)
{
    std::vector<std::vector<std::string>> groups;
    for (const DuplicateGroup& group : result.Groups) {
        groups.push_back(group.Files);
        std::sort(groups.back().begin(), groups.back().end());
    }
    return groups;
}

const Change AllChanges[] = {Change::Grown, Change::Shrunk, Change::Rewritten, Change::Replaced};

TEST(ChangedFiles, TheDuplicateSearchLeavesOutAFileChangedAfterItWasListed)
{
    for (const size_t size : ContentSizes) {
        for (const Change change : AllChanges) {
            // false: the file changes after it is listed but before matching starts; true: the
            // sink changes it during matching.
            for (const bool whileMatching : {false, true}) {
                SCOPED_TRACE(std::string(NameOf(change)) + (whileMatching ? ", while reading" : ", before reading") +
                             ", " + std::to_string(size) + " bytes");
                Fixture f(size);
                ChangeWhileMatching sink(change, f.Changing, f.Content);
                std::atomic<bool> cancel{false};
                const Operation op{cancel, sink};
                CollectOptions options;
                // Turned off so these small files are listed; the assertion below needs all three
                // of them.
                options.MinSizeChecked = false;
                CandidateCollector collector(options, op);
                collector.CollectSelection({f.Tree.Key() + "*"});
                CandidateList candidates = collector.TakeList();
                // Three candidates, listed while all three files are still equal.
                ASSERT_EQ(candidates.size(), 3u);
                if (!whileMatching)
                    Apply(change, f.Changing, f.Content);
                MatchOptions match;
                match.Threads = 1;
                const DuplicatesResult result =
                    MatchDuplicates(candidates, match, whileMatching ? op : Operation{cancel});
                EXPECT_EQ(sink.Changed.load(), whileMatching);
                EXPECT_EQ(SortedGroups(result), std::vector<std::vector<std::string>>{f.Unchanged});
                // Two: only the unchanged pair is counted.
                EXPECT_EQ(result.Found, 2);
            }
        }
    }
}

TEST(ChangedFiles, TheOneclickScanLeavesOutAFileChangedWhileItRuns)
{
    for (const Change change : AllChanges) {
        SCOPED_TRACE(NameOf(change));
        Fixture f;
        ChangeWhileMatching sink(change, f.Changing, f.Content);
        std::atomic<bool> cancel{false};
        OneclickScan scan;
        scan.Drive = f.Tree.Root();
        scan.Options.MinSize = 0;
        scan.Threads = 1;
        // The one-click scan lists and matches in a single run, so only a change made while it
        // runs is tested.
        const OneclickResults results = RunOneclickScan(scan, {cancel, sink});
        EXPECT_TRUE(sink.Changed.load());
        EXPECT_EQ(SortedGroups(results.Duplicates), std::vector<std::vector<std::string>>{f.Unchanged});
    }
}

} // namespace
} // namespace spacelens
