/*
 * Checks MatchDuplicates and MatchDuplicatePositions, which take the candidate list from
 * CandidateCollector, group files of equal content and write each grouped file's digest into the
 * list. Tests cover group order, the counting texts, CRC collisions, the name, date and attribute
 * criteria, files changed after listing, cancelling, progress reports, a low open-file limit and
 * the export text. SequentialPass is a plain reference loop. The randomized tests require the
 * matcher, at any thread count and reading order, and the position-only reports to give exactly
 * its groups.
 */
#include "core/duplicates/candidates.h"
#include "core/duplicates/matching.h"
#include "core/texts.h"
#include "core/hashing/crc32.h"
#include "core/hashing/hash_context.h"

#include "duplicates_fixture.h"
#include "recorded_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace spacelens {
namespace {

using Groups = std::vector<std::vector<std::string>>;

// Collects the whole tree with the minimum size off. Empty files are left out unless includeEmpty
// is set, and the list keeps the collector's order.
CandidateList CandidatesOf(const testing::TempTree& folder, const std::string& filter = "*.*",
                            bool includeEmpty = false)
{
    std::atomic<bool> cancel{false};
    const Operation op{cancel};
    CollectOptions options;
    options.Filter = filter;
    options.MinSizeChecked = false;
    options.IgnoreZerofiles = !includeEmpty;
    CandidateCollector collector(options, op);
    collector.CollectSelection({folder.Key() + "*"});
    return collector.TakeList();
}

// Works on its own copy of the list with a cancel flag that stays clear, so digests written into
// the candidates do not reach the caller's list.
DuplicatesResult Match(CandidateList candidates, MatchOptions options = {})
{
    std::atomic<bool> cancel{false};
    return MatchDuplicates(candidates, options, {cancel});
}

// Keeps only the paths of each group, in the result's order, for comparison against expected path
// lists.
Groups FilesOf(const DuplicatesResult& result)
{
    Groups groups;
    for (const DuplicateGroup& group : result.Groups)
        groups.push_back(group.Files);
    return groups;
}

// Gives the digest text of the given bytes in the form a group or DupHash shows it.
std::string Crc32Text(const std::string& bytes)
{
    HashContext context = HashInit(HashMethod::Crc32);
    HashUpdate(context, bytes.data(), bytes.size());
    return HashFinal(context);
}

// Replaces the last four bytes so that the CRC-32 equals that of target:
// different contents with the same digest text.
std::string WithCrcOf(std::string bytes, const std::string& target)
{
    // Builds the table of an MSB-first CRC with polynomial 0x04C11DB7 and records, for each low
    // byte of an entry, the index that produced it. The step back below relies on each low byte
    // belonging to exactly one index.
    uint32_t lowByteOwner[256];
    uint32_t table[256];
    for (uint32_t b = 0; b < 256; ++b) {
        uint32_t reg = b << 24;
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg & 0x80000000u) ? (reg << 1) ^ 0x04C11DB7u : reg << 1;
        table[b] = reg;
        lowByteOwner[reg & 0xFF] = b;
    }
    const uint32_t wanted = Crc32Update(Crc32Start, target.data(), target.size());
    // Four steps back from the wanted register over zero bytes.
    uint32_t reg = wanted;
    // A forward step over a zero byte is reg' = (reg << 8) ^ table[reg >> 24], so reg' carries the
    // low byte of that entry, which names the old top byte. The XOR removes the entry, and the
    // shift with the index put back on top restores the old register. Four steps back give the
    // register that four zero bytes carry to the wanted CRC.
    for (int step = 0; step < 4; ++step) {
        const uint32_t index = lowByteOwner[reg & 0xFF];
        reg = ((reg ^ table[index]) >> 8) | (index << 24);
    }
    // Needs at least four bytes. The register is linear, so four data bytes fed from state before
    // act like four zero bytes fed from before XOR those bytes; setting them to reg ^ before lands
    // on wanted.
    const uint32_t before = Crc32Update(Crc32Start, bytes.data(), bytes.size() - 4);
    const uint32_t tail = reg ^ before;
    // The bytes are written most significant first, the order in which an MSB-first register takes
    // them in.
    for (int i = 0; i < 4; ++i)
        bytes[bytes.size() - 4 + static_cast<size_t>(i)] = static_cast<char>(tail >> (24 - 8 * i));
    return bytes;
}

