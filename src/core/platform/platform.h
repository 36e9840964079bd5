#pragma once
// Everything the engine needs from the operating system, behind one header.
// The posix_*.cpp files implement it for Linux, the windows_*.cpp files for
// Windows. Paths are UTF-8 text on both; where this header speaks of "the
// system's error number", Windows errors arrive as the errno values that mean
// the same (ENOENT, EACCES, EBUSY for a file in use elsewhere, ...).
#ifdef _WIN32
#include "core/platform/windows_handle.h"
#else
#include "core/platform/posix_descriptor.h"
#endif

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spacelens::platform {

#ifdef _WIN32
inline constexpr char PathSeparator = '\\';
#else
inline constexpr char PathSeparator = '/';
#endif

// --- Folder listing -------------------------------------------------------

// What a listing knows of a non-directory entry (regular file, link, device,
// FIFO, socket), links not followed.
struct ListedFile {
    int64_t Size = -1;      // its own size in bytes; -1 when sizes are not wanted
    int64_t Allocated = -1; // the bytes it takes on its drive (its blocks); its
                            // size where the system does not tell; -1 without sizes
    uint32_t Mode = 0;      // type and permission bits; 0 without sizes
    uint64_t Device = 0;    // with Inode: the file, whichever path names it
    uint64_t Inode = 0;     // 0 without sizes
    uint64_t Links = 1;     // how many paths name the file (hard links)
};

// Receives the entries of one folder in the order the file system returns
// them. "." and ".." never arrive. Returning false stops the listing.
class FolderVisitor {
public:
    virtual ~FolderVisitor() = default;
    // A non-directory entry with its own size (-1 when sizes are not
    // wanted); links are never followed. By default the listing goes on.
    virtual bool File(std::string_view, int64_t) { return true; }
    // The same entry with everything the listing knows of it; by default
    // File(name, size).
    virtual bool FileListed(std::string_view name, const ListedFile& file) { return File(name, file.Size); }
    virtual bool Subfolder(std::string_view name) = 0;
};

// --- Entries with their metadata and reading files -----------------------------

// A time stamp to the nanosecond.
struct FileTime {
    int64_t Seconds = 0;
    uint32_t Nanoseconds = 0;
    bool operator==(const FileTime&) const = default;
};

enum class EntryKind { RegularFile, Folder, Link, Other };

// What a listing knows of one entry, links not followed.
struct EntryInfo {
    EntryKind Kind = EntryKind::Other;
    uint32_t Links = 1; // paths that name the file (hard links)
    int64_t Size = 0;
    int64_t Allocated = 0; // the bytes it takes on its drive; its size where the system does not tell
    FileTime Modified;
    FileTime Created; // birth time; the change time where the file system has none
    FileTime Accessed;
    uint32_t Mode = 0;   // type and permission bits
    bool Hidden = false; // the name starts with "."
    uint64_t Device = 0;
    uint64_t Inode = 0;
};

class FolderEntryVisitor {
public:
    virtual ~FolderEntryVisitor() = default;
    // Returning false stops the listing.
    virtual bool Entry(std::string_view name, const EntryInfo& info) = 0;
};

// An open folder. Subfolders are opened relative to it, so paths of any
// length can be walked; links are never followed.
class FolderHandle {
public:
    FolderHandle() = default;

    // Opens a folder by path (of any length); the last component must not be
    // a link.
    static FolderHandle OpenPath(const std::string& path);
    // Opens a subfolder of this folder by name; a link gives an invalid handle.
    FolderHandle OpenSubfolder(std::string_view name) const;

    bool Valid() const { return Fd.Get() >= 0; }
    // Why the folder could not be opened (the system's error number); 0 when valid.
    int Error() const { return OpenError; }
    // The file system the folder lives on.
    uint64_t Device() const { return DeviceId; }
    // Whether the folder is the root of a mount (also of a bind mount of the
    // file system it is on); Unknown where the system cannot tell.
    enum class MountRoot { No, Yes, Unknown };
    MountRoot IsMountRoot() const { return Root; }
    // Whether the folder lies on a file system made up by the kernel (proc,
    // sysfs and the like), whose files do not hold what their sizes say.
    bool OnPseudoFileSystem() const;

    // One pass over the entries. With wantSizes false, File() receives -1 as
    // size and no entry is stat'ed. Entries gone since the folder was read
    // are left out. Gives 0 when the folder was read to its end or the
    // visitor stopped it, else the system's error number of the first part
    // that could not be read (the listing goes on where it can).
    int List(FolderVisitor& visitor, bool wantSizes = true) const;
    // One pass over the entries with the metadata of each; gives what List gives.
    int ListEntries(FolderEntryVisitor& visitor) const;

private:
#ifdef _WIN32
    friend struct WindowsFolderOpener;
    std::wstring LongPath; // the folder's path as the system calls take it
#else
    explicit FolderHandle(int fd); // takes ownership; invalid when fd < 0
    // Whether a listing has moved the descriptor from the start; a folder
    // listed once (in a walk, every folder) needs no seek back.
    mutable bool Listed = false;
#endif
    Descriptor Fd;
    int OpenError = 0;
    uint64_t DeviceId = 0;
    MountRoot Root = MountRoot::Unknown;
};

// Lets a walk hold many folders open at once (the soft limit of open files
// goes up to the hard limit).
void AllowManyOpenFolders();

// How many files the process may have open at once now.
int64_t OpenFileLimit();

// Gives memory the process has freed back to the system. The allocator keeps
// freed memory per thread for reuse by that thread only; after a walk on
// many threads the memory its workers freed would otherwise stay with the
// process.
void ReleaseFreedMemory();

// Makes the allocator give large buffers (the read blocks of a duplicate
// search) back to the system when they are freed, instead of keeping them
// once one has been freed. For a program's start, before any thread.
void GiveLargeBuffersBack();

// Makes a free never wait for the allocator to merge the small blocks
// another thread freed (its fast bins): a window's thread frees what the
// worker made while the worker frees its own by the million. For a
// program's start, before any thread.
void KeepFreesBrief();

// Lets the calling thread, and every thread it starts from now on, give way
// to the program's other threads when the cores are busy: a window's worker
// then never keeps the window's own thread waiting for a core.
void YieldToOtherThreads();

// Counts what this process has had read from storage devices, not from the
// page cache: work that adds to it waits on the device.
class DeviceReadCounter {
public:
    DeviceReadCounter();
    DeviceReadCounter(const DeviceReadCounter&) = delete;
    DeviceReadCounter& operator=(const DeviceReadCounter&) = delete;

    // Bytes read from devices for the process so far; -1 when the system
    // does not tell.
    int64_t Bytes() const;

private:
    Descriptor Handle;
};

// A file opened for reading while others may read and write it. Never blocks
// on FIFOs or devices.
class ReadFile {
public:
    ReadFile() = default;

    // With followLinks false, a link in the last component is not opened.
    // Paths of any length are opened.
    static ReadFile Open(const std::string& path, bool followLinks);

    bool Valid() const { return Fd.Get() >= 0; }
    // The length now, -1 when it cannot be taken.
    int64_t Size() const;
    // What the file is now (one look at it); nothing when that cannot be taken.
    std::optional<EntryInfo> Info() const;
    bool Seek(int64_t offset);
    // Up to count bytes from the current position: the number read, 0 at the
    // end, -1 on a failed read.
    int64_t Read(void* buffer, int64_t count);
    // Up to count bytes from the offset; the same results as Read.
    int64_t ReadAt(void* buffer, int64_t count, int64_t offset);
    // Whether the system reads ahead of what is asked for, as it does after
    // opening: off while a first block may be all that is wanted.
    void ReadAhead(bool on);

private:
    Descriptor Fd;
};

#ifdef _WIN32
inline void ReadFile::ReadAhead(bool) {} // the system's own judgement
#endif

// What the entry at the path is now, a link in the last component not
// followed; nothing when it cannot be looked at. Paths of any length.
std::optional<EntryInfo> InfoOfPath(const std::string& path);

// --- Drives -------------------------------------------------------------------

// The mounted file systems, for telling which one a path is on and whether a
// folder key is the root of one.
class MountPoints {
public:
    // Reads the system's mount table.
    static MountPoints Read();
    // From a list of mount point paths (tests, other platforms).
    explicit MountPoints(std::vector<std::string> mountPoints);

    // Whether the folder key (trailing separator) is the root of a mount.
    bool IsMountPoint(std::string_view folderKey) const;
    // The key of the mount that contains the path (longest prefix).
    std::string DriveOf(std::string_view path) const;
    // The keys of all mount points, sorted.
    const std::vector<std::string>& Points() const { return Keys; }

private:
    std::vector<std::string> Keys; // sorted, each with a trailing separator
};

// The roots of the drives in a mount table of the form of
// /proc/self/mountinfo: "/" and the mounts that store data (disk file systems
// on a device, network shares), each storage once, sorted.
std::vector<std::string> DrivesOfMountTable(std::string_view mountTable);

// Refills the list with the roots of the drives (mounted file systems that
// store data), sorted, each once; gives the count.
int RefreshDriveList(std::vector<std::string>& DriveList);

// Tells when a file system is mounted or unmounted while the program runs
// (in the process's mount namespace). Its handle turns "exceptional" at each
// change of the mount table: poll() reports POLLPRI and POLLERR, a
// QSocketNotifier of type Exception fires. Each poll that reports a change
// takes note of it, so the next one reports only a later change.
class MountTableWatch {
public:
    MountTableWatch();
    MountTableWatch(const MountTableWatch&) = delete;
    MountTableWatch& operator=(const MountTableWatch&) = delete;

    // The descriptor to watch; -1 where the system offers none.
    int Handle() const { return Fd.Get(); }
    // Whether the table changed since the last look, waiting up to timeoutMs
    // for a change (0: only looks).
    bool Changed(int timeoutMs = 0) const;

private:
    Descriptor Fd;
};

// A drive's space as df counts it. Blocks the file system keeps in reserve
// (for root, 5 % on ext4 by default) are neither used nor free.
struct DriveSpace {
    int64_t Capacity = -1; // the file system's size; -1: the drive cannot be queried
    int64_t Used = -1;     // bytes taken by files (size minus all free blocks)
    int64_t Free = -1;     // bytes available to the user
    // What df takes its percentage of: used and available together.
    int64_t Usable() const { return Used + Free; }
};
DriveSpace QueryDriveSpace(const std::string& path);

// From a file system's block counts (as statvfs gives them: all blocks, the
// free ones, those free for a user) and the bytes per block. Used is what is
// not free at all, as df computes it.
inline DriveSpace DriveSpaceOfBlocks(uint64_t blocks, uint64_t freeBlocks, uint64_t availableBlocks, uint64_t unit)
{
    freeBlocks = freeBlocks < blocks ? freeBlocks : blocks;
    const auto bytes = [unit](uint64_t count) { return static_cast<int64_t>(count * unit); };
    return {bytes(blocks), bytes(blocks - freeBlocks), bytes(availableBlocks)};
}

// --- Program environment ---------------------------------------------------

struct ProgramVersion {
    unsigned Major = 0, Minor = 0, Release = 0, Build = 0;
};
// The version stamped into the program by the build.
ProgramVersion GetProgramVersion();
// "2.004" for 2.0.0.4, "2.1123" for 2.1.12.3.
std::string ShortVersionText(const ProgramVersion& v);

// The per-user application-data folder with a trailing separator, created
// with its parents; empty when the user has no home to put it in.
std::string AppDataDir();

// Makes a path absolute and canonical (links resolved, no "." or ".."); empty
// when it does not exist.
std::string CanonicalPath(const std::string& path);

// The user's temporary folder as the system names it, before it is made
// canonical: $TMPDIR, else /tmp; on Windows "%temp%" expanded. Empty when
// there is none.
std::string UserTempFolder();
// The system's temporary folder: /var/tmp; on Windows "%windir%" expanded
// with "\Temp" added.
std::string SystemTempFolder();

#ifdef _WIN32
// The file-system redirection guard: a 32-bit process on 64-bit
// Windows (WOW64) sees the 32-bit twin of the system folder unless
// redirection is off. IsWow64 tells whether this process runs so;
// ChangeFSRedirection(true) turns redirection off for the calling thread,
// (false) on again; it gives false when the switch failed. Without effect for
// a 64-bit process. Other systems have no such thing.
bool IsWow64();
bool ChangeFSRedirection(bool disable);

// Redirection off while it lives, on again when it goes (also on a cancel or
// an exception).
class FsRedirectionGuard {
public:
    FsRedirectionGuard() { ChangeFSRedirection(true); }
    ~FsRedirectionGuard() { ChangeFSRedirection(false); }
    FsRedirectionGuard(const FsRedirectionGuard&) = delete;
    FsRedirectionGuard& operator=(const FsRedirectionGuard&) = delete;
};
#endif

} // namespace spacelens::platform
