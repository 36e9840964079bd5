#pragma once
// The two keys by which the engine orders its lists: the size key (text
// order is size order) and the folder key (a folder sorts before the folders
// below it).
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spacelens {

namespace platform {
class MountPoints;
}

// The size as exactly 20 decimal digits with leading zeros.
std::string SizeKey(int64_t size);

// Sorts entries that were appended in discovery order into size-key order,
// where equal keys stand in reverse order of discovery: the order a list gets
// when each new entry is inserted before the entries that share its key.
template <class T, class SizeOf>
void SortBySizeKey(std::vector<T>& entries, SizeOf sizeOf)
{
    std::reverse(entries.begin(), entries.end());
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const T& a, const T& b) { return sizeOf(a) < sizeOf(b); });
}

#ifdef _WIN32
inline constexpr bool FolderKeysIgnoreCase = true;
#else
inline constexpr bool FolderKeysIgnoreCase = false; // Linux file systems tell case apart
#endif

struct FolderKeyLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

// The folder's path with exactly one trailing separator.
std::string FolderKey(std::string_view path);

// Whether key is prefix or lies below it (prefix is a folder key).
bool IsKeyAtOrBelow(std::string_view key, std::string_view prefix);

// The key of the folder above; none for the root of a drive or mount.
std::optional<std::string> ParentFolderKey(std::string_view key,
                                           const platform::MountPoints& mounts);

} // namespace spacelens