TEST(MatchDuplicates, ThreeIdenticalFilesFormOneGroupInListOrder)
{
    testing::TempTree folder;
    const std::string content = testing::RandomBytes(100000, 1);
    folder.Write("a", content);
    folder.Write("b", content);
    folder.Write("c", content);
    folder.Write("other", testing::RandomBytes(100000, 2)); // same size, other content
    // One mask per file makes the discovery order a, b, c, other. All four have 100000 bytes, so
    // the list runs other, c, b, a, and the group follows that list order.
    CandidateList candidates = CandidatesOf(folder, "a;b;c;other");
    std::atomic<bool> cancel{false};
    const DuplicatesResult result = MatchDuplicates(candidates, {}, {cancel});
    // Only grouped files get a digest written into their candidate; "other" keeps an empty one.
    EXPECT_EQ(candidates[3].DupHash, Crc32Text(content)); // "a", found first
    EXPECT_EQ(candidates[0].DupHash, ""); // "other" is in no group
    EXPECT_EQ(FilesOf(result), (Groups{{folder.Path("c"), folder.Path("b"), folder.Path("a")}}));
    ASSERT_EQ(result.Groups.size(), 1u);
    EXPECT_EQ(result.Groups[0].Digest, Crc32Text(content));
    EXPECT_EQ(result.Groups[0].Size, 100000);
    // Found counts every file in the groups, so three here.
    EXPECT_EQ(result.Found, 3);
    EXPECT_EQ(FoundCounterText(result.Found), "3 Duplikate gefunden");
}

TEST(MatchDuplicates, CountTextsTakeTheSingularForOne)
{
    // 1 takes the singular; 0 and any other count take the plural.
    const std::pair<int64_t, const char*> found[] = {
        {0, "0 Duplikate gefunden"}, {1, "1 Duplikat gefunden"}, {2, "2 Duplikate gefunden"}};
    for (const auto& [count, text] : found)
        EXPECT_EQ(FoundCounterText(count), text);
    const std::pair<int64_t, const char*> files[] = {{0, "0 Dateien"}, {1, "1 Datei"}, {11, "11 Dateien"}};
    for (const auto& [count, text] : files)
        EXPECT_EQ(FileCountText(count), text);
}

TEST(MatchDuplicates, LargerGroupsOnTopAndEmptyFilesAtTheBottom)
{
    testing::TempTree folder;
    folder.Write("small1", "abc");
    folder.Write("small2", "abc");
    folder.Write("large1", testing::RandomBytes(70000, 3));
    folder.Write("large2", testing::RandomBytes(70000, 3));
    folder.Write("empty1", "");
    folder.Write("empty2", "");
    // The three groups come ordered by size, largest first, with the empty files last. The empty
    // files' group has an empty digest and size 0.
    const DuplicatesResult result = Match(CandidatesOf(folder, "*", true));
    ASSERT_EQ(result.Groups.size(), 3u);
    EXPECT_EQ(result.Groups[0].Size, 70000);
    EXPECT_EQ(result.Groups[1].Digest, Crc32Text("abc"));
    EXPECT_EQ(result.Groups[2].Digest, "");
    EXPECT_EQ(result.Groups[2].Size, 0);
    EXPECT_EQ(result.Found, 6);
}

