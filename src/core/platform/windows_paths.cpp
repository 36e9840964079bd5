// Windows: path questions answered by the file system. Paths take '\' (and
// '/' where a user typed it); a drive root "C:\" keeps its separator.
#include "core/platform/paths.h"
#include "core/platform/platform.h"
#include "core/platform/windows_system.h"

namespace spacelens::platform {

namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Length of the root that no separator may be taken from: "C:\", "\\", "\".
size_t RootLength(const std::string& path)
{
    // A drive root such as "C:\" has length 3, so WithoutTrailingSeparator leaves it whole.
    if (path.size() >= 3 && path[1] == ':' && IsSeparator(path[2]))
        return 3;
    // Two leading separators, as in "\\server\share\", protect only those two; the separator at
    // the end can still be removed.
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]))
        return 2;
    // A single leading separator (the current drive's root) counts 1; a relative path has no root.
    return path.empty() || !IsSeparator(path[0]) ? 0 : 1;
}

} // namespace

bool IsFolder(const std::string& path)
{
    const std::wstring longPath = LongPathOf(path);
    // An empty path gives an empty long path and answers false without asking the system.
    if (longPath.empty())
        return false;
    // Links followed: the folder a junction leads to is a folder.
    Descriptor handle(reinterpret_cast<intptr_t>(::CreateFileW(
        longPath.c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)));
    EntryInfo info;
    return handle.Get() >= 0 && InfoOfHandle(static_cast<HANDLE>(handle.Native()), info) &&
           info.Kind == EntryKind::Folder;
}

std::string_view FileNameOf(std::string_view path)
{
    // Either separator ends the folder part: "C:\a/b.txt" gives "b.txt", a name with no separator
    // comes back whole, and a trailing separator gives an empty name.
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string AbsolutePath(const std::string& path)
{
    // An empty path stands for the current folder; LongPathOf resolves it against that folder and
    // the long prefix is then removed for display.
    const std::wstring longPath = LongPathOf(path.empty() ? std::string(".") : path);
    std::string absolute = Narrow(WithoutLongPrefix(longPath));
    // A separator the caller put at the end is kept in the result.
    if (!path.empty() && IsSeparator(path.back()) && !absolute.empty() && absolute.back() != '\\')
        absolute += '\\';
    return absolute;
}

std::string WithTrailingSeparator(std::string path)
{
    // An empty path becomes the separator alone.
    if (path.empty() || !IsSeparator(path.back()))
        path += PathSeparator;
    return path;
}

std::string WithoutTrailingSeparator(std::string path)
{
    const size_t root = RootLength(path);
    // "C:\a\\" becomes "C:\a", while "C:\" and a lone "\" stay as they are.
    while (path.size() > root && path.size() > 1 && IsSeparator(path.back()))
        path.pop_back();
    return path;
}

std::string CanonicalPath(const std::string& path)
{
    const std::wstring longPath = LongPathOf(path);
    if (longPath.empty())
        return {};
    Descriptor handle(reinterpret_cast<intptr_t>(::CreateFileW(
        longPath.c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)));
    if (handle.Get() < 0) {
        // TakeLastError leaves the reason in errno for the caller, who receives an empty string.
        TakeLastError();
        return {};
    }
    const HANDLE native = static_cast<HANDLE>(handle.Native());
    // Without a buffer the call gives the size including the terminating zero; the second call
    // gives the length without it, so a result of needed or more is refused.
    const DWORD needed = ::GetFinalPathNameByHandleW(native, nullptr, 0, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (needed == 0) {
        TakeLastError();
        return {};
    }
    std::wstring final(needed, L'\0');
    const DWORD got = ::GetFinalPathNameByHandleW(native, final.data(), needed, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (got == 0 || got >= needed) {
        TakeLastError();
        return {};
    }
    final.resize(got);
    // The handle was opened without FILE_FLAG_OPEN_REPARSE_POINT, so links are followed and the
    // path is the target's; the DOS volume form begins with "\\?\", which is removed.
    std::string canonical = Narrow(WithoutLongPrefix(std::move(final)));
    // No separator at the end, but for a drive's root.
    return WithoutTrailingSeparator(std::move(canonical));
}

} // namespace spacelens::platform
