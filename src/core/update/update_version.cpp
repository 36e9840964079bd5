/*
 * Turns both version texts into comparable four-digit numbers by picking digits at fixed
 * positions, then builds the offer from UpdateInfo, failing when either version cannot be read.
 */
#include "core/update/update_version.h"

#include <initializer_list>

namespace spacelens {

namespace {

// The characters at the 1-based positions read as one decimal number.
std::optional<int> DigitsAt(std::string_view text, std::initializer_list<std::size_t> positions)
{
    int number = 0;
    for (const std::size_t position : positions) {
        // Positions are 1-based, so a position equal to the size is the last character and any
        // greater one fails.
        if (position > text.size())
            return std::nullopt;
        const char c = text[position - 1];
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + (c - '0');
    }
    return number;
}

} // namespace

std::optional<int> OwnVersionNumber(std::string_view thisVersion)
{
    return DigitsAt(thisVersion, {1, 3, 4, 5});
}

std::optional<int> NetVersionNumber(std::string_view netVersion)
{
    return DigitsAt(netVersion, {1, 3, 5, 7});
}

std::optional<std::string> NetVersionShortText(std::string_view netVersion)
{
    if (netVersion.size() < 7)
        return std::nullopt;
    // Characters 1, 3, 5 and 7 are copied unchecked; a non-digit there still fails
    // EvaluateUpdateInfo through NetVersionNumber.
    return std::string{netVersion[0], '.', netVersion[2], netVersion[4], netVersion[6]};
}

std::optional<UpdateOffer> EvaluateUpdateInfo(const UpdateInfo& info)
{
    const auto shown = NetVersionShortText(info.NetVersion);
    const auto own = OwnVersionNumber(info.ThisVersion);
    const auto offered = NetVersionNumber(info.NetVersion);
    if (!shown || !own || !offered)
        return std::nullopt;
    return UpdateOffer{info.ThisVersion, *shown, info.NetVersionSize, *own < *offered};
}

} // namespace spacelens
