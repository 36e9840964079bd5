// libFuzzer target: reading update information and comparing its version
// must never crash, whatever the server sends, and must keep its promises.
#include "core/update/update_info.h"
#include "core/update/update_version.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// Aborting makes libFuzzer record the input as a crash whenever a promise fails.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Either a carriage return or a line feed counts.
bool HasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view answer(reinterpret_cast<const char*>(data), size);
    const auto info = spacelens::ParseUpdateInfo(answer, "2.004");
    // An answer over the size limit must be refused whatever it holds.
    if (size > spacelens::MaxUpdateInfoSize)
        Check(!info);
    if (!info)
        return 0;
    Check(info->ThisVersion == "2.004");
    Check(!HasLineBreak(info->NetVersion) && !HasLineBreak(info->NetVersionSize));
    Check(info->NetChecksum.empty() || info->NetChecksum.size() == 64);
    if (const auto offer = spacelens::EvaluateUpdateInfo(*info)) {
        // The offered version must have five characters with a dot second, in the form of "2.004".
        Check(offer->AvailableVersion.size() == 5 && offer->AvailableVersion[1] == '.');
        Check(offer->Newer == (*spacelens::OwnVersionNumber(info->ThisVersion) <
                               *spacelens::NetVersionNumber(info->NetVersion)));
    }
    return 0;
}
