// Windows: the drives (the logical drives' roots "C:\") and their space.
// Drive letters and folder names compare without regard to case.
#include "core/platform/paths.h"
#include "core/platform/platform.h"
#include "core/platform/windows_system.h"

#include <algorithm>

namespace spacelens::platform {

namespace {

char Lowered(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) { return Lowered(a) == Lowered(b); });
}

// Keeps the system's error boxes ("no disk in drive") from showing while it lives.
class NoCriticalErrorBoxes {
public:
    NoCriticalErrorBoxes() : Previous(::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX)) {}
    ~NoCriticalErrorBoxes() { ::SetErrorMode(Previous); }

private:
    UINT Previous;
};

} // namespace

MountPoints MountPoints::Read()
{
    std::vector<std::string> drives;
    RefreshDriveList(drives);
    return MountPoints(std::move(drives));
}

MountPoints::MountPoints(std::vector<std::string> mountPoints) : Keys(std::move(mountPoints))
{
    for (std::string& key : Keys)
        key = WithTrailingSeparator(std::move(key));
    std::sort(Keys.begin(), Keys.end());
    Keys.erase(std::unique(Keys.begin(), Keys.end()), Keys.end());
}

bool MountPoints::IsMountPoint(std::string_view folderKey) const
{
    return std::any_of(Keys.begin(), Keys.end(), [&](const std::string& key) {
        return key.size() == folderKey.size() && StartsWithNoCase(folderKey, key);
    });
}

std::string MountPoints::DriveOf(std::string_view path) const
{
    const std::string* best = nullptr;
    for (const std::string& key : Keys)
        if (StartsWithNoCase(path, key) && (!best || key.size() > best->size()))
            best = &key;
    if (best)
        return *best;
    // Not on a known drive: the path's own drive root, as its first characters give it.
    if (path.size() >= 3 && path[1] == ':')
        return std::string(path.substr(0, 2)) + PathSeparator;
    return {};
}

std::vector<std::string> DrivesOfMountTable(std::string_view /*mountTable*/)
{
    return {}; // Windows has no mount table; RefreshDriveList asks for the drives
}

int RefreshDriveList(std::vector<std::string>& DriveList)
{
    DriveList.clear();
    // A run of "C:\" entries, each ended by a zero.
    wchar_t buffer[255] = {};
    const DWORD length = ::GetLogicalDriveStringsW(254, buffer);
    if (length == 0 || length > 254)
        return 0;
    for (const wchar_t* entry = buffer; *entry; entry += wcslen(entry) + 1) {
        // The drives that hold files: fixed, removable, network, RAM and
        // optical drives; not those the system cannot name a root for.
        const UINT type = ::GetDriveTypeW(entry);
        if (type == DRIVE_UNKNOWN || type == DRIVE_NO_ROOT_DIR)
            continue;
        DriveList.push_back(Narrow(std::wstring_view(entry).substr(0, 3)));
    }
    std::sort(DriveList.begin(), DriveList.end());
    return static_cast<int>(DriveList.size());
}

MountTableWatch::MountTableWatch() = default;

bool MountTableWatch::Changed(int /*timeoutMs*/) const
{
    return false; // no handle to watch; the drive list is asked for anew
}

DriveSpace QueryDriveSpace(const std::string& path)
{
    NoCriticalErrorBoxes quiet;
    ULARGE_INTEGER available {}, total {}, free {};
    const std::wstring root = Widen(WithTrailingSeparator(path));
    if (!::GetDiskFreeSpaceExW(root.c_str(), &available, &total, &free))
        return {};
    DriveSpace space;
    space.Capacity = static_cast<int64_t>(total.QuadPart);
    space.Used = static_cast<int64_t>(total.QuadPart - std::min(free.QuadPart, total.QuadPart));
    space.Free = static_cast<int64_t>(available.QuadPart);
    return space;
}

} // namespace spacelens::platform
