// The program's version, as the build stamps it (the same on every system).
#include "core/platform/platform.h"

#include <spacelens/version.h>

namespace spacelens::platform {

ProgramVersion GetProgramVersion()
{
    return {SPACELENS_VERSION_MAJOR, SPACELENS_VERSION_MINOR, SPACELENS_VERSION_RELEASE,
            SPACELENS_VERSION_BUILD};
}

std::string ShortVersionText(const ProgramVersion& v)
{
    return std::to_string(v.Major) + "." + std::to_string(v.Minor) + std::to_string(v.Release) +
           std::to_string(v.Build);
}

} // namespace spacelens::platform
