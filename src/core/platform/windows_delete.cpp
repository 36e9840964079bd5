// Windows: deleting a listed file. The folders on the way must not be links
// (junctions, symbolic links, mount points); the file is opened as itself
// (a reparse point in its place is not followed), checked against what was
// listed through that handle, and deleted through the same handle, so the
// file checked is the file deleted. A file that another program holds open
// without delete sharing is refused with EBUSY ("in use"); a read-only file
// with EACCES, as DeleteFileW refuses it.
#include "core/platform/delete_file.h"
#include "core/platform/paths.h"
#include "core/platform/windows_system.h"

#include <cerrno>

#include <shellapi.h>

namespace spacelens::platform {

class ListedFileDeleter::OpenFolders {};
class ListedFileDeleter::Trashes {};

FileStamp StampOf(const EntryInfo& info)
{
    return {info.Device, info.Inode, info.Size, info.Modified, info.Created, info.Links};
}

namespace {

// Errno value when a folder on the way to the file is missing, no folder or a
// link; 0 when every one is a real folder. The root is not looked at.
int CheckFoldersOnTheWay(const std::wstring& longFile)
{
    // "\\?\C:\a\b\f": parts start after "\\?\C:\" (or "\\?\UNC\server\share\").
    size_t at = longFile.find(L'\\', 4);
    if (longFile.compare(0, 8, L"\\\\?\\UNC\\") == 0) {
        at = longFile.find(L'\\', 8);
        if (at != std::wstring::npos)
            at = longFile.find(L'\\', at + 1);
    }
    if (at == std::wstring::npos)
        return EINVAL;
    for (at = longFile.find(L'\\', at + 1); at != std::wstring::npos; at = longFile.find(L'\\', at + 1)) {
        const std::wstring folder = longFile.substr(0, at);
        Descriptor handle(reinterpret_cast<intptr_t>(
            ::CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr, OPEN_EXISTING,
                          FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr)));
        if (handle.Get() < 0)
            return TakeLastError();
        EntryInfo info;
        if (!InfoOfHandle(static_cast<HANDLE>(handle.Native()), info))
            return errno;
        if (info.Kind == EntryKind::Link)
            return ELOOP;
        if (info.Kind != EntryKind::Folder)
            return ENOTDIR;
    }
    return 0;
}

} // namespace

ListedFileDeleter::ListedFileDeleter() = default;

ListedFileDeleter::~ListedFileDeleter() = default;

// Opens the listed file as itself with the access asked for and checks that
// it is still the listed regular file; the outcome when it is not (or cannot
// be opened), else nothing and the open handle.
std::optional<DeleteOutcome> ListedFileDeleter::CheckListed(const std::string& path, const FileStamp& listed,
                                                            DWORD access, Descriptor& handle)
{
    lastError = 0;
    if (path.size() < 3 || FileNameOf(path).empty())
        return Failure(EINVAL, path);
    const std::wstring longPath = LongPathOf(path);
    if (const int error = CheckFoldersOnTheWay(longPath))
        return Failure(error, path);
    handle.Reset(reinterpret_cast<intptr_t>(
        ::CreateFileW(longPath.c_str(), access | FILE_READ_ATTRIBUTES, ShareAll, nullptr, OPEN_EXISTING,
                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr)));
    if (handle.Get() < 0)
        return Failure(TakeLastError(), path);
    EntryInfo now;
    if (!InfoOfHandle(static_cast<HANDLE>(handle.Native()), now))
        return Failure(errno, path);
    if (now.Kind != EntryKind::RegularFile || !(StampOf(now) == listed))
        return DeleteOutcome::Changed;
    return std::nullopt;
}

DeleteOutcome ListedFileDeleter::Delete(const std::string& path, const FileStamp& listed)
{
    Descriptor handle;
    if (const auto refused = CheckListed(path, listed, DELETE, handle))
        return *refused;
    FILE_DISPOSITION_INFO disposition {};
    disposition.DeleteFile = TRUE;
    if (!::SetFileInformationByHandle(static_cast<HANDLE>(handle.Native()), FileDispositionInfo, &disposition,
                                      sizeof disposition))
        return Failure(TakeLastError(), path);
    return DeleteOutcome::Deleted; // gone when the handle closes
}

DeleteOutcome ListedFileDeleter::Trash(const std::string& path, const FileStamp& listed)
{
    {
        Descriptor handle;
        if (const auto refused = CheckListed(path, listed, 0, handle))
            return *refused;
    }
    // The recycle bin takes paths of the classic length only, ended by two zeros.
    std::wstring from = WithoutLongPrefix(LongPathOf(path));
    if (from.size() >= MAX_PATH) {
        lastError = ENAMETOOLONG;
        return DeleteOutcome::NoTrash;
    }
    from.push_back(L'\0');
    SHFILEOPSTRUCTW operation {};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    if (::SHFileOperationW(&operation) != 0 || operation.fAnyOperationsAborted) {
        lastError = EIO;
        return DeleteOutcome::NoTrash;
    }
    return DeleteOutcome::Deleted;
}

DeleteOutcome ListedFileDeleter::Failure(int error, const std::string& /*path*/)
{
    lastError = error;
    return error == ENOENT ? DeleteOutcome::Gone : DeleteOutcome::Failed;
}

DeleteOutcome DeleteListedFile(const std::string& path, const FileStamp& listed)
{
    return ListedFileDeleter().Delete(path, listed);
}

} // namespace spacelens::platform
