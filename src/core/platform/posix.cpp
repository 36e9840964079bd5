// Linux implementation of the platform layer.
#include "core/platform/platform.h"
#include "core/platform/posix_descriptor.h"
#include "core/platform/posix_entry.h"

#include <spacelens/version.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace spacelens::platform {

namespace {

// O_DIRECTORY refuses anything but a folder and O_NOFOLLOW refuses a link in the last component,
// so a handle opened with these flags is always a real folder; O_CLOEXEC keeps the descriptor out
// of programs the process starts.
constexpr int FolderOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;

std::string WithTrailingSeparator(std::string path)
{
    // An empty path becomes the separator alone, so "" gives "/".
    if (path.empty() || path.back() != PathSeparator)
        path += PathSeparator;
    return path;
}

// open() follows a link named with a trailing "/", so it goes before opening.
std::string WithoutTrailingSeparator(std::string path)
{
    // The first character is never removed, so "/" and "///" both end as "/", while "/tmp//"
    // becomes "/tmp".
    while (path.size() > 1 && path.back() == PathSeparator)
        path.pop_back();
    return path;
}

} // namespace

// --- Opening by path ---------------------------------------------------------

namespace {

// The folder a path's last part lies in, as a descriptor to open that part
// relative to: AT_FDCWD for paths the system takes whole, else a folder
// reached in steps that each stay below PATH_MAX. rest gets what is left.
// Gives -1 (errno set) when a step fails.
int FolderOfLongPath(const std::string& path, Descriptor& holder, std::string& rest)
{
    rest = path;
    int at = AT_FDCWD;
    // Each pass opens the longest prefix whose separator lies within the first PATH_MAX - 1 bytes
    // and goes on with the rest; with PATH_MAX 4096 and a 9000-byte path, a first cut near byte
    // 4095 and a second one in the remaining 4900 bytes leave a rest shorter than 4096.
    while (rest.size() >= PATH_MAX) {
        const size_t cut = rest.find_last_of(PathSeparator, PATH_MAX - 1);
        // No separator in the window means a single name is too long; a cut at 0 would open only
        // the root and never shorten the rest.
        if (cut == std::string::npos || cut == 0) {
            errno = ENAMETOOLONG;
            return -1;
        }
        // O_PATH gives a descriptor that only serves as the base of the next relative lookup;
        // nothing is read from the folder.
        const int next = ::openat(at, rest.substr(0, cut).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (next < 0)
            return -1;
        // Resetting the holder closes the previous step's folder, so at most one intermediate
        // folder is open at a time, and the caller's holder keeps the last one alive for the final
        // open.
        holder.Reset(next);
        at = next;
        rest.erase(0, cut + 1);
    }
    // A short path takes no step: AT_FDCWD with the whole path, so a relative path resolves
    // against the working folder as usual.
    return at;
}

int OpenLongPath(const std::string& path, int flags)
{
    Descriptor holder;
    std::string rest;
    const int at = FolderOfLongPath(path, holder, rest);
    // The holder closes the reached folder on return; the descriptor this open gives stays valid
    // on its own.
    return at == -1 ? -1 : ::openat(at, rest.c_str(), flags);
}

// InfoOf builds every EntryInfo from these fields; a file system without birth times leaves
// STATX_BTIME out of the reply's mask.
constexpr unsigned EntryFields = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_INO | STATX_MTIME |
                                 STATX_ATIME | STATX_CTIME | STATX_BTIME;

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

uint64_t DeviceOf(const struct statx& st)
{
    // Major in the high 32 bits, minor in the low ones, so equal values mean equal major and
    // minor; major 8, minor 1 gives 0x0000000800000001.
    return (static_cast<uint64_t>(st.stx_dev_major) << 32) | st.stx_dev_minor;
}

EntryInfo InfoOf(const struct statx& st, std::string_view name)
{
    EntryInfo info;
    info.Kind = KindOf(st.stx_mode);
    info.Size = static_cast<int64_t>(st.stx_size);
    info.Modified = ToFileTime(st.stx_mtime);
    // The birth time is used only when the mask holds it and it is not all zero; otherwise the
    // change time takes its place.
    const bool hasBirth = (st.stx_mask & STATX_BTIME) && (st.stx_btime.tv_sec != 0 || st.stx_btime.tv_nsec != 0);
    info.Created = ToFileTime(hasBirth ? st.stx_btime : st.stx_ctime);
    info.Accessed = ToFileTime(st.stx_atime);
    info.Mode = st.stx_mode;
    // Hidden depends on the name alone; an empty name, as ReadFile::Info passes, is never hidden.
    info.Hidden = !name.empty() && name.front() == '.';
    info.Device = DeviceOf(st);
    info.Inode = st.stx_ino;
    return info;
}

} // namespace

// Looks at one entry of an open folder without following a link; AT_STATX_DONT_SYNC lets a network
// file system answer from what it has cached instead of asking the server.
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
    // The path is looked at relative to the folder FolderOfLongPath reached, and a link in the
    // last component reports itself.
    if (at == -1 || ::statx(at, rest.c_str(), AT_SYMLINK_NOFOLLOW, EntryFields, &st) != 0)
        return std::nullopt;
    // The hidden flag comes from the name after the last separator; a path without one is its own
    // name.
    const size_t slash = path.find_last_of(PathSeparator);
    return InfoOf(st, slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1));
}