TEST(MatchDuplicates, EqualCrcOfDifferentContentsIsNoMatch)
{
    testing::TempTree folder;
    const std::string c = testing::RandomBytes(5000, 4);
    // b is other random bytes with the last four set so that its CRC-32 equals that of c. The
    // asserts make sure the construction worked.
    const std::string b = WithCrcOf(testing::RandomBytes(5000, 44), c);
    ASSERT_TRUE(b != c);
    ASSERT_EQ(Crc32Text(b), Crc32Text(c));
    folder.Write("b", b);
    folder.Write("c", c);
    // Equal digests alone never make a group: with one file of each content, nothing is found.
    EXPECT_TRUE(Match(CandidatesOf(folder)).Groups.empty());

    // With a copy of each: two groups that show the same digest text.
    folder.Write("b copy", b);
    folder.Write("c copy", c);
    const DuplicatesResult result = Match(CandidatesOf(folder));
    ASSERT_EQ(result.Groups.size(), 2u);
    EXPECT_EQ(result.Groups[0].Digest, result.Groups[1].Digest);
    // Each group must hold byte-equal contents, so the two contents never share a group despite
    // their equal digest texts.
    for (const DuplicateGroup& group : result.Groups) {
        ASSERT_EQ(group.Files.size(), 2u);
        std::ifstream first(group.Files[0], std::ios::binary), second(group.Files[1], std::ios::binary);
        std::stringstream x, y;
        x << first.rdbuf();
        y << second.rdbuf();
        EXPECT_EQ(x.str(), y.str());
    }
}

TEST(MatchDuplicates, CriteriaMustAllHold)
{
#ifdef _WIN32
    GTEST_SKIP() << "Linux only: the fixture sets times with utimensat and modes with chmod";
#else
    testing::TempTree folder;
    const std::string content = testing::RandomBytes(3000, 5);
    folder.Write("one/Bild.JPG", content);
    folder.Write("two/bild.jpg", content);
    folder.Write("three/bild.jpg", content);
    folder.Write("four/anders.jpg", content);
    MatchOptions sameName;
    sameName.Criteria.SameName = true;
    // SameName compares names with case, so one/Bild.JPG stays out, anders.jpg never joins, and
    // only the two bild.jpg files group.
    EXPECT_EQ(FilesOf(Match(CandidatesOf(folder), sameName)).size(), 1u);
    EXPECT_EQ(FilesOf(Match(CandidatesOf(folder), sameName))[0].size(), 2u);

    // Access times one nanosecond apart.
    const timespec times[2][2] = {{{1000, 5}, {2000, 0}}, {{1000, 6}, {2000, 0}}};
    ::utimensat(AT_FDCWD, folder.Path("two/bild.jpg").c_str(), times[0], 0);
    ::utimensat(AT_FDCWD, folder.Path("three/bild.jpg").c_str(), times[1], 0);
    // two and three differ in access time by one nanosecond, so under the access date they must
    // never share a group. The modification-date run with the default kind must still find a group
    // holding two/bild.jpg, whose modification time was set to 2000 seconds.
    MatchOptions sameAccess;
    sameAccess.Criteria.SameDate = true;
    sameAccess.Criteria.DateKind = FileDateKind::Accessed;
    for (const auto& group : FilesOf(Match(CandidatesOf(folder), sameAccess)))
        EXPECT_TRUE(std::find(group.begin(), group.end(), folder.Path("three/bild.jpg")) == group.end() ||
                    std::find(group.begin(), group.end(), folder.Path("two/bild.jpg")) == group.end());
    MatchOptions sameModified;
    sameModified.Criteria.SameDate = true;
    const DuplicatesResult byModified = Match(CandidatesOf(folder), sameModified);
    ASSERT_FALSE(byModified.Groups.empty());
    EXPECT_NE(std::find(byModified.Groups[0].Files.begin(), byModified.Groups[0].Files.end(),
                        folder.Path("two/bild.jpg")),
              byModified.Groups[0].Files.end());

    ::chmod(folder.Path("four/anders.jpg").c_str(), 0600);
    ::chmod(folder.Path("one/Bild.JPG").c_str(), 0644);
    ::chmod(folder.Path("two/bild.jpg").c_str(), 0644);
    ::chmod(folder.Path("three/bild.jpg").c_str(), 0644);
    // Only anders.jpg has a different mode, 0600 against 0644, so the other three form the single
    // group.
    MatchOptions sameAttributes;
    sameAttributes.Criteria.SameAttributes = true;
    const Groups byAttributes = FilesOf(Match(CandidatesOf(folder), sameAttributes));
    ASSERT_EQ(byAttributes.size(), 1u);
    EXPECT_EQ(byAttributes[0].size(), 3u);
#endif
}

