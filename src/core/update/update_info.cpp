/*
 * Parses the update server's answer into UpdateInfo by splitting it into LF-closed lines and
 * finding the first line that holds the marker. The version, the size and an optional checksum are
 * then read from fixed positions of the lines that follow it. The own version and a size of "0"
 * stay as defaults when no block is found.
 */
#include "core/update/update_info.h"

#include <algorithm>
#include <vector>

namespace spacelens {

namespace {

std::vector<std::string> ClosedLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::string line;
    // Text after the last LF is never pushed, so "a\nb" gives the single line "a".
    for (const char c : text) {
        if (c == '\n') {
            lines.push_back(std::move(line));
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    return lines;
}

// The line from its (1-based) position on; empty when it is shorter.
std::string From(const std::string& line, std::size_t position)
{
    // For example, "abcdefgh12" from position 9 gives "12"; a line of 8 characters gives empty.
    return line.size() >= position ? line.substr(position - 1) : std::string();
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::string ChecksumOf(const std::string& line)
{
    if (!line.starts_with(ChecksumPrefix))
        return {};
    std::string digits = line.substr(ChecksumPrefix.size());
    // A digest of the wrong length, or with any non-hex character, counts as unpublished and does
    // not fail the parse.
    if (digits.size() != 64 || !std::all_of(digits.begin(), digits.end(), IsHexDigit))
        return {};
    std::transform(digits.begin(), digits.end(), digits.begin(),
                   [](char c) { return c >= 'A' && c <= 'F' ? static_cast<char>(c - 'A' + 'a') : c; });
    return digits;
}

} // namespace

std::optional<UpdateInfo> ParseUpdateInfo(std::string_view answer, std::string_view thisVersion)
{
    if (answer.size() > MaxUpdateInfoSize)
        return std::nullopt;
    UpdateInfo info{std::string(thisVersion), std::string(thisVersion), "0", {}};
    const std::vector<std::string> lines = ClosedLines(answer);
    if (lines.size() <= 2)
        return info;
    const auto marker = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find(UpdateMarker) != std::string::npos;
    });
    if (marker == lines.end())
        return info;
    const auto at = static_cast<std::size_t>(marker - lines.begin());
    // A marker on the last or the second-to-last line leaves the version or size line missing, so
    // the whole parse fails.
    if (at + 2 >= lines.size())
        return std::nullopt;
    info.NetVersion = From(lines[at + 1], 9);
    info.NetVersionSize = From(lines[at + 2], 6);
    // The checksum line is optional, so a block of only the version and size lines still parses.
    if (at + 3 < lines.size())
        info.NetChecksum = ChecksumOf(lines[at + 3]);
    return info;
}

} // namespace spacelens
