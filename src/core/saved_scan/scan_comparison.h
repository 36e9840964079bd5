#pragma once
// What changed in a folder's tree since a saved scan: every folder of either
// scan, matched by its path below the compared folder, with its size then and
// now.
#include "core/analysis/folder_records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace spacelens {

enum class ChangeKind { Grew, Shrank, Appeared, Went };

struct FolderChange {
    std::string Path;     // below the compared folder, trailing separator; empty for itself
    int64_t OldSize = 0;  // 0 when it appeared
    int64_t NewSize = 0;  // 0 when it went
    ChangeKind Kind = ChangeKind::Grew;

    int64_t Change() const { return NewSize - OldSize; }
};

// The folders at or below oldKey in the saved records and at or below newKey
// in the current ones whose size differs (or that are in one only), the
// largest change first (grown and shrunk alike; equal ones by path).
std::vector<FolderChange> CompareScans(const FolderRecords& saved, const std::string& oldKey,
                                       const FolderRecords& current, const std::string& newKey);

} // namespace spacelens