TEST(MatchDuplicates, SameContentUnderDifferentCriteriaSharesOneGroup)
{
    testing::TempTree folder;
    const std::string content = testing::RandomBytes(2000, 6);
    folder.Write("p/x", content);
    folder.Write("p/y", content);
    folder.Write("q/x", content);
    folder.Write("q/y", content);
    MatchOptions sameName;
    sameName.Criteria.SameName = true;
    // By name, x files match only x files and y files only y files, yet all four share one
    // content, so they end up in one group of four.
    const DuplicatesResult result = Match(CandidatesOf(folder), sameName);
    ASSERT_EQ(result.Groups.size(), 1u);
    EXPECT_EQ(result.Groups[0].Files.size(), 4u);
    EXPECT_EQ(result.Found, 4);
}

TEST(MatchDuplicates, FilesThatVanishOrShrinkMatchNothing)
{
    testing::TempTree folder;
    const std::string content = testing::RandomBytes(200000, 7);
    for (const char* name : {"a", "b", "gone", "shrunk", "grown"})
        folder.Write(name, content);
    // The list is taken while all five files hold the same 200000 bytes. Afterwards one is
    // removed, one is cut to half and one is lengthened, and only a and b, still as listed, may
    // group.
    const CandidateList candidates = CandidatesOf(folder);
    std::filesystem::remove(folder.Path("gone"));
    std::filesystem::resize_file(folder.Path("shrunk"), 100000);
    folder.Write("grown", content + "more");
    const Groups groups = FilesOf(Match(candidates));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].size(), 2u);
}

TEST(MatchDuplicates, CancelKeepsWhatWasFound)
{
    testing::TempTree folder;
    folder.Write("a", "same");
    folder.Write("b", "same");
    std::atomic<bool> cancel{true};
    CandidateList candidates = CandidatesOf(folder);
    // The flag is set before the call, so the result is marked cancelled and holds no group.
    const DuplicatesResult result = MatchDuplicates(candidates, {}, {cancel});
    EXPECT_TRUE(result.Cancelled);
    EXPECT_TRUE(result.Groups.empty());
}

// Stops the search as soon as the first match is reported.
struct CancelOnFirstMatch : ProgressSink {
    explicit CancelOnFirstMatch(std::atomic<bool>& cancel) : Cancel(cancel) {}
    // Records the group as reported and sets the flag shared with the matcher through the same
    // atomic.
    void Matched(const DuplicateMatch& match) override
    {
        Reports.push_back(match.Group->Files);
        Cancel = true;
    }
    std::atomic<bool>& Cancel;
    Groups Reports;
};

TEST(MatchDuplicates, ReportsEachMatchAndStopsOnCancel)
{
    testing::TempTree folder;
    for (int size = 1; size <= 5; ++size) {
        folder.Write("a" + std::to_string(size), std::string(static_cast<size_t>(size), 'q'));
        folder.Write("b" + std::to_string(size), std::string(static_cast<size_t>(size), 'q'));
    }
    std::atomic<bool> cancel{false};
    CancelOnFirstMatch progress(cancel);
    CandidateList candidates = CandidatesOf(folder);
    // Ten files in five sizes, two of each. The first match cancels, and the one group kept is the
    // one-byte pair, so sizes are matched smallest first and the reported files equal the kept
    // group.
    const DuplicatesResult result = MatchDuplicates(candidates, {}, {cancel, progress});
    EXPECT_TRUE(result.Cancelled);
    ASSERT_EQ(result.Groups.size(), 1u);
    EXPECT_EQ(result.Groups[0].Size, 1); // the smallest size comes first
    EXPECT_EQ(progress.Reports, FilesOf(result));
}

