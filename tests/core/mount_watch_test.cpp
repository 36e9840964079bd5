// The drive list follows mounts made while the program runs: the mount table
// watch tells of each mount and unmount, and the drive list read again holds
// a drive mounted since and no longer one unmounted. The mounts live in a
// mount namespace of the test's own and need root; where mounting is not
// allowed the tests are skipped.
#include "core/platform/platform.h"

#include "temp_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <sched.h>
#include <sys/mount.h>

namespace spacelens {
namespace {

bool PrivateMountNamespace()
{
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

bool MountTmpfs(const std::string& at)
{
    return ::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=1m") == 0;
}

// A fresh ext4 file system in an image file, through a loop device: a drive.
bool MountExt4(const std::string& image, const std::string& at)
{
    const std::string command = "truncate -s 8M '" + image + "' && mkfs.ext4 -q -F '" + image +
                                "' >/dev/null 2>&1 && mount -o loop '" + image + "' '" + at + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

bool Listed(const std::string& key)
{
    std::vector<std::string> drives;
    platform::RefreshDriveList(drives);
    return std::find(drives.begin(), drives.end(), key) != drives.end();
}

TEST(MountTableWatch, ReportsEachMountAndUnmountOnce)
{
    testing::TempTree tree;
    tree.Folder("ram");
    if (!PrivateMountNamespace())
        GTEST_SKIP() << "cannot make a mount namespace here (needs root)";
    const platform::MountTableWatch watch;
    ASSERT_GE(watch.Handle(), 0);
    EXPECT_FALSE(watch.Changed());

    struct Step {
        const char* What;
        bool (*Act)(const std::string& at);
    };
    const Step steps[] = {
        {"mount", MountTmpfs},
        {"unmount", [](const std::string& at) { return ::umount2(at.c_str(), 0) == 0; }},
    };
    for (const Step& step : steps) {
        ASSERT_TRUE(step.Act(tree.Path("ram"))) << step.What;
        EXPECT_TRUE(watch.Changed(5000)) << step.What;
        EXPECT_FALSE(watch.Changed()) << step.What << " is reported once";
    }
}

TEST(MountTableWatch, TheDriveListReadAgainHoldsTheDrivesMountedNow)
{
    testing::TempTree tree;
    tree.Folder("usb");
    if (!PrivateMountNamespace())
        GTEST_SKIP() << "cannot make a mount namespace here (needs root)";
    const platform::MountTableWatch watch;
    EXPECT_FALSE(Listed(tree.Key("usb")));
    if (!MountExt4(tree.Path("disk.img"), tree.Path("usb")))
        GTEST_SKIP() << "cannot mount an ext4 image here (needs root and a loop device)";
    EXPECT_TRUE(watch.Changed(5000));
    EXPECT_TRUE(Listed(tree.Key("usb")));
    ASSERT_EQ(::umount2(tree.Path("usb").c_str(), 0), 0);
    EXPECT_TRUE(watch.Changed(5000));
    EXPECT_FALSE(Listed(tree.Key("usb")));
}

} // namespace
} // namespace spacelens
