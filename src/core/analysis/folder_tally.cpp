/*
 * Collects one listed folder's figures and its largest files in a FolderTally, which keeps the
 * names in its own arrays until Store writes the record and the surviving largest files into the
 * table; Clear comes before each folder. Files with further paths are passed on as LinkedFiles.
 * CountLinkedFiles later asks the platform which of their ids were met earlier in the whole list
 * and adds only the first sightings to their folder's record and largest-file list.
 */
#include "core/analysis/folder_tally.h"

#include <algorithm>

namespace spacelens {

namespace {

void AddToFigures(FolderData& record, int64_t size, int64_t allocated, FileCategory category)
{
    record.FolderSize += size;
    record.AllocatedSize += allocated;
    record.FilesCount += 1;
    AddToCategoryTotals(category, size, allocated, record);
}

} // namespace

void FolderTally::Clear()
{
    Record = {};
    LargestUsed = 0;
    Linked.clear();
}

void FolderTally::AddFile(std::string_view name, int64_t size, int64_t allocated, FileCategory category)
{
    AddToFigures(Record, size, allocated, category);
    const int slot = FindLargestFileSlot(
        size, LargestUsed, [&](int i) { return LargestNames[i] == name; }, [&](int i) { return LargestSizes[i]; });
    // A negative slot means the file does not enter the largest files; its figures are counted all
    // the same.
    if (slot < 0)
        return;
    LargestNames[slot].assign(name);
    LargestSizes[slot] = size;
    LargestAllocated[slot] = allocated;
    // The slot may replace an entry already in use, so the used count grows only when the slot
    // lies past it.
    LargestUsed = std::max(LargestUsed, slot + 1);
}

LinkedFiles FolderTally::Store(FolderRecords& table, FolderRecords::Folder folder)
{
    // Only the names still among the largest at this point are added to the table's file store.
    for (int i = 0; i < LargestUsed; ++i)
        Record.LargestFiles[i] = table.AddFile(folder, LargestNames[i], LargestSizes[i], LargestAllocated[i]);
    table.AddRecord(folder) = Record;
    return {folder, TakeLinked()};
}

void CountLinkedFiles(const std::vector<LinkedFiles>& folders, FolderRecords& table)
{
    std::vector<platform::FileId> ids;
    for (const LinkedFiles& folder : folders)
        for (const LinkedFile& file : folder.Files)
            ids.push_back(file.Id);
    // One flag per id, in the order ids was built, so the running index "at" stays in step with
    // the nested loops below.
    const std::vector<bool> metBefore = platform::MetBefore(ids);
    size_t at = 0;
    for (const LinkedFiles& folder : folders) {
        FolderData& record = table.Record(folder.In);
        LargestFileSlots& slots = record.LargestFiles;
        for (const LinkedFile& file : folder.Files) {
            // "at" advances even for a skipped file, keeping each flag matched to its file.
            if (metBefore[at++])
                continue;
            AddToFigures(record, file.Size, file.Allocated, file.Category);
            const int slot = FindLargestFileSlot(
                file.Size, ListedSlots(slots),
                [&](int i) { return table.FolderOfFile(slots[i]) == folder.In && table.FileNameOf(slots[i]) == file.Name; },
                [&](int i) { return table.FileSize(slots[i]); });
            if (slot >= 0)
                slots[slot] = table.AddFile(folder.In, file.Name, file.Size, file.Allocated);
        }
    }
}

} // namespace spacelens
