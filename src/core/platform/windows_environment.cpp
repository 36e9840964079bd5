// Windows: the application-data folder, the temporary
// folders and the WOW64 file-system redirection guard.
#include "core/platform/paths.h"
#include "core/platform/platform.h"
#include "core/platform/windows_system.h"

#include <shlobj.h>

namespace spacelens::platform {

namespace {

// The folder and its missing parents; true when it is a folder afterwards.
bool CreateFolderWithParents(const std::string& path)
{
    const std::wstring longPath = LongPathOf(path);
    // After "\\?\C:\" (or "\\?\UNC\server\share\") every separator ends a part.
    size_t start = longPath.find(L'\\', 4);
    for (size_t at = start == std::wstring::npos ? longPath.size() : start + 1; at <= longPath.size(); ++at) {
        if (at != longPath.size() && longPath[at] != L'\\')
            continue;
        const std::wstring part = longPath.substr(0, at);
        if (!::CreateDirectoryW(part.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS &&
            ::GetLastError() != ERROR_ACCESS_DENIED)
            return false;
    }
    return IsFolder(path);
}

// The text with blanks and control characters taken from both ends.
std::string Trimmed(std::string text)
{
    size_t begin = 0;
    while (begin < text.size() && static_cast<unsigned char>(text[begin]) <= 32)
        ++begin;
    size_t end = text.size();
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32)
        --end;
    return text.substr(begin, end - begin);
}

// The environment string expanded into a buffer of 260 characters, as the
// program always read it; empty when it names no variable.
std::string Expanded(const wchar_t* text)
{
    wchar_t buffer[MAX_PATH] = {};
    const DWORD got = ::ExpandEnvironmentStringsW(text, buffer, MAX_PATH);
    if (got == 0 || got > MAX_PATH)
        return {};
    std::wstring value(buffer);
    if (value == text) // not set: left as it was
        return {};
    return Trimmed(Narrow(value));
}

using IsWow64ProcessCall = BOOL(WINAPI*)(HANDLE, PBOOL);
using Wow64DisableCall = BOOL(WINAPI*)(PVOID*);
using Wow64EnableCall = BOOLEAN(WINAPI*)(BOOLEAN);

template <class Call>
Call Kernel32Function(const char* name)
{
    const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    return kernel ? reinterpret_cast<Call>(reinterpret_cast<void*>(::GetProcAddress(kernel, name))) : nullptr;
}

} // namespace

std::string AppDataDir()
{
    wchar_t roaming[MAX_PATH] = {};
    if (::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, roaming) != S_OK || !roaming[0])
        return {};
    const std::string dir = WithTrailingSeparator(Narrow(roaming)) + "Korvane Software\\Spacelens\\";
    return CreateFolderWithParents(WithoutTrailingSeparator(dir)) ? dir : std::string();
}

std::string UserTempFolder()
{
    return Expanded(L"%temp%");
}

std::string SystemTempFolder()
{
    const std::string windows = Expanded(L"%windir%");
    return windows.empty() ? std::string() : WithTrailingSeparator(windows) + "Temp";
}

bool IsWow64()
{
    const auto isWow64Process = Kernel32Function<IsWow64ProcessCall>("IsWow64Process");
    BOOL wow64 = FALSE;
    return isWow64Process && isWow64Process(::GetCurrentProcess(), &wow64) && wow64;
}

bool ChangeFSRedirection(bool disable)
{
    if (!IsWow64())
        return true;
    const auto enable = Kernel32Function<Wow64EnableCall>("Wow64EnableWow64FsRedirection");
    const auto disableCall = Kernel32Function<Wow64DisableCall>("Wow64DisableWow64FsRedirection");
    if (!enable || !disableCall)
        return true;
    if (disable) {
        PVOID previous = nullptr; // not kept: the guard never restores an earlier state
        return disableCall(&previous) != FALSE;
    }
    return enable(TRUE) != FALSE;
}

} // namespace spacelens::platform
