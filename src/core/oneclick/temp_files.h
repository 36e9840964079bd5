#pragma once
// Which files count as temporary: inside the user's or the system's
// temporary folder, or anywhere by a temporary folder name or extension.
#include <string>
#include <string_view>

namespace spacelens {

// The user's temporary folder ($TMPDIR, else /tmp), canonical with a trailing
// separator; empty when it is not an existing folder.
std::string GetUserTempDir();
// The system's temporary folder (/var/tmp) in the same form, or empty.
std::string GetWindowsTempDir();
// The path made absolute, with every existing part as the file system
// stores it (links resolved); a part that does not exist ends the lookup and
// the rest is kept as it is.
std::string ExpandLongPathName(std::string_view path);

enum TempFileKind : int { NotTemporary = 0, UserTempFile = 1, WinTempFile = 2, OtherTempFile = 3 };

// The temporary folders and the three location switches of a scan.
struct TempLocations {
    std::string UserTemp; // with trailing separator, or empty
    std::string WinTemp;
    bool TempUser = true;
    bool TempWindows = true;
    bool TempOthers = true;
};

int GetTempFileKind(std::string_view path, const TempLocations& locations);

} // namespace spacelens
