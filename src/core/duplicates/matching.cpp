#include "core/duplicates/matching.h"

#include "core/analysis/format_size.h"
#include "core/duplicates/content_classes.h"
#include "core/platform/paths.h"
#include "core/worker_limit.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>
#include <tuple>

namespace spacelens {

namespace {

// Files of one size: a run of adjacent candidates.
struct SizeRun {
    size_t Begin = 0, End = 0;
    std::vector<int> Bucket;       // per member: the criteria it shares with others
    bool NeedsContent = false;     // two members share a bucket
    ContentClasses Classes;
    bool Done = false;
};

const platform::FileTime& StampOf(const platform::EntryInfo& info, FileDateKind kind)
{
    switch (kind) {
    case FileDateKind::Created:
        return info.Created;
    case FileDateKind::Accessed:
        return info.Accessed;
    default:
        return info.Modified;
    }
}

// Members with equal criteria get the same bucket: every criterion is an
// equality, so the pair test splits a run into such buckets.
void AssignBuckets(SizeRun& run, const CandidateList& candidates, const DuplicateCriteria& criteria)
{
    using CriteriaKey = std::tuple<std::string_view, int64_t, uint32_t, uint32_t, bool>;
    std::map<CriteriaKey, int> buckets;
    std::vector<int> counts;
    for (size_t i = run.Begin; i < run.End; ++i) {
        const DuplicatesData& file = candidates[i];
        CriteriaKey key{};
        if (criteria.SameName)
            std::get<0>(key) = platform::FileNameOf(file.DupFileName);
        if (criteria.SameDate) {
            const platform::FileTime& stamp = StampOf(file.Info, criteria.DateKind);
            std::get<1>(key) = stamp.Seconds;
            std::get<2>(key) = stamp.Nanoseconds;
        }
        if (criteria.SameAttributes) {
            std::get<3>(key) = file.Info.Mode;
            std::get<4>(key) = file.Info.Hidden;
        }
        const auto [it, added] = buckets.emplace(key, static_cast<int>(counts.size()));
        if (added)
            counts.push_back(0);
        run.NeedsContent = run.NeedsContent || ++counts[static_cast<size_t>(it->second)] == 2;
        run.Bucket.push_back(it->second);
    }
}

std::vector<SizeRun> SplitIntoRuns(const CandidateList& candidates, const DuplicateCriteria& criteria)
{
    std::vector<SizeRun> runs;
    for (size_t begin = 0; begin < candidates.size();) {
        size_t end = begin + 1;
        while (end < candidates.size() && candidates[end].Info.Size == candidates[begin].Info.Size)
            ++end;
        SizeRun run;
        run.Begin = begin;
        run.End = end;
        if (end - begin >= 2)
            AssignBuckets(run, candidates, criteria);
        runs.push_back(std::move(run));
        begin = end;
    }
    return runs;
}

// Reads the runs' contents on several threads, largest work first (or in
// list order when steady), while the pass takes the finished runs in list order.
class ContentReaders {
public:
    ContentReaders(const CandidateList& candidates, std::vector<SizeRun>& runs, const MatchOptions& options,
                    const Operation& op)
        : Candidates(candidates), Runs(runs), Options(options), Op(op), Limit(options.Threads, [this] {
              std::lock_guard lock(Mutex);
              StartReaders();
              Wake.notify_all();
          })
    {
        std::lock_guard lock(Mutex); // the watcher may look already
        for (size_t r = 0; r < runs.size(); ++r) {
            if (runs[r].NeedsContent)
                Order.push_back(r);
            else
                runs[r].Done = true;
        }
        const auto work = [&](size_t r) {
            return static_cast<double>(Candidates[Runs[r].Begin].Info.Size) * double(Runs[r].End - Runs[r].Begin);
        };
        if (!options.Steady)
            std::stable_sort(Order.begin(), Order.end(), [&](size_t a, size_t b) { return work(a) > work(b); });
        StartReaders();
    }

    ~ContentReaders()
    {
        {
            std::lock_guard lock(Mutex);
            Stopping = true;
        }
        Wake.notify_all();
        Limit.StopWatching(); // no reader starts after this
        for (std::thread& worker : Workers)
            worker.join();
    }

    // Waits until the run's contents are known (or the search is cancelled).
    bool WaitFor(size_t r)
    {
        std::unique_lock lock(Mutex);
        Awaited = r;
        // Cancel has no wake-up of its own: look again now and then.
        while (!Runs[r].Done && !Op.Cancelled())
            Finished.wait_for(lock, std::chrono::milliseconds(50));
        return Runs[r].Done;
    }

private:
    // Starts readers up to the limit, one at least and no more than sizes to
    // read. Under the mutex.
    void StartReaders()
    {
        const size_t wanted = std::min<size_t>(Limit.Running(), std::max<size_t>(1, Order.size()));
        while (Workers.size() < wanted && !Stopping) {
            const auto index = static_cast<unsigned>(Workers.size());
            Workers.emplace_back([this, index] { Work(index); });
        }
    }

