#pragma once
// Telling hard links apart from copies: the paths of one file share its
// device and inode.
#include "core/platform/platform.h"

#include <cstdint>
#include <set>
#include <utility>

namespace spacelens::platform {

class FileIdentities {
public:
    // True the first time the file behind these entry facts is met.
    bool FirstTime(const EntryInfo& info) { return Seen.emplace(info.Device, info.Inode).second; }

private:
    std::set<std::pair<uint64_t, uint64_t>> Seen;
};

} // namespace spacelens::platform
