// Linux: open folders and their listings.
#include "core/platform/paths.h"
#include "core/platform/platform.h"
#include "core/platform/posix_entry.h"
#include "core/platform/posix_long_path.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>
#include <iterator>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace spacelens::platform {

namespace {

constexpr int FolderOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;

// Calls onEntry(name, type) for every entry but "." and ".."; stops when it
// gives false. rewind: whether the descriptor must go back to the start
// first. Gives 0 when read to the end or stopped, else the error of the
// failed read.
template <class OnEntry>
int ForEachEntry(int fd, bool rewind, OnEntry&& onEntry)
{
    if (fd < 0)
        return EBADF;
    if (rewind && ::lseek(fd, 0, SEEK_SET) != 0)
        return errno;
    alignas(dirent64) char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::getdents64(fd, buffer, sizeof buffer);
        if (got == 0)
            return 0;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            if (!onEntry(name, entry->d_type))
                return 0;
        }
    }
}

// An entry that could not be looked at: gone since the folder was read is
// no loss, anything else is a part of the folder that could not be read.
void NoteFailedLook(int& firstError)
{
    if (errno != ENOENT && firstError == 0)
        firstError = errno;
}

} // namespace

FolderHandle::FolderHandle(int fd)
{
    if (fd < 0) {
        OpenError = errno;
        return;
    }
    Descriptor opened(fd);
    struct statx st {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_TYPE | STATX_INO, &st) != 0) {
        OpenError = errno;
        return;
    }
    Fd = std::move(opened);
    DeviceId = DeviceOf(st);
    if (st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT)
        Root = (st.stx_attributes & STATX_ATTR_MOUNT_ROOT) ? MountRoot::Yes : MountRoot::No;
}

FolderHandle FolderHandle::OpenPath(const std::string& path)
{
    return FolderHandle(OpenLongPath(WithoutTrailingSeparator(path), FolderOpenFlags));
}

FolderHandle FolderHandle::OpenSubfolder(std::string_view name) const
{
    if (!Valid())
        return FolderHandle();
    // Most names fit NAME_MAX: no string to allocate per folder of a walk.
    if (name.size() > NAME_MAX)
        return FolderHandle(::openat(Fd.Get(), std::string(name).c_str(), FolderOpenFlags));
    char terminated[NAME_MAX + 1];
    name.copy(terminated, name.size());
    terminated[name.size()] = 0;
    return FolderHandle(::openat(Fd.Get(), terminated, FolderOpenFlags));
}

bool FolderHandle::OnPseudoFileSystem() const
{
    // The kernel's own views: processes, devices, drivers, control groups.
    static constexpr unsigned long pseudoTypes[] = {
        0x9fa0,     // proc
        0x62656572, // sysfs
        0x64626720, // debugfs
        0x74726163, // tracefs
        0x27e0eb,   // cgroup
        0x63677270, // cgroup2
        0x73636673, // securityfs
        0x6165676c, // pstore
        0xcafe4a11, // bpf
        0x62656570, // configfs
        0x1cd1,     // devpts
        0x19800202, // mqueue
        0xde5e81e4, // efivarfs
        0x42494e4d, // binfmt_misc
        0x6e736673, // nsfs
        0xf97cff8c, // selinuxfs
        0x65735543, // fusectl
    };
    struct statfs fs {};
    if (!Valid() || ::fstatfs(Fd.Get(), &fs) != 0)
        return false;
    const auto type = static_cast<unsigned long>(fs.f_type);
    return std::find(std::begin(pseudoTypes), std::end(pseudoTypes), type) != std::end(pseudoTypes);
}

int FolderHandle::List(FolderVisitor& visitor, bool wantSizes) const
{
    constexpr unsigned fields = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_BLOCKS | STATX_INO | STATX_NLINK;
    const int fd = Fd.Get();
    int lookError = 0;
    const int listError = ForEachEntry(fd, std::exchange(Listed, true), [&](const char* name, unsigned char type) {
        ListedFile file;
        if (type == DT_UNKNOWN || (type != DT_DIR && wantSizes)) {
            struct statx st; // the call writes all of it; clearing it per entry is not free
            if (::statx(fd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | AT_STATX_DONT_SYNC, fields, &st) != 0) {
                NoteFailedLook(lookError);
                return true;
            }
            type = S_ISDIR(st.stx_mode) ? DT_DIR : DT_REG;
            if (wantSizes) {
                file.Size = static_cast<int64_t>(st.stx_size);
                file.Allocated = (st.stx_mask & STATX_BLOCKS) ? static_cast<int64_t>(st.stx_blocks) * 512 : file.Size;
                file.Mode = st.stx_mode;
                file.Device = DeviceOf(st);
                file.Inode = st.stx_ino;
                file.Links = (st.stx_mask & STATX_NLINK) ? st.stx_nlink : 1;
            }
        }
        return type == DT_DIR ? visitor.Subfolder(name) : visitor.FileListed(name, file);
    });
    return listError ? listError : lookError;
}

int FolderHandle::ListEntries(FolderEntryVisitor& visitor) const
{
    const int fd = Fd.Get();
    int lookError = 0;
    const int listError = ForEachEntry(fd, std::exchange(Listed, true), [&](const char* name, unsigned char /*type*/) {
        struct statx st {};
        if (::statx(fd, name, AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC, EntryFields, &st) != 0) {
            NoteFailedLook(lookError);
            return true;
        }
        return visitor.Entry(name, InfoOf(st, name));
    });
    return listError ? listError : lookError;
}

} // namespace spacelens::platform
