#include "core/analysis/deep_scan.h"

#include "core/folder_walk.h"
#include "core/platform/file_identity.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <mutex>
#include <utility>
#include <vector>

namespace spacelens {

namespace {

using Folder = FolderRecords::Folder;

// A file with more than one path (hard links), met while listing a folder:
// counted after the walk, at its first path in walk order only.
struct LinkedFile {
    platform::FileId Id;
    std::string Name;
    int64_t Size = 0;
    int64_t Allocated = 0;
    FileCategory Category = FileCategory::Other;
};

// The linked files of one listed folder, in listing order.
struct LinkedFiles {
    WalkOrder Order;
    Folder In = FolderRecords::NoFolder;
    std::vector<LinkedFile> Files;
};

void AddToFigures(FolderData& record, int64_t size, int64_t allocated, FileCategory category)
{
    record.FolderSize += size;
    record.AllocatedSize += allocated;
    record.FilesCount += 1;
    AddToCategoryTotals(category, size, record);
}

// The ten largest files of the folder being listed, by name, until the
// record goes into the table: files that leave the list again never reach
// the table's store.
class LargestOwnFiles {
public:
    void Offer(std::string_view name, int64_t size)
    {
        const int slot = FindLargestFileSlot(
            size, [&](int i) { return i >= Used; }, [&](int i) { return Names[i] == name; },
            [&](int i) { return Sizes[i]; });
        if (slot < 0)
            return;
        Names[slot].assign(name);
        Sizes[slot] = size;
        Used = std::max(Used, slot + 1);
    }

    void Clear() { Used = 0; }

    void Store(FolderRecords& table, Folder folder, FolderData& record) const
    {
        for (int i = 0; i < Used; ++i)
            record.LargestFiles[i] = table.AddFile(folder, Names[i], Sizes[i]);
    }

private:
    std::array<std::string, LargestFilesSlots> Names;
    std::array<int64_t, LargestFilesSlots> Sizes{};
    int Used = 0;
};

// Lists one folder: its files into a new record, or into `linked` when they
// have further paths; its subfolders into a list.
class FolderLister : public platform::FolderVisitor {
public:
    FolderLister(const Operation& op, FolderData* record, LargestOwnFiles& largest,
                 std::vector<std::string>& subfolders, std::vector<LinkedFile>& linked)
        : Op(op), Record(record), Largest(largest), Subfolders(subfolders), Linked(linked)
    {
    }

    bool FileListed(std::string_view name, const platform::ListedFile& file) override
    {
        if (Record) {
            const FileCategory category = FileCategoryOf(name, file.Mode);
            if (file.Links > 1) {
                Linked.push_back({{file.Device, file.Inode}, std::string(name), file.Size, file.Allocated, category});
            } else {
                AddToFigures(*Record, file.Size, file.Allocated, category);
                Largest.Offer(name, file.Size);
            }
        }
        return !Op.Cancelled();
    }

