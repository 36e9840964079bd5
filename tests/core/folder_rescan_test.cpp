/*
 * Checks that a partial rescan spliced into an existing table leaves every record equal to a full
 * scan of the changed tree. A temporary tree is scanned whole, then a subtree is changed on disk
 * and rescanned alone into its own table. That table is merged back with ReplaceFolderRecords. The
 * result is then compared key by key with a fresh full scan: totals, per-category figures,
 * largest-file sets and the Scanned flag. Scan always rolls totals up after the deep scan, since
 * the totals above a folder only exist after RollUpFolderTotals.
 */
#include "core/analysis/folder_rescan.h"

#include "core/analysis/deep_scan.h"

#include "temp_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace spacelens {
namespace {

using testing::TempTree;

// The cancel flag is never set, so each scan runs to the end.
void Scan(const std::string& key, FolderRecords& table)
{
    std::atomic<bool> cancel{false};
    DeepScanFolder(key, table, {cancel}, 2);
    // The roll-up uses the system's real mount points, and the temporary tree is assumed to lie on
    // one drive.
    RollUpFolderTotals(table, platform::MountPoints::Read());
}

// A set makes the comparison ignore the order of the slots, and empty slots (NoFile) are skipped.
std::set<std::string> LargestPaths(const FolderRecords& table, const FolderData& record)
{
    std::set<std::string> paths;
    for (const FileRef slot : record.LargestFiles)
        if (slot != NoFile)
            paths.insert(table.PathOf(slot));
    return paths;
}

TEST(ReplaceFolderRecords, EveryRecordEqualsAFullScanOfTheChangedTree)
{
    TempTree tree;
    tree.File("top.txt", 3000);
    tree.File("a/keep.jpg", 5000);
    tree.File("a/b/old.mp3", 9000);
    tree.File("a/b/c/gone.txt", 7000);
    tree.File("a/b/c/stays.txt", 1000);
    tree.File("x/y.doc", 2000);
    FolderRecords table;
    Scan(tree.Root(), table);

    // Below a/b a folder goes and files come, one of them larger than any before.
    std::filesystem::remove_all(tree.Path("a/b/c"));
    // 20000 bytes is larger than any file scanned before, so it must reach the largest lists of
    // a/b and of every folder above it.
    tree.File("a/b/new.mkv", 20000);
    tree.File("a/b/d/new.xls", 4000);
    FolderRecords fresh;
    // Only a/b is scanned into a separate table. Its totals cover just that subtree until
    // ReplaceFolderRecords merges them.
    Scan(tree.Key("a/b"), fresh);
    // The fresh table is moved in, so it must not be used after this call.
    ReplaceFolderRecords(table, tree.Key("a/b"), std::move(fresh), platform::MountPoints::Read());

    FolderRecords full;
    Scan(tree.Root(), full);
    std::vector<std::string> keys, fullKeys;
    for (const auto& [key, record] : table)
        keys.push_back(key);
    for (const auto& [key, record] : full)
        fullKeys.push_back(key);
    // The key lists must match in order as well: a/b/c/ has to be gone and a/b/d/ present.
    ASSERT_EQ(keys, fullKeys);
    for (const std::string& key : keys) {
        const FolderData& got = table.at(key);
        const FolderData& want = full.at(key);
        EXPECT_EQ(got.FolderSize, want.FolderSize) << key;
        EXPECT_EQ(got.AllocatedSize, want.AllocatedSize) << key;
        EXPECT_EQ(got.FilesCount, want.FilesCount) << key;
        for (int i = 0; i < FileCategoryCount; ++i) {
            const auto category = static_cast<FileCategory>(i);
            EXPECT_EQ(got.SizeOf(category), want.SizeOf(category)) << key << " " << i;
            EXPECT_EQ(got.CountOf(category), want.CountOf(category)) << key << " " << i;
            EXPECT_EQ(got.AllocatedOf(category), want.AllocatedOf(category)) << key << " " << i;
        }
        // Fewer than ten files in all: each list holds every file below its folder.
        EXPECT_EQ(LargestPaths(table, got), LargestPaths(full, want)) << key;
        // Records that came from the fresh scan and those kept from the first one must all be
        // marked scanned.
        EXPECT_TRUE(got.Scanned) << key;
    }
    // Six files remain: top.txt, keep.jpg, old.mp3, new.mkv, new.xls and y.doc. The two files of
    // a/b/c are gone.
    EXPECT_EQ(table.at(tree.Root()).FilesCount, 6);
}

} // namespace
} // namespace spacelens
