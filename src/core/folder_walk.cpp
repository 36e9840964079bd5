#include "core/folder_walk.h"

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

    std::string_view Name() const
    {
        return std::string_view(Key).substr(Key.size() - 1 - NameLength, NameLength);
    }
};

class ParallelWalk {
public:
    ParallelWalk(const Operation& op, const WalkVisit& visit) : Op(op), Visit(visit) {}

    void Run(const std::string& startKey, unsigned threads)
    {
        Stack.push_back({nullptr, startKey, 0, {}});
        std::vector<std::thread> workers;
        for (unsigned i = 1; i < threads; ++i)
            workers.emplace_back([this, i] { Work(i); });
        Work(0);
        for (std::thread& worker : workers)
            worker.join();
    }

private:
    void Work(unsigned thread)
    {
        platform::FsRedirectionGuard guard; // per thread, like redirection itself
        FolderTask task;
        while (Pop(task))
            Finish(Step(task, thread));
    }

    std::vector<FolderTask> Step(const FolderTask& task, unsigned thread)
    {
        auto folder = std::make_shared<platform::FolderHandle>(
            task.Parent ? task.Parent->OpenSubfolder(task.Name()) : platform::FolderHandle::OpenPath(task.Key));
        if (!task.Parent)
            StartDevice = folder->Device();
        else if (folder->Valid() && folder->Device() != StartDevice)
            return {}; // another file system mounted here: not part of this walk
        std::vector<std::string> names;
        Visit({*folder, task.Key, task.Order, thread}, names);
        if (Op.Cancelled() || !folder->Valid())
            return {};
        std::vector<FolderTask> subfolders;
        subfolders.reserve(names.size());
        // Reversed, so that the stack hands them out in listing order.
        for (size_t i = names.size(); i-- > 0;) {
            WalkOrder order = task.Order;
            order.push_back(static_cast<uint32_t>(i));
            subfolders.push_back({folder, task.Key + names[i] + platform::PathSeparator, names[i].size(),
                                  std::move(order)});
        }
        return subfolders;
    }

    bool Pop(FolderTask& task)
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

    void Finish(std::vector<FolderTask> subfolders)
    {
        std::lock_guard lock(Mutex);
        --Busy;
        if (Op.Cancelled())
            Stack.clear();
        else
            for (FolderTask& sub : subfolders)
                Stack.push_back(std::move(sub));
        Wake.notify_all();
    }

    const Operation& Op;
    const WalkVisit& Visit;
    uint64_t StartDevice = 0; // written before any other task exists
    std::mutex Mutex;
    std::condition_variable Wake;
    std::vector<FolderTask> Stack;
    unsigned Busy = 0;
};

} // namespace

std::vector<ListedEntry> ListedEntries(const platform::FolderHandle& folder, const Operation& op)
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
    folder.ListEntries(collector);
    return std::move(collector.Entries);
}

unsigned WalkThreads(unsigned requested)
{
    return requested ? requested : std::max(1u, std::thread::hardware_concurrency());
}

void WalkFolderTree(const std::string& startKey, unsigned threads, const Operation& op, const WalkVisit& visit)
{
    platform::AllowManyOpenFolders();
    ParallelWalk(op, visit).Run(startKey, WalkThreads(threads));
}

} // namespace spacelens