TEST(MatchDuplicates, TheWalkAndTheMatchingReportTheirHalvesInOrder)
{
    testing::TempTree folder;
    const std::string content = testing::RandomBytes(3000000, 11); // long enough for a percentage
    folder.Write("a/one", content);
    folder.Write("b/two", content);
    folder.Write("b/other", "x");
    std::atomic<bool> cancel{false};
    // RecordedRun, shared through one Operation, collects the phases, the current-item reports and
    // the position reports of both the walk and the matching.
    testing::RecordedRun run;
    const Operation op{cancel, run};
    CollectOptions any;
    any.MinSizeChecked = false;
    CandidateCollector collector(any, op);
    collector.CollectSelection({folder.Key() + "*"});
    CandidateList candidates = collector.TakeList();
    ASSERT_EQ(MatchDuplicates(candidates, {}, op).Found, 2);

    EXPECT_EQ(run.Phases, (std::vector<RunPhase>{RunPhase::Walking, RunPhase::Matching}));
    std::vector<std::string> walked, read;
    // Walking reports carry no percentage (-1) and folder keys; matching reports carry 0 to 100
    // and bare file names.
    for (const auto& report : run.Currents) {
        if (report.During == RunPhase::Walking) {
            EXPECT_EQ(report.Percent, -1) << report.Path;
            walked.push_back(report.Path);
        } else {
            EXPECT_EQ(report.During, RunPhase::Matching);
            EXPECT_TRUE(report.Percent >= 0 && report.Percent <= 100) << report.Percent;
            read.push_back(report.Path);
        }
    }
    std::sort(walked.begin(), walked.end());
    EXPECT_EQ(walked, (std::vector<std::string>{folder.Key(), folder.Key("a"), folder.Key("b")}));
    ASSERT_FALSE(read.empty());
    EXPECT_TRUE(read.front() == "one" || read.front() == "two") << read.front(); // names, not paths
    ASSERT_FALSE(run.Positions.empty());
    // Positions end at three of three, counting the two copies and the one-byte file alike.
    EXPECT_EQ(run.Positions.back().Done, 3);
    EXPECT_EQ(run.Positions.back().Count, 3);
}

#ifndef _WIN32
// Holds the soft limit of open files low while it lives.
class LowOpenFileLimit {
public:
    // Old is read after AllowManyOpenFolders has acted, so the destructor restores the limit as it
    // stands after that call, and the low limit is set last.
    explicit LowOpenFileLimit(rlim_t files)
    {
        platform::AllowManyOpenFolders(); // it must not raise the limit again
        ::getrlimit(RLIMIT_NOFILE, &Old);
        rlimit low = Old;
        low.rlim_cur = files;
        EXPECT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    }
    ~LowOpenFileLimit() { ::setrlimit(RLIMIT_NOFILE, &Old); }

private:
    rlimit Old {};
};
#endif

// Swaps a file for another of the same size once its second block is due.
struct SwapWhileReading : ProgressSink {
    // Fires once, on the first report past zero percent; exchange stops a later call, from any
    // thread, from renaming again.
    void Current(std::string_view /*fileName*/, int percent) override
    {
        if (percent > 0 && !Swapped.exchange(true))
            std::filesystem::rename(Replacement, Target);
    }
    std::string Replacement, Target;
    std::atomic<bool> Swapped{false};
};

