#include "core/platform/delete_file.h"
#include "core/platform/posix_descriptor.h"
#include "core/platform/posix_entry.h"

#include <algorithm>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

namespace spacelens::platform {

namespace {

constexpr int StepFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The folder of an absolute path, opened component by component; -1 when a
// component is missing, not a folder or a link.
int OpenParentWithoutLinks(std::string_view folder)
{
    Descriptor current(::open("/", StepFlags));
    size_t at = 0;
    while (current.Get() >= 0 && at < folder.size()) {
        const size_t end = std::min(folder.find('/', at), folder.size());
        const std::string component(folder.substr(at, end - at));
        at = end + 1;
        if (component.empty() || component == ".")
            continue;
        if (component == "..")
            return -1; // listed paths never hold one
        current.Reset(::openat(current.Get(), component.c_str(), StepFlags));
    }
    return current.Release();
}

} // namespace

FileStamp StampOf(const EntryInfo& info)
{
    return {info.Device, info.Inode, info.Size, info.Modified, info.Created};
}

DeleteOutcome DeleteListedFile(const std::string& path, const FileStamp& listed)
{
    const size_t slash = path.find_last_of('/');
    if (path.empty() || path.front() != '/' || slash == std::string::npos || slash + 1 == path.size())
        return DeleteOutcome::Failed;
    Descriptor folder(OpenParentWithoutLinks(std::string_view(path).substr(0, slash)));
    if (folder.Get() < 0)
        return DeleteOutcome::Failed;
    const std::string name = path.substr(slash + 1);

    EntryInfo now;
    if (!StatEntry(folder.Get(), name.c_str(), now))
        return DeleteOutcome::Failed;
    if (now.Kind != EntryKind::RegularFile || !(StampOf(now) == listed))
        return DeleteOutcome::Changed;
    return ::unlinkat(folder.Get(), name.c_str(), 0) == 0 ? DeleteOutcome::Deleted : DeleteOutcome::Failed;
}

} // namespace spacelens::platform
