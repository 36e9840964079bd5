#include "core/duplicates/matching.h"

#include "core/duplicates/content_classes.h"
#include "core/platform/paths.h"
#include "core/worker_limit.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>
#include <tuple>

namespace spacelens {

namespace {

// A candidate's place in its size run.
using Member = uint32_t;

constexpr size_t NoContent = SIZE_MAX;

// Files of one size: a run of adjacent candidates.
struct SizeRun {
    size_t Begin = 0, End = 0;
    size_t Content = NoContent; // its RunContent, when two members could match
};

// A pair of the pass: the file that opens it and its later partner.
struct Pair {
    Member Opener = 0, Partner = 0;
};

// A run whose contents are read: what the reader found, until the pass has
// taken it.
struct RunContent {
    size_t Run = 0;
    std::vector<int> Bucket; // per member: the criteria it shares with others; empty: all alike
    ContentClasses Classes;
    std::vector<Pair> Pairs; // in the order of the pass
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

bool AnyCriterion(const DuplicateCriteria& criteria)
{
    return criteria.SameName || criteria.SameDate || criteria.SameAttributes;
}

// Members with equal criteria get the same bucket: every criterion is an
// equality, so the pair test splits a run into such buckets. Whether two
// members share one.
bool AssignBuckets(const SizeRun& run, RunContent& content, const CandidateList& candidates,
                   const DuplicateCriteria& criteria)
{
    using CriteriaKey = std::tuple<std::string_view, int64_t, uint32_t, uint32_t, bool>;
    std::map<CriteriaKey, int> buckets;
    std::vector<int> counts;
    bool shared = false;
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
        shared = shared || ++counts[static_cast<size_t>(it->second)] == 2;
        content.Bucket.push_back(it->second);
    }
    return shared;
}

// The runs of equal sizes, and for those with two members that could match,
// what their reading needs, in list order.
void SplitIntoRuns(const CandidateList& candidates, const DuplicateCriteria& criteria, std::vector<SizeRun>& runs,
                   std::vector<RunContent>& contents)
{
    const bool criteriaOn = AnyCriterion(criteria);
    for (size_t begin = 0; begin < candidates.size();) {
        size_t end = begin + 1;
        while (end < candidates.size() && candidates[end].Info.Size == candidates[begin].Info.Size)
            ++end;
        SizeRun run{begin, end};
        if (end - begin >= 2) {
            RunContent content;
            content.Run = runs.size();
            if (!criteriaOn || AssignBuckets(run, content, candidates, criteria)) {
                run.Content = contents.size();
                contents.push_back(std::move(content));
            }
        }
        runs.push_back(run);
        begin = end;
    }
}

// The pairs of the pass over one run, in its order: each member not yet in
// a group opens one with every later member of its content and bucket. So
// the first member of each content and bucket opens, with all the others as
// partners in list order, and the openers come in list order.
std::vector<Pair> PairsOf(const std::vector<int>& classOf, const std::vector<int>& bucket)
{
    std::vector<std::pair<uint64_t, Member>> keyed; // (class, bucket), member
    for (size_t m = 0; m < classOf.size(); ++m)
        if (classOf[m] >= 0)
            keyed.emplace_back((uint64_t{static_cast<uint32_t>(classOf[m])} << 32) |
                                   static_cast<uint32_t>(bucket.empty() ? 0 : bucket[m]),
                               static_cast<Member>(m));
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::pair<Member, size_t>> openers; // opener, its place in keyed
    for (size_t k = 0; k < keyed.size();) {
        size_t end = k + 1;
        while (end < keyed.size() && keyed[end].first == keyed[k].first)
            ++end;
        if (end - k >= 2)
            openers.emplace_back(keyed[k].second, k);
        k = end;
    }
    std::sort(openers.begin(), openers.end());
    std::vector<Pair> pairs;
    for (const auto& [opener, first] : openers)
        for (size_t k = first + 1; k < keyed.size() && keyed[k].first == keyed[first].first; ++k)
            pairs.push_back({opener, keyed[k].second});
    return pairs;
}

// A reader's piece of work: consecutive runs (in list order) of about
// TaskFiles files together, or one run that alone has more, so that small
// runs cost no lock and no wake-up each.
struct Task {
    size_t FirstContent = 0, EndContent = 0;
    double Work = 0; // bytes to compare
};

constexpr size_t TaskFiles = 256;
// Tasks with at least this much to read go first, largest first, so that
// none of them is left to end the search alone; the others follow in list
// order, so that the pass can take their runs while they are read.
constexpr double LargeTask = 64.0 * 1024 * 1024;

// Reads the runs' contents on several threads (in list order when steady),
// while the pass takes the finished runs in list order.
class ContentReaders {
public:
    ContentReaders(const CandidateList& candidates, const std::vector<SizeRun>& runs,
                   std::vector<RunContent>& contents, const MatchOptions& options, const Operation& op)
        : Candidates(candidates), Runs(runs), Contents(contents), Options(options), Op(op),
          Limit(options.Threads, [this] {
              std::lock_guard lock(Mutex);
              StartReaders();
              Wake.notify_all();
          })
    {
        std::lock_guard lock(Mutex); // the watcher may look already
        for (size_t c = 0; c < contents.size();) {
            Task task{c, c, 0};
            size_t files = 0;
            while (task.EndContent < contents.size() && files < TaskFiles) {
                const SizeRun& run = runs[contents[task.EndContent].Run];
                files += run.End - run.Begin;
                task.Work += static_cast<double>(candidates[run.Begin].Info.Size) * double(run.End - run.Begin);
                ++task.EndContent;
            }
            Tasks.push_back(task);
            c = task.EndContent;
        }
        for (size_t t = 0; t < Tasks.size(); ++t)
            Order.push_back(t);
        if (!options.Steady)
            std::stable_sort(Order.begin(), Order.end(), [&](size_t a, size_t b) {
                const bool aLarge = Tasks[a].Work >= LargeTask, bLarge = Tasks[b].Work >= LargeTask;
                if (aLarge != bLarge)
                    return aLarge;
                return aLarge && Tasks[a].Work > Tasks[b].Work;
            });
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

    // Waits until the contents of the run are known (or the search is cancelled).
    bool WaitFor(size_t content)
    {
        std::unique_lock lock(Mutex);
        Awaited = content;
        // Cancel has no wake-up of its own: look again now and then.
        while (!Contents[content].Done && !Op.Cancelled())
            Finished.wait_for(lock, std::chrono::milliseconds(50));
        return Contents[content].Done;
    }

private:
    // Starts readers up to the limit, one at least and no more than tasks.
    // Under the mutex.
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
        std::vector<ContentMember> members;
        for (;;) {
            size_t t;
            {
                std::unique_lock lock(Mutex);
                // Cancel has no wake-up of its own: look again now and then.
                while (!Stopping && Next < Order.size() && !Op.Cancelled() && !Limit.MayWork(index))
                    Wake.wait_for(lock, std::chrono::milliseconds(50));
                if (Stopping || Next == Order.size() || Op.Cancelled())
                    return;
                t = Order[Next++];
            }
            const Task& task = Tasks[t];
            for (size_t c = task.FirstContent; c < task.EndContent && !Op.Cancelled(); ++c) {
                Read(c, members, blocks);
                // Each run is handed over once read, so that a cancel keeps
                // what was found before it; the pass, which waits for the
                // runs in turn, is woken only for the one it waits for.
                std::lock_guard lock(Mutex);
                Contents[c].Done = !Op.Cancelled();
                if (Awaited == c)
                    Finished.notify_one();
            }
        }
    }