TEST(MatchDuplicates, MoreFilesOfOneSizeThanCanBeOpenAtOnce)
{
#ifdef _WIN32
    GTEST_SKIP() << "Linux only: the fixture lowers RLIMIT_NOFILE and renames over a file that is open";
#else
    testing::TempTree folder;
    const std::string content = testing::RandomBytes(8192, 8);
    std::vector<std::string> paths;
    for (int i = 0; i < 300; ++i)
        paths.push_back(folder.Write("f" + std::to_string(1000 + i), content));
    // 300 files of 8192 equal bytes under a limit of 64 open files. The replacement shares the
    // second 4096 bytes and differs in the first, so a reader that took the first half from the
    // old file and the second from the new one would still see a match. The expected group leaves
    // the swapped file out, giving 299 files.
    CandidateList candidates = CandidatesOf(folder, "f*");
    // Same second half, other first half: read across both files it would pass.
    SwapWhileReading swap;
    swap.Target = paths[150];
    swap.Replacement = folder.Write("swap", testing::RandomBytes(4096, 9) + content.substr(4096));
    std::atomic<bool> cancel{false};
    DuplicatesResult result;
    {
        const LowOpenFileLimit limit(64);
        result = MatchDuplicates(candidates, {}, {cancel, swap});
    }
    ASSERT_TRUE(swap.Swapped);
    paths.erase(paths.begin() + 150);
    ASSERT_EQ(result.Groups.size(), 1u);
    std::vector<std::string> files = result.Groups[0].Files;
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, paths);
    EXPECT_EQ(result.Found, 299);
#endif
}

TEST(MatchDuplicates, ExportTextByteForByte)
{
    DuplicatesResult result;
    result.Groups.push_back({"181989fc", 2048, {"/d/a.txt", "/d/b.txt"}, {}});
    result.Groups.push_back({"6f1ed002", 2048, {"/d/c.txt", "/d/d.txt"}, {}});
    result.Groups.push_back({"", 0, {"/d/e1", "/d/e2"}, {}});
    // Each group starts with a row of digest, tab and size text, followed by one row per file with
    // a leading tab, and every row ends in a tab and CRLF. With the ',' passed in, 2048 bytes show
    // as 2,00 KB; the empty group has no digest and shows 0 Byte.
    EXPECT_EQ(ExportDuplicateList(result, ","), "181989fc\t2,00 KB\t\r\n"
                                                "\t/d/a.txt\t\r\n"
                                                "\t/d/b.txt\t\r\n"
                                                "6f1ed002\t2,00 KB\t\r\n"
                                                "\t/d/c.txt\t\r\n"
                                                "\t/d/d.txt\t\r\n"
                                                "\t0 Byte\t\r\n"
                                                "\t/d/e1\t\r\n"
                                                "\t/d/e2\t\r\n");
}

// The pass as a plain loop over the list: lazy whole-file reads, equal
// criteria, digests confirmed by the whole contents, groups found by content.
Groups SequentialPass(const CandidateList& list, const DuplicateCriteria& criteria)
{
    // Reads every listed file whole before any comparing.
    std::vector<std::string> contents(list.size());
    std::vector<bool> added(list.size(), false);
    for (size_t i = 0; i < list.size(); ++i) {
        std::ifstream in(list[i].DupFileName, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        contents[i] = bytes.str();
    }
    const auto name = [&](size_t i) { return std::filesystem::path(list[i].DupFileName).filename(); };
    std::vector<std::pair<std::string, std::vector<std::string>>> groups; // creation order
    for (size_t i = 0; i + 1 < list.size(); ++i) {
        if (added[i])
            continue;
        // Only later entries of the same size are compared, and the loop stops at the first other
        // size. It relies on the list keeping equal sizes together, as the collector's order does.
        for (size_t g = i + 1; g < list.size() && list[g].Info.Size == list[i].Info.Size; ++g) {
            if (added[g] || (criteria.SameName && name(i) != name(g)) ||
                (criteria.SameDate && !(list[i].Info.Modified == list[g].Info.Modified)) ||
                (criteria.SameAttributes && list[i].Info.Mode != list[g].Info.Mode) || contents[i] != contents[g])
                continue;
            // The partner is taken once; the first file of a pair is never marked, since the outer
            // loop has already passed it.
            added[g] = true;
            // Groups are looked up by content, so pairs found under different criteria but with
            // the same bytes join one group.
            auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& x) { return x.first == contents[i]; });
            if (group == groups.end()) {
                groups.push_back({contents[i], {}});
                group = groups.end() - 1;
            }
            for (size_t f : {i, g})
                if (std::find(group->second.begin(), group->second.end(), list[f].DupFileName) == group->second.end())
                    group->second.push_back(list[f].DupFileName);
        }
    }
    // Reversed, so the group created last comes first, the order the tests expect from the
    // matcher.
    Groups tree;
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        tree.push_back(it->second);
    return tree;
}

