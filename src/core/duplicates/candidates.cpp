#include "core/duplicates/candidates.h"

#include "core/analysis/keys.h"
#include "core/duplicates/filter_masks.h"
#include "core/platform/paths.h"

#include <optional>

#include <sys/stat.h>

namespace spacelens {

namespace {

enum class PathKind { Missing, Folder, Other };

PathKind KindOfPath(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return PathKind::Missing;
    return S_ISDIR(st.st_mode) ? PathKind::Folder : PathKind::Other;
}

// The path up to and including its last separator.
std::string FolderPart(const std::string& path)
{
    const size_t slash = path.find_last_of(platform::PathSeparator);
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

bool QualifiesBySize(int64_t size, const CollectOptions& options)
{
    if (options.MinSizeChecked)
        return size > options.MinSize;
    return !options.IgnoreZerofiles || size > 0;
}

CandidateCollector::CandidateCollector(CollectOptions options, const Operation& op)
    : Options(std::move(options)), Op(op)
{
}

void CandidateCollector::CollectSelection(const std::vector<std::string>& selection)
{
    Op.Progress.Phase(RunPhase::Walking);
    for (const std::string& entry : selection) {
        if (Op.Cancelled())
            return;
        if (!entry.empty() && entry.back() == '*') {
            const std::string folder = entry.substr(0, entry.size() - 1);
            if (platform::IsFolder(folder))
                CollectFolder(FolderKey(folder), true);
        } else if (KindOfPath(entry) == PathKind::Other) {
            const std::string folder = FolderPart(entry);
            if (WalkedForFiles.insert(folder).second)
                CollectFolder(folder, false);
        } else {
            const std::string folder = FolderPart(entry);
            if (!folder.empty() && platform::IsFolder(folder))
                CollectFolder(FolderKey(folder), true);
        }
    }
}

void CandidateCollector::CollectCandidates(const std::string& folder, bool recursive)
{
    Op.Progress.Phase(RunPhase::Walking);
    CollectFolder(folder, recursive);
}

void CandidateCollector::CollectFolder(const std::string& folder, bool recursive)
{
    // Folders are listed in parallel; their files come back in the order of
    // a sequential walk, so the list is the same whatever the thread count.
    using FolderFiles = std::vector<DuplicatesData>;
    std::vector<FolderFiles> perFolder = WalkFolderTreeInOrder<FolderFiles>(
        FolderKey(folder), Options.Threads, Op, [&](const WalkStep& step, std::vector<std::string>& subfolders) {
            return std::optional<FolderFiles>(ListFolder(step, recursive, subfolders));
        });
    for (FolderFiles& files : perFolder)
        for (DuplicatesData& file : files)
            if (Paths.insert(file.DupFileName).second && Files.FirstTime(file.Info))
                Found.push_back(std::move(file));
}

std::vector<DuplicatesData> CandidateCollector::ListFolder(const WalkStep& step, bool recursive,
                                                             std::vector<std::string>& subfolders) const
{
    // An unreadable folder contributes what it gave.
    const std::vector<ListedEntry> entries = ListedEntries(step.Folder, Op);
    std::vector<DuplicatesData> files;
    for (const std::string& maskText : SplitFilterMasks(Options.Filter)) {
        Op.Progress.Current(step.Key, -1);
        const NameMask mask(maskText);
        for (const ListedEntry& entry : entries) {
            // Only regular files: a link would be a copy of its own target.
            if (entry.Info.Kind != platform::EntryKind::RegularFile || !mask.Matches(entry.Name))
                continue;
            if (QualifiesBySize(entry.Info.Size, Options))
                files.push_back({step.Key + entry.Name, {}, entry.Info});
            if (Op.Cancelled())
                return files;
        }
    }
    if (recursive)
        for (const ListedEntry& entry : entries)
            if (entry.Info.Kind == platform::EntryKind::Folder)
                subfolders.push_back(entry.Name);
    return files;
}

CandidateList CandidateCollector::TakeList()
{
    CandidateList list = std::move(Found);
    SortBySizeKey(list, [](const DuplicatesData& d) { return d.Info.Size; });
    Paths.clear();
    Files = {};
    return list;
}

} // namespace spacelens
