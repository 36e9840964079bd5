#pragma once
// Which files count as temporary: inside the user's or the system's
// temporary folder, or anywhere by a temporary folder name or extension.
#include <cstdint>
#include <string>
#include <string_view>

namespace spacelens {

// The user's temporary folder ($TMPDIR, else /tmp) as a canonical folder key;
// empty when it is not an existing folder.
std::string UserTempFolderKey();
// The system's temporary folder (/var/tmp) in the same form, or empty.
std::string SystemTempFolderKey();
// The path made absolute, with every existing part as the file system
// stores it (links resolved); a part that does not exist ends the lookup and
// the rest is kept as it is.
std::string ResolvedPath(std::string_view path);

enum class TempKind : uint8_t { None, User, System, Other };

// The temporary folders (keys, or empty) and which kinds a scan looks for.
struct TempLocations {
    std::string UserFolder;
    std::string SystemFolder;
    bool User = true;
    bool System = true;
    bool Others = true; // elsewhere, by a temporary folder name or extension
};

TempKind TempKindOf(std::string_view path, const TempLocations& locations);

} // namespace spacelens