// The modification time in whole seconds since 1970; the access time stays.
void SetModifiedSeconds(const std::string& path, int64_t seconds)
{
#ifdef _WIN32
    const HANDLE file = ::CreateFileW(std::filesystem::path(path).c_str(), FILE_WRITE_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      0, nullptr);
    // Counts 100-nanosecond ticks from 1601, as FILETIME does; the constant is the distance from
    // 1601 to 1970 in those ticks.
    const uint64_t ticks = static_cast<uint64_t>(seconds) * 10000000 + 116444736000000000ULL; // since 1601
    const FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    EXPECT_TRUE(::SetFileTime(file, nullptr, nullptr, &time)) << path;
    ::CloseHandle(file);
#else
    // Whole seconds with zero nanoseconds, so files given the same second compare equal under
    // SameDate.
    const timespec stamp[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), 0}};
    EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), stamp, 0), 0) << path;
#endif
}

// Rebuilds the groups from the candidate positions the matches name, as a
// front end that keeps the candidate list does.
struct GroupsFromPositions : ProgressSink {
    explicit GroupsFromPositions(const CandidateList& candidates) : Candidates(candidates) {}
    // A match may name a group number beyond those seen so far, so Built grows to it. Only the
    // NewCount positions added by this match are appended, mapped to paths through the kept list,
    // and PathsCopied notes whether a match still carried the group's files.
    void Matched(const DuplicateMatch& match) override
    {
        if (match.GroupNumber >= Built.size())
            Built.resize(match.GroupNumber + 1);
        PathsCopied = PathsCopied || !match.Group->Files.empty();
        for (size_t i = 0; i < match.NewCount; ++i)
            Built[match.GroupNumber].push_back(Candidates[match.NewPositions[i]].DupFileName);
    }
    // Reversed like SequentialPass, so the highest group number comes first.
    Groups InTreeOrder() const { return {Built.rbegin(), Built.rend()}; }
    const CandidateList& Candidates;
    Groups Built; // by group number
    bool PathsCopied = false;
};

TEST(MatchDuplicates, SameGroupsAsTheSequentialPassOnRandomTrees)
{
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        testing::TempTree folder;
        std::mt19937 random(seed);
        const std::vector<size_t> sizes = {1, 100, 4096, 5000, 70000};
        const char* const names[] = {"x", "y", "z.txt", "Z.txt"};
        for (int f = 0; f < 40; ++f) {
            // RandomBytes is seeded with the size, so all files of one size start from the same
            // bytes. Variant 0 keeps a copy, 1 flips the first byte and 2 the last, so decoys
            // differ early or late.
            const size_t size = sizes[random() % sizes.size()];
            std::string bytes = testing::RandomBytes(size, static_cast<uint32_t>(size));
            const unsigned variant = random() % 3; // copies, and decoys that differ early or late
            if (variant == 1)
                bytes[0] ^= 1;
            if (variant == 2)
                bytes[size - 1] ^= 2;
            const std::string path = folder.Write("d" + std::to_string(random() % 4) + "/" + std::to_string(f) +
                                                      "/" + names[random() % 4],
                                                  bytes);
            // Modified times of 1000 or 1001 seconds split otherwise equal files under SameDate,
            // and the four names, z.txt and Z.txt among them, split them under SameName.
            SetModifiedSeconds(path, 1000 + static_cast<int64_t>(random() % 2));
        }
        const CandidateList candidates = CandidatesOf(folder);
        for (int criteria = 0; criteria < 4; ++criteria) {
            MatchOptions options;
            // Bit 0 of criteria turns on SameName and bit 1 SameDate, so all four combinations
            // run.
            options.Criteria.SameName = criteria & 1;
            options.Criteria.SameDate = criteria & 2;
            options.Threads = seed % 4; // 0: one per core, more while the device is read
            options.Steady = (seed + criteria) % 2; // the window's reading order gives the same groups
            const Groups expected = SequentialPass(candidates, options.Criteria);
            EXPECT_EQ(FilesOf(Match(candidates, options)), expected) << "seed " << seed << ", criteria " << criteria;

            // The second run uses a copy with KeepGroups and PathsInMatches off. The result holds
            // no groups, and GroupsFromPositions must rebuild the same groups from positions
            // alone, with no paths copied.
            CandidateList kept = candidates;
            GroupsFromPositions positions(kept);
            options.KeepGroups = false;
            options.PathsInMatches = false;
            std::atomic<bool> cancel{false};
            EXPECT_TRUE(MatchDuplicates(kept, options, {cancel, positions}).Groups.empty());
            EXPECT_EQ(positions.InTreeOrder(), expected) << "seed " << seed << ", criteria " << criteria;
            EXPECT_FALSE(positions.PathsCopied);
        }
    }
}

