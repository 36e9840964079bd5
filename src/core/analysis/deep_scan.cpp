#include "core/analysis/deep_scan.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace spacelens {

namespace {

using TFolderRecords = std::vector<std::pair<std::string, TFoldersData>>;

struct TFolderTask {
    // The folder above, kept open until every subfolder has been opened
    // relative to it; null for the start folder.
    std::shared_ptr<const platform::TFolderHandle> Parent;
    std::string Key;
    size_t NameLength = 0;

    std::string_view Name() const
    {
        return std::string_view(Key).substr(Key.size() - 1 - NameLength, NameLength);
    }
};

// Lists one folder: its files into a new record, its subfolders into a list.
class TFolderLister : public platform::TFolderVisitor {
public:
    TFolderLister(const TOperation& op, const std::string& key, TFoldersData* record)
        : Op(op), Path(key), KeyLength(key.size()), Record(record)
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

    std::vector<std::string> Subfolders;

private:
    const TOperation& Op;
    std::string Path; // the folder key, then the current file's name
    size_t KeyLength;
    TFoldersData* Record;
};

class TParallelWalk {
public:
    TParallelWalk(const TFolderSizes& existing, const TOperation& op)
        : Existing(existing), Op(op)
    {
    }

    TFolderRecords Run(const std::string& startKey, unsigned threads)
    {
        Stack.push_back({nullptr, startKey, 0});
        std::vector<TFolderRecords> found(threads);
        std::vector<std::thread> workers;
        for (unsigned i = 1; i < threads; ++i)
            workers.emplace_back([this, &found, i] { Work(found[i]); });
        Work(found[0]);
        for (std::thread& worker : workers)
            worker.join();
        TFolderRecords all;
        for (TFolderRecords& part : found)
            for (auto& record : part)
                all.push_back(std::move(record));
        return all;
    }

private:
    void Work(TFolderRecords& found)
    {
        platform::FsRedirectionGuard guard; // per thread, like redirection itself
        TFolderTask task;
        while (Pop(task)) {
            std::vector<TFolderTask> subfolders = Visit(task, found);
            Finish(std::move(subfolders));
        }
    }

    std::vector<TFolderTask> Visit(const TFolderTask& task, TFolderRecords& found)
    {
        auto folder = std::make_shared<platform::TFolderHandle>(
            task.Parent ? task.Parent->OpenSubfolder(task.Name())
                        : platform::TFolderHandle::OpenPath(task.Key));
        if (!task.Parent)
            StartDevice = folder->Device();
        else if (folder->Valid() && folder->Device() != StartDevice)
            return {}; // another file system mounted here: not part of this drive
        Op.Report(task.Key);

        // A folder that cannot be opened still gets its (empty) record.
        const bool known = Existing.find(task.Key) != Existing.end();
        TFoldersData record;
        TFolderLister lister(Op, task.Key, known ? nullptr : &record);
        folder->List(lister, !known);
        if (Op.Cancelled())
            return {};
        if (!known)
            found.emplace_back(task.Key, std::move(record));

        std::vector<TFolderTask> subfolders;
        subfolders.reserve(lister.Subfolders.size());
        // Reversed, so that the stack hands them out in listing order.
        for (auto name = lister.Subfolders.rbegin(); name != lister.Subfolders.rend(); ++name)
            subfolders.push_back({folder, task.Key + *name + platform::PathSeparator, name->size()});
        return subfolders;
    }

    bool Pop(TFolderTask& task)
    {
        std::unique_lock lock(Mutex);
        Wake.wait(lock, [this] { return !Stack.empty() || Busy == 0; });
        if (Stack.empty())
            return false;
        task = std::move(Stack.back());
        Stack.pop_back();
        ++Busy;
        return true;
    }

    void Finish(std::vector<TFolderTask> subfolders)
    {
        std::lock_guard lock(Mutex);
        --Busy;
        if (Op.Cancelled())
            Stack.clear();
        else
            for (TFolderTask& sub : subfolders)
                Stack.push_back(std::move(sub));
        Wake.notify_all();
    }

    const TFolderSizes& Existing; // read-only while the walk runs
    const TOperation& Op;
    uint64_t StartDevice = 0; // written before any other task exists
    std::mutex Mutex;
    std::condition_variable Wake;
    std::vector<TFolderTask> Stack;
    unsigned Busy = 0;
};

void AddFolderInto(const TFoldersData& child, TFoldersData& parent)
{
    parent.FolderSize += child.FolderSize;
    parent.FilesCount += child.FilesCount;
    parent.Add(child);
    for (const TFilesData& slot : child.LargestFiles)
        if (!slot.Free())
            OfferLargestFile(parent.LargestFiles, slot);
}

} // namespace

void DeepScanFolder(const std::string& folderKey, TFolderSizes& FolderSizes, const TOperation& op,
                    unsigned threads)
{
    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());
    platform::AllowManyOpenFolders();
    TParallelWalk walk(FolderSizes, op);
    for (auto& [key, record] : walk.Run(folderKey, threads))
        FolderSizes.emplace(std::move(key), std::move(record));
}

void RollUpFolderTotals(TFolderSizes& FolderSizes, const platform::TMountPoints& mounts)
{
    // Backwards through the table, every folder comes after all folders below it.
    for (auto it = FolderSizes.rbegin(); it != FolderSizes.rend(); ++it) {
        TFoldersData& folder = it->second;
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
