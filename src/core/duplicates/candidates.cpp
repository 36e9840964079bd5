#include "core/duplicates/candidates.h"

#include "core/analysis/keys.h"
#include "core/duplicates/filter_masks.h"
#include "core/platform/file_identity.h"
#include "core/platform/paths.h"

#include <algorithm>
#include <iterator>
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

// How many listed files are freed before their memory goes back to the
// system: a release costs about a millisecond.
constexpr size_t FilesBetweenReleases = 16384;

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
    for (const std::string& mask : SplitFilterMasks(Options.Filter))
        Masks.emplace_back(mask);
    platform::RefreshDriveList(Drives);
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
    // The kernel's own file systems hold no files worth comparing (their
    // sizes say nothing of their contents).
    if (platform::FolderHandle::OpenPath(folder).OnPseudoFileSystem())
        return;
    std::vector<FolderFiles> perFolder = WalkFolderTreeInOrder<FolderFiles>(
        FolderKey(folder), Options.Threads, Op,
        [&](const WalkStep& step, std::vector<std::string>& subfolders) -> std::optional<FolderFiles> {
            std::vector<ListedEntry> files = ListFolder(step, recursive, subfolders);
            if (files.empty())
                return std::nullopt;
            return FolderFiles{step.Key, std::move(files)};
        },
        Drives);
    std::move(perFolder.begin(), perFolder.end(), std::back_inserter(Found));
}

std::vector<ListedEntry> CandidateCollector::ListFolder(const WalkStep& step, bool recursive,
                                                        std::vector<std::string>& subfolders) const
{
    // An unreadable folder contributes what it gave.
    std::vector<ListedEntry> entries = ListedEntries(step, Op);
    if (!Options.Excluded.empty())
        std::erase_if(entries, [&](const ListedEntry& entry) {
            return Options.Excluded.Excludes(step.Key, entry.Name, entry.Info.Kind == platform::EntryKind::Folder);
        });
    std::vector<ListedEntry> files;
    for (const NameMask& mask : Masks) {
        Op.Progress.Current(step.Key, -1);
        for (const ListedEntry& entry : entries) {
            // Only regular files: a link would be a copy of its own target.
            if (entry.Info.Kind != platform::EntryKind::RegularFile || !mask.Matches(entry.Name))
                continue;
            if (QualifiesBySize(entry.Info.Size, Options))
                files.push_back(entry);
            if (Op.Cancelled())
                return files;
        }
    }
    if (recursive)
        for (ListedEntry& entry : entries)
            if (entry.Info.Kind == platform::EntryKind::Folder)
                subfolders.push_back(std::move(entry.Name));
    files.shrink_to_fit(); // kept until the walk ends: no room to spare
    return files;
}

CandidateList CandidateCollector::TakeList()
{
    // A file met again (a further hard link, or a path of a folder walked
    // twice) is the file met first, not a copy of it.
    std::vector<platform::FileId> files;
    for (const FolderFiles& folder : Found)
        for (const ListedEntry& entry : folder.Files)
            files.push_back(platform::IdOf(entry.Info));
    const std::vector<bool> metBefore = platform::MetBefore(files);
    files = {};
    CandidateList list;
    list.reserve(metBefore.size() - static_cast<size_t>(std::count(metBefore.begin(), metBefore.end(), true)));
    // Folder by folder, each listing freed once its files are in the list:
    // the listings are the walk's threads' memory, which this thread cannot
    // reuse unless it goes back to the system first.
    size_t place = 0, freedFiles = 0;
    for (FolderFiles& folder : Found) {
        for (const ListedEntry& entry : folder.Files)
            if (!metBefore[place++])
                list.push_back({folder.Key + entry.Name, {}, entry.Info});
        freedFiles += folder.Files.size();
        folder = FolderFiles();
        if (freedFiles >= FilesBetweenReleases) {
            platform::ReleaseFreedMemory();
            freedFiles = 0;
        }
    }
    Found = {};
    platform::ReleaseFreedMemory();
    SortBySizeKey(list, [](const DuplicatesData& d) { return d.Info.Size; });
    return list;
}

} // namespace spacelens
