/*
 * Tests the Linux side of the platform layer: version text, the per-user data folder, drive space
 * from statvfs, the drive list from mount tables, folder and file handles, and path separators.
 * Helpers first put the process in a known state. Environment sets or clears one variable for a
 * scope, TempTree builds throwaway folders, and MountTable reads fixture tables. All Linux cases
 * sit in the non-Windows branch, so a Windows build runs only the version test and one skipped
 * test.
 */
#include "core/platform/paths.h"
#include "core/platform/platform.h"

#include "temp_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/statvfs.h>
#endif

namespace spacelens::platform {
namespace {

TEST(ShortVersionText, MajorPointThenTheOtherNumbersRunTogether)
{
    // The major number, a point, then the other three numbers written one after another: {2, 1,
    // 12, 3} gives "2" "." "1" "12" "3". An empty list reads as all zeros.
    EXPECT_EQ(ShortVersionText({2, 0, 0, 4}), "2.004");
    EXPECT_EQ(ShortVersionText({2, 1, 12, 3}), "2.1123");
    EXPECT_EQ(ShortVersionText({}), "0.000");
    EXPECT_EQ(ShortVersionText({10, 0, 1, 0}), "10.010");
}

#ifdef _WIN32
TEST(Platform, LinuxCasesSkipped)
{
    GTEST_SKIP() << "Linux only: XDG folders, statvfs, mount tables, \"/\" paths and /proc/self/fd; "
                    "windows_platform_test.cpp has the Windows cases";
}
#else
// Sets or clears one environment variable for the object's lifetime. On destruction it puts back
// the earlier value, or removes the variable if there was none, so a test cannot leak its
// environment into later ones.
class Environment {
public:
    // A null value unsets the variable. Name is kept as the pointer given, so it must outlive the
    // object; the tests pass literals or strings that live through the scope.
    Environment(const char* name, const char* value) : Name(name)
    {
        // The getenv result is copied at once, because the setenv or unsetenv below may overwrite
        // the text it points to.
        if (const char* old = std::getenv(name))
            Old = old, HadOld = true;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~Environment() { HadOld ? ::setenv(Name, Old.c_str(), 1) : ::unsetenv(Name); }

private:
    const char* Name;
    std::string Old;
    bool HadOld = false;
};

TEST(AppDataDir, CreatedWithItsParentsAndFoundAgain)
{
    testing::TempTree tree;
    // The data folder is only a path under the temporary tree and is not created here; AppDataDir
    // is expected to create it together with its parents.
    Environment xdg("XDG_DATA_HOME", tree.Path("data/share").c_str());
    const std::string expected = tree.Path("data/share/Korvane Software/Spacelens/");
    EXPECT_EQ(AppDataDir(), expected);
    struct stat st {};
    ASSERT_EQ(::stat(expected.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(AppDataDir(), expected); // already there: no error
}

TEST(AppDataDir, FallsBackToTheHomeFolder)
{
    testing::TempTree tree;
    // With XDG_DATA_HOME unset, the same subfolders are expected under HOME in .local/share.
    Environment xdg("XDG_DATA_HOME", nullptr);
    Environment home("HOME", tree.Root().c_str());
    EXPECT_EQ(AppDataDir(), tree.Path(".local/share/Korvane Software/Spacelens/"));
}

TEST(DriveSpace, KnownForTheRootAndMinusOneWhenItCannotBeQueried)
{
    // "/" always exists, so its capacity must be positive. A path that does not exist gives -1 in
    // both fields rather than zero, so callers can tell unknown from empty.
    const DriveSpace root = QueryDriveSpace("/");
    EXPECT_GT(root.Capacity, 0);
    EXPECT_GE(root.Free, 0);
    EXPECT_LE(root.Free, root.Capacity);
    const DriveSpace missing = QueryDriveSpace("/no/such/drive");
    EXPECT_EQ(missing.Capacity, -1);
    EXPECT_EQ(missing.Free, -1);
}

// df's percentage: used of used and available, rounded up.
int64_t DfPercent(const DriveSpace& space)
{
    // Adding Usable() - 1 before the integer division rounds up. The ext4 row gives (2048000 * 100
    // + 3891199) / 3891200 = 53, where the exact value is 52.6. Usable() must be above zero, and
    // every row has that.
    return (space.Used * 100 + space.Usable() - 1) / space.Usable();
}

// The blocks kept in reserve were once counted as used: a disk df shows at
// 21 % showed at 70 % (and one at 46 % at 80 %).
TEST(DriveSpace, UsedAndFreeAsDfCountsThemWithTheReserveOnNeitherSide)
{
    // One row per statvfs result: the block counts and unit going in, then the byte figures and df
    // percentage expected back.
    const struct {
        const char* Name;
        uint64_t Blocks, FreeBlocks, AvailableBlocks, Unit;
        int64_t Capacity, Used, Free, Percent;
    } cases[] = {
        {"no reserve", 1000, 400, 400, 4096, 4096000, 2457600, 1638400, 60},
        {"ext4, 5 % reserved", 1000, 500, 450, 4096, 4096000, 2048000, 1843200, 53},
        {"a VM's disk with a large reserve", 66053021, 60979457, 20010733, 4096, 270553174016, 20781318144,
         81963962368, 21},
        {"only the reserve left", 1000, 50, 0, 1024, 1024000, 972800, 0, 100},
        {"empty", 1000, 1000, 950, 512, 512000, 0, 486400, 0},
        {"more free than blocks", 1000, 1200, 1000, 512, 512000, 0, 512000, 0},
    };
    // In the VM row, used is (66053021 - 60979457) * 4096 = 20781318144 and free is 20010733 *
    // 4096, which gives 21 %. With more free blocks than blocks, used is expected to stay at zero
    // rather than go negative. With only the reserve left, free is zero and the disk shows 100 %.
    for (const auto& c : cases) {
        const DriveSpace space = DriveSpaceOfBlocks(c.Blocks, c.FreeBlocks, c.AvailableBlocks, c.Unit);
        EXPECT_EQ(space.Capacity, c.Capacity) << c.Name;
        EXPECT_EQ(space.Used, c.Used) << c.Name;
        EXPECT_EQ(space.Free, c.Free) << c.Name;
        // Usable leaves the reserve out. In the ext4 row, capacity 4096000 minus usable 3891200 is
        // exactly the 50 reserved blocks of 4096 bytes.
        EXPECT_EQ(space.Usable(), c.Used + c.Free) << c.Name;
        EXPECT_EQ(DfPercent(space), c.Percent) << c.Name;
    }
}

TEST(DriveSpace, TheRootDriveAsStatvfsGivesIt)
{
    // Asked until nothing changed on the drive between the two looks.
    for (int attempt = 0; attempt < 20; ++attempt) {
        struct statvfs before {}, after {};
        // Two statvfs calls bracket the query. If the free or available counts moved between them,
        // the disk was written to meanwhile, the figures cannot be compared, and the attempt is
        // repeated.
        ASSERT_EQ(::statvfs("/", &before), 0);
        const DriveSpace space = QueryDriveSpace("/");
        ASSERT_EQ(::statvfs("/", &after), 0);
        if (before.f_bfree != after.f_bfree || before.f_bavail != after.f_bavail)
            continue;
        // statvfs counts f_blocks, f_bfree and f_bavail in units of f_frsize; the products are
        // taken in int64_t.
        const auto unit = static_cast<int64_t>(before.f_frsize);
        EXPECT_EQ(space.Capacity, static_cast<int64_t>(before.f_blocks) * unit);
        EXPECT_EQ(space.Used, static_cast<int64_t>(before.f_blocks - before.f_bfree) * unit);
        EXPECT_EQ(space.Free, static_cast<int64_t>(before.f_bavail) * unit);
        EXPECT_LE(space.Usable(), space.Capacity);
        return;
    }
    // After twenty changing attempts the test is skipped, not failed, since a busy disk says
    // nothing about the code.
    GTEST_SKIP() << "the root drive kept changing";
}

TEST(RefreshDriveList, HoldsTheRootSortedAndEachDriveOnce)
{
    // The "stale" entry checks that the list is replaced, not appended to.
    std::vector<std::string> drives = {"stale"};
    const int count = RefreshDriveList(drives);
    EXPECT_EQ(count, static_cast<int>(drives.size()));
    EXPECT_NE(std::find(drives.begin(), drives.end(), "/"), drives.end());
    EXPECT_EQ(std::find(drives.begin(), drives.end(), "stale"), drives.end());
    EXPECT_TRUE(std::is_sorted(drives.begin(), drives.end()));
    EXPECT_EQ(std::adjacent_find(drives.begin(), drives.end()), drives.end());
    for (const std::string& drive : drives) {
        // Every drive, the root included, ends in a separator, and nothing mounted under /proc may
        // appear.
        EXPECT_EQ(drive.back(), '/') << drive;
        EXPECT_NE(drive.rfind("/proc", 0), 0u) << drive;
    }
}

// Reads a whole fixture table from the folder the build passes in as MOUNT_TABLES_DIR. A missing
// file fails the test and yields an empty text.
std::string MountTable(const std::string& name)
{
    std::ifstream in(std::string(MOUNT_TABLES_DIR) + "/" + name);
    EXPECT_TRUE(in) << name;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(DrivesOfMountTable, EachRealDriveOnceAndNoPseudoFileSystem)
{
    struct Case {
        const char* Table;
        std::vector<std::string> Drives;
    };
    const std::vector<Case> cases = {
        // "/" and "/home" are btrfs subvolumes of one device; a folder of
        // /home bound elsewhere; /boot, the EFI partition and a USB stick with
        // a blank in its name; tmpfs, squashfs, cgroup, gvfs.
        {"btrfs_laptop.txt", {"/", "/boot/", "/boot/efi/", "/home/", "/run/media/anna/USB STICK/"}},
        // A disk mounted twice and bound into /var; a bind of a folder of "/";
        // SMB and NFS shares; sshfs and a container's overlay are no drives.
        {"server.txt", {"/", "/mnt/daten/", "/mnt/nas/", "/mnt/nfs/"}},
        // Inside a container: "/" is an overlay, a volume and a bound file.
        {"container.txt", {"/", "/data/"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrivesOfMountTable(MountTable(c.Table)), c.Drives) << c.Table;
    // With an empty table, the root is still expected as the only drive.
    EXPECT_EQ(DrivesOfMountTable(""), std::vector<std::string>{"/"});
}

TEST(MountPoints, TheDriveOfAPathIsItsLongestMountPrefix)
{
    // Mount points go in without trailing separators and come back with one.
    const MountPoints mounts({"/", "/mnt/daten", "/mnt/daten/backup", "/home"});
    EXPECT_EQ(mounts.DriveOf("/usr/share"), "/");
    EXPECT_EQ(mounts.DriveOf("/mnt/daten"), "/mnt/daten/");
    EXPECT_EQ(mounts.DriveOf("/mnt/daten/fotos/"), "/mnt/daten/");
    // Matching is by whole path components. "/mnt/daten" is a text prefix of "/mnt/datenbank" but
    // not its mount point, so the path falls back to the root.
    EXPECT_EQ(mounts.DriveOf("/mnt/datenbank/x"), "/");
    // The nested mount wins over "/mnt/daten" because it is the longer matching prefix.
    EXPECT_EQ(mounts.DriveOf("/mnt/daten/backup/2024"), "/mnt/daten/backup/");
    EXPECT_TRUE(mounts.IsMountPoint("/home/"));
    EXPECT_FALSE(mounts.IsMountPoint("/home/user/"));
    EXPECT_TRUE(MountPoints::Read().IsMountPoint("/"));
}

TEST(FolderHandle, NeverOpensALinkAsAFolder)
{
    testing::TempTree tree;
    tree.Folder("real");
    tree.Symlink("link", "real");
    EXPECT_TRUE(FolderHandle::OpenPath(tree.Path("real")).Valid());
    EXPECT_FALSE(FolderHandle::OpenPath(tree.Path("link")).Valid());
    // A trailing separator on a link path normally makes the kernel follow the link; the handle
    // must still refuse it.
    EXPECT_FALSE(FolderHandle::OpenPath(tree.Path("link") + "/").Valid());
    const auto root = FolderHandle::OpenPath(tree.Root());
    EXPECT_TRUE(root.OpenSubfolder("real").Valid());
    // Opening relative to a parent handle must refuse the link the same way the path form does.
    EXPECT_FALSE(root.OpenSubfolder("link").Valid());
}

// A handle listed again starts from its first entry, whatever kind of pass
// or stop came before.
TEST(FolderHandle, EveryPassListsTheWholeFolder)
{
    testing::TempTree tree;
    tree.File("a", 1);
    tree.File("b", 2);
    tree.Folder("sub");
    // Collects names from both visitor interfaces. Each callback returns false once StopAfter
    // names are seen, and that is what ends a pass early.
    struct Names : FolderVisitor, FolderEntryVisitor {
        std::vector<std::string> Seen;
        size_t StopAfter = SIZE_MAX;
        bool Note(std::string_view name)
        {
            Seen.emplace_back(name);
            return Seen.size() < StopAfter;
        }
        bool File(std::string_view name, int64_t) override { return Note(name); }
        bool Subfolder(std::string_view name) override { return Note(name); }
        bool Entry(std::string_view name, const EntryInfo&) override { return Note(name); }
        std::vector<std::string> Sorted()
        {
            // The exchange empties Seen so each pass counts on its own. The sort is needed because
            // listing order follows the file system.
            std::vector<std::string> names = std::exchange(Seen, {});
            std::sort(names.begin(), names.end());
            return names;
        }
    } names;
    const std::vector<std::string> all = {"a", "b", "sub"};
    const auto folder = FolderHandle::OpenPath(tree.Root());
    ASSERT_EQ(folder.List(names), 0);
    EXPECT_EQ(names.Sorted(), all);
    names.StopAfter = 1;
    // This pass stops after the first name. The ListEntries and List calls after it must still see
    // all three entries.
    ASSERT_EQ(folder.List(names, false), 0);
    EXPECT_EQ(names.Sorted().size(), 1u);
    names.StopAfter = SIZE_MAX;
    ASSERT_EQ(folder.ListEntries(names), 0);
    EXPECT_EQ(names.Sorted(), all);
    ASSERT_EQ(folder.List(names, false), 0);
    EXPECT_EQ(names.Sorted(), all);
}

TEST(PathSeparators, OneAddedWhereMissingAllTakenOffButTheRoot)
{
    struct Case {
        const char* Path;
        const char* With;
        const char* Without;
    };
    const Case cases[] = {
        {"", "/", ""},
        {"/", "/", "/"},
        {"//", "//", "/"},
        {"/usr", "/usr/", "/usr"},
        {"/usr/", "/usr/", "/usr"},
        {"/usr//", "/usr//", "/usr"},
        {"a", "a/", "a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WithTrailingSeparator(c.Path), c.With) << c.Path;
        EXPECT_EQ(WithoutTrailingSeparator(c.Path), c.Without) << c.Path;
    }
}

// Counts the descriptors open in this process. The directory iterator holds one of its own while
// counting, but it does so on every call, so differences between counts stay exact.
size_t OpenDescriptorCount()
{
    const std::filesystem::directory_iterator entries("/proc/self/fd");
    return static_cast<size_t>(std::distance(begin(entries), end(entries)));
}

// Each open folder and file has one owner: a move hands the descriptor over,
// replacing a handle closes its old descriptor, and nothing stays open.
TEST(OpenHandles, MovesHandTheDescriptorOverAndEveryOneIsClosedOnce)
{
    testing::TempTree tree;
    tree.Folder("sub");
    const std::string file = tree.Write("f", "abc");
    const size_t before = OpenDescriptorCount();
    {
        FolderHandle folder = FolderHandle::OpenPath(tree.Root());
        const uint64_t device = folder.Device();
        // After the move the source is empty and the target has the same device, so the descriptor
        // changed owner rather than being reopened.
        FolderHandle moved = std::move(folder);
        EXPECT_FALSE(folder.Valid());
        ASSERT_TRUE(moved.Valid());
        EXPECT_EQ(moved.Device(), device);
        // The subfolder handle is a temporary and closes at the end of this statement.
        EXPECT_TRUE(moved.OpenSubfolder("sub").Valid());
        // Assigning a new handle must close the root descriptor it replaces, leaving one open
        // folder, as the count below checks.
        moved = FolderHandle::OpenPath(tree.Path("sub"));
        EXPECT_TRUE(moved.Valid());
        EXPECT_EQ(OpenDescriptorCount(), before + 1);

        ReadFile opened = ReadFile::Open(file, false);
        ReadFile reader = std::move(opened);
        EXPECT_FALSE(opened.Valid());
        char buffer[8];
        // The file holds three bytes, so a read into eight gives 3. After reopening, reading from
        // offset 1 gives the remaining 2.
        EXPECT_EQ(reader.Read(buffer, sizeof buffer), 3);
        reader = ReadFile::Open(file, false);
        EXPECT_EQ(reader.ReadAt(buffer, sizeof buffer, 1), 2);
        // One folder and one file descriptor remain; the moved-from, replaced and temporary ones
        // are gone.
        EXPECT_EQ(OpenDescriptorCount(), before + 2);
    }
    // Leaving the scope closes the last two, bringing the count back to where it started.
    EXPECT_EQ(OpenDescriptorCount(), before);
}

#endif

} // namespace
} // namespace spacelens::platform
