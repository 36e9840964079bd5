#include "core/platform/posix_entry.h"
#include "core/platform/posix_long_path.h"

namespace spacelens::platform {

namespace {

FileTime ToFileTime(const struct statx_timestamp& t)
{
    return {static_cast<int64_t>(t.tv_sec), t.tv_nsec};
}

EntryKind KindOf(uint32_t mode)
{
    if (S_ISREG(mode))
        return EntryKind::RegularFile;
    if (S_ISDIR(mode))
        return EntryKind::Folder;
    if (S_ISLNK(mode))
        return EntryKind::Link;
    return EntryKind::Other;
}

} // namespace

uint64_t DeviceOf(const struct statx& st)
{
    // Major in the high 32 bits, minor in the low: major 8, minor 1 gives 0x0000000800000001.
    return (static_cast<uint64_t>(st.stx_dev_major) << 32) | st.stx_dev_minor;
}

EntryInfo InfoOf(const struct statx& st, std::string_view name)
{
    EntryInfo info;
    info.Kind = KindOf(st.stx_mode);
    info.Links = (st.stx_mask & STATX_NLINK) ? st.stx_nlink : 1;
    info.Size = static_cast<int64_t>(st.stx_size);
    // stx_blocks counts 512-byte units whatever the file system's block size; without it the
    // allocated size is taken to equal the size.
    info.Allocated = (st.stx_mask & STATX_BLOCKS) ? static_cast<int64_t>(st.stx_blocks) * 512 : info.Size;
    info.Modified = ToFileTime(st.stx_mtime);
    // A birth time of zero counts as unknown, so the change time stands in.
    const bool hasBirth = (st.stx_mask & STATX_BTIME) && (st.stx_btime.tv_sec != 0 || st.stx_btime.tv_nsec != 0);
    info.Created = ToFileTime(hasBirth ? st.stx_btime : st.stx_ctime);
    info.Accessed = ToFileTime(st.stx_atime);
    info.Mode = st.stx_mode;
    info.Hidden = !name.empty() && name.front() == '.';
    info.Device = DeviceOf(st);
    info.Inode = st.stx_ino;
    return info;
}

bool StatEntry(int folderFd, const char* name, EntryInfo& info)
{
    struct statx st {};
    if (::statx(folderFd, name, AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC, EntryFields, &st) != 0)
        return false;
    info = InfoOf(st, name);
    return true;
}

std::optional<EntryInfo> InfoOfPath(const std::string& path)
{
    Descriptor holder;
    std::string rest;
    const int at = FolderOfLongPath(path, holder, rest);
    struct statx st {};
    if (at == -1 || ::statx(at, rest.c_str(), AT_SYMLINK_NOFOLLOW, EntryFields, &st) != 0)
        return std::nullopt;
    // The name after the last separator decides Hidden; a path without one is used whole.
    const size_t slash = path.find_last_of(PathSeparator);
    return InfoOf(st, slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1));
}

} // namespace spacelens::platform
