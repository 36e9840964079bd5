#include "core/hashing/file_hashing.h"
#include "core/platform/paths.h"

#include "core/platform/platform.h"

#include <cmath>
#include <memory>

namespace spacelens {

int RoundedPercent(uint64_t done, uint64_t total)
{
    if (total == 0)
        return 0;
    // nearbyint rounds a half to the even neighbour.
    return static_cast<int>(std::nearbyint(100.0 * static_cast<double>(done) / static_cast<double>(total)));
}

int64_t QueryFileSize(const std::string& path)
{
    const platform::ReadFile file = platform::ReadFile::Open(path, true);
    return file.Valid() ? file.Size() : -1;
}

bool FeedFileToHash(HashContext& context, const std::string& path, int64_t startOffset, int64_t size,
                    const Operation& op)
{
    platform::ReadFile file = platform::ReadFile::Open(path, true);
    if (!file.Valid() || !file.Seek(startOffset))
        return false;
    const uint64_t toDigest = static_cast<uint64_t>(size - startOffset);
    const std::string_view name = platform::FileNameOf(path);
    op.Progress.Current(name, 0);
    const auto buffer = std::make_unique<unsigned char[]>(HashBlockSize);
    uint64_t digested = 0;
    int64_t blocks = 0;
    for (;;) {
        const int64_t got = file.Read(buffer.get(), HashBlockSize);
        if (got <= 0)
            return false; // failed, or the data ended early
        if (op.Cancelled())
            return false;
        if (digested + static_cast<uint64_t>(got) >= toDigest) {
            HashUpdate(context, buffer.get(), static_cast<size_t>(toDigest - digested));
            return true;
        }
        HashUpdate(context, buffer.get(), static_cast<size_t>(got));
        digested += static_cast<uint64_t>(got);
        if (++blocks % HashBlocksPerReport == 0)
            op.Progress.Current(name, RoundedPercent(digested, toDigest));
    }
}

HashResult HashFile(HashMethod method, const std::string& path, const Operation& op)
{
    const int64_t size = QueryFileSize(path);
    if (size == -1)
        return {HashNoSize, {}};
    HashContext context = HashInit(method);
    if (!FeedFileToHash(context, path, 0, size, op))
        return {HashNotRead, {}};
    return {HashDone, HashFinal(context)};
}

} // namespace spacelens