    // What the pass takes from the run: written before the run is marked
    // done (under the mutex), untouched by the pass until then.
    void Read(size_t c, std::vector<ContentMember>& members, std::vector<unsigned char>& blocks)
    {
        RunContent& content = Contents[c];
        const SizeRun& run = Runs[content.Run];
        const ReadBudget buffers = ShareOfReadBudget(Limit.Running(), CoreCount());
        members.clear();
        for (size_t i = run.Begin; i < run.End; ++i)
            members.push_back({&Candidates[i].DupFileName,
                               content.Bucket.empty() ? 0 : content.Bucket[i - run.Begin], &Candidates[i].Info});
        ContentClasses classes =
            CompareContents(members, Candidates[run.Begin].Info.Size, Options.Method, Op, Budget, buffers, blocks);
        content.Pairs = PairsOf(classes.ClassOf, content.Bucket);
        content.Classes = std::move(classes);
    }

    const CandidateList& Candidates;
    const std::vector<SizeRun>& Runs;
    std::vector<RunContent>& Contents;
    const MatchOptions& Options;
    const Operation& Op;
    OpenFileBudget Budget; // looked up once the search may open many files
    std::vector<Task> Tasks;
    std::vector<size_t> Order; // of Tasks
    size_t Next = 0;
    size_t Awaited = SIZE_MAX; // the content the pass waits for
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
    GroupBuilder(const MatchOptions& options, ProgressSink& progress, const CandidateList& candidates)
        : Options(options), Progress(progress), Candidates(candidates)
    {
    }

    // A new group (run-local content class not seen yet) or one found again.
    void AddPair(int contentClass, const std::string& digest, int64_t size, size_t first, bool firstListed,
                 size_t second)
    {
        auto [it, added] = GroupOfClass.emplace(contentClass, Groups.size());
        const size_t number = GroupsDropped + it->second;
        if (added)
            Groups.push_back({digest, size, {}, {}});
        DuplicateGroup& group = Groups[it->second];
        DuplicateMatch match{number, added, &group, group.Files.size(), Found, {}, 0};
        if (!firstListed)
            match.NewPositions[match.NewCount++] = first;
        match.NewPositions[match.NewCount++] = second;
        if (Options.PathsInMatches) {
            for (size_t i = 0; i < match.NewCount; ++i) {
                const DuplicatesData& file = Candidates[match.NewPositions[i]];
                group.Files.push_back(file.DupFileName);
                group.Stamps.push_back(platform::StampOf(file.Info));
            }
        }
        Found += static_cast<int64_t>(match.NewCount);
        match.Found = Found;
        Progress.Matched(match);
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
    const CandidateList& Candidates;
    std::vector<DuplicateGroup> Groups; // in order of creation
    std::map<int, size_t> GroupOfClass;
    size_t GroupsDropped = 0; // reported and let go (KeepGroups off)
    int64_t Found = 0;
};

// Builds the same groups as positions, without reports.
class PositionBuilder {
public:
    void AddPair(int contentClass, const std::string& /*digest*/, int64_t /*size*/, size_t first, bool firstListed,
                 size_t second)
    {
        auto [it, added] = GroupOfClass.emplace(contentClass, RunGroups);
        if (added && ++RunGroups > RunFiles.size())
            RunFiles.emplace_back();
        std::vector<uint32_t>& files = RunFiles[it->second];
        const size_t before = files.size();
        if (!firstListed)
            files.push_back(static_cast<uint32_t>(first));
        files.push_back(static_cast<uint32_t>(second));
        Found += static_cast<int64_t>(files.size() - before);
    }