// Sizes on both sides of the first block (read in one go up to it, block by
// block above), copies and decoys that differ at the start, in the middle or
// in the last byte, more files than one reader takes at a time: the groups,
// rows, digests and count of the sequential pass, also kept as positions.
TEST(MatchDuplicates, ManySmallFilesAroundTheFirstBlockAsTheSequentialPass)
{
    testing::TempTree folder;
    std::mt19937 random(7);
    const size_t sizes[] = {1, 4095, 4096, 4097, 9000};
    for (int f = 0; f < 600; ++f) {
        const size_t size = sizes[random() % std::size(sizes)];
        // Seeding with the size plus 0 or 1 gives each size two base contents. Three in four files
        // then get one byte changed at the start, the middle or the last byte, which for a
        // one-byte file are all the same byte.
        std::string bytes = testing::RandomBytes(size, static_cast<uint32_t>(size + random() % 2)); // two contents
        const size_t places[] = {0, size / 2, size - 1};
        if (const unsigned variant = random() % 4; variant < 3) // a quarter are copies
            bytes[places[variant]] ^= static_cast<char>(1 + random() % 3);
        // 600 files spread over seven folders with names x or y, so SameName splits groups.
        folder.Write("d" + std::to_string(f % 7) + "/" + std::to_string(f) + (random() % 2 ? "/x" : "/y"), bytes);
    }
    const CandidateList listed = CandidatesOf(folder);
    struct Case {
        unsigned Threads;
        bool Steady, SameName;
    };
    for (const Case& c : {Case{1, false, false}, Case{2, true, false}, Case{0, false, true}, Case{3, true, true}}) {
        MatchOptions options;
        options.Threads = c.Threads;
        options.Steady = c.Steady;
        options.Criteria.SameName = c.SameName;
        const Groups expected = SequentialPass(listed, options.Criteria);
        CandidateList candidates = listed;
        const DuplicatesResult result = Match(candidates, options);
        EXPECT_EQ(FilesOf(result), expected) << c.Threads << c.Steady << c.SameName;

        std::atomic<bool> cancel{false};
        // Runs the position form on the same list. GroupAt rebuilds each group from the list, and
        // its files, digest, size and stamps must equal those of the full result at the same
        // index, as must Found and the cancel state.
        const DuplicatePositions positions = MatchDuplicatePositions(candidates, options, {cancel});
        Groups kept;
        DuplicateGroup group;
        for (size_t g = 0; g < positions.Groups.size(); ++g) {
            GroupAt(positions, g, candidates, group);
            kept.push_back(group.Files);
            EXPECT_EQ(group.Digest, result.Groups[g].Digest);
            EXPECT_EQ(group.Size, result.Groups[g].Size);
            EXPECT_EQ(group.Stamps, result.Groups[g].Stamps);
        }
        EXPECT_EQ(kept, expected);
        EXPECT_EQ(positions.Found, result.Found);
        EXPECT_FALSE(positions.Cancelled);
    }
}

} // namespace
} // namespace spacelens
