// Linux: the folders the program keeps its data in.
#include "core/platform/paths.h"
#include "core/platform/platform.h"

#include <cerrno>
#include <cstdlib>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace spacelens::platform {

namespace {

// Makes every prefix that ends before a separator, then the whole path, each with mode 0700, so
// "/a/b" tries "/a" and then "/a/b". A part that already exists is passed over. Success is decided
// only by whether the path ends up as a folder.
bool CreateFolderWithParents(const std::string& path)
{
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != PathSeparator)
            continue;
        const std::string part = path.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// XDG_DATA_HOME wins only when absolute, then HOME, then the password entry's home. A relative
// value is ignored, and the result is empty when none is usable.
std::string UserDataHome()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        const passwd* user = ::getpwuid(::getuid());
        home = user ? user->pw_dir : nullptr;
    }
    if (!home || home[0] != '/')
        return {};
    return WithTrailingSeparator(home) + ".local/share";
}

} // namespace

std::string AppDataDir()
{
    const std::string base = UserDataHome();
    if (base.empty())
        return {};
    const std::string dir = WithTrailingSeparator(base) + "Korvane Software/Spacelens/";
    // Empty when the folder cannot be made.
    return CreateFolderWithParents(WithoutTrailingSeparator(dir)) ? dir : std::string();
}

std::string CanonicalPath(const std::string& path)
{
    // With a null buffer realpath allocates the result, which is freed below. Failure gives an
    // empty string.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return {};
    std::string result(resolved);
    std::free(resolved);
    return result;
}

} // namespace spacelens::platform
