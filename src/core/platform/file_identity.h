#pragma once
// Telling hard links apart from copies: the paths of one file share its
// device and inode.
#include "core/platform/platform.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <vector>

namespace spacelens::platform {

struct FileId {
    uint64_t Device = 0;
    uint64_t Inode = 0;
};

inline FileId IdOf(const EntryInfo& info)
{
    return {info.Device, info.Inode};
}

// Per entry of a list of files met, in order: whether the same file was met
// at an earlier entry (a further hard link, or a path met twice). Sorting
// takes no memory per file beyond one copy of the list.
inline std::vector<bool> MetBefore(const std::vector<FileId>& files)
{
    std::vector<std::tuple<uint64_t, uint64_t, size_t>> sorted; // device, inode, place
    sorted.reserve(files.size());
    for (size_t place = 0; place < files.size(); ++place)
        sorted.emplace_back(files[place].Device, files[place].Inode, place);
    std::sort(sorted.begin(), sorted.end());
    std::vector<bool> metBefore(files.size(), false);
    for (size_t k = 1; k < sorted.size(); ++k)
        metBefore[std::get<2>(sorted[k])] = std::get<0>(sorted[k]) == std::get<0>(sorted[k - 1]) &&
                                            std::get<1>(sorted[k]) == std::get<1>(sorted[k - 1]);
    return metBefore;
}

} // namespace spacelens::platform
