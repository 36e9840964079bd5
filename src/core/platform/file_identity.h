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
    struct Hash {
        size_t operator()(const FileId& id) const
        {
            return static_cast<size_t>(id.Inode * 0x9E3779B97F4A7C15ull ^ id.Device);
        }
    };
    std::unordered_set<FileId, Hash> Seen;
};

} // namespace spacelens::platform
