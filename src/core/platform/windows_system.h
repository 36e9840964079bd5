#pragma once
// Windows only: what the windows_*.cpp files share: UTF-8 inside the engine,
// UTF-16 at the system calls; paths with the \\?\ prefix, so that paths
// longer than 260 characters work; Windows errors as errno values; entries as
// the engine sees them.
#include "core/platform/platform.h"

#include <string>
#include <string_view>

#include <windows.h> // WIN32_LEAN_AND_MEAN and NOMINMAX come from the build

namespace spacelens::platform {

// Every handle the engine opens lets others read, write and delete (rename)
// the file meanwhile.
inline constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

// The path with '\' separators, absolute (against the working folder) and
// with the \\?\ (or \\?\UNC\) prefix, as the wide system calls take paths of
// any length. Empty for an empty path.
std::wstring LongPathOf(const std::string& path);
// A path the system gave back without its \\?\ prefix (\\?\UNC\ becomes \\).
std::wstring WithoutLongPrefix(std::wstring path);

// The errno value that means what the Windows error means; EIO for others.
int ErrnoOf(DWORD error);
// GetLastError() as an errno value, also left in errno; gives it.
int TakeLastError();

// A FILETIME count (100 ns since 1601) as seconds and nanoseconds since 1970.
FileTime FileTimeOf(int64_t ticks);

// Whether an entry with these attributes and reparse tag is a link that no
// walk follows: a symbolic link, a junction or a volume mount point (every
// name surrogate). Other reparse points (deduplicated or cloud files) are the
// file or folder they stand for.
bool IsLinkEntry(DWORD attributes, DWORD reparseTag);

// The kind and mode bits of an entry: the POSIX type bits (folder, link,
// regular file), 0444 or 0666 by the read-only attribute, and the attribute
// word in the upper 16 bits ("same attributes" compares it).
EntryKind KindOf(DWORD attributes, DWORD reparseTag);
uint32_t ModeOf(EntryKind kind, DWORD attributes);

// What an open handle says of its file or folder; false when it cannot be
// taken (errno set). Hidden is the hidden attribute.
bool InfoOfHandle(HANDLE handle, EntryInfo& info);

} // namespace spacelens::platform
