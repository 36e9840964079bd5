// Linux: the temporary folders: $TMPDIR or /tmp for the user,
// /var/tmp for the system.
#include "core/platform/platform.h"

#include <cstdlib>
#include <string_view>

namespace spacelens::platform {

std::string UserTempFolder()
{
    const char* tmpdir = std::getenv("TMPDIR");
    std::string_view dir = tmpdir ? tmpdir : "";
    // Blanks and control characters at either end are no part of it.
    while (!dir.empty() && static_cast<unsigned char>(dir.front()) <= 32)
        dir.remove_prefix(1);
    while (!dir.empty() && static_cast<unsigned char>(dir.back()) <= 32)
        dir.remove_suffix(1);
    return dir.empty() ? std::string("/tmp") : std::string(dir);
}

std::string SystemTempFolder()
{
    return "/var/tmp";
}

} // namespace spacelens::platform
