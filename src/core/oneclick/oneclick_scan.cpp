#include "core/oneclick/oneclick_scan.h"

#include "core/analysis/keys.h"
#include "core/folder_walk.h"
#include "core/platform/file_identity.h"

#include <unordered_set>

namespace spacelens {

namespace {

bool Keeps(const TOneclickRule& rule, int64_t size, int tempKind)
{
    return size > rule.MinSize || size > rule.BigsSize || tempKind != NotTemporary;
}

// The kept files of one folder in listing order; its subfolders into the list.
TOneclickList ListFolder(const TWalkStep& step, bool recursive, const TOneclickRule& rule,
                         const std::atomic<bool>& cancel, std::vector<std::string>& subfolders)
{
    TOneclickList kept;
    for (const TListedEntry& entry : ListedEntries(step.Folder, cancel)) {
        if (entry.Info.Kind == platform::TEntryKind::Folder) {
            if (recursive)
                subfolders.push_back(entry.Name);
            continue;
        }
        // Links, FIFOs and devices are never candidates: only regular files.
        if (entry.Info.Kind != platform::TEntryKind::RegularFile)
            continue;
        std::string path = step.Key + entry.Name;
        const int kind = GetTempFileKind(path, rule.Temp);
        if (Keeps(rule, entry.Info.Size, kind))
            kept.push_back({std::move(path), {}, kind, entry.Info});
    }
    return kept;
}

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
    match.Criteria = OneclickCriteria(scan.Options);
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
                          TOneclickProgress* progress, unsigned threads)
{
    // Folders are listed in parallel and their files put back in the order
    // of a sequential walk: a folder's files before its subfolders'.
    std::vector<TOneclickList> perFolder = WalkFolderTreeInOrder<TOneclickList>(
        FolderKey(folder), threads, CancelAction, [&](const TWalkStep& step, std::vector<std::string>& subfolders) {
            if (progress)
                progress->Walking(step.Key);
            return std::optional<TOneclickList>(ListFolder(step, recursive, rule, CancelAction, subfolders));
        });
    // Further hard links to a file are the same file: listed once, at its first path.
    platform::TFileIdentities identities;
    TOneclickList found;
    for (TOneclickList& files : perFolder) {
        for (TOneclickData& file : files)
            if (identities.FirstTime(file.Info))
                found.push_back(std::move(file));
        TOneclickList().swap(files);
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
    CollectOneclickFiles(scan.Drive, true, list, rule, CancelAction, progress, scan.Threads);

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