// --- Folder listing -------------------------------------------------------

FolderHandle::FolderHandle(int fd)
{
    // errno from the failed open is stored before any other call can change it; the handle stays
    // invalid.
    if (fd < 0) {
        OpenError = errno;
        return;
    }
    struct statx st {};
    // AT_EMPTY_PATH looks at the descriptor itself; when that fails, the descriptor is closed
    // here, so an invalid handle never owns one.
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_TYPE | STATX_INO, &st) != 0) {
        OpenError = errno;
        ::close(fd);
        return;
    }
    Fd = fd;
    DeviceId = DeviceOf(st);
    // Root is decided only when the kernel reports the mount-root attribute at all; otherwise it
    // stays Unknown.
    if (st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT)
        Root = (st.stx_attributes & STATX_ATTR_MOUNT_ROOT) ? MountRoot::Yes : MountRoot::No;
}

// The source's descriptor becomes -1, so only one handle ever closes it.
FolderHandle::FolderHandle(FolderHandle&& other) noexcept
    : Fd(std::exchange(other.Fd, -1)), OpenError(other.OpenError), DeviceId(other.DeviceId), Root(other.Root)
{
}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept
{
    // A move into itself is skipped; otherwise the descriptor would be closed and then taken over.
    if (this != &other) {
        if (Fd >= 0)
            ::close(Fd);
        Fd = std::exchange(other.Fd, -1);
        OpenError = other.OpenError;
        DeviceId = other.DeviceId;
        Root = other.Root;
    }
    return *this;
}

FolderHandle::~FolderHandle()
{
    if (Fd >= 0)
        ::close(Fd);
}

FolderHandle FolderHandle::OpenPath(const std::string& path)
{
    // Trailing separators go first because open follows a link named with one, which would defeat
    // O_NOFOLLOW.
    return FolderHandle(OpenLongPath(WithoutTrailingSeparator(path), FolderOpenFlags));
}

FolderHandle FolderHandle::OpenSubfolder(std::string_view name) const
{
    // An invalid parent gives a default handle: invalid, with an open error of 0.
    if (Fd < 0)
        return FolderHandle();
    // openat needs a zero-terminated name, which a string_view does not promise.
    std::string terminated(name);
    return FolderHandle(::openat(Fd, terminated.c_str(), FolderOpenFlags));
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
    // An invalid handle or a failed fstatfs counts as a real file system; otherwise the reported
    // type is looked up in the table above.
    if (Fd < 0 || ::fstatfs(Fd, &fs) != 0)
        return false;
    const auto type = static_cast<unsigned long>(fs.f_type);
    return std::find(std::begin(pseudoTypes), std::end(pseudoTypes), type) != std::end(pseudoTypes);
}

namespace {

// Calls onEntry(name, type) for every entry but "." and ".."; stops when it
// gives false. Gives 0 when read to the end or stopped, else the error of
// the failed read.
template <class OnEntry>
int ForEachEntry(int fd, OnEntry&& onEntry)
{
    if (fd < 0)
        return EBADF;
    // Rewinding lets one handle be listed more than once; without it, a second listing would start
    // at the end and see no entries.
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return errno;
    // 32 KiB on the stack per call, aligned so that records can be read as dirent64.
    alignas(dirent64) char buffer[32 * 1024];
    for (;;) {
        // getdents64 returns many records per system call; an interrupted call is tried again, and
        // 0 marks the end of the folder.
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
            // Records vary in length with their names, so d_reclen is the only way to reach the
            // next one.
            at += entry->d_reclen;
            const char* name = entry->d_name;
            // Skips exactly "." and ".."; names such as ".x" or "..x" are passed on.
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            // A visitor that stops the listing gets 0, the same as a folder read to its end.
            if (!onEntry(name, entry->d_type))
                return 0;
        }
    }
}

