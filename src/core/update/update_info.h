#pragma once
// The update information file that the update server publishes at
// "/update.ini": a text of lines, of which one block after a marker line
// names the newest version, its download size and its SHA-256.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace spacelens {

// The line that starts the program's block (anywhere in the line).
inline constexpr std::string_view UpdateMarker = "[Spacelens]";
// Starts the line after the size line; 64 hex digits follow. Clients that
// read only three lines never see it.
inline constexpr std::string_view ChecksumPrefix = "SHA256=";
// A longer answer is not update information.
inline constexpr std::size_t MaxUpdateInfoSize = 64 * 1024;

struct UpdateInfo {
    std::string ThisVersion;    // the program's short version text, e.g. "2.004"
    std::string NetVersion;     // e.g. "2.0.0.5"; ThisVersion when no block is found
    std::string NetVersionSize; // shown as it stands, e.g. "2150 KB"; "0" when no block is found
    std::string NetChecksum;    // 64 lowercase hex digits; empty when not published
};

// Lines end with LF (a CR anywhere is dropped); text after the last LF is
// not a line. The first line that contains the marker starts the block; the
// next line from its 9th character is the version, the one after it from its
// 6th character the size. Without a marker, or with at most two lines, the
// defaults stay. Fails when the block is cut short or the answer is longer
// than MaxUpdateInfoSize.
std::optional<UpdateInfo> ParseUpdateInfo(std::string_view answer, std::string_view thisVersion);

} // namespace spacelens
