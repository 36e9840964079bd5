#pragma once
// Comparing the program's version with the one the update server offers.
// Each of the four version parts is one decimal digit on both sides.
#include "core/update/update_info.h"

#include <optional>
#include <string>
#include <string_view>

namespace spacelens {

// "2.004" gives 2004: the characters 1, 3, 4 and 5. None when the text is
// shorter or one of them is not a digit.
std::optional<int> OwnVersionNumber(std::string_view thisVersion);
// "2.0.0.5" gives 2005: the characters 1, 3, 5 and 7.
std::optional<int> NetVersionNumber(std::string_view netVersion);
// "2.0.0.5" gives "2.005", the form the program shows its own version in.
// None when the text has fewer than 7 characters.
std::optional<std::string> NetVersionShortText(std::string_view netVersion);

// What the update panel shows after an answer.
struct UpdateOffer {
    std::string CurrentVersion;
    std::string AvailableVersion;
    std::string DownloadSize;
    bool Newer = false; // the server's version is greater than the own one
};

// None when a version cannot be read: the check has failed.
std::optional<UpdateOffer> EvaluateUpdateInfo(const UpdateInfo& info);

} // namespace spacelens
