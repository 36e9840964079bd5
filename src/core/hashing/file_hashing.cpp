/*
 * Hashes one whole file block by block through HashInit, HashUpdate and HashFinal. It reports
 * progress against the size the file reports and gives up on a read error or a cancel.
 */
#include "core/hashing/file_hashing.h"
#include "core/platform/paths.h"

#include "core/platform/platform.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace spacelens {

int RoundedPercent(uint64_t done, uint64_t total)
{
    // A zero total gives 0 instead of a division by zero; 1 of 8 is 12.5 and rounds to 12, while 3
    // of 8 gives 38.
    if (total == 0)
        return 0;
    // nearbyint rounds a half to the even neighbour.
    return static_cast<int>(std::nearbyint(100.0 * static_cast<double>(done) / static_cast<double>(total)));
}

HashResult HashWholeFile(HashMethod method, const std::string& path, const Operation& op)
{
    platform::ReadFile file = platform::ReadFile::Open(path, true);
    const auto info = file.Info();
    if (!info)
        return {HashStatus::NotOpened, {}};
    if (info->Kind != platform::EntryKind::RegularFile)
        return {HashStatus::NotRegular, {}};
    const std::string_view name = platform::FileNameOf(path);
    // A negative reported size counts as 0, and that turns off the percent reports after the
    // initial 0.
    const auto reported = static_cast<uint64_t>(std::max<int64_t>(info->Size, 0));
    op.Progress.Current(name, 0);
    HashContext context = HashInit(method);
    const auto buffer = std::make_unique<unsigned char[]>(HashBlockSize);
    uint64_t digested = 0;
    for (int64_t blocks = 1;; ++blocks) {
        const int64_t got = file.Read(buffer.get(), HashBlockSize);
        // Only a read of 0 bytes ends the loop, so a file longer or shorter than reported is still
        // hashed to its end.
        if (got == 0)
            return {HashStatus::Done, HashFinal(context)};
        if (got < 0 || op.Cancelled())
            return {HashStatus::NotRead, {}};
        HashUpdate(context, buffer.get(), static_cast<size_t>(got));
        digested += static_cast<uint64_t>(got);
        if (blocks % HashBlocksPerReport == 0 && reported > 0)
            op.Progress.Current(name, RoundedPercent(std::min(digested, reported), reported));
    }
}

} // namespace spacelens
