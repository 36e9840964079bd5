#include "core/platform/delete_file.h"
#include "core/platform/posix_descriptor.h"
#include "core/platform/posix_entry.h"
#include "core/platform/posix_trash.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace spacelens::platform {

namespace {

constexpr int StepFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// Enough for the folders of a run of deletions to stay open, few enough to
// search them one by one.
constexpr size_t FoldersKept = 32;

// Opens the components of a relative folder path one by one from an open
// folder; -1 when a component is missing, not a folder or a link.
int OpenBelowWithoutLinks(int from, std::string_view rest)
{
    Descriptor current(::fcntl(from, F_DUPFD_CLOEXEC, 0));
    size_t at = 0;
    while (current.Get() >= 0 && at < rest.size()) {
        const size_t end = std::min(rest.find('/', at), rest.size());
        const std::string component(rest.substr(at, end - at));
        at = end + 1;
        if (component.empty() || component == ".")
            continue;
        if (component == "..")
            return -1; // listed paths never hold one
        const int next = ::openat(current.Get(), component.c_str(), StepFlags);
        const int error = errno; // closing the folder above must not hide why
        current.Reset(next);
        errno = error;
    }
    return current.Release();
}

bool IsAncestor(std::string_view folder, std::string_view of)
{
    return folder.size() < of.size() && of.substr(0, folder.size()) == folder && of[folder.size()] == '/';
}

} // namespace

// The folders opened last, the latest first; a folder is kept by the path
// it was opened by, so a link put in its place later is never followed.
class ListedFileDeleter::OpenFolders {
public:
    // The open folder of an absolute path without a trailing separator ("" is
    // the root); -1 when it cannot be opened without following a link.
    int Open(std::string_view folder)
    {
        size_t nearest = kept.size();
        for (size_t i = 0; i < kept.size(); ++i) {
            if (kept[i].Path == folder) {
                std::rotate(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(i),
                            kept.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                return kept.front().Fd.Get();
            }
            if (IsAncestor(kept[i].Path, folder) &&
                (nearest == kept.size() || kept[i].Path.size() > kept[nearest].Path.size()))
                nearest = i;
        }
        int opened;
        if (nearest < kept.size()) {
            opened = OpenBelowWithoutLinks(kept[nearest].Fd.Get(), folder.substr(kept[nearest].Path.size() + 1));
        } else {
            Descriptor root(::open("/", StepFlags));
            opened = root.Get() < 0 ? -1 : OpenBelowWithoutLinks(root.Get(), folder);
        }
        if (opened < 0)
            return -1;
        if (kept.size() == FoldersKept)
            kept.pop_back();
        kept.insert(kept.begin(), {std::string(folder), Descriptor(opened)});
        return opened;
    }

private:
    struct Kept {
        std::string Path;
        Descriptor Fd;
    };
    std::vector<Kept> kept;
};

FileStamp StampOf(const EntryInfo& info)
{
    return {info.Device, info.Inode, info.Size, info.Modified, info.Created, info.Links};
}

// The trash found for each device, kept for the files that follow: finding
// one makes and opens folders. A device without one is asked again, since a
// trash may be made meanwhile.
class ListedFileDeleter::Trashes {
public:
    const TrashFolders* For(dev_t device, const std::string& path)
    {
        if (const auto known = found.find(device); known != found.end())
            return &known->second;
        std::optional<TrashFolders> trash = TrashFor(device, path);
        if (!trash)
            return nullptr;
        return &found.emplace(device, std::move(*trash)).first->second;
    }

private:
    std::map<dev_t, TrashFolders> found;
};

ListedFileDeleter::ListedFileDeleter()
    : folders(std::make_unique<OpenFolders>()), trashes(std::make_unique<Trashes>())
{
}

ListedFileDeleter::~ListedFileDeleter() = default;

std::optional<DeleteOutcome> ListedFileDeleter::CheckListed(const std::string& path, const FileStamp& listed,
                                                            int& folder, std::string& name)
{
    lastError = 0;
    const size_t slash = path.find_last_of('/');
    if (path.empty() || path.front() != '/' || slash == std::string::npos || slash + 1 == path.size())
        return Failure(EINVAL, path);
    folder = folders->Open(std::string_view(path).substr(0, slash));
    if (folder < 0)
        return Failure(errno, path);
    name = path.substr(slash + 1);

    EntryInfo now;
    if (!StatEntry(folder, name.c_str(), now))
        return Failure(errno, path);
    if (now.Kind != EntryKind::RegularFile || !(StampOf(now) == listed))
        return DeleteOutcome::Changed;
    return std::nullopt;
}

DeleteOutcome ListedFileDeleter::Delete(const std::string& path, const FileStamp& listed)
{
    int folder = -1;
    std::string name;
    if (const auto refused = CheckListed(path, listed, folder, name))
        return *refused;
    return ::unlinkat(folder, name.c_str(), 0) == 0 ? DeleteOutcome::Deleted : Failure(errno, path);
}

DeleteOutcome ListedFileDeleter::Trash(const std::string& path, const FileStamp& listed)
{
    int folder = -1;
    std::string name;
    if (const auto refused = CheckListed(path, listed, folder, name))
        return *refused;
    struct stat entry {};
    if (::fstatat(folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return Failure(errno, path);
    const TrashFolders* trash = trashes->For(entry.st_dev, path);
    if (!trash) {
        lastError = errno;
        return DeleteOutcome::NoTrash;
    }
    const std::optional<std::string> trashName = ReserveTrashName(*trash, name, TrashInfoText(path, std::time(nullptr)));
    if (!trashName)
        return Failure(errno, path);
    // Same file system, so a rename; a file that moved meanwhile stays where it is.
    if (::renameat(folder, name.c_str(), trash->Files.Get(), trashName->c_str()) == 0)
        return DeleteOutcome::Deleted;
    const int error = errno;
    ::unlinkat(trash->Info.Get(), (*trashName + ".trashinfo").c_str(), 0);
    if (error == EXDEV) {
        lastError = error;
        return DeleteOutcome::NoTrash;
    }
    return Failure(error, path);
}

DeleteOutcome ListedFileDeleter::Failure(int error, const std::string& path)
{
    // Missing where the kept folders lead, yet there by its path: a folder
    // on the way was replaced by a link, which is never followed.
    struct stat st {};
    if (error == ENOENT && ::lstat(path.c_str(), &st) == 0)
        error = ELOOP;
    lastError = error;
    return error == ENOENT ? DeleteOutcome::Gone : DeleteOutcome::Failed;
}

DeleteOutcome DeleteListedFile(const std::string& path, const FileStamp& listed)
{
    return ListedFileDeleter().Delete(path, listed);
}

} // namespace spacelens::platform