    // The run's groups in order of creation, each with its rows.
    void EndRun()
    {
        GroupOfClass.clear();
        for (size_t g = 0; g < RunGroups; ++g) {
            Result.Groups.push_back(
                {static_cast<uint32_t>(Result.Files.size()), static_cast<uint32_t>(RunFiles[g].size())});
            Result.Files.insert(Result.Files.end(), RunFiles[g].begin(), RunFiles[g].end());
            RunFiles[g].clear();
        }
        RunGroups = 0;
    }

    DuplicatePositions Take(bool cancelled)
    {
        std::reverse(Result.Groups.begin(), Result.Groups.end());
        Result.Found = Found;
        Result.Cancelled = cancelled;
        return std::move(Result);
    }

private:
    DuplicatePositions Result;
    std::map<int, size_t> GroupOfClass;
    size_t RunGroups = 0;                        // of the run, in order of creation
    std::vector<std::vector<uint32_t>> RunFiles; // per group of the run
    int64_t Found = 0;
};

// The pass: the runs in list order, each with its pairs as the reader found
// them.
template <class Builder>
bool RunPass(CandidateList& candidates, const MatchOptions& options, const Operation& op, Builder& builder)
{
    op.Progress.Phase(RunPhase::Matching);
    platform::AllowManyOpenFolders(); // files of one size are read together
    std::vector<SizeRun> runs;
    std::vector<RunContent> contents;
    SplitIntoRuns(candidates, options.Criteria, runs, contents);
    const auto cancelled = [&] { return op.Cancelled(); };
    ContentReaders readers(candidates, runs, contents, options, op);
    for (size_t r = 0; r < runs.size() && !cancelled(); ++r) {
        const SizeRun& run = runs[r];
        if (run.Content != NoContent) {
            if (!readers.WaitFor(run.Content))
                break;
            RunContent& content = contents[run.Content];
            const int64_t size = candidates[run.Begin].Info.Size;
            Member opener = 0;
            bool listed = false;
            for (const Pair& pair : content.Pairs) {
                if (cancelled())
                    break;
                listed = listed && pair.Opener == opener;
                opener = pair.Opener;
                const int contentClass = content.Classes.ClassOf[pair.Opener];
                const std::string& digest = content.Classes.Digests[static_cast<size_t>(contentClass)];
                candidates[run.Begin + pair.Opener].DupHash = candidates[run.Begin + pair.Partner].DupHash = digest;
                builder.AddPair(contentClass, digest, size, run.Begin + pair.Opener, listed,
                                run.Begin + pair.Partner);
                listed = true;
            }
            content = RunContent(); // taken: its memory goes
        }
        builder.EndRun();
        op.Progress.Position(static_cast<int64_t>(run.End), static_cast<int64_t>(candidates.size()));
    }
    return cancelled();
}

} // namespace

DuplicatesResult MatchDuplicates(CandidateList& candidates, const MatchOptions& options, const Operation& op)
{
    GroupBuilder builder(options, op.Progress, candidates);
    const bool cancelled = RunPass(candidates, options, op, builder);
    return builder.Take(cancelled);
}

DuplicatePositions MatchDuplicatePositions(CandidateList& candidates, const MatchOptions& options,
                                           const Operation& op)
{
    PositionBuilder builder;
    const bool cancelled = RunPass(candidates, options, op, builder);
    return builder.Take(cancelled);
}

void GroupAt(const DuplicatePositions& positions, size_t g, const CandidateList& candidates, DuplicateGroup& group)
{
    const DuplicatePositions::Group& at = positions.Groups[g];
    const DuplicatesData& first = candidates[positions.Files[at.FirstFile]];
    group.Digest = first.DupHash;
    group.Size = first.Info.Size;
    group.Files.resize(at.FileCount); // the texts keep their memory from group to group
    group.Stamps.resize(at.FileCount);
    for (uint32_t f = 0; f < at.FileCount; ++f) {
        const DuplicatesData& file = candidates[positions.Files[at.FirstFile + f]];
        group.Files[f].assign(file.DupFileName);
        group.Stamps[f] = platform::StampOf(file.Info);
    }
}

} // namespace spacelens
