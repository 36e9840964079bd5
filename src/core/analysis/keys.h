#pragma once
// The two orders the engine keeps its lists in: by size (equal sizes the
// latest found first) and by folder key (a folder sorts before the folders
// below it).
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace spacelens {

namespace platform {
class MountPoints;
}

// Sorts entries that were appended in discovery order into size-key order,
// where equal keys stand in reverse order of discovery: the order a list gets
// when each new entry is inserted before the entries that share its key.
// The keys are sorted apart and each entry is moved about once, so large
// entries cost neither a merge buffer nor repeated moves.
template <class T, class SizeOf>
void SortBySizeKey(std::vector<T>& entries, SizeOf sizeOf)
{
    const size_t count = entries.size();
    std::vector<std::pair<int64_t, size_t>> keys(count); // size, then later discoveries first
    for (size_t i = 0; i < count; ++i)
        keys[i] = {sizeOf(entries[i]), count - 1 - i};
    std::sort(keys.begin(), keys.end());
    // Position k takes the entry discovered at count-1-keys[k].second; follow each cycle once.
    std::vector<bool> placed(count, false);
    for (size_t start = 0; start < count; ++start) {
        if (placed[start])
            continue;
        T moving = std::move(entries[start]);
        size_t at = start;
        for (;;) {
            placed[at] = true;
            const size_t from = count - 1 - keys[at].second;
            if (from == start)
                break;
            entries[at] = std::move(entries[from]);
            at = from;
        }
        entries[at] = std::move(moving);
    }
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
