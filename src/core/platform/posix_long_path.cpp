/*
 * Opens files by paths of PATH_MAX or more by going down through folder descriptors, each reached
 * by a relative part below the limit; OpenLongPath then opens what is left relative to the last
 * one.
 */
#include "core/platform/posix_long_path.h"
#include "core/platform/platform.h"

#include <cerrno>
#include <climits>

#include <fcntl.h>

namespace spacelens::platform {

int FolderOfLongPath(const std::string& path, Descriptor& holder, std::string& rest)
{
    rest = path;
    int at = AT_FDCWD;
    while (rest.size() >= PATH_MAX) {
        // Splitting at a separator within the first PATH_MAX-1 characters keeps each step's part
        // short enough.
        const size_t cut = rest.find_last_of(PathSeparator, PATH_MAX - 1);
        if (cut == std::string::npos || cut == 0) {
            errno = ENAMETOOLONG;
            return -1;
        }
        const int next = ::openat(at, rest.substr(0, cut).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (next < 0)
            return -1;
        holder.Reset(next);
        at = next;
        rest.erase(0, cut + 1);
    }
    return at;
}

int OpenLongPath(const std::string& path, int flags)
{
    Descriptor holder;
    std::string rest;
    const int at = FolderOfLongPath(path, holder, rest);
    return at == -1 ? -1 : ::openat(at, rest.c_str(), flags);
}

} // namespace spacelens::platform
