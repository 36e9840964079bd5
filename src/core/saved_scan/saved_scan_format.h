#pragma once
// What our saved scans say of themselves, and the limits of what the reader
// takes from a file.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace spacelens {

// Major version 1 is the only one; minor 2 has the "nlink" field.
inline constexpr int SavedScanMajorVersion = 1;
inline constexpr int SavedScanMinorVersion = 2;
inline constexpr std::string_view SavedScanProgramName = "spacelens";

// Files from elsewhere may be broken or made to do harm: beyond these the
// reader refuses them instead of taking the memory or time they ask for.
struct SavedScanLimits {
    int64_t MaxFileBytes = int64_t(64) << 30;
    int MaxDepth = 4096;              // folders inside each other
    size_t MaxNameBytes = 4096;       // one name
    size_t MaxPathBytes = 1 << 20;    // a path from the top folder down
    int64_t MaxEntries = 500'000'000; // files and folders
    int64_t MaxSize = int64_t(1) << 60; // one file's size, and all together
};

} // namespace spacelens