    bool Subfolder(std::string_view name) override
    {
        Subfolders.emplace_back(name);
        return !Op.Cancelled();
    }

private:
    const Operation& Op;
    FolderData* Record;
    LargestOwnFiles& Largest;
    std::vector<std::string>& Subfolders;
    std::vector<LinkedFile>& Linked;
};

// Counts every linked file at the first of its paths in the order of a
// sequential walk (a folder's files before its subfolders', each folder's
// in listing order), as du does: the same folders get it on every run.
void CountLinkedFiles(std::vector<LinkedFiles>& folders, FolderRecords& FolderSizes)
{
    std::sort(folders.begin(), folders.end(),
              [](const LinkedFiles& a, const LinkedFiles& b) { return a.Order < b.Order; });
    std::vector<platform::FileId> ids;
    for (const LinkedFiles& folder : folders)
        for (const LinkedFile& file : folder.Files)
            ids.push_back(file.Id);
    const std::vector<bool> metBefore = platform::MetBefore(ids);
    size_t at = 0;
    for (const LinkedFiles& folder : folders) {
        FolderData& record = FolderSizes.Record(folder.In);
        LargestFileSlots& slots = record.LargestFiles;
        for (const LinkedFile& file : folder.Files) {
            if (metBefore[at++])
                continue;
            AddToFigures(record, file.Size, file.Allocated, file.Category);
            const int slot = FindLargestFileSlot(
                file.Size, [&](int i) { return slots[i] == NoFile; },
                [&](int i) {
                    return FolderSizes.FolderOfFile(slots[i]) == folder.In && FolderSizes.FileNameOf(slots[i]) == file.Name;
                },
                [&](int i) { return FolderSizes.FileSize(slots[i]); });
            if (slot >= 0)
                slots[slot] = FolderSizes.AddFile(folder.In, file.Name, file.Size);
        }
    }
}

// The folder above in the table; none for a mount root: one drive is never
// added into another.
Folder ParentOf(const FolderRecords& table, Folder folder, const platform::MountPoints& mounts)
{
    return mounts.IsMountPoint(table.KeyOf(folder)) ? FolderRecords::NoFolder : table.ParentOf(folder);
}

void AddFolderInto(const FolderRecords& table, const FolderData& child, FolderData& parent)
{
    parent.FolderSize += child.FolderSize;
    parent.AllocatedSize += child.AllocatedSize;
    parent.FilesCount += child.FilesCount;
    parent.Add(child);
    for (const FileRef slot : child.LargestFiles)
        if (slot != NoFile)
            OfferLargestFile(table, parent, slot);
}

// "b/" of "/a/b/".
std::string_view LastPart(std::string_view key)
{
    return key.substr(key.find_last_of(platform::PathSeparator, key.size() - 2) + 1);
}

} // namespace

void DeepScanFolder(const std::string& folderKey, FolderRecords& FolderSizes, const Operation& op,
                    unsigned threads)
{
    // Each listed folder goes into the table at once, found from its
    // parent's: two short holds of the lock per folder, and no copy of the
    // records at the end.
    std::mutex tableLock;
    const unsigned workers = WalkThreads(threads);
    std::vector<std::vector<LinkedFiles>> linked(workers);
    std::vector<LargestOwnFiles> largestPerThread(workers); // their names keep their memory
    // Below a folder that this walk added, every folder is new: it is added
    // without looking for it.
    const size_t foldersBefore = FolderSizes.FolderCount();
    WalkFolderTree(folderKey, threads, op, [&](const WalkStep& step, std::vector<std::string>& subfolders) {
        op.Progress.Current(step.Key, -1);
        // A folder already in the table is not listed for files again; one
        // that cannot be opened still gets its (empty) record.
        Folder folder = FolderRecords::NoFolder;
        bool known = false;
        {
            std::lock_guard lock(tableLock);
            const auto parent = Folder(step.ParentTag - 1);
            folder = step.ParentTag == 0          ? FolderSizes.AddFolder(step.Key)
                     : parent >= foldersBefore ? FolderSizes.AddNewSubfolder(parent, LastPart(step.Key))
                                               : FolderSizes.AddSubfolder(parent, LastPart(step.Key));
            known = FolderSizes.HasRecord(folder);
        }
        step.Tag = uint64_t(folder) + 1;
        FolderData record;
        LargestOwnFiles& largest = largestPerThread[step.Thread];
        largest.Clear();
        std::vector<LinkedFile> linkedHere;
        FolderLister lister(op, known ? nullptr : &record, largest, subfolders, linkedHere);
        if (step.Folder.Valid())
            ReportListing(step, step.Folder.List(lister, !known), op);
        if (known || op.Cancelled())
            return;
        std::lock_guard lock(tableLock);
        largest.Store(FolderSizes, folder, record);
        FolderSizes.AddRecord(folder) = record;
        if (!linkedHere.empty())
            linked[step.Thread].push_back({step.Order, folder, std::move(linkedHere)});
    });
    std::vector<LinkedFiles> linkedFolders;
    for (auto& part : linked)
        std::move(part.begin(), part.end(), std::back_inserter(linkedFolders));
    CountLinkedFiles(linkedFolders, FolderSizes);
}

void RollUpFolderTotals(FolderRecords& FolderSizes, const platform::MountPoints& mounts)
{
    // Backwards through the table, every folder comes after all folders below it.
    const std::vector<Folder>& order = FolderSizes.InKeyOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        FolderData& folder = FolderSizes.Record(*it);
        // A completed record already holds its subtree; adding into it again
        // would count folders twice (for example after a cancelled scan).
        if (const auto parent = ParentOf(FolderSizes, *it, mounts);
            parent != FolderRecords::NoFolder && FolderSizes.HasRecord(parent) && !FolderSizes.Record(parent).Scanned)
            AddFolderInto(FolderSizes, folder, FolderSizes.Record(parent));
        folder.Scanned = true;
    }
}

} // namespace spacelens
