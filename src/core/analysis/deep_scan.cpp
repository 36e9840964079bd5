#include "core/analysis/deep_scan.h"

#include "core/folder_walk.h"
#include "core/platform/file_identity.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace spacelens {

namespace {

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
    std::string Key;
    std::vector<LinkedFile> Files;
};

void AddFile(FolderData& record, std::string_view path, int64_t size, int64_t allocated, FileCategory category)
{
    record.FolderSize += size;
    record.AllocatedSize += allocated;
    record.FilesCount += 1;
    const int slot = FindLargestFileSlot(path, record.LargestFiles, size);
    if (slot >= 0)
        record.LargestFiles[slot] = {std::make_shared<const std::string>(path), size};
    AddToCategoryTotals(category, size, record);
}

// Lists one folder: its files into a new record, or into `linked` when they
// have further paths; its subfolders into a list.
class FolderLister : public platform::FolderVisitor {
public:
    FolderLister(const Operation& op, const std::string& key, FolderData* record,
                 std::vector<std::string>& subfolders, std::vector<LinkedFile>& linked)
        : Op(op), Path(key), KeyLength(key.size()), Record(record), Subfolders(subfolders), Linked(linked)
    {
    }

    bool FileListed(std::string_view name, const platform::ListedFile& file) override
    {
        if (Record) {
            const FileCategory category = FileCategoryOf(name, file.Mode);
            if (file.Links > 1) {
                Linked.push_back({{file.Device, file.Inode}, std::string(name), file.Size, file.Allocated, category});
            } else {
                Path.resize(KeyLength);
                Path.append(name);
                AddFile(*Record, Path, file.Size, file.Allocated, category);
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
    std::string Path; // the folder key, then the current file's name
    size_t KeyLength;
    FolderData* Record;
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
        FolderData* record = nullptr;
        for (const LinkedFile& file : folder.Files) {
            if (metBefore[at++])
                continue;
            if (!record)
                record = &FolderSizes.at(folder.Key);
            AddFile(*record, folder.Key + file.Name, file.Size, file.Allocated, file.Category);
        }
    }
}

void AddFolderInto(const FolderData& child, FolderData& parent)
{
    parent.FolderSize += child.FolderSize;
    parent.AllocatedSize += child.AllocatedSize;
    parent.FilesCount += child.FilesCount;
    parent.Add(child);
    for (const FileData& slot : child.LargestFiles)
        if (!slot.Free())
            OfferLargestFile(parent.LargestFiles, slot);
}

} // namespace

void DeepScanFolder(const std::string& folderKey, FolderRecords& FolderSizes, const Operation& op,
                    unsigned threads)
{
    // The table is only read while the walk runs; new records wait per thread.
    const unsigned workers = WalkThreads(threads);
    std::vector<std::vector<std::pair<std::string, FolderData>>> found(workers);
    std::vector<std::vector<LinkedFiles>> linked(workers);
    WalkFolderTree(folderKey, threads, op, [&](const WalkStep& step, std::vector<std::string>& subfolders) {
        op.Progress.Current(step.Key, -1);
        // A folder already in the table is not listed for files again; one
        // that cannot be opened still gets its (empty) record.
        const bool known = FolderSizes.find(step.Key) != FolderSizes.end();
        FolderData record;
        std::vector<LinkedFile> linkedHere;
        FolderLister lister(op, step.Key, known ? nullptr : &record, subfolders, linkedHere);
        if (step.Folder.Valid())
            ReportListing(step, step.Folder.List(lister, !known), op);
        if (!known && !op.Cancelled()) {
            found[step.Thread].emplace_back(step.Key, std::move(record));
            if (!linkedHere.empty())
                linked[step.Thread].push_back({step.Order, step.Key, std::move(linkedHere)});
        }
    });
    for (auto& part : found)
        for (auto& [key, record] : part)
            FolderSizes.emplace(std::move(key), std::move(record));
    std::vector<LinkedFiles> linkedFolders;
    for (auto& part : linked)
        std::move(part.begin(), part.end(), std::back_inserter(linkedFolders));
    CountLinkedFiles(linkedFolders, FolderSizes);
}

void RollUpFolderTotals(FolderRecords& FolderSizes, const platform::MountPoints& mounts)
{
    // Backwards through the table, every folder comes after all folders below it.
    for (auto it = FolderSizes.rbegin(); it != FolderSizes.rend(); ++it) {
        FolderData& folder = it->second;
        // A completed record already holds its subtree; adding into it again
        // would count folders twice (for example after a cancelled scan).
        if (const auto parentKey = ParentFolderKey(it->first, mounts)) {
            const auto parent = FolderSizes.find(*parentKey);
            if (parent != FolderSizes.end() && !parent->second.Scanned)
                AddFolderInto(folder, parent->second);
        }
        folder.Scanned = true;
    }
}

} // namespace spacelens
