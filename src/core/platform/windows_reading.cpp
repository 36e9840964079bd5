// Windows: files opened for reading, and what an entry is now. Handles are
// opened so that others may go on reading, writing, renaming and deleting the
// file; a file that another program holds without sharing gives an invalid
// handle with errno EBUSY ("in use"), never a crash.
#include "core/platform/platform.h"
#include "core/platform/windows_system.h"

#include <cerrno>

namespace spacelens::platform {

ReadFile ReadFile::Open(const std::string& path, bool followLinks)
{
    ReadFile file;
    const std::wstring longPath = LongPathOf(path);
    if (longPath.empty()) {
        errno = ENOENT;
        return file;
    }
    // Backup semantics let a folder be opened too, so that the caller learns
    // that it is one (and reads nothing).
    const DWORD flags =
        FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    Descriptor handle(reinterpret_cast<intptr_t>(
        ::CreateFileW(longPath.c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING, flags, nullptr)));
    if (handle.Get() < 0) {
        TakeLastError();
        return file;
    }
    if (!followLinks) {
        // As O_NOFOLLOW: a link in the last component is not opened.
        EntryInfo info;
        if (InfoOfHandle(static_cast<HANDLE>(handle.Native()), info) && info.Kind == EntryKind::Link) {
            errno = ELOOP;
            return file;
        }
    }
    file.Fd = std::move(handle);
    return file;
}

int64_t ReadFile::Size() const
{
    LARGE_INTEGER size {};
    if (!Valid() || !::GetFileSizeEx(static_cast<HANDLE>(Fd.Native()), &size))
        return -1;
    return size.QuadPart;
}

std::optional<EntryInfo> ReadFile::Info() const
{
    EntryInfo info;
    if (!Valid() || !InfoOfHandle(static_cast<HANDLE>(Fd.Native()), info))
        return std::nullopt;
    return info;
}

bool ReadFile::Seek(int64_t offset)
{
    LARGE_INTEGER to {};
    to.QuadPart = offset;
    LARGE_INTEGER now {};
    return Valid() && ::SetFilePointerEx(static_cast<HANDLE>(Fd.Native()), to, &now, FILE_BEGIN) &&
           now.QuadPart == offset;
}

namespace {

// At most this much per call: ReadFile takes a 32-bit count.
constexpr int64_t MaxChunk = 1 << 30;

} // namespace

int64_t ReadFile::Read(void* buffer, int64_t count)
{
    if (!Valid())
        return -1;
    DWORD got = 0;
    if (!::ReadFile(static_cast<HANDLE>(Fd.Native()), buffer, static_cast<DWORD>(count < MaxChunk ? count : MaxChunk),
                    &got, nullptr)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE)
            return 0;
        errno = ErrnoOf(error);
        return -1;
    }
    return got;
}

int64_t ReadFile::ReadAt(void* buffer, int64_t count, int64_t offset)
{
    if (!Valid())
        return -1;
    // A read at an offset: the position Read continues from is kept.
    LARGE_INTEGER zero {};
    LARGE_INTEGER position {};
    const HANDLE handle = static_cast<HANDLE>(Fd.Native());
    const bool kept = ::SetFilePointerEx(handle, zero, &position, FILE_CURRENT);
    OVERLAPPED at {};
    at.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset) & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
    DWORD got = 0;
    const bool read =
        ::ReadFile(handle, buffer, static_cast<DWORD>(count < MaxChunk ? count : MaxChunk), &got, &at) != 0;
    const DWORD error = read ? ERROR_SUCCESS : ::GetLastError();
    if (kept)
        ::SetFilePointerEx(handle, position, nullptr, FILE_BEGIN);
    if (!read) {
        if (error == ERROR_HANDLE_EOF)
            return 0;
        errno = ErrnoOf(error);
        return -1;
    }
    return got;
}

std::optional<EntryInfo> InfoOfPath(const std::string& path)
{
    const std::wstring longPath = LongPathOf(path);
    if (longPath.empty()) {
        errno = ENOENT;
        return std::nullopt;
    }
    // Attributes only: a file in use elsewhere can still be looked at.
    Descriptor handle(reinterpret_cast<intptr_t>(
        ::CreateFileW(longPath.c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr, OPEN_EXISTING,
                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr)));
    if (handle.Get() < 0) {
        TakeLastError();
        return std::nullopt;
    }
    EntryInfo info;
    if (!InfoOfHandle(static_cast<HANDLE>(handle.Native()), info))
        return std::nullopt;
    return info;
}

} // namespace spacelens::platform
