// Windows: text and path conversion, errors, times and entry kinds shared by
// the windows_*.cpp files.
#include "core/platform/windows_system.h"

#include <cerrno>
#include <vector>

namespace spacelens::platform {

// Descriptor calls this only for values that are not negative, so the -1 placeholder is never
// passed on.
void CloseSystemHandle(intptr_t handle)
{
    ::CloseHandle(reinterpret_cast<HANDLE>(handle));
}

std::wstring Widen(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    // The first call measures and the second fills; a failed conversion measures 0 and gives an
    // empty string.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

std::string Narrow(std::wstring_view wide)
{
    if (wide.empty())
        return {};
    // The same two-step measure and fill as Widen, in the other direction.
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length, nullptr,
                          nullptr);
    return utf8;
}

namespace {

bool StartsWith(std::wstring_view text, std::wstring_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

std::wstring LongPathOf(const std::string& path)
{
    if (path.empty())
        return {};
    std::wstring wide = Widen(path);
    // A path already in long form is returned untouched, because the system takes it as it is,
    // without resolving '/', '.' or '..'.
    if (StartsWith(wide, L"\\\\?\\"))
        return wide;
    for (wchar_t& c : wide)
        if (c == L'/')
            c = L'\\';
    // Absolute, "." and ".." resolved: the \\?\ form is taken as it is.
    const DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    // The first call gives the size with the terminator and the second the length without it; if
    // either fails, the converted path is kept as it was.
    if (needed > 0) {
        std::wstring full(needed, L'\0');
        const DWORD got = ::GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
        if (got > 0 && got < needed) {
            full.resize(got);
            wide = std::move(full);
        }
    }
    // Device paths "\\.\" are returned as resolved, without the long prefix.
    if (StartsWith(wide, L"\\\\.\\") || StartsWith(wide, L"\\\\?\\"))
        return wide;
    // "\\server\share\x" becomes "\\?\UNC\server\share\x".
    if (StartsWith(wide, L"\\\\"))
        return L"\\\\?\\UNC\\" + wide.substr(2);
    // "C:\b" becomes "\\?\C:\b".
    return L"\\\\?\\" + wide;
}

std::wstring WithoutLongPrefix(std::wstring path)
{
    // The reverse of LongPathOf: "\\?\UNC\srv\x" gives "\\srv\x", and "\\?\C:\b" gives "C:\b";
    // other paths are unchanged.
    if (StartsWith(path, L"\\\\?\\UNC\\"))
        return L"\\\\" + path.substr(8);
    if (StartsWith(path, L"\\\\?\\"))
        return path.substr(4);
    return path;
}

// Turns a system error code into the errno value that callers test; any code not listed becomes
// EIO.
int ErrnoOf(DWORD error)
{
    switch (error) {
    case ERROR_SUCCESS:
        return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DELETE_PENDING:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_WRITE_PROTECT:
        return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
        return EBUSY; // in use by another program
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_CANT_ACCESS_FILE:
    case ERROR_CANT_RESOLVE_FILENAME:
    case ERROR_REPARSE_TAG_INVALID:
        return ELOOP;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return EEXIST;
    case ERROR_DIR_NOT_EMPTY:
        return ENOTEMPTY;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_HANDLE:
        return EINVAL;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
        return EPIPE;
    default:
        return EIO;
    }
}

int TakeLastError()
{
    // This must run straight after the failing call, before another system call replaces the last
    // error.
    const int error = ErrnoOf(::GetLastError());
    errno = error;
    return error;
}

FileTime FileTimeOf(int64_t ticks)
{
    // 1601-01-01 to 1970-01-01 in 100 ns steps.
    constexpr int64_t UnixEpoch = 116444736000000000LL;
    const int64_t since1970 = ticks - UnixEpoch;
    int64_t seconds = since1970 / 10000000;
    int64_t rest = since1970 % 10000000;
    // Division truncates toward zero, so times before 1970 are brought back to a non-negative
    // remainder: ticks one below the epoch give since1970 = -1, then seconds -1 and rest 9999999.
    if (rest < 0) {
        rest += 10000000;
        --seconds;
    }
    // The remainder is in 100 ns steps, so times 100 gives nanoseconds: 9999999 gives 999999900.
    return {seconds, static_cast<uint32_t>(rest * 100)};
}

bool IsLinkEntry(DWORD attributes, DWORD reparseTag)
{
    // A reparse point counts as a link when its tag is a name surrogate, or when the tag is 0
    // because it was not read; other reparse points are classed by their attributes.
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) && (reparseTag == 0 || IsReparseTagNameSurrogate(reparseTag));
}

EntryKind KindOf(DWORD attributes, DWORD reparseTag)
{
    // Links are tested first because a junction also carries FILE_ATTRIBUTE_DIRECTORY.
    if (IsLinkEntry(attributes, reparseTag))
        return EntryKind::Link;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return EntryKind::Folder;
    if (attributes & FILE_ATTRIBUTE_DEVICE)
        return EntryKind::Other;
    return EntryKind::RegularFile;
}

uint32_t ModeOf(EntryKind kind, DWORD attributes)
{
    uint32_t mode = 0;
    switch (kind) {
    case EntryKind::Folder:
        // POSIX file-type bits with permissions; the read-only attribute removes the write bits,
        // as in 0555 against 0777.
        mode = 0040000 | ((attributes & FILE_ATTRIBUTE_READONLY) ? 0555 : 0777);
        break;
    case EntryKind::Link:
        mode = 0120000 | 0777;
        break;
    case EntryKind::RegularFile:
        mode = 0100000 | ((attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666);
        break;
    case EntryKind::Other:
        // Other entries get the type bits only, with no permission bits.
        mode = 0020000;
        break;
    }
    // The low 16 attribute bits go into the upper half: a read-only file (attribute 0x1) gives
    // 0100444 | 0x10000.
    return mode | ((attributes & 0xFFFFu) << 16);
}

namespace {

int64_t TicksOf(const FILETIME& t)
{
    // Joins the two 32-bit halves into one count of 100 ns steps.
    return static_cast<int64_t>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}

} // namespace

bool InfoOfHandle(HANDLE handle, EntryInfo& info)
{
    BY_HANDLE_FILE_INFORMATION file {};
    if (!::GetFileInformationByHandle(handle, &file)) {
        TakeLastError();
        return false;
    }
    DWORD tag = 0;
    // The tag is asked for only on reparse points; if that call fails the tag stays 0, and KindOf
    // then counts the entry as a link.
    if (file.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        FILE_ATTRIBUTE_TAG_INFO tagInfo {};
        if (::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tagInfo, sizeof tagInfo))
            tag = tagInfo.ReparseTag;
    }
    info = EntryInfo();
    info.Kind = KindOf(file.dwFileAttributes, tag);
    // A count of 0 is reported as 1, so each entry counts at least once.
    info.Links = file.nNumberOfLinks > 0 ? file.nNumberOfLinks : 1;
    info.Size = info.Kind == EntryKind::Folder
                    ? 0
                    : static_cast<int64_t>((static_cast<uint64_t>(file.nFileSizeHigh) << 32) | file.nFileSizeLow);
    FILE_STANDARD_INFO standard {};
    // Folders, and files whose standard information cannot be read, take Size as their allocated
    // size; for folders that is 0.
    info.Allocated = info.Kind != EntryKind::Folder &&
                             ::GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard)
                         ? standard.AllocationSize.QuadPart
                         : info.Size;
    info.Modified = FileTimeOf(TicksOf(file.ftLastWriteTime));
    info.Created = FileTimeOf(TicksOf(file.ftCreationTime));
    info.Accessed = FileTimeOf(TicksOf(file.ftLastAccessTime));
    info.Mode = ModeOf(info.Kind, file.dwFileAttributes);
    info.Hidden = (file.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    // The volume serial number and file index together tell the file, whichever path names it.
    info.Device = file.dwVolumeSerialNumber;
    info.Inode = (static_cast<uint64_t>(file.nFileIndexHigh) << 32) | file.nFileIndexLow;
    return true;
}

} // namespace spacelens::platform
