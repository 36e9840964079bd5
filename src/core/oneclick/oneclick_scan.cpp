#include "core/oneclick/oneclick_scan.h"

#include "core/analysis/keys.h"

#include <unordered_set>

namespace spacelens {

namespace {

struct TListedEntry {
    std::string Name;
    platform::TEntryInfo Info;
};

class TEntryCollector : public platform::TFolderEntryVisitor {
public:
    explicit TEntryCollector(const std::atomic<bool>& cancel) : Cancel(cancel) {}
    bool Entry(std::string_view name, const platform::TEntryInfo& info) override
    {
        Entries.push_back({std::string(name), info});
        return !Cancel.load(std::memory_order_relaxed);
    }
    std::vector<TListedEntry> Entries;

private:
    const std::atomic<bool>& Cancel;
};

bool Keeps(const TOneclickRule& rule, int64_t size, int tempKind)
{
    return size > rule.MinSize || size > rule.BigsSize || tempKind != NotTemporary;
}

class TOneclickWalk {
public:
    TOneclickWalk(TOneclickList& found, const TOneclickRule& rule, const std::atomic<bool>& cancel,
                  TOneclickProgress* progress)
        : Found(found), Rule(rule), Cancel(cancel), Progress(progress)
    {
    }

    // Gives false when cancelled.
    bool Walk(const platform::TFolderHandle& handle, const std::string& folder, bool recursive)
    {
        if (Progress)
            Progress->Walking(folder);
        TEntryCollector entries(Cancel);
        handle.ListEntries(entries);
        if (Cancel)
            return false;
        std::vector<std::string> subfolders;
        for (const TListedEntry& entry : entries.Entries) {
            if (entry.Info.Kind == platform::TEntryKind::Folder) {
                subfolders.push_back(entry.Name);
                continue;
            }
            // Links, FIFOs and devices are never candidates: only regular files.
            if (entry.Info.Kind != platform::TEntryKind::RegularFile)
                continue;
            std::string path = folder + entry.Name;
            const int kind = GetTempFileKind(path, Rule.Temp);
            if (Keeps(Rule, entry.Info.Size, kind))
                Found.push_back({std::move(path), {}, kind, entry.Info});
        }
        if (!recursive)
            return true;
        for (const std::string& name : subfolders) {
            if (Cancel)
                return false;
            const platform::TFolderHandle sub = handle.OpenSubfolder(name);
            if (!sub.Valid() || sub.Device() != handle.Device())
                continue; // unreadable, or another file system mounted here
            if (!Walk(sub, folder + name + platform::PathSeparator, true))
                return false;
        }
        return true;
    }

private:
    TOneclickList& Found;
    const TOneclickRule& Rule;
    const std::atomic<bool>& Cancel;
    TOneclickProgress* Progress;
};

// Temporary files take no part; the matching pass gives the groups and marks
// every grouped file so that the next pass leaves it out.
void DuplicatePass(TOneclickList& list, const TOneclickScan& scan, TOneclickResults& results,
                   const std::atomic<bool>& CancelAction, TOneclickProgress* progress)
{
    TCandidateList candidates;
    for (const TOneclickData& entry : list)
        if (entry.IsTempFile == NotTemporary)
            candidates.push_back({entry.FileName, {}, entry.Info});
    TMatchOptions match;
    match.Method = OneclickMethod(scan.Options);
    match.Criteria = scan.Options.Criteria;
    match.DecimalSeparator = scan.DecimalSeparator;
    match.Threads = scan.Threads;
    results.Duplicates = MatchDuplicates(candidates, match, CancelAction, progress);

    std::unordered_set<std::string_view> grouped;
    for (const TDuplicateGroup& group : results.Duplicates.Groups)
        for (const std::string& file : group.Files)
            grouped.insert(file);
    for (TOneclickData& entry : list)
        if (grouped.contains(entry.FileName))
            entry.DupHash = DupAlreadyAdded;
}

void BigAndTempPass(const TOneclickList& list, const TOneclickScan& scan, int64_t bigsSize,
                    TOneclickResults& results, const std::atomic<bool>& CancelAction,
                    TOneclickProgress* progress)
{
    int64_t done = 0;
    for (const TOneclickData& entry : list) {
        if (CancelAction)
            return;
        if (entry.DupHash != DupAlreadyAdded) {
            if (entry.IsTempFile != NotTemporary && scan.Options.Temp)
                results.AddTempFile(entry.IsTempFile, entry.FileName, entry.Info.Size);
            else if (scan.Options.Bigs && entry.Info.Size > bigsSize)
                results.AddBigFile(entry.FileName, entry.Info.Size);
        }
        if (progress)
            progress->Position(++done, static_cast<int64_t>(list.size()));
    }
}

} // namespace

void CollectOneclickFiles(const std::string& folder, bool recursive, TOneclickList& list,
                          const TOneclickRule& rule, const std::atomic<bool>& CancelAction,
                          TOneclickProgress* progress)
{
    platform::AllowManyOpenFolders();
    TOneclickList found;
    const platform::TFolderHandle handle = platform::TFolderHandle::OpenPath(folder);
    if (handle.Valid()) {
        TOneclickWalk walk(found, rule, CancelAction, progress);
        walk.Walk(handle, FolderKey(folder), recursive);
    }
    SortBySizeKey(found, [](const TOneclickData& d) { return d.Info.Size; });
    // Merged into what the list held, keeping the order of equal sizes.
    TOneclickList merged;
    merged.reserve(list.size() + found.size());
    auto from = list.begin();
    for (TOneclickData& entry : found) {
        while (from != list.end() && from->Info.Size < entry.Info.Size)
            merged.push_back(std::move(*from++));
        merged.push_back(std::move(entry));
    }
    merged.insert(merged.end(), std::make_move_iterator(from), std::make_move_iterator(list.end()));
    list = std::move(merged);
}

TOneclickResults RunOneclickScan(const TOneclickScan& scan, const std::atomic<bool>& CancelAction,
                                 TOneclickProgress* progress)
{
    TOneclickResults results(scan.DecimalSeparator);
    TOneclickRule rule;
    rule.MinSize = OneclickMinSize(scan.Options);
    rule.BigsSize = OneclickBigsSize(scan.Options);
    rule.Temp = {scan.UserTemp, scan.WinTemp, scan.Options.TempUser, scan.Options.TempWindows,
                 scan.Options.TempOthers};

    if (progress)
        progress->Phase(TOneclickPhase::Walk);
    TOneclickList list;
    CollectOneclickFiles(scan.Drive, true, list, rule, CancelAction, progress);

    if (scan.Options.Duplicates) {
        if (progress)
            progress->Phase(TOneclickPhase::Duplicates);
        DuplicatePass(list, scan, results, CancelAction, progress);
    }
    if (scan.Options.Bigs || scan.Options.Temp) {
        if (progress)
            progress->Phase(TOneclickPhase::BigsAndTemp);
        BigAndTempPass(list, scan, rule.BigsSize, results, CancelAction, progress);
    }
    if (progress)
        progress->Phase(TOneclickPhase::Done);
    return results;
}

} // namespace spacelens
