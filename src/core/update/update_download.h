#pragma once
// The rules of the update download: where the new program file comes from
// and goes to, how its size is shown, and when it counts as the program.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace spacelens {

// The downloaded program file in the application-data folder, with the
// platform's program suffix.
#ifdef _WIN32
inline constexpr std::string_view UpdateFileName = "spacelensVV.exe";
#else
inline constexpr std::string_view UpdateFileName = "spacelensVV";
#endif
// Its path on the update server.
std::string UpdateDownloadPath();

// A file of at most this many bytes is an error page of the server, not a
// program.
inline constexpr int64_t LargestNonProgramSize = 2200;
inline bool IsProgramSized(int64_t size) { return size > LargestNonProgramSize; }

// Progress is counted in units of 1,024 bytes.
inline constexpr int64_t ProgressUnit = 1024;
inline int64_t ProgressUnits(int64_t bytes) { return bytes / ProgressUnit; }

// The size text of the update information ("2150 KB") without its last three
// characters, read as a whole number of units. None when that is not a
// whole number that fits an int.
std::optional<int> DownloadSizeUnits(std::string_view sizeText);

// Whether the file's SHA-256 equals the published one (64 hex digits, any
// case). False when none is published or the file cannot be read whole.
bool MatchesPublishedChecksum(const std::string& path, std::string_view checksum);

} // namespace spacelens
