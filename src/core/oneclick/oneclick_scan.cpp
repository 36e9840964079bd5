#include "core/oneclick/oneclick_scan.h"

#include "core/analysis/keys.h"
#include "core/folder_walk.h"
#include "core/platform/file_identity.h"

#include <algorithm>

namespace spacelens {

namespace {

bool Keeps(const OneclickRule& rule, int64_t size, TempKind temp)
{
    return size > rule.MinSize || size > rule.BigsSize || temp != TempKind::None;
}

// The kept files of one folder in listing order; its subfolders into the list.
OneclickList ListFolder(const WalkStep& step, bool recursive, const OneclickRule& rule, const Operation& op,
                         std::vector<std::string>& subfolders)
{
    OneclickList kept;
    for (const ListedEntry& entry : ListedEntries(step, op)) {
        const bool folder = entry.Info.Kind == platform::EntryKind::Folder;
        if (!rule.Excluded.empty() && rule.Excluded.Excludes(step.Key, entry.Name, folder))
            continue;
        if (folder) {
            if (recursive)
                subfolders.push_back(entry.Name);
            continue;
        }
        // Links, FIFOs and devices are never candidates: only regular files.
        if (entry.Info.Kind != platform::EntryKind::RegularFile)
            continue;
        std::string path = step.Key + entry.Name;
        const TempKind temp = TempKindOf(path, rule.Temp);
        if (Keeps(rule, entry.Info.Size, temp))
            kept.push_back({std::move(path), temp, false, entry.Info});
    }
    return kept;
}

// Temporary files take no part; the matching pass gives the groups and marks
// every grouped file so that the next pass leaves it out.
void DuplicatePass(OneclickList& list, const OneclickScan& scan, OneclickResults& results, const Operation& op)
{
    // The candidates borrow the list's paths while the pass runs (it keeps
    // their order): copies would double the memory of a whole drive's list.
    const auto isCandidate = [](const OneclickData& entry) { return entry.Temp == TempKind::None; };
    CandidateList candidates;
    candidates.reserve(static_cast<size_t>(std::count_if(list.begin(), list.end(), isCandidate)));
    for (OneclickData& entry : list)
        if (isCandidate(entry))
            candidates.push_back({std::move(entry.FileName), {}, entry.Info});
    MatchOptions match;
    match.Method = scan.Options.Method;
    match.Criteria = scan.Options.Criteria;
    match.Threads = scan.Threads;
    match.KeepGroups = scan.KeepDuplicateGroups;
    results.Duplicates = MatchDuplicates(candidates, match, op);
    // A grouped file has its digest, never empty here: every candidate has
    // a size above 0.
    auto candidate = candidates.begin();
    for (OneclickData& entry : list) {
        if (!isCandidate(entry))
            continue;
        entry.FileName = std::move(candidate->DupFileName);
        entry.InDuplicateGroup = !candidate->DupHash.empty();
        ++candidate;
    }
}

void BigAndTempPass(const OneclickList& list, const OneclickScan& scan, int64_t bigsSize,
                    OneclickResults& results, const Operation& op)
{
    op.Progress.Phase(RunPhase::Sorting);
    int64_t done = 0;
    for (const OneclickData& entry : list) {
        if (op.Cancelled())
            return;
        if (!entry.InDuplicateGroup) {
            if (entry.Temp != TempKind::None && scan.Options.Temp) {
                results.AddTempFile(entry.Temp, entry.FileName, entry.Info);
                op.Progress.Sorted({entry.Temp, entry.FileName, entry.Info});
            } else if (scan.Options.Bigs && entry.Info.Size > bigsSize) {
                results.AddBigFile(entry.FileName, entry.Info);
                op.Progress.Sorted({TempKind::None, entry.FileName, entry.Info});
            }
        }
        op.Progress.Position(++done, static_cast<int64_t>(list.size()));
    }
}

} // namespace

void CollectOneclickFiles(const std::string& folder, bool recursive, OneclickList& list,
                          const OneclickRule& rule, const Operation& op, unsigned threads)
{
    op.Progress.Phase(RunPhase::Walking);
    // Folders are listed in parallel and their files put back in the order
    // of a sequential walk: a folder's files before its subfolders'.
    std::vector<OneclickList> perFolder = WalkFolderTreeInOrder<OneclickList>(
        FolderKey(folder), threads, op, [&](const WalkStep& step, std::vector<std::string>& subfolders) {
            op.Progress.Current(step.Key, -1);
            return std::optional<OneclickList>(ListFolder(step, recursive, rule, op, subfolders));
        });
    // Further hard links to a file are the same file: listed once, at its first path.
    std::vector<platform::FileId> ids;
    for (const OneclickList& files : perFolder)
        for (const OneclickData& file : files)
            ids.push_back(platform::IdOf(file.Info));
    const std::vector<bool> metBefore = platform::MetBefore(ids);
    ids = {};
    OneclickList found;
    found.reserve(metBefore.size() - static_cast<size_t>(std::count(metBefore.begin(), metBefore.end(), true)));
    size_t place = 0;
    for (OneclickList& files : perFolder) {
        for (OneclickData& file : files)
            if (!metBefore[place++])
                found.push_back(std::move(file));
        OneclickList().swap(files);
    }
    perFolder = {};
    platform::ReleaseFreedMemory(); // what the walk's threads freed
    SortBySizeKey(found, [](const OneclickData& d) { return d.Info.Size; });
    if (list.empty()) {
        list = std::move(found);
        return;
    }
    // Merged into what the list held, keeping the order of equal sizes.
    OneclickList merged;
    merged.reserve(list.size() + found.size());
    auto from = list.begin();
    for (OneclickData& entry : found) {
        while (from != list.end() && from->Info.Size < entry.Info.Size)
            merged.push_back(std::move(*from++));
        merged.push_back(std::move(entry));
    }
    merged.insert(merged.end(), std::make_move_iterator(from), std::make_move_iterator(list.end()));
    list = std::move(merged);
}

OneclickResults RunOneclickScan(const OneclickScan& scan, const Operation& op)
{
    OneclickResults results;
    OneclickRule rule;
    rule.MinSize = scan.Options.MinSize;
    rule.BigsSize = scan.Options.BigsSize;
    rule.Temp = {scan.UserTemp, scan.SystemTemp, scan.Options.TempUser, scan.Options.TempSystem,
                 scan.Options.TempOthers};
    rule.Excluded = scan.Excluded;

    OneclickList list;
    CollectOneclickFiles(scan.Drive, true, list, rule, op, scan.Threads);
    if (scan.Options.Duplicates)
        DuplicatePass(list, scan, results, op);
    if (scan.Options.Bigs || scan.Options.Temp)
        BigAndTempPass(list, scan, rule.BigsSize, results, op);
    op.Progress.Phase(RunPhase::Done);
    return results;
}

} // namespace spacelens
