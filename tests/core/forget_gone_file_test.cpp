// A file the program deleted leaves the deep-scan records of its folder and
// of every folder above it on its drive: size, allocated size, count,
// category totals and largest-file lists; other drives and folders stay.
#include "core/analysis/deep_scan.h"
#include "core/analysis/folder_data.h"
#include "core/analysis/keys.h"

#include "temp_tree.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace spacelens {
namespace {

// This compares full paths, so a file of the same name in another folder does not count.
bool Lists(const FolderRecords& table, const FolderData& record, const std::string& path)
{
    for (const FileData& file : LargestFilesBySize(table, record))
        if (file.Path() == path)
            return true;
    return false;
}

TEST(ForgetGoneFile, TakesTheFileOutOfItsFolderAndTheFoldersAboveOnItsDrive)
{
    // inner/ is a drive of its own mounted inside the tree.
    testing::TempTree tree;
    // The files are written with real content, so the scan sees exactly these sizes.
    tree.Write("a.txt", std::string(3000, 'a'));
    tree.Write("sub/b.txt", std::string(2000, 'b'));
    tree.Write("sub/deeper/c.jpg", std::string(1000, 'c'));
    tree.Write("sub/deeper/e.jpg", std::string(10, 'e'));
    tree.Write("inner/d.txt", std::string(500, 'd'));
    // Two mounts are declared: the tree's root and inner/. inner/ belongs to its own drive, and
    // its totals stop at it.
    const platform::MountPoints mounts({tree.Root(), tree.Key("inner")});
    std::atomic<bool> cancel{false};
    FolderRecords scanned;
    DeepScanFolder(tree.Root(), scanned, {cancel});
    // inner/ is scanned on its own into the same table, like a separate drive.
    DeepScanFolder(tree.Key("inner"), scanned, {cancel});
    // Totals are rolled up only after both scans, and inner/ stops at its own mount point.
    RollUpFolderTotals(scanned, mounts);

    struct Case {
        const char* What;
        std::string File;
        int64_t Size;
        FileCategory Category;
        std::vector<std::string> Changed; // the folders whose records lose it
    };
    // c.jpg leaves deeper, sub and the root. a.txt leaves only the root. d.txt leaves only inner/,
    // because the root lies across a mount point. A file under no scanned folder changes nothing
    // and returns 0.
    const Case cases[] = {
        {"deep in the tree", "sub/deeper/c.jpg", 1000, FileCategory::Image, {"sub/deeper", "sub", ""}},
        {"in the scanned folder itself", "a.txt", 3000, FileCategory::Text, {""}},
        {"on the drive mounted inside", "inner/d.txt", 500, FileCategory::Text, {"inner"}},
        {"in a folder no scan holds", "elsewhere/f.txt", 70, FileCategory::Text, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case works on its own copy, so every case starts from the scanned figures.
        FolderRecords records = scanned;
        // The allocated size is 4096 in every case, whatever the file's size.
        const GoneFile gone{tree.Path(c.File), c.Size, 4096, c.Category};
        // The return value counts the records that were changed.
        EXPECT_EQ(ForgetGoneFile(records, gone, mounts), int(c.Changed.size()));
        for (const auto& [key, before] : scanned) {
            const FolderData& after = records.at(key);
            const std::string relative = key.substr(tree.Root().size());
            bool changed = false;
            for (const std::string& folder : c.Changed)
                changed = changed || key == (folder.empty() ? tree.Root() : tree.Key(folder));
            SCOPED_TRACE(relative);
            if (!changed) {
                EXPECT_EQ(after.FolderSize, before.FolderSize);
                EXPECT_EQ(after.FilesCount, before.FilesCount);
                EXPECT_EQ(LargestFilesBySize(records, after).size(), LargestFilesBySize(scanned, before).size());
                continue;
            }
            EXPECT_EQ(after.FolderSize, before.FolderSize - c.Size);
            // The allocated size is clamped at zero, since a record may hold less than 4096.
            EXPECT_EQ(after.AllocatedSize, std::max<int64_t>(0, before.AllocatedSize - 4096));
            EXPECT_EQ(after.FilesCount, before.FilesCount - 1);
            EXPECT_EQ(after.SizeOf(c.Category), before.SizeOf(c.Category) - c.Size);
            EXPECT_EQ(after.CountOf(c.Category), before.CountOf(c.Category) - 1);
            EXPECT_TRUE(Lists(scanned, before, gone.Path));
            EXPECT_FALSE(Lists(records, after, gone.Path));
            // The others stay, in a prefix of the slots.
            EXPECT_EQ(LargestFilesBySize(records, after).size(), LargestFilesBySize(scanned, before).size() - 1);
            // The remaining entries move up, so the last slot is left empty.
            EXPECT_EQ(after.LargestFiles.back(), NoFile);
        }
    }
}

TEST(ForgetGoneFile, NoFigureGoesBelowZero)
{
    FolderRecords records;
    records["/d/"].FolderSize = 100;
    records["/d/"].FilesCount = 1;
    records["/d/"].SizeOf(FileCategory::Text) = 100;
    records["/d/"].CountOf(FileCategory::Text) = 1;
    // With no mount points, nothing limits the update to the folder's own record.
    const platform::MountPoints mounts({});
    // Bigger than what the record holds (the file grew after the scan).
    EXPECT_EQ(ForgetGoneFile(records, {"/d/x.txt", 5000, 8192, FileCategory::Text}, mounts), 1);
    EXPECT_EQ(records["/d/"].FolderSize, 0);
    EXPECT_EQ(records["/d/"].FilesCount, 0);
    EXPECT_EQ(records["/d/"].SizeOf(FileCategory::Text), 0);
    // A second file, when the counts are already 0, keeps them at 0 and still returns 1.
    EXPECT_EQ(ForgetGoneFile(records, {"/d/y.txt", 1, 0, FileCategory::Text}, mounts), 1);
    EXPECT_EQ(records["/d/"].FilesCount, 0);
    EXPECT_EQ(records["/d/"].CountOf(FileCategory::Text), 0);
}

} // namespace
} // namespace spacelens