// An entry that could not be looked at: gone since the folder was read is
// no loss, anything else is a part of the folder that could not be read.
void NoteFailedLook(int& firstError)
{
    // Only the first failure other than ENOENT is kept; later ones are dropped, and the listing
    // goes on.
    if (errno != ENOENT && firstError == 0)
        firstError = errno;
}

} // namespace

int FolderHandle::List(FolderVisitor& visitor, bool wantSizes) const
{
    constexpr unsigned fields = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_BLOCKS | STATX_INO | STATX_NLINK;
    int lookError = 0;
    const int listError = ForEachEntry(Fd, [&](const char* name, unsigned char type) {
        ListedFile file;
        // A look is needed for an entry of unknown type, and for a non-folder when sizes are
        // wanted; with wantSizes false, a DT_REG entry reaches FileListed with size -1 and no
        // system call.
        if (type == DT_UNKNOWN || (type != DT_DIR && wantSizes)) {
            struct statx st {};
            if (::statx(Fd, name, AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC, fields, &st) != 0) {
                NoteFailedLook(lookError);
                return true;
            }
            // Everything that is not a folder goes to FileListed, whatever its kind: link, device,
            // FIFO or socket.
            type = S_ISDIR(st.stx_mode) ? DT_DIR : DT_REG;
            if (wantSizes) {
                file.Size = static_cast<int64_t>(st.stx_size);
                // stx_blocks counts 512-byte units whatever the file system's block size, so 8
                // blocks give 4096 bytes; without blocks in the reply, the size stands in.
                file.Allocated = (st.stx_mask & STATX_BLOCKS) ? static_cast<int64_t>(st.stx_blocks) * 512 : file.Size;
                file.Mode = st.stx_mode;
                file.Device = DeviceOf(st);
                file.Inode = st.stx_ino;
                // A reply without a link count gives 1.
                file.Links = (st.stx_mask & STATX_NLINK) ? st.stx_nlink : 1;
            }
        }
        return type == DT_DIR ? visitor.Subfolder(name) : visitor.FileListed(name, file);
    });
    // A failed read of the folder itself outranks an entry that could not be looked at.
    return listError ? listError : lookError;
}

void AllowManyOpenFolders()
{
    static std::once_flag once;
    // call_once raises the limit once per process, even when several walks start at the same time.
    std::call_once(once, [] {
        rlimit limit {};
        // Only the soft limit is raised, and only up to the hard one, which needs no privilege; a
        // failed setrlimit leaves the old limit in place.
        if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
            limit.rlim_cur = limit.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &limit);
        }
    });
}

int64_t OpenFileLimit()
{
    rlimit limit {};
    // 1024 is assumed when the limit cannot be read.
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 1024;
    // An unlimited soft limit becomes INT64_MAX, so callers can compare without a special case.
    return limit.rlim_cur == RLIM_INFINITY ? INT64_MAX : static_cast<int64_t>(limit.rlim_cur);
}

// malloc_trim(0) asks glibc to hand free memory of its heaps back to the system; other C libraries
// get no call.
void ReleaseFreedMemory()
{
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

// A buffer of 128 KiB or more then gets a mapping of its own, which free returns at once, and free
// space above that size at the heap's top is trimmed.
void GiveLargeBuffersBack()
{
#ifdef __GLIBC__
    // Fixed thresholds: glibc would raise both after the first large buffer
    // is freed, and keep every later one.
    constexpr int Threshold = 128 * 1024; // glibc's own starting value
    ::mallopt(M_MMAP_THRESHOLD, Threshold);
    ::mallopt(M_TRIM_THRESHOLD, Threshold);
#endif
}

// M_MXFAST 0 turns glibc's fast bins off, so a small free goes straight to the regular bins.
void KeepFreesBrief()
{
#ifdef __GLIBC__
    ::mallopt(M_MXFAST, 0);
#endif
}

// Nice 5 is below the default priority of 0; the result of setpriority is not checked, so a
// failure leaves the priority as it was.
void YieldToOtherThreads()
{
    // Linux keeps a nice value per thread; new threads take their creator's.
    constexpr int BelowNormal = 5;
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), BelowNormal);
}

// Opened once; a failed open leaves the handle negative, and Bytes then gives -1.
DeviceReadCounter::DeviceReadCounter() : Handle(::open("/proc/self/io", O_RDONLY | O_CLOEXEC)) {}

