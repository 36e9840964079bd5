/*
 * Implements folder keys. Keys are compared and prefix-tested with A-Z folded to lower case only
 * where the build ignores case. A path is normalized to exactly one trailing separator. A key is
 * stepped up to its parent key, stopping at mount points and at the first part of a path.
 */
#include "core/analysis/keys.h"

#include "core/ascii.h"
#include "core/platform/platform.h"

namespace spacelens {

namespace {

char FoldCase(char c)
{
    return FolderKeysIgnoreCase ? LowerAsciiLetter(c) : c;
}

} // namespace

bool FolderKeyLess::operator()(std::string_view a, std::string_view b) const
{
    // On case-sensitive builds the plain byte order of string_view is used.
    if constexpr (!FolderKeysIgnoreCase)
        return a < b;
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // Compared as unsigned bytes, so bytes above 127, as in UTF-8 names, sort after ASCII.
        return static_cast<unsigned char>(FoldCase(x)) < static_cast<unsigned char>(FoldCase(y));
    });
}

std::string FolderKey(std::string_view path)
{
    // The size check keeps a lone root separator: "/" stays "/", while "/a//" becomes "/a/".
    while (path.size() > 1 && path.back() == platform::PathSeparator)
        path.remove_suffix(1);
    std::string key(path);
    if (key.empty() || key.back() != platform::PathSeparator)
        key += platform::PathSeparator;
    return key;
}

bool IsKeyAtOrBelow(std::string_view key, std::string_view prefix)
{
    // A plain prefix test: with prefix "/a/b/", key "/a/b/c/" is below it and "/a/bc/" is not,
    // because of the prefix's trailing separator.
    return key.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), key.begin(),
                      [](char a, char b) { return FoldCase(a) == FoldCase(b); });
}

std::optional<std::string> ParentFolderKey(std::string_view key,
                                           const platform::MountPoints& mounts)
{
    // One drive is never added into another, so a mount root has no parent.
    if (mounts.IsMountPoint(key))
        return std::nullopt;
    std::string_view path = key;
    while (!path.empty() && path.back() == platform::PathSeparator)
        path.remove_suffix(1);
    // "/a/b/" becomes path "/a/b", the last separator is at 2, and the parent is "/a/"; "/" leaves
    // an empty path and has no parent.
    const size_t last = path.find_last_of(platform::PathSeparator);
    if (path.empty() || last == std::string_view::npos)
        return std::nullopt;
    return FolderKey(path.substr(0, last + 1));
}

} // namespace spacelens
