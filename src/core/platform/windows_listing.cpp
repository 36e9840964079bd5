// Windows: open folders and their listings. A folder is opened as a handle
// that does not follow a reparse point in its last component; its entries
// come from the handle in large batches with the file index of each
// (FileIdBothDirectoryInfo: the directory enumeration that FindFirstFileExW
// makes with FIND_FIRST_EX_LARGE_FETCH and basic information, with the file
// index besides), so identity costs no further look per file. Volume serial
// number and file index tell the file, whichever path names it.
#include "core/platform/paths.h"
#include "core/platform/platform.h"
#include "core/platform/windows_system.h"

#include <cerrno>
#include <memory>

namespace spacelens::platform {

struct WindowsFolderOpener {
    // Opens the folder at the long path; a link (junction, symbolic link,
    // mount point) in its last component is not followed and gives an
    // invalid handle.
    static FolderHandle Open(std::wstring longPath, bool atStart)
    {
        FolderHandle folder;
        if (longPath.empty()) {
            folder.OpenError = errno = ENOENT;
            return folder;
        }
        Descriptor handle(reinterpret_cast<intptr_t>(
            ::CreateFileW(longPath.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE, ShareAll,
                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr)));
        if (handle.Get() < 0) {
            folder.OpenError = TakeLastError();
            return folder;
        }
        EntryInfo info;
        if (!InfoOfHandle(static_cast<HANDLE>(handle.Native()), info)) {
            folder.OpenError = errno;
            return folder;
        }
        if (info.Kind != EntryKind::Folder) {
            folder.OpenError = errno = info.Kind == EntryKind::Link ? ELOOP : ENOTDIR;
            return folder;
        }
        folder.Fd = std::move(handle);
        folder.DeviceId = info.Device;
        // Walks never enter a link, so a volume mounted in a folder is never
        // a subfolder; a start folder is a root when it is its volume's.
        folder.Root = FolderHandle::MountRoot::No;
        if (atStart) {
            wchar_t volume[MAX_PATH + 1] = {};
            const std::wstring shown = WithTrailingBackslash(WithoutLongPrefix(longPath));
            if (::GetVolumePathNameW(shown.c_str(), volume, MAX_PATH) &&
                ::CompareStringOrdinal(volume, -1, shown.c_str(), -1, TRUE) == CSTR_EQUAL)
                folder.Root = FolderHandle::MountRoot::Yes;
        }
        folder.LongPath = std::move(longPath);
        return folder;
    }

    static std::wstring WithTrailingBackslash(std::wstring path)
    {
        if (path.empty() || path.back() != L'\\')
            path += L'\\';
        return path;
    }
};

namespace {

// The entries of one folder in the order the file system gives them, "."
// and ".." left out: onEntry(info) for each, which gives false to stop.
// Gives 0 when read to the end or stopped, else the errno value of the
// failed read.
template <class OnEntry>
int ForEachEntry(HANDLE folder, OnEntry&& onEntry)
{
    constexpr DWORD BufferBytes = 64 * 1024;
    thread_local std::unique_ptr<unsigned char[]> buffer;
    if (!buffer)
        buffer.reset(new unsigned char[BufferBytes]);
    FILE_INFO_BY_HANDLE_CLASS request = FileIdBothDirectoryRestartInfo;
    for (;;) {
        if (!::GetFileInformationByHandleEx(folder, request, buffer.get(), BufferBytes)) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_NO_MORE_FILES || (error == ERROR_FILE_NOT_FOUND && request == FileIdBothDirectoryRestartInfo))
                return 0;
            return ErrnoOf(error);
        }
        request = FileIdBothDirectoryInfo;
        for (const unsigned char* at = buffer.get();;) {
            const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(at);
            const std::wstring_view name(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
            if (name != L"." && name != L".." && !onEntry(*entry, name))
                return 0;
            if (entry->NextEntryOffset == 0)
                break;
            at += entry->NextEntryOffset;
        }
    }
}

int64_t TicksOf(const LARGE_INTEGER& t)
{
    return t.QuadPart;
}

// The reparse tag of a listed entry: the enumeration gives it in EaSize.
DWORD TagOf(const FILE_ID_BOTH_DIR_INFO& entry)
{
    return (entry.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? entry.EaSize : 0;
}

EntryInfo InfoOf(const FILE_ID_BOTH_DIR_INFO& entry, uint64_t device)
{
    EntryInfo info;
    info.Kind = KindOf(entry.FileAttributes, TagOf(entry));
    info.Links = 1; // the enumeration does not tell; a look at the file itself does
    info.Size = info.Kind == EntryKind::Folder ? 0 : entry.EndOfFile.QuadPart;
    info.Allocated = info.Kind == EntryKind::Folder ? 0 : entry.AllocationSize.QuadPart;
    info.Modified = FileTimeOf(TicksOf(entry.LastWriteTime));
    info.Created = FileTimeOf(TicksOf(entry.CreationTime));
    info.Accessed = FileTimeOf(TicksOf(entry.LastAccessTime));
    info.Mode = ModeOf(info.Kind, entry.FileAttributes);
    info.Hidden = (entry.FileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    info.Device = device;
    info.Inode = static_cast<uint64_t>(entry.FileId.QuadPart);
    return info;
}

} // namespace

FolderHandle FolderHandle::OpenPath(const std::string& path)
{
    return WindowsFolderOpener::Open(LongPathOf(WithoutTrailingSeparator(path)), true);
}

FolderHandle FolderHandle::OpenSubfolder(std::string_view name) const
{
    if (!Valid())
        return FolderHandle();
    std::wstring path = LongPath;
    if (path.empty() || path.back() != L'\\')
        path += L'\\';
    path += Widen(name);
    return WindowsFolderOpener::Open(std::move(path), false);
}

bool FolderHandle::OnPseudoFileSystem() const
{
    return false; // Windows has no file systems made up by the kernel
}

int FolderHandle::List(FolderVisitor& visitor, bool wantSizes) const
{
    if (!Valid())
        return EBADF;
    return ForEachEntry(static_cast<HANDLE>(Fd.Native()), [&](const FILE_ID_BOTH_DIR_INFO& entry, std::wstring_view wide) {
        const std::string name = Narrow(wide);
        const EntryKind kind = KindOf(entry.FileAttributes, TagOf(entry));
        if (kind == EntryKind::Folder)
            return visitor.Subfolder(name);
        ListedFile file;
        if (wantSizes) {
            file.Size = entry.EndOfFile.QuadPart;
            file.Allocated = entry.AllocationSize.QuadPart;
            file.Mode = ModeOf(kind, entry.FileAttributes);
            file.Device = DeviceId;
            file.Inode = static_cast<uint64_t>(entry.FileId.QuadPart);
            file.Links = 1; // the listing does not tell; each path counts
        }
        return visitor.FileListed(name, file);
    });
}

int FolderHandle::ListEntries(FolderEntryVisitor& visitor) const
{
    if (!Valid())
        return EBADF;
    return ForEachEntry(static_cast<HANDLE>(Fd.Native()), [&](const FILE_ID_BOTH_DIR_INFO& entry, std::wstring_view wide) {
        return visitor.Entry(Narrow(wide), InfoOf(entry, DeviceId));
    });
}

} // namespace spacelens::platform
