/*
 * Replaces the records of one rescanned folder and of the folders below it with those of a fresh
 * table, and corrects every recorded ancestor on the same drive. Each ancestor's figures move by
 * the difference between the folder's old and new rolled-up record. The ancestors' largest-file
 * lists then lose the files at or below the folder. After that the old entries are removed, the
 * fresh table is merged in, and the folder's new largest files are offered back to each ancestor.
 * The ancestor keys are gathered first and stay valid throughout, because the ancestors themselves
 * are never removed.
 */
#include "core/analysis/folder_rescan.h"

#include "core/analysis/keys.h"

#include <algorithm>
#include <vector>

namespace spacelens {

namespace {

void Exchange(int64_t& figure, int64_t before, int64_t after)
{
    // Clamped at zero: an ancestor figure of 5 with before 8 and after 2 would give -1 and becomes
    // 0.
    figure = std::max<int64_t>(0, figure - before + after);
}

void ExchangeFigures(FolderData& record, const FolderData& before, const FolderData& after)
{
    Exchange(record.FolderSize, before.FolderSize, after.FolderSize);
    Exchange(record.AllocatedSize, before.AllocatedSize, after.AllocatedSize);
    Exchange(record.FilesCount, before.FilesCount, after.FilesCount);
    for (int i = 0; i < FileCategoryCount; ++i) {
        const auto category = static_cast<FileCategory>(i);
        Exchange(record.SizeOf(category), before.SizeOf(category), after.SizeOf(category));
        Exchange(record.CountOf(category), before.CountOf(category), after.CountOf(category));
        Exchange(record.AllocatedOf(category), before.AllocatedOf(category), after.AllocatedOf(category));
    }
}

// Takes the files at or below the key out of the record's list; the
// occupied slots stay a prefix.
void DropFilesBelow(const FolderRecords& table, FolderData& record, const std::string& key)
{
    LargestFileSlots& slots = record.LargestFiles;
    const auto kept = std::remove_if(slots.begin(), slots.end(), [&](FileRef slot) {
        // A listed file is dropped when the key of the folder holding it lies at or below the
        // rescanned key; empty slots are never taken for removal.
        return slot != NoFile && IsKeyAtOrBelow(table.KeyOf(table.FolderOfFile(slot)), key);
    });
    // remove_if leaves the slots after the kept prefix with unspecified values, so each of them is
    // reset to NoFile.
    std::fill(kept, slots.end(), NoFile);
}

} // namespace

void ReplaceFolderRecords(FolderRecords& records, const std::string& key, FolderRecords&& fresh,
                          const platform::MountPoints& mounts)
{
    const FolderData* found = fresh.Find(key);
    if (!found)
        return;
    const FolderData after = *found;
    const FolderData* old = records.Find(key);
    // Without an old record, "before" is all zeros, so the ancestors only gain the new figures.
    const FolderData before = old ? *old : FolderData{};

    std::vector<std::string> ancestors;
    // ParentFolderKey stops at a mount root, so ancestors on another drive are never touched; keys
    // the table has no record for are skipped.
    for (auto parent = ParentFolderKey(key, mounts); parent; parent = ParentFolderKey(*parent, mounts))
        if (records.contains(*parent))
            ancestors.push_back(*parent);
    for (const std::string& ancestor : ancestors) {
        FolderData& record = records.at(ancestor);
        ExchangeFigures(record, before, after);
        DropFilesBelow(records, record, key);
    }

    RemoveFolderEntries(records, key, mounts);
    records.Merge(std::move(fresh));
    // Merging numbers the files anew: the new ones are offered from the table.
    const LargestFileSlots offered = records.at(key).LargestFiles;
    for (const std::string& ancestor : ancestors)
        for (const FileRef slot : offered)
            if (slot != NoFile)
                OfferLargestFile(records, records.at(ancestor), slot);
}

} // namespace spacelens
