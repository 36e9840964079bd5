// Files whose paths are longer than the system takes in one piece are
// found, read and compared like all others.
#include "core/duplicates/candidates.h"
#include "core/duplicates/matching.h"
#include "core/oneclick/oneclick_scan.h"

#include "duplicates_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace spacelens {
namespace {

// Removes what lies in the folder, relative to it (full paths are too long).
void RemoveContents(int folder)
{
    // fdopendir takes over the descriptor it is given and closedir closes it; the dup keeps the
    // caller's descriptor open for the openat and unlinkat calls below.
    DIR* listing = ::fdopendir(::dup(folder));
    ASSERT_NE(listing, nullptr);
    // Names are collected first and removed only after the listing is closed, so nothing is
    // unlinked while readdir is still iterating.
    std::vector<std::pair<std::string, bool>> entries;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            entries.emplace_back(name, entry->d_type == DT_DIR);
    }
    ::closedir(listing);
    // A subfolder is emptied through its own descriptor before AT_REMOVEDIR, because a folder must
    // be empty to be removed.
    for (const auto& [name, isFolder] : entries) {
        if (isFolder) {
            const int sub = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY);
            ASSERT_GE(sub, 0);
            RemoveContents(sub);
            ::close(sub);
        }
        EXPECT_EQ(::unlinkat(folder, name.c_str(), isFolder ? AT_REMOVEDIR : 0), 0) << name;
    }
}

// A chain of folders below the tree's root whose path is longer than
// PATH_MAX, built relative to each folder, with two copies of one content
// and one other file at its bottom.
class DeepTree {
public:
    DeepTree()
    {
        // Each level is created and opened relative to the previous descriptor, so no call ever
        // receives a path longer than one component.
        int folder = ::open(Tree.Root().c_str(), O_RDONLY | O_DIRECTORY);
        Bottom = Tree.Root();
        const std::string name(200, 'd');
        // Each level adds 202 characters (200 'd', one digit, '/'), and 203 from depth 10 on; the
        // loop stops once the key is more than 200 characters past PATH_MAX.
        for (int depth = 0; Bottom.size() <= PATH_MAX + 200; ++depth) {
            const std::string part = name + std::to_string(depth);
            EXPECT_EQ(::mkdirat(folder, part.c_str(), 0755), 0);
            const int sub = ::openat(folder, part.c_str(), O_RDONLY | O_DIRECTORY);
            ::close(folder);
            folder = sub;
            // Bottom ends in '/', so the expected file paths are Bottom plus the file name.
            Bottom += part + "/";
        }
        Put(folder, "one.bin", Content);
        Put(folder, "two.bin", Content);
        // other.bin has the same size but a different seed, so it passes the size comparison and
        // must be told apart by its content.
        Put(folder, "other.bin", testing::RandomBytes(Content.size(), 42));
        ::close(folder);
    }
    // The destructor body runs before Tree is destroyed, so the long chain is removed through
    // descriptors before the tree's own cleanup.
    ~DeepTree()
    {
        const int root = ::open(Tree.Root().c_str(), O_RDONLY | O_DIRECTORY);
        RemoveContents(root);
        ::close(root);
    }

    testing::TempTree Tree;
    // Declared after Tree and initialised in declaration order, before the constructor body reads
    // it.
    const std::string Content = testing::RandomBytes(70000, 41);
    std::string Bottom; // key of the deepest folder

private:
    // Writes relative to the folder descriptor; the single write is expected to store all of the
    // bytes.
    static void Put(int folder, const char* name, const std::string& bytes)
    {
        const int fd = ::openat(folder, name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    }
};

// The order of files within a group is not part of the check, so the list is sorted first.
std::vector<std::string> SortedFiles(const DuplicateGroup& group)
{
    std::vector<std::string> files = group.Files;
    std::sort(files.begin(), files.end());
    return files;
}

TEST(LongPaths, TheDuplicateSearchFindsCopiesBeyondThePathLimit)
{
    DeepTree deep;
    ASSERT_GT(deep.Bottom.size(), static_cast<size_t>(PATH_MAX));
    std::atomic<bool> cancel{false};
    CollectOptions options;
    // Turns off the minimum-size check so that the 70000-byte files are collected.
    options.MinSizeChecked = false;
    const Operation op{cancel};
    CandidateCollector collector(options, op);
    collector.CollectSelection({deep.Tree.Key() + "*"});
    CandidateList candidates = collector.TakeList();
    // All three files at the bottom are candidates, which shows the walk reaches past PATH_MAX.
    ASSERT_EQ(candidates.size(), 3u);
    // one.bin and two.bin form the only group; other.bin matches neither.
    const DuplicatesResult result = MatchDuplicates(candidates, {}, {cancel});
    ASSERT_EQ(result.Groups.size(), 1u);
    EXPECT_EQ(SortedFiles(result.Groups[0]),
              (std::vector<std::string>{deep.Bottom + "one.bin", deep.Bottom + "two.bin"}));
}

TEST(LongPaths, TheOneclickScanComparesCopiesBeyondThePathLimit)
{
    DeepTree deep;
    std::atomic<bool> cancel{false};
    OneclickScan scan;
    scan.Drive = deep.Tree.Root();
    // A minimum size of 0 lets the 70000-byte files through.
    scan.Options.MinSize = 0;
    const OneclickResults results = RunOneclickScan(scan, {cancel});
    ASSERT_EQ(results.Duplicates.Groups.size(), 1u);
    EXPECT_EQ(SortedFiles(results.Duplicates.Groups[0]),
              (std::vector<std::string>{deep.Bottom + "one.bin", deep.Bottom + "two.bin"}));
}

} // namespace
} // namespace spacelens
