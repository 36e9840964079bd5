// Linux: the file-system redirection guard exists without effect: on
// systems other than Windows both switches do nothing.
#include "core/platform/platform.h"

namespace spacelens::platform {

bool IsWow64()
{
    return false;
}

bool ChangeFSRedirection(bool /*disable*/)
{
    return true;
}

} // namespace spacelens::platform
