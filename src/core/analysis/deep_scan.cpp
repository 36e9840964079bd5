#include "core/analysis/deep_scan.h"

#include "core/analysis/folder_tally.h"
#include "core/folder_walk.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace spacelens {

namespace {

using Folder = FolderRecords::Folder;

// The linked files of one listed folder with its place in the walk.
struct OrderedLinkedFiles {
    WalkOrder Order;
    LinkedFiles Files;
};

// Lists one folder: its files into the tally (none for a folder already in
// the table), its subfolders into a list.
class FolderLister : public platform::FolderVisitor {
public:
    FolderLister(const Operation& op, const WalkStep& step, const Exclusions& excluded, FolderTally* tally,
                 std::vector<std::string>& subfolders)
        : Op(op), Step(step), Excluded(excluded), Tally(tally), Subfolders(subfolders)
    {
    }

    bool FileListed(std::string_view name, const platform::ListedFile& file) override
    {
        if (Tally && !IsExcluded(name, false)) {
            const FileCategory category = FileCategoryOf(name, file.Mode);
            if (file.Links > 1)
                Tally->AddLinkedFile({{file.Device, file.Inode}, std::string(name), file.Size, file.Allocated, category});
            else
                Tally->AddFile(name, file.Size, file.Allocated, category);
        }
        return !Op.Cancelled();
    }

    bool Subfolder(std::string_view name) override
    {
        if (!IsExcluded(name, true))
            Subfolders.emplace_back(name);
        return !Op.Cancelled();
    }

private:
    bool IsExcluded(std::string_view name, bool folder) const
    {
        return !Excluded.empty() && Excluded.Excludes(Step.Key, name, folder);
    }

    const Operation& Op;
    const WalkStep& Step;
    const Exclusions& Excluded;
    FolderTally* Tally;
    std::vector<std::string>& Subfolders;
};

// Linked files count at the first of their paths in the order of a
// sequential walk (a folder's files before its subfolders', each folder's in
// listing order), as du counts them.
void CountLinkedFilesInWalkOrder(std::vector<std::vector<OrderedLinkedFiles>>& perThread, FolderRecords& records)
{
    std::vector<OrderedLinkedFiles> all;
    for (auto& part : perThread)
        std::move(part.begin(), part.end(), std::back_inserter(all));
    std::sort(all.begin(), all.end(),
              [](const OrderedLinkedFiles& a, const OrderedLinkedFiles& b) { return a.Order < b.Order; });
    std::vector<LinkedFiles> folders;
    folders.reserve(all.size());
    for (OrderedLinkedFiles& folder : all)
        folders.push_back(std::move(folder.Files));
    CountLinkedFiles(folders, records);
}

// The folders of the table that are mount roots, looked up from the few
// mount points instead of putting together the key of every folder.
std::vector<bool> MountRootsIn(const FolderRecords& table, const platform::MountPoints& mounts)
{
    std::vector<bool> roots(table.FolderCount());
    for (const std::string& point : mounts.Points())
        if (const Folder folder = table.FolderOf(point);
            folder != FolderRecords::NoFolder && mounts.IsMountPoint(table.KeyOf(folder)))
            roots[folder] = true;
    return roots;
}

// The folder above in the table; none for a mount root: one drive is never
// added into another.
Folder ParentOf(const FolderRecords& table, Folder folder, const std::vector<bool>& mountRoots)
{
    return mountRoots[folder] ? FolderRecords::NoFolder : table.ParentOf(folder);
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

void DeepScanFolder(const std::string& folderKey, FolderRecords& records, const Operation& op,
                    unsigned threads, const Exclusions& excluded)
{
    // Each listed folder goes into the table at once, found from its
    // parent's: two short holds of the lock per folder, and no copy of the
    // records at the end.
    std::mutex tableLock;
    const unsigned workers = WalkThreads(threads);
    std::vector<std::vector<OrderedLinkedFiles>> linked(workers);
    std::vector<FolderTally> tallyPerThread(workers); // their names keep their memory
    // Below a folder that this walk added, every folder is new: it is added
    // without looking for it.
    const size_t foldersBefore = records.FolderCount();
    WalkFolderTree(folderKey, threads, op, [&](const WalkStep& step, std::vector<std::string>& subfolders) {
        op.Progress.Current(step.Key, -1);
        // A folder already in the table is not listed for files again; one
        // that cannot be opened still gets its (empty) record.
        Folder folder = FolderRecords::NoFolder;
        bool known = false;
        {
            std::lock_guard lock(tableLock);
            const auto parent = Folder(step.ParentTag - 1);
            folder = step.ParentTag == 0          ? records.AddFolder(step.Key)
                     : parent >= foldersBefore ? records.AddNewSubfolder(parent, LastPart(step.Key))
                                               : records.AddSubfolder(parent, LastPart(step.Key));
            known = records.HasRecord(folder);
        }
        step.Tag = uint64_t(folder) + 1;
        FolderTally& tally = tallyPerThread[step.Thread];
        tally.Clear();
        FolderLister lister(op, step, excluded, known ? nullptr : &tally, subfolders);
        if (step.Folder.Valid())
            ReportListing(step, step.Folder.List(lister, !known), op);
        if (known || op.Cancelled())
            return;
        std::lock_guard lock(tableLock);
        LinkedFiles linkedHere = tally.Store(records, folder);
        if (!linkedHere.Files.empty())
            linked[step.Thread].push_back({step.Order, std::move(linkedHere)});
    });
    CountLinkedFilesInWalkOrder(linked, records);
}

void RollUpFolderTotals(FolderRecords& records, const platform::MountPoints& mounts)
{
    // Backwards through the table, every folder comes after all folders below it.
    const std::vector<Folder>& order = records.InKeyOrder();
    const std::vector<bool> mountRoots = MountRootsIn(records, mounts);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        FolderData& folder = records.Record(*it);
        // A completed record already holds its subtree; adding into it again
        // would count folders twice (for example after a cancelled scan).
        if (const auto parent = ParentOf(records, *it, mountRoots);
            parent != FolderRecords::NoFolder && records.HasRecord(parent) && !records.Record(parent).Scanned)
            AddFolderInto(records, folder, records.Record(parent));
        folder.Scanned = true;
    }
}

} // namespace spacelens