DeviceReadCounter::~DeviceReadCounter()
{
    if (Handle >= 0)
        ::close(Handle);
}

int64_t DeviceReadCounter::Bytes() const
{
    if (Handle < 0)
        return -1;
    char text[512];
    // pread from offset 0 rereads the whole file on each call without moving a position; one byte
    // is kept back for the terminator.
    const ssize_t got = ::pread(Handle, text, sizeof text - 1, 0);
    if (got <= 0)
        return -1;
    text[got] = 0;
    // "read_bytes:" counts what went to the block layer; "rchar:" counts cache hits too.
    const char* field = std::strstr(text, "\nread_bytes: ");
    return field ? std::strtoll(field + 13, nullptr, 10) : -1;
}

int FolderHandle::ListEntries(FolderEntryVisitor& visitor) const
{
    int lookError = 0;
    // Unlike List, every entry is looked at, and the type from the listing is ignored.
    const int listError = ForEachEntry(Fd, [&](const char* name, unsigned char /*type*/) {
        struct statx st {};
        if (::statx(Fd, name, AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC, EntryFields, &st) != 0) {
            NoteFailedLook(lookError);
            return true;
        }
        return visitor.Entry(name, InfoOf(st, name));
    });
    return listError ? listError : lookError;
}

// --- Reading files ----------------------------------------------------------------

ReadFile::ReadFile(ReadFile&& other) noexcept : Fd(std::exchange(other.Fd, -1)) {}

ReadFile& ReadFile::operator=(ReadFile&& other) noexcept
{
    if (this != &other) {
        if (Fd >= 0)
            ::close(Fd);
        Fd = std::exchange(other.Fd, -1);
    }
    return *this;
}

ReadFile::~ReadFile()
{
    if (Fd >= 0)
        ::close(Fd);
}

ReadFile ReadFile::Open(const std::string& path, bool followLinks)
{
    ReadFile file;
    // O_NONBLOCK keeps open from waiting on a FIFO without a writer or on a device; O_NOCTTY keeps
    // a terminal from becoming the controlling one.
    const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW);
    file.Fd = OpenLongPath(path, flags);
    return file;
}

int64_t ReadFile::Size() const
{
    struct stat st {};
    if (Fd < 0 || ::fstat(Fd, &st) != 0)
        return -1;
    return static_cast<int64_t>(st.st_size);
}

std::optional<EntryInfo> ReadFile::Info() const
{
    struct statx st {};
    if (Fd < 0 || ::statx(Fd, "", AT_EMPTY_PATH, EntryFields, &st) != 0)
        return std::nullopt;
    // Passed an empty name, so Hidden is always false here.
    return InfoOf(st, {});
}

