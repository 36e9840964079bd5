/*
 * Path helpers for "/"-separated paths: a folder test by stat, the last part, a purely textual
 * absolute path, and adding or removing a trailing separator.
 */
#include "core/platform/paths.h"

#include <cstdlib>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace spacelens::platform {

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string_view FileNameOf(std::string_view path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string AbsolutePath(const std::string& path)
{
    std::string full = path;
    // Relative paths are taken from the current folder, or from the root when getcwd fails.
    if (full.empty() || full.front() != '/') {
        char* cwd = ::getcwd(nullptr, 0);
        full = std::string(cwd ? cwd : "/") + "/" + full;
        ::free(cwd);
    }
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= full.size()) {
        size_t end = full.find('/', start);
        if (end == std::string::npos)
            end = full.size();
        const std::string part = full.substr(start, end - start);
        // Works on the text only and resolves no links. ".." at the root is dropped, so
        // "/a/./b/../c/" gives "/a/c/" and "/../x" gives "/x".
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result;
    for (const std::string& part : parts)
        result += "/" + part;
    // The trailing separator of the input is kept, and a path that reduces to nothing becomes "/".
    if (result.empty() || (full.size() > 1 && full.back() == '/'))
        result += "/";
    return result;
}

std::string WithTrailingSeparator(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

std::string WithoutTrailingSeparator(std::string path)
{
    // A lone "/" is left as it is.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace spacelens::platform
