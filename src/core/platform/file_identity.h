#pragma once
// Telling hard links apart from copies: the paths of one file share its
// device and inode.
#include "core/platform/platform.h"

#include <cstdint>
#include <unordered_set>

namespace spacelens::platform {

class FileIdentities {
public:
    // True the first time the file behind these entry facts is met.
    bool FirstTime(const EntryInfo& info) { return Seen.insert({info.Device, info.Inode}).second; }

private:
    struct Id {
        uint64_t Device = 0;
        uint64_t Inode = 0;
        bool operator==(const Id&) const = default;
    };
    struct Hash {
        size_t operator()(const Id& id) const
        {
            return static_cast<size_t>(id.Inode * 0x9E3779B97F4A7C15ull ^ id.Device);
        }
    };
    std::unordered_set<Id, Hash> Seen;
};

} // namespace spacelens::platform
