#include "core/analysis/deep_scan.h"

#include "core/folder_walk.h"

#include <memory>
#include <utility>
#include <vector>

namespace spacelens {

namespace {

// Lists one folder: its files into a new record, its subfolders into a list.
class FolderLister : public platform::FolderVisitor {
public:
    FolderLister(const Operation& op, const std::string& key, FolderData* record,
                  std::vector<std::string>& subfolders)
        : Op(op), Path(key), KeyLength(key.size()), Record(record), Subfolders(subfolders)
    {
    }

    bool File(std::string_view name, int64_t size) override
    {
        if (Record) {
            Record->FolderSize += size;
            Record->FilesCount += 1;
            Path.resize(KeyLength);
            Path.append(name);
            const int slot = FindLargestFileSlot(Path, Record->LargestFiles, size);
            if (slot >= 0)
                Record->LargestFiles[slot] = {std::make_shared<const std::string>(Path), size};
            AddToCategoryTotals(name, size, *Record);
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
};

void AddFolderInto(const FolderData& child, FolderData& parent)
{
    parent.FolderSize += child.FolderSize;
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
    std::vector<std::vector<std::pair<std::string, FolderData>>> found(WalkThreads(threads));
    WalkFolderTree(folderKey, threads, op, [&](const WalkStep& step, std::vector<std::string>& subfolders) {
        op.Progress.Current(step.Key, -1);
        // A folder already in the table is not listed for files again; one
        // that cannot be opened still gets its (empty) record.
        const bool known = FolderSizes.find(step.Key) != FolderSizes.end();
        FolderData record;
        FolderLister lister(op, step.Key, known ? nullptr : &record, subfolders);
        step.Folder.List(lister, !known);
        if (!known && !op.Cancelled())
            found[step.Thread].emplace_back(step.Key, std::move(record));
    });
    for (auto& part : found)
        for (auto& [key, record] : part)
            FolderSizes.emplace(std::move(key), std::move(record));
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