bool ReadFile::Seek(int64_t offset)
{
    // Succeeds only when lseek lands exactly at the offset asked for.
    return Fd >= 0 && ::lseek(Fd, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

int64_t ReadFile::Read(void* buffer, int64_t count)
{
    if (Fd < 0)
        return -1;
    // Only EINTR is retried; a short read is returned as it is, and the caller reads again for the
    // rest.
    for (;;) {
        const ssize_t got = ::read(Fd, buffer, static_cast<size_t>(count));
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

int64_t ReadFile::ReadAt(void* buffer, int64_t count, int64_t offset)
{
    if (Fd < 0)
        return -1;
    // pread leaves the file position untouched, so ReadAt does not disturb Read.
    for (;;) {
        const ssize_t got = ::pread(Fd, buffer, static_cast<size_t>(count), static_cast<off_t>(offset));
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

// --- Drives ---------------------------------------------------------------------

namespace {

struct MountEntry {
    std::string Device;     // major:minor
    std::string MountPoint; // as a folder key
    std::string Type;
    std::string Source;
    std::string Subvolume;  // btrfs: subvolumes of one device are drives of their own
};

// Mount points are written with octal escapes for blanks, tabs, newlines and "\".
std::string UnescapeMountField(const std::string& field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // A backslash followed by three octal digits becomes one character: "/media/My\040Disk"
        // gives "/media/My Disk"; any other backslash is kept as it is.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string digits = field.substr(i + 1, 3);
            if (std::all_of(digits.begin(), digits.end(),
                                                   [](char c) { return c >= '0' && c <= '7'; })) {
                out += static_cast<char>(std::stoi(digits, nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// Gives the subvolid= value of a btrfs mount, so "rw,space_cache,subvolid=256,subvol=/home" gives
// "256"; other types give empty, and their mounts are told apart by device alone.
std::string SubvolumeOf(const std::string& type, const std::string& superOptions)
{
    if (type != "btrfs")
        return {};
    size_t start = 0;
    // start <= size lets an empty last option be looked at; when the last comma search hits the
    // end, start becomes size + 1 and the loop ends.
    while (start <= superOptions.size()) {
        const size_t comma = std::min(superOptions.find(',', start), superOptions.size());
        const std::string option = superOptions.substr(start, comma - start);
        if (option.rfind("subvolid=", 0) == 0)
            return option.substr(9);
        start = comma + 1;
    }
    return {};
}

// mountinfo fields are split at single blanks: fields[2] is major:minor and fields[4] the mount
// point; optional fields come before the "-", so its place varies and the type, source and super
// options are taken relative to it.
std::vector<MountEntry> ParseMountTable(std::string_view table)
{
    std::vector<MountEntry> mounts;
    size_t lineStart = 0;
    while (lineStart < table.size()) {
        const size_t lineEnd = std::min(table.find('\n', lineStart), table.size());
        const std::string line(table.substr(lineStart, lineEnd - lineStart));
        lineStart = lineEnd + 1;
        std::vector<std::string> fields;
        size_t start = 0;
        while (start <= line.size()) {
            const size_t blank = line.find(' ', start);
            const size_t end = blank == std::string::npos ? line.size() : blank;
            fields.push_back(line.substr(start, end - start));
            start = end + 1;
        }
        const auto dash = std::find(fields.begin(), fields.end(), "-");
        // A line with fewer than five fields, or without type and source after the dash, is
        // skipped, so an empty last line adds nothing.
        if (fields.size() < 5 || dash == fields.end() || fields.end() - dash < 3)
            continue;
        const std::string& type = *(dash + 1);
        // Super options may be missing; they are then empty, and no subvolume is found.
        const std::string superOptions = fields.end() - dash > 3 ? *(dash + 3) : std::string();
        mounts.push_back({fields[2],
                          WithTrailingSeparator(UnescapeMountField(fields[4])), type,
                          UnescapeMountField(*(dash + 2)), SubvolumeOf(type, superOptions)});
    }
    return mounts;
}

std::string ReadMountTableText()
{
    std::ifstream in("/proc/self/mountinfo");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A network share counts whatever its source; a disk type counts only with a source under /dev/.
bool StoresData(const MountEntry& mount)
{
    static const char* const diskTypes[] = {"ext2", "ext3", "ext4", "xfs", "btrfs", "vfat",
                                            "exfat", "ntfs", "ntfs3", "fuseblk", "f2fs", "jfs",
                                            "reiserfs", "hfsplus", "udf", "msdos", "nilfs2"};
    static const char* const networkTypes[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs"};
    for (const char* type : networkTypes)
        if (mount.Type == type)
            return true;
    if (mount.Source.rfind("/dev/", 0) != 0)
        return false;
    for (const char* type : diskTypes)
        if (mount.Type == type)
            return true;
    return false;
}

} // namespace

// Every mount of the table is kept, not only those that store data, so IsMountPoint also knows
// pseudo and bind mounts.
MountPoints MountPoints::Read()
{
    std::vector<std::string> points;
    for (const MountEntry& mount : ParseMountTable(ReadMountTableText()))
        points.push_back(mount.MountPoint);
    return MountPoints(std::move(points));
}

MountPoints::MountPoints(std::vector<std::string> mountPoints) : Keys(std::move(mountPoints))
{
    for (std::string& key : Keys)
        key = WithTrailingSeparator(std::move(key));
    // The root is always present; sorting and removing duplicates keep Keys ready for
    // binary_search.
    Keys.push_back(std::string(1, PathSeparator));
    std::sort(Keys.begin(), Keys.end());
    Keys.erase(std::unique(Keys.begin(), Keys.end()), Keys.end());
}

bool MountPoints::IsMountPoint(std::string_view folderKey) const
{
    // The key must end with a separator, as every stored key does: "/home" does not match
    // "/home/".
    return std::binary_search(Keys.begin(), Keys.end(), folderKey);
}

std::string MountPoints::DriveOf(std::string_view path) const
{
    // The added separator makes "/mnt/data" match the mount "/mnt/data/" but keeps "/mnt/database"
    // from matching it; the longest matching key wins, so "/home/user/f" with keys "/" and
    // "/home/" gives "/home/".
    const std::string key = WithTrailingSeparator(std::string(path));
    const std::string* best = nullptr;
    for (const std::string& mount : Keys)
        if (key.compare(0, mount.size(), mount) == 0 && (!best || mount.size() > best->size()))
            best = &mount;
    return best ? *best : std::string(1, PathSeparator);
}

std::vector<std::string> DrivesOfMountTable(std::string_view mountTable)
{
    std::vector<MountEntry> mounts = ParseMountTable(mountTable);
    // The same storage mounted twice (a bind mount, a second mount of a
    // device) counts once, at its shortest mount point; btrfs subvolumes of
    // one device are told apart by their id.
    std::stable_sort(mounts.begin(), mounts.end(), [](const MountEntry& a, const MountEntry& b) {
        return a.MountPoint.size() < b.MountPoint.size();
    });
    std::map<std::pair<std::string, std::string>, std::string> byStorage;
    for (const MountEntry& mount : mounts)
        if (mount.MountPoint == "/" || StoresData(mount))
            byStorage.emplace(std::pair(mount.Device, mount.Subvolume), mount.MountPoint);
    // "/" is always added, even for an empty or unreadable table; sorting and unique then remove
    // it if it is already there.
    std::vector<std::string> drives = {"/"};
    for (const auto& [storage, mountPoint] : byStorage)
        drives.push_back(mountPoint);
    std::sort(drives.begin(), drives.end());
    drives.erase(std::unique(drives.begin(), drives.end()), drives.end());
    return drives;
}

int RefreshDriveList(std::vector<std::string>& DriveList)
{
    DriveList = DrivesOfMountTable(ReadMountTableText());
    return static_cast<int>(DriveList.size());
}

DriveSpace QueryDriveSpace(const std::string& path)
{
    struct statvfs fs {};
    // A failed query, or a file system with zero blocks, gives the default DriveSpace of -1
    // values.
    if (::statvfs(path.c_str(), &fs) != 0 || fs.f_blocks == 0)
        return {};
    // The reserve counts for neither side, as in df.
    return DriveSpaceOfBlocks(fs.f_blocks, fs.f_bfree, fs.f_bavail, fs.f_frsize ? fs.f_frsize : fs.f_bsize);
}

// --- Program environment ---------------------------------------------------

ProgramVersion GetProgramVersion()
{
    return {SPACELENS_VERSION_MAJOR, SPACELENS_VERSION_MINOR, SPACELENS_VERSION_RELEASE,
            SPACELENS_VERSION_BUILD};
}

std::string ShortVersionText(const ProgramVersion& v)
{
    return std::to_string(v.Major) + "." + std::to_string(v.Minor) + std::to_string(v.Release) +
           std::to_string(v.Build);
}

namespace {

bool CreateFolderWithParents(const std::string& path)
{
    // Creates each prefix that ends before a separator, then the whole path: "/a/b" tries "/a" and
    // then "/a/b"; starting at 1 skips the root.
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != PathSeparator)
            continue;
        const std::string part = path.substr(0, at);
        // EEXIST is accepted at each step, even for a non-folder, which the final stat catches;
        // new folders get 0700, so only the user can enter them.
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string UserDataHome()
{
    // A relative XDG_DATA_HOME is ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    // An unset or relative HOME falls back to the home in the user's password entry.
    if (!home || home[0] != '/') {
        const passwd* user = ::getpwuid(::getuid());
        home = user ? user->pw_dir : nullptr;
    }
    if (!home || home[0] != '/')
        return {};
    return WithTrailingSeparator(home) + ".local/share";
}

} // namespace

std::string AppDataDir()
{
    const std::string base = UserDataHome();
    if (base.empty())
        return {};
    // The returned folder keeps its trailing separator, while it is created without one.
    const std::string dir = WithTrailingSeparator(base) + "Korvane Software/Spacelens/";
    return CreateFolderWithParents(WithoutTrailingSeparator(dir)) ? dir : std::string();
}

std::string CanonicalPath(const std::string& path)
{
    // realpath allocates the result when given no buffer, so it must be freed; a path that does
    // not exist gives nullptr and an empty result.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return {};
    std::string result(resolved);
    std::free(resolved);
    return result;
}

// --- File-system redirection -------------------------------------------------

bool IsWow64()
{
    // A Linux process never runs under WOW64.
    return false;
}

bool ChangeFSRedirection(bool /*disable*/)
{
    // There is no redirection to switch, so the call always reports success.
    return true;
}

} // namespace spacelens::platform
