// One rule for mount points below a walk's start: the deep scan and the
// one-click scan enter none of them; the duplicate search enters the drives
// of the drive list, never in-memory or kernel file systems nor a bind mount.
// The mounts live in a mount namespace of the test's own and need root; where
// mounting is not allowed the tests are skipped.
#include "core/analysis/deep_scan.h"
#include "core/duplicates/candidates.h"
#include "core/duplicates/matching.h"
#include "core/oneclick/oneclick_scan.h"

#include "duplicates_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include <sched.h>
#include <sys/mount.h>

namespace spacelens {
namespace {

// Mounts made for one test, seen by no other process, undone at its end.
class PrivateMounts {
public:
    PrivateMounts()
        : Usable(::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0)
    {
    }
    ~PrivateMounts()
    {
        for (auto it = Points.rbegin(); it != Points.rend(); ++it)
            ::umount2(it->c_str(), MNT_DETACH);
    }
    PrivateMounts(const PrivateMounts&) = delete;
    PrivateMounts& operator=(const PrivateMounts&) = delete;

    bool Tmpfs(const std::string& at) { return Done(at, ::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=4m")); }
    bool Proc(const std::string& at) { return Done(at, ::mount("proc", at.c_str(), "proc", 0, nullptr)); }
    bool Bind(const std::string& from, const std::string& at)
    {
        return Done(at, ::mount(from.c_str(), at.c_str(), nullptr, MS_BIND, nullptr));
    }
    // A fresh ext4 file system in an image file, mounted through a loop device.
    bool Ext4(const std::string& image, const std::string& at)
    {
        const std::string command = "truncate -s 8M '" + image + "' && mkfs.ext4 -q -F '" + image +
                                    "' >/dev/null 2>&1 && mount -o loop '" + image + "' '" + at + "' 2>/dev/null";
        return Done(at, std::system(command.c_str()));
    }

    const bool Usable;

private:
    bool Done(const std::string& at, int result)
    {
        if (result != 0)
            return false;
        Points.push_back(at);
        return true;
    }
    std::vector<std::string> Points;
};

// Declared after the tree, so that everything is unmounted before the tree
// is removed.
struct MountedTree {
    testing::TempTree Tree;
    PrivateMounts Mounts;
    const std::string Content = testing::RandomBytes(5000, 77);
};

#define SKIP_UNLESS(ok, what)                                                                                  \
    if (!(ok))                                                                                                 \
    GTEST_SKIP() << "cannot " << (what) << " here (needs root and mount rights)"

TEST(MountRule, DeepScanAndOneclickWalkEnterNoMountPointBelowTheStart)
{
    MountedTree t;
    SKIP_UNLESS(t.Mounts.Usable, "make a mount namespace");
    const testing::TempTree& tree = t.Tree;
    tree.File("own/a.bin", 1000);
    tree.File("src/s.bin", 3000);
    tree.File("inner/i.bin", 500);
    tree.Folder("inner/doc");
    tree.Folder("ram");
    SKIP_UNLESS(t.Mounts.Bind(tree.Path("src"), tree.Path("inner/doc")), "bind mount");
    SKIP_UNLESS(t.Mounts.Tmpfs(tree.Path("ram")), "mount tmpfs");
    tree.File("ram/r.bin", 700);

    std::atomic<bool> cancel{false};
    FolderRecords records;
    DeepScanFolder(tree.Root(), records, {cancel}, 2);
    RollUpFolderTotals(records, platform::MountPoints::Read());
    std::vector<std::string> keys;
    for (const auto& [key, record] : records)
        keys.push_back(key.substr(tree.Root().size()));
    EXPECT_EQ(keys, (std::vector<std::string>{"", "inner/", "own/", "src/"}));
    // Every byte once, and a parent never smaller than a folder below it.
    EXPECT_EQ(records.at(tree.Root()).FolderSize, 1000 + 3000 + 500);
    EXPECT_EQ(records.at(tree.Root()).FilesCount, 3);
    EXPECT_EQ(records.at(tree.Key("inner")).FolderSize, 500);

    OneclickList list;
    CollectOneclickFiles(tree.Root(), true, list, {}, {cancel}, 2);
    std::vector<std::string> names;
    for (const OneclickData& entry : list)
        names.push_back(entry.FileName.substr(tree.Root().size()));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"inner/i.bin", "own/a.bin", "src/s.bin"}));
}

TEST(MountRule, TheDuplicateSearchEntersDrivesButNoMemoryKernelOrBindMounts)
{
    MountedTree t;
    SKIP_UNLESS(t.Mounts.Usable, "make a mount namespace");
    const testing::TempTree& tree = t.Tree;
    for (const char* folder : {"disk", "ram", "procfs", "inner/doc"})
        tree.Folder(folder);
    SKIP_UNLESS(t.Mounts.Ext4(tree.Path("disk.img"), tree.Path("disk")), "mount an ext4 image");
    SKIP_UNLESS(t.Mounts.Tmpfs(tree.Path("ram")), "mount tmpfs");
    SKIP_UNLESS(t.Mounts.Proc(tree.Path("procfs")), "mount proc");
    for (const char* copy : {"own/x.bin", "src/x.bin", "disk/x.bin", "ram/x.bin"})
        tree.Write(copy, t.Content);
    SKIP_UNLESS(t.Mounts.Bind(tree.Path("src"), tree.Path("inner/doc")), "bind mount");

    std::atomic<bool> cancel{false};
    const Operation op{cancel};
    CollectOptions options;
    options.MinSizeChecked = false;
    options.IgnoreZerofiles = false; // the files of proc have no size
    CandidateCollector collector(options, op);
    collector.CollectSelection({tree.Key() + "*"});
    CandidateList candidates = collector.TakeList();
    for (const DuplicatesData& candidate : candidates) {
        const std::string name = candidate.DupFileName.substr(tree.Root().size());
        EXPECT_TRUE(name.rfind("own/", 0) == 0 || name.rfind("src/", 0) == 0 || name.rfind("disk/", 0) == 0 ||
                    name == "disk.img")
            << name;
    }
    const DuplicatesResult result = MatchDuplicates(candidates, {}, op);
    ASSERT_EQ(result.Groups.size(), 1u);
    std::vector<std::string> files = result.Groups[0].Files;
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{tree.Path("disk/x.bin"), tree.Path("own/x.bin"),
                                               tree.Path("src/x.bin")}));

    // Started on a kernel file system itself: nothing to compare there.
    CandidateCollector inProc(options, op);
    inProc.CollectSelection({tree.Key("procfs") + "*"});
    EXPECT_TRUE(inProc.TakeList().empty());
}

} // namespace
} // namespace spacelens
