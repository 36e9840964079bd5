/*
 * Builds the server path of the program file, reads the shown download size as a count of units,
 * and checks a downloaded file's SHA-256 against the published digest.
 */
#include "core/update/update_download.h"

#include "core/hashing/file_hashing.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cctype>

namespace spacelens {

std::string UpdateDownloadPath()
{
    return "/download/" + std::string(UpdateFileName);
}

std::optional<int> DownloadSizeUnits(std::string_view sizeText)
{
    if (sizeText.size() < 3)
        return std::nullopt;
    // The last three characters are the unit, so "2150 KB" leaves "2150"; the trimming below lets
    // spaces around the number pass, which from_chars would reject.
    std::string_view number = sizeText.substr(0, sizeText.size() - 3);
    while (!number.empty() && std::isspace(static_cast<unsigned char>(number.front())))
        number.remove_prefix(1);
    while (!number.empty() && std::isspace(static_cast<unsigned char>(number.back())))
        number.remove_suffix(1);
    int units = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), units);
    // A text that is only the unit, a number followed by other characters, or a number too large
    // for int gives none.
    if (number.empty() || error != std::errc() || end != number.data() + number.size() || units < 0)
        return std::nullopt;
    return units;
}

bool MatchesPublishedChecksum(const std::string& path, std::string_view checksum)
{
    if (checksum.size() != 64)
        return false;
    std::string expected(checksum);
    // The published digest is lowered so that one in any case can match.
    std::transform(expected.begin(), expected.end(), expected.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The hash runs uncancelled, since this flag is never set.
    const std::atomic<bool> never{false};
    const HashResult result = HashWholeFile(HashMethod::Sha256, path, Operation{never});
    return result.Status == HashStatus::Done && result.Digest == expected;
}

} // namespace spacelens
