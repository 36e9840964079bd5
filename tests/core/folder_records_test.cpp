/*
 * Tests the folder-record helpers: sorting by a size key, offering files to a record's fixed
 * largest-file slots, a folder's share of its drive, folder keys and their parents, removing a
 * key's subtree, table order, and shortening paths to a width. RecordOfSizes fills the slots of a
 * record with files of "/d/" in one FolderRecords table. OfferedSlot then adds one more file to
 * that same table and offers it to a copy of the record. It reports which slot changed, so each
 * slot test is a single comparison. Negative codes other than -1 mark outcomes that no test
 * expects.
 */
#include "core/analysis/folder_data.h"
#include "core/analysis/keys.h"
#include "core/analysis/shorten_path.h"
#include "core/platform/platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace spacelens {
namespace {

// A record of "/d/" whose slots hold the files f0, f1, ... of these sizes.
FolderData RecordOfSizes(FolderRecords& table, const std::vector<int64_t>& sizes)
{
    // Slots past sizes.size() keep their default, which OfferLargestFile treats as free (the next
    // test gets slot 4 after four files). The sizes must not outnumber the slots.
    FolderData record;
    // AddFolder is called again for "/d/" each time, so the files are f0, f1, ... of that one
    // folder, each with an allocated size of 0.
    for (size_t i = 0; i < sizes.size(); ++i)
        record.LargestFiles[i] = table.AddFile(table.AddFolder("/d/"), "f" + std::to_string(i), sizes[i], 0);
    return record;
}

// The slot a file takes when offered to (a copy of) the record, or -1 when
// it stays out and the slots are unchanged.
int OfferedSlot(FolderRecords& table, FolderData record, const std::string& path, int64_t size)
{
    // The folder part keeps its trailing slash. For example "/d/sub/f0" gives the folder "/d/sub/"
    // and the name "f0".
    const size_t slash = path.rfind('/');
    const FileRef file = table.AddFile(table.AddFolder(path.substr(0, slash + 1)), path.substr(slash + 1), size, 0);
    // This snapshot is taken before the offer, so a change can be told from a refusal.
    const LargestFileSlots before = record.LargestFiles;
    // A refusal that still altered the slots gives -2, not -1, so a test expecting "stays out"
    // cannot pass by accident.
    if (!OfferLargestFile(table, record, file))
        return record.LargestFiles == before ? -1 : -2;
    // Only the first differing slot is checked. It must now hold the offered file, else -3. An
    // acceptance that changed nothing gives -4.
    for (int i = 0; i < LargestFilesSlots; ++i)
        if (record.LargestFiles[i] != before[i])
            return record.LargestFiles[i] == file ? i : -3;
    return -4;
}

// Keys sort ascending, and ties come out in reverse input order. The three 5s were given as
// first5, second5, third5 and come out as third5, second5, first5, between zero and seven.
TEST(SortBySizeKey, EqualSizesStandInReverseOrderOfDiscovery)
{
    struct Entry {
        const char* Name;
        int64_t Size;
    };
    std::vector<Entry> entries = {{"first5", 5}, {"second5", 5}, {"seven", 7}, {"third5", 5}, {"zero", 0}};
    // The key function picks the field to sort by. Here it is Size, so the names only show the
    // order of the ties.
    SortBySizeKey(entries, [](const Entry& e) { return e.Size; });
    const std::vector<std::string> expected = {"zero", "third5", "second5", "first5", "seven"};
    std::vector<std::string> got;
    for (const auto& e : entries)
        got.push_back(e.Name);
    EXPECT_EQ(got, expected);
}

// While slots are free, a new file goes into the first free one, whatever its size: slot 4 after
// four files, even for size 0, and slot 0 in an empty record. The record is passed by value, so
// each call starts from the same four files.
TEST(OfferLargestFile, TakesTheFirstFreeSlotWhateverTheSize)
{
    FolderRecords table;
    const FolderData record = RecordOfSizes(table, {100, 200, 300, 400});
    EXPECT_EQ(OfferedSlot(table, record, "/d/new", 0), 4);
    EXPECT_EQ(OfferedSlot(table, record, "/d/new", 1000), 4);
    EXPECT_EQ(OfferedSlot(table, FolderData{}, "/d/new", 5), 0);
}

// All ten slots are full and the smallest size, 3, sits in slots 1 and 3. A file of size 3 is not
// larger and stays out (-1). Sizes 4 and 100 both replace slot 1, the first of the two.
TEST(OfferLargestFile, FullListReplacesItsFirstSmallestEntryOnlyForALargerFile)
{
    FolderRecords table;
    const FolderData record = RecordOfSizes(table, {9, 3, 7, 3, 8, 9, 9, 9, 9, 9});
    EXPECT_EQ(OfferedSlot(table, record, "/d/new", 3), -1);
    EXPECT_EQ(OfferedSlot(table, record, "/d/new", 4), 1);
    EXPECT_EQ(OfferedSlot(table, record, "/d/new", 100), 1);
}

// f1 (size 3) is refused even at 1000, and f0 is refused while free slots remain, although
// OfferedSlot added each path again as a new file. An equal folder and name counts as the listed
// file.
TEST(OfferLargestFile, APathAlreadyListedIsNotOfferedAgain)
{
    FolderRecords table;
    const FolderData full = RecordOfSizes(table, {9, 3, 7, 3, 8, 9, 9, 9, 9, 9});
    EXPECT_EQ(OfferedSlot(table, full, "/d/f1", 1000), -1);
    const FolderData partial = RecordOfSizes(table, {5, 6});
    EXPECT_EQ(OfferedSlot(table, partial, "/d/f0", 1000), -1);
    // Letter case counts: another file on Linux.
    EXPECT_EQ(OfferedSlot(table, partial, "/D/F0", 1), 2);
    // The same name in another folder is another file.
    EXPECT_EQ(OfferedSlot(table, partial, "/d/sub/f0", 1), 2);
}

// A folder of sparse files (VM images) counted more than its drive used, and
// the window called the system's figures wrong: the share is taken of the
// blocks the folder holds.
TEST(ShareOfDrive, TheFolderCountsWithTheBlocksItHolds)
{
    // Decimal gigabytes keep the expected figures whole.
    constexpr int64_t GB = 1'000'000'000;
    // The three figures add up to 96 GB of the 100 GB total, which leaves the 4 GB of the comment.
    const platform::DriveSpace drive{100 * GB, 46 * GB, 50 * GB}; // 4 GB reserved
    // Known says whether a share comes back at all. Consistent and Rest are checked only when it
    // does.
    const struct {
        const char* Name;
        int64_t Size, Allocated;
        platform::DriveSpace Space;
        bool Known, Consistent;
        int64_t Rest;
    } cases[] = {
        {"a folder of ordinary files", 10 * GB, 11 * GB, drive, true, true, 35 * GB},
        {"sparse files larger than the drive's used space", 300 * GB, 20 * GB, drive, true, true, 26 * GB},
        {"the whole used space", 50 * GB, 46 * GB, drive, true, true, 0},
        {"more blocks than the drive uses", 10 * GB, 47 * GB, drive, true, false, -1 * GB},
        {"a drive that cannot be queried", 10 * GB, 10 * GB, platform::DriveSpace{}, false, false, 0},
    };
    // Each case starts from a fresh record with only the two sizes set.
    for (const auto& c : cases) {
        FolderData record;
        record.FolderSize = c.Size;
        record.AllocatedSize = c.Allocated;
        // Rest is the drive's 46 GB less the folder's allocated blocks. That gives 46−11=35, and
        // 46−20=26 even for 300 GB of sparse files. 47 GB of blocks leaves −1 GB, and then
        // Consistent is false.
        const auto share = ShareOfDrive(record, c.Space);
        ASSERT_EQ(share.has_value(), c.Known) << c.Name;
        // A drive of all-zero figures gives no share, so there is nothing further to check.
        if (!share)
            continue;
        EXPECT_EQ(share->Consistent(), c.Consistent) << c.Name;
        EXPECT_EQ(share->Rest, c.Rest) << c.Name;
        // The folder's part is its allocated size, never its apparent FolderSize.
        EXPECT_EQ(share->Folder, c.Allocated) << c.Name;
        EXPECT_EQ(share->Free, c.Space.Free) << c.Name;
    }
}

// Any run of trailing separators becomes exactly one, and a key without one gets one. The root
// stays "/".
TEST(FolderKey, ExactlyOneTrailingSeparator)
{
    EXPECT_EQ(FolderKey("/data"), "/data/");
    EXPECT_EQ(FolderKey("/data/"), "/data/");
    EXPECT_EQ(FolderKey("/data//"), "/data/");
    EXPECT_EQ(FolderKey("/"), "/");
}

// The parent drops the last name. There is none for the root or for a key that is itself a mount
// point. Mounts match whether they are listed as "/mnt/daten" or "/home/".
TEST(ParentFolderKey, StopsAtTheRootAndAtEveryMountPoint)
{
    // "/mnt" itself is not listed, so "/mnt/" still has "/" as its parent.
    const platform::MountPoints mounts({"/", "/mnt/daten", "/home/"});
    const struct {
        const char* Key;
        const char* Parent; // nullptr: none
    } cases[] = {
        {"/data/old/", "/data/"},
        {"/data/", "/"},
        {"/", nullptr},
        {"/mnt/daten/", nullptr},
        {"/mnt/daten/fotos/", "/mnt/daten/"},
        {"/mnt/", "/"},
        {"/home/", nullptr},
        {"/home/user name/", "/home/"},
    };
    for (const auto& c : cases) {
        const auto parent = ParentFolderKey(c.Key, mounts);
        if (c.Parent)
            EXPECT_EQ(parent, std::optional<std::string>(c.Parent)) << c.Key;
        else
            EXPECT_FALSE(parent.has_value()) << c.Key;
    }
}

// Removal matches whole names: "/database/" and "/data-x/" share only a prefix and stay. "/Data/"
// differs in case and stays, and "/mnt/x/data/" only contains "data" further down.
TEST(RemoveFolderEntries, RemovesTheKeyAndWhatIsBelowItOnly)
{
    FolderRecords table;
    for (const char* key : {"/", "/data/", "/data/old/", "/data/old/deep/", "/database/", "/data-x/",
                            "/mnt/x/data/", "/Data/"})
        table[key].FolderSize = 1;
    RemoveFolderEntries(table, "/data/");
    std::vector<std::string> left;
    for (const auto& [key, record] : table)
        left.push_back(key);
    // The expected list is in the table's iteration order: "/Data/" comes before "/data-x/".
    const std::vector<std::string> expected = {"/", "/Data/", "/data-x/", "/database/", "/mnt/x/data/"};
    EXPECT_EQ(left, expected);
}

// Removing a key also leaves every mount point below it, with its subtree. For "/home/",
// "/home/user/" goes, but the nested "/home/user/usb/" stays.
TEST(RemoveFolderEntries, StopsAtTheMountPointsOfOtherDrives)
{
    // "/home" is a drive of its own mounted inside "/": dropping the results
    // of "/" (a cancelled scan, a refresh) leaves those of "/home" alone.
    const platform::MountPoints mounts({"/", "/home", "/home/user/usb"});
    struct Case {
        const char* Key;
        std::vector<std::string> Left;
    };
    const std::vector<Case> cases = {
        {"/", {"/home/", "/home/user/", "/home/user/usb/", "/home/user/usb/photos/"}},
        {"/usr/", {"/", "/home/", "/home/user/", "/home/user/usb/", "/home/user/usb/photos/", "/usr-local/"}},
        {"/home/", {"/", "/home/user/usb/", "/home/user/usb/photos/", "/usr-local/", "/usr/", "/usr/lib/"}},
        {"/home/user/usb/", {"/", "/home/", "/home/user/", "/usr-local/", "/usr/", "/usr/lib/"}},
    };
    for (const Case& c : cases) {
        FolderRecords table;
        for (const char* key : {"/", "/usr/", "/usr/lib/", "/usr-local/", "/home/", "/home/user/",
                                "/home/user/usb/", "/home/user/usb/photos/"})
            table[key].FolderSize = 1;
        RemoveFolderEntries(table, c.Key, mounts);
        std::vector<std::string> left;
        for (const auto& [key, record] : table)
            left.push_back(key);
        std::vector<std::string> expected = c.Left;
        // The table iterates in FolderKeyLess order and the case lists are not written in it, so
        // they are sorted the same way before the comparison.
        std::sort(expected.begin(), expected.end(), FolderKeyLess());
        EXPECT_EQ(left, expected) << c.Key;
    }
}

TEST(FolderRecordsOrder, EveryFolderSortsBeforeTheFoldersBelowIt)
{
    FolderRecords table;
    // table[key] inserts default records in a scrambled order. Only the iteration order is under
    // test.
    for (const char* key : {"/a/b/", "/a/", "/a-b/", "/a/b-c/", "/a/b/c/", "/"})
        table[key];
    std::vector<std::string> order;
    for (const auto& [key, record] : table)
        order.push_back(key);
    // Every pair is checked, so a folder listed after any folder below it fails, not just a
    // neighbour.
    for (size_t i = 0; i < order.size(); ++i)
        for (size_t j = i + 1; j < order.size(); ++j)
            EXPECT_FALSE(IsKeyAtOrBelow(order[i], order[j])) << order[j] << " after " << order[i];
}

// The path is shortened step by step. First leading folders give way to "/.../": at width 22 it
// becomes "/.../beta/gamma/f.txt" (21 characters), and at 15 "/.../f.txt" (10). Then the root
// goes: ".../f.txt" at 9. Last comes the bare name, which is returned even when it is wider than
// the width, as at 1.
TEST(ShortenPath, DropsLeadingFoldersThenTheRootThenEverythingButTheName)
{
    // Each byte measures one unit, so the widths below are character counts.
    const MeasureText characters = [](std::string_view text) { return static_cast<int>(text.size()); };
    const std::string path = "/alpha/beta/gamma/f.txt"; // 23 characters
    const struct {
        int Width;
        const char* Text;
    } cases[] = {
        {100, "/alpha/beta/gamma/f.txt"}, {23, "/alpha/beta/gamma/f.txt"},
        {22, "/.../beta/gamma/f.txt"},    {21, "/.../beta/gamma/f.txt"},
        {20, "/.../gamma/f.txt"},         {16, "/.../gamma/f.txt"},
        {15, "/.../f.txt"},               {10, "/.../f.txt"},
        {9, ".../f.txt"},                 {8, "f.txt"},
        {1, "f.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortenPath(path, c.Width, characters), c.Text) << c.Width;
}

// A folder path keeps its separator with its last name: "doc/", not "doc". A name with no
// separator comes back unchanged at any width.
TEST(ShortenPath, KeepsAFoldersTrailingSeparatorWithItsName)
{
    const MeasureText characters = [](std::string_view text) { return static_cast<int>(text.size()); };
    EXPECT_EQ(ShortenPath("/usr/share/doc/", 13, characters), "/.../doc/");
    EXPECT_EQ(ShortenPath("/usr/share/doc/", 5, characters), "doc/");
    EXPECT_EQ(ShortenPath("/f.txt", 3, characters), "f.txt");
    EXPECT_EQ(ShortenPath("plain", 1, characters), "plain");
}

} // namespace
} // namespace spacelens
