#include "core/folder_walk.h"
#include "core/worker_limit.h"

#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace spacelens {

namespace {

struct FolderTask {
    // The folder above, kept open until every subfolder has been opened
    // relative to it; null for the start folder.
    std::shared_ptr<const platform::FolderHandle> Parent;
    std::string Key;
    size_t NameLength = 0;
    WalkOrder Order;
    uint64_t ParentTag = 0;

    std::string_view Name() const
    {
        return std::string_view(Key).substr(Key.size() - 1 - NameLength, NameLength);
    }
};

class ParallelWalk {
public:
    ParallelWalk(unsigned threads, const Operation& op, const WalkVisit& visit, const EnteredMounts& entered)
        : Op(op), Visit(visit), Entered(entered), Limit(threads, [this] {
              std::lock_guard lock(Mutex);
              StartWorkers();
              Wake.notify_all();
              Parked.notify_all();
          })
    {
    }

    void Run(const std::string& startKey)
    {
        // Where the system cannot mark mount roots, the mount table names them.
        if (platform::FolderHandle::OpenPath(startKey).IsMountRoot() == platform::FolderHandle::MountRoot::Unknown)
            Table = platform::MountPoints::Read();
        {
            std::lock_guard lock(Mutex);
            Stack.push_back({nullptr, startKey, 0, {}, 0});
            StartWorkers();
        }
        Work(0);
        Limit.StopWatching(); // no worker starts after this
        for (std::thread& worker : Workers)
            worker.join();
    }

private:
    // Starts workers up to the limit while the walk runs; the caller's
    // thread is worker 0. Under the mutex.
    void StartWorkers()
    {
        if (Stack.empty() && Busy == 0)
            return; // not begun, or over
        while (Workers.size() + 1 < Limit.Running()) {
            const auto index = static_cast<unsigned>(Workers.size() + 1);
            Workers.emplace_back([this, index] { Work(index); });
        }
    }

    void Work(unsigned thread)
    {
        FolderTask task;
        bool haveTask = Pop(task, thread);
        while (haveTask)
            haveTask = Finish(Step(task, thread), task, thread) || Pop(task, thread);
    }

    std::vector<FolderTask> Step(const FolderTask& task, unsigned thread)
    {
        auto folder = std::make_shared<platform::FolderHandle>(
            task.Parent ? task.Parent->OpenSubfolder(task.Name()) : platform::FolderHandle::OpenPath(task.Key));
        if (!folder->Valid() && !ChangedSinceListed(folder->Error()))
            Op.Progress.Unreadable(task.Key, folder->Error());
        if (task.Parent && folder->Valid() && IsMountBelow(*task.Parent, *folder, task.Key, Table) &&
            !std::binary_search(Entered.begin(), Entered.end(), task.Key))
            return {};
        std::vector<std::string> names;
        uint64_t tag = 0;
        Visit({*folder, task.Key, task.Order, thread, task.ParentTag, tag}, names);
        if (Op.Cancelled() || !folder->Valid())
            return {};
        std::vector<FolderTask> subfolders;
        subfolders.reserve(names.size());
        // Reversed, so that the stack hands them out in listing order.
        for (size_t i = names.size(); i-- > 0;) {
            WalkOrder order;
            order.reserve(task.Order.size() + 1);
            order.assign(task.Order.begin(), task.Order.end());
            order.push_back(static_cast<uint32_t>(i));
            subfolders.push_back({folder, task.Key + names[i] + platform::PathSeparator, names[i].size(),
                                  std::move(order), tag});
        }
        return subfolders;
    }

    bool Pop(FolderTask& task, unsigned thread)
    {
        std::unique_lock lock(Mutex);
        for (;;) {
            const bool allowed = Limit.MayWork(thread);
            if (!Stack.empty() && allowed) {
                task = std::move(Stack.back());
                Stack.pop_back();
                ++Busy;
                return true;
            }
            if (Stack.empty() && Busy == 0)
                return false;
            // Workers beyond the limit are woken by its changes and the end only.
            (allowed ? Wake : Parked).wait(lock);
        }
    }

    // Puts the subfolders on the stack and, where the worker may go on,
    // takes the next folder in the same hold of the lock. Waiting workers
    // are woken only for a folder left over: in a branch of single
    // subfolders, waking one for each would only pass the work to and fro.
    // False when the worker has no next folder.
    bool Finish(std::vector<FolderTask> subfolders, FolderTask& next, unsigned thread)
    {
        std::lock_guard lock(Mutex);
        if (Op.Cancelled())
            Stack.clear();
        else
            for (FolderTask& sub : subfolders)
                Stack.push_back(std::move(sub));
        const bool goOn = !Stack.empty() && Limit.MayWork(thread);
        if (goOn) {
            next = std::move(Stack.back());
            Stack.pop_back();
        } else {
            --Busy;
        }
        if (!Stack.empty() || Busy == 0)
            Wake.notify_all();
        if (Stack.empty() && Busy == 0)
            Parked.notify_all();
        return goOn;
    }

    const Operation& Op;
    const WalkVisit& Visit;
    const EnteredMounts& Entered;
    platform::MountPoints Table{{}};
    std::mutex Mutex;
    std::condition_variable Wake;   // work to take, or the end
    std::condition_variable Parked; // the limit changed, or the end
    std::vector<FolderTask> Stack;
    unsigned Busy = 0;
    std::vector<std::thread> Workers; // 1 ... : started as the limit allows
    WorkerLimit Limit;                // after what its watcher's wake-up touches
};

} // namespace

bool ChangedSinceListed(int error)
{
    return error == ENOENT || error == ENOTDIR || error == ELOOP;
}

bool IsMountBelow(const platform::FolderHandle& parent, const platform::FolderHandle& folder, const std::string& key,
                  const platform::MountPoints& table)
{
    using MountRoot = platform::FolderHandle::MountRoot;
    return folder.Device() != parent.Device() || folder.IsMountRoot() == MountRoot::Yes ||
           (folder.IsMountRoot() == MountRoot::Unknown && table.IsMountPoint(key));
}

void ReportListing(const WalkStep& step, int error, const Operation& op)
{
    if (error != 0 && !op.Cancelled())
        op.Progress.Unreadable(step.Key, error);
}

std::vector<ListedEntry> ListedEntries(const WalkStep& step, const Operation& op)
{
    class Collector : public platform::FolderEntryVisitor {
    public:
        explicit Collector(const Operation& op) : Op(op) {}
        bool Entry(std::string_view name, const platform::EntryInfo& info) override
        {
            Entries.push_back({std::string(name), info});
            return !Op.Cancelled();
        }
        std::vector<ListedEntry> Entries;

    private:
        const Operation& Op;
    } collector(op);
    if (step.Folder.Valid())
        ReportListing(step, step.Folder.ListEntries(collector), op);
    return std::move(collector.Entries);
}

unsigned WalkThreads(unsigned requested)
{
    return WorkerCount(requested);
}

void WalkFolderTree(const std::string& startKey, unsigned threads, const Operation& op, const WalkVisit& visit,
                    const EnteredMounts& entered)
{
    platform::AllowManyOpenFolders();
    ParallelWalk(threads, op, visit, entered).Run(startKey);
}

} // namespace spacelens