    void Work(unsigned index)
    {
        std::vector<unsigned char> blocks; // this reader's, for all its runs
        for (;;) {
            size_t r;
            {
                std::unique_lock lock(Mutex);
                // Cancel has no wake-up of its own: look again now and then.
                while (!Stopping && Next < Order.size() && !Op.Cancelled() && !Limit.MayWork(index))
                    Wake.wait_for(lock, std::chrono::milliseconds(50));
                if (Stopping || Next == Order.size() || Op.Cancelled())
                    return;
                r = Order[Next++];
            }
            const ReadBudget buffers = ShareOfReadBudget(Limit.Running(), CoreCount());
            SizeRun& run = Runs[r];
            std::vector<ContentMember> members;
            for (size_t i = run.Begin; i < run.End; ++i)
                members.push_back({&Candidates[i].DupFileName, run.Bucket[i - run.Begin], &Candidates[i].Info});
            ContentClasses classes =
                CompareContents(members, Candidates[run.Begin].Info.Size, Options.Method, Op, Budget, buffers, blocks);
            std::lock_guard lock(Mutex);
            run.Classes = std::move(classes);
            run.Done = !Op.Cancelled();
            if (r == Awaited)
                Finished.notify_one(); // the pass waits for no other run
        }
    }

    const CandidateList& Candidates;
    std::vector<SizeRun>& Runs;
    const MatchOptions& Options;
    const Operation& Op;
    OpenFileBudget Budget; // looked up once the search may open many files
    std::vector<size_t> Order;
    size_t Next = 0;
    size_t Awaited = SIZE_MAX; // the run the pass waits for
    bool Stopping = false;
    std::mutex Mutex;
    std::condition_variable Finished;
    std::condition_variable Wake;     // a worker may take work again
    std::vector<std::thread> Workers; // started as the limit allows
    WorkerLimit Limit;                // after what its watcher's wake-up touches
};

// Builds the groups in the order of the pass and reports each match.
class GroupBuilder {
public:
    GroupBuilder(const MatchOptions& options, ProgressSink& progress) : Options(options), Progress(progress)
    {
    }

    // A new group (run-local content class not seen yet) or one found again.
    void AddPair(int contentClass, const std::string& digest, int64_t size, const DuplicatesData& first,
                 bool firstListed, const DuplicatesData& second)
    {
        auto [it, added] = GroupOfClass.emplace(contentClass, Groups.size());
        const size_t number = GroupsDropped + it->second;
        if (added)
            Groups.push_back({digest, size, FormatSize(size, Options.DecimalSeparator), {}, {}});
        DuplicateGroup& group = Groups[it->second];
        const size_t firstNew = group.Files.size();
        for (const DuplicatesData* file : {firstListed ? nullptr : &first, &second}) {
            if (!file)
                continue;
            group.Files.push_back(file->DupFileName);
            group.Stamps.push_back(platform::StampOf(file->Info));
        }
        Found += static_cast<int64_t>(group.Files.size() - firstNew);
        Progress.Matched({number, added, &group, firstNew, Found});
    }

    // Groups of one run are never found again by a later run: their sizes differ.
    void EndRun()
    {
        GroupOfClass.clear();
        if (!Options.KeepGroups) {
            GroupsDropped += Groups.size();
            Groups.clear();
        }
    }

    DuplicatesResult Take(bool cancelled)
    {
        DuplicatesResult result;
        result.Groups.assign(std::make_move_iterator(Groups.rbegin()), std::make_move_iterator(Groups.rend()));
        result.Found = Found;
        result.Cancelled = cancelled;
        return result;
    }

private:
    const MatchOptions& Options;
    ProgressSink& Progress;
    std::vector<DuplicateGroup> Groups; // in order of creation
    std::map<int, size_t> GroupOfClass;
    size_t GroupsDropped = 0; // reported and let go (KeepGroups off)
    int64_t Found = 0;
};

} // namespace

DuplicatesResult MatchDuplicates(CandidateList& candidates, const MatchOptions& options, const Operation& op)
{
    op.Progress.Phase(RunPhase::Matching);
    platform::AllowManyOpenFolders(); // files of one size are read together
    std::vector<SizeRun> runs = SplitIntoRuns(candidates, options.Criteria);
    GroupBuilder builder(options, op.Progress);
    const auto cancelled = [&] { return op.Cancelled(); };
    ContentReaders readers(candidates, runs, options, op);
    for (size_t r = 0; r < runs.size() && !cancelled(); ++r) {
        SizeRun& run = runs[r];
        if (run.NeedsContent && !readers.WaitFor(r))
            break;
        const size_t count = run.End - run.Begin;
        std::vector<bool> listed(count, false), added(count, false);
        for (size_t i = 0; run.NeedsContent && i < count && !cancelled(); ++i) {
            const int contentClass = run.Classes.ClassOf[i];
            if (added[i] || contentClass < 0)
                continue;
            for (size_t g = i + 1; g < count && !cancelled(); ++g) {
                if (added[g] || run.Classes.ClassOf[g] != contentClass || run.Bucket[g] != run.Bucket[i])
                    continue;
                added[g] = true;
                candidates[run.Begin + i].DupHash = candidates[run.Begin + g].DupHash =
                    run.Classes.Digests[static_cast<size_t>(contentClass)];
                builder.AddPair(contentClass, run.Classes.Digests[static_cast<size_t>(contentClass)],
                                candidates[run.Begin].Info.Size, candidates[run.Begin + i], listed[i],
                                candidates[run.Begin + g]);
                listed[i] = listed[g] = true;
            }
        }
        builder.EndRun();
        op.Progress.Position(static_cast<int64_t>(run.End), static_cast<int64_t>(candidates.size()));
    }
    return builder.Take(cancelled());
}

} // namespace spacelens
