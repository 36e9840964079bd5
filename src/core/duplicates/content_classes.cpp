#include "core/duplicates/content_classes.h"
#include "core/hashing/file_hashing.h"
#include "core/platform/paths.h"

#include "core/platform/platform.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>

namespace spacelens {

namespace {

// Most decoys differ in their first block; small files end within it.
constexpr int64_t FirstBlock = 4096;
constexpr int64_t LargestBlock = 1 << 20;
// Read buffers of one comparison together stay below this.
constexpr int64_t BufferBudget = 64 << 20;

// Files held open by all comparisons together stay within half of what the
// process may open; a comparison that does not fit opens each file anew for
// every block instead of missing the files it could not open.
std::atomic<int64_t> HeldOpen{0};

bool ReserveOpenFiles(int64_t count)
{
    const int64_t limit = platform::OpenFileLimit() / 2;
    int64_t held = HeldOpen.load();
    do {
        if (held + count > limit)
            return false;
    } while (!HeldOpen.compare_exchange_weak(held, held + count));
    return true;
}

// Members that share content so far, with the digest of that shared part.
struct Part {
    std::vector<size_t> Members;
    HashContext Context;
};

// Keeps only members with a partner of their own bucket; the others go to
// dropped.
std::vector<size_t> WithBucketPartner(const std::vector<size_t>& members,
                                      const std::vector<ContentMember>& all, std::vector<size_t>& dropped)
{
    std::map<int, int> perBucket;
    for (size_t m : members)
        ++perBucket[all[m].Bucket];
    std::vector<size_t> kept;
    for (size_t m : members)
        (perBucket[all[m].Bucket] >= 2 ? kept : dropped).push_back(m);
    return kept;
}

// Reads exactly count bytes at the offset; false on a failed read or an
// early end.
bool ReadFully(platform::ReadFile& file, unsigned char* buffer, int64_t count, int64_t offset)
{
    while (count > 0) {
        const int64_t got = file.ReadAt(buffer, count, offset);
        if (got <= 0)
            return false;
        buffer += got;
        count -= got;
        offset += got;
    }
    return true;
}

class Comparison {
public:
    Comparison(const std::vector<ContentMember>& members, int64_t size, HashMethod method, const Operation& op)
        : Members(members), Size(size), Method(method), Op(op), Files(members.size()), Ids(members.size())
    {
    }

    ~Comparison()
    {
        Files.clear();
        HeldOpen -= Reserved;
    }

    Comparison(const Comparison&) = delete;
    Comparison& operator=(const Comparison&) = delete;

    ContentClasses Run()
    {
        ContentClasses result;
        result.ClassOf.assign(Members.size(), -1);
        std::vector<size_t> all(Members.size());
        for (size_t m = 0; m < all.size(); ++m)
            all[m] = m;
        if (Size > 0)
            all = OpenAll(all);
        std::vector<Part> parts;
        std::vector<size_t> dropped;
        std::vector<size_t> kept = WithBucketPartner(all, Members, dropped);
        for (size_t m : dropped)
            Release(m);
        if (!kept.empty())
            parts.push_back({std::move(kept), HashInit(Method)});
        int64_t offset = 0;
        int64_t block = FirstBlock;
        while (!parts.empty() && offset < Size) {
            const int64_t length = std::min(block, Size - offset);
            std::vector<Part> next;
            for (Part& part : parts)
                if (!SplitByBlock(part, offset, length, next))
                    return result; // cancelled: nothing matches
            parts = std::move(next);
            offset += length;
            block = std::min(LargestBlock, std::max<int64_t>(65536, BlockBudget(parts)));
        }
        for (Part& part : parts) {
            const int id = static_cast<int>(result.Digests.size());
            result.Digests.push_back(Size == 0 ? std::string() : HashFinal(part.Context));
            for (size_t m : part.Members)
                result.ClassOf[m] = id;
        }
        return result;
    }

private:
    // Opens the members that are still regular files of the listed size.
    std::vector<size_t> OpenAll(const std::vector<size_t>& members)
    {
        const auto count = static_cast<int64_t>(members.size());
        HoldOpen = ReserveOpenFiles(count);
        Reserved = HoldOpen ? count : 0;
        std::vector<size_t> open;
        for (size_t m : members) {
            platform::ReadFile file = platform::ReadFile::Open(*Members[m].Path, false);
            if (file.Valid() && file.IsRegularFile() && file.Size() == Size) {
                Ids[m] = file.Id();
                if (HoldOpen)
                    Files[m] = std::move(file);
                open.push_back(m);
            }
        }
        return open;
    }

    // Exactly length bytes of member m at the offset; a file not held open
    // is opened again and must still be the same file.
    bool ReadBlock(size_t m, unsigned char* data, int64_t length, int64_t offset)
    {
        if (HoldOpen)
            return ReadFully(Files[m], data, length, offset);
        platform::ReadFile file = platform::ReadFile::Open(*Members[m].Path, false);
        return file.Valid() && file.Id() == Ids[m] && ReadFully(file, data, length, offset);
    }

    int64_t BlockBudget(const std::vector<Part>& parts) const
    {
        size_t reading = 0;
        for (const Part& part : parts)
            reading += part.Members.size();
        return reading ? BufferBudget / static_cast<int64_t>(reading) : LargestBlock;
    }

    // Reads the next block of every member of the part and splits it by
    // content; parts that can still match go into next. Only the first
    // member of each content keeps its block, so many copies cost one
    // buffer. False on cancel.
    bool SplitByBlock(Part& part, int64_t offset, int64_t length, std::vector<Part>& next)
    {
        Op.Progress.Current(platform::FileNameOf(*Members[part.Members.front()].Path),
                            RoundedPercent(static_cast<uint64_t>(offset), static_cast<uint64_t>(Size)));
        if (static_cast<int64_t>(Scratch.size()) < length)
            Scratch.resize(static_cast<size_t>(length));
        std::vector<std::vector<size_t>> groups;
        std::vector<std::unique_ptr<unsigned char[]>> blocks; // per group
        std::unordered_multimap<uint64_t, size_t> byFingerprint;
        for (size_t m : part.Members) {
            const bool read = ReadBlock(m, Scratch.data(), length, offset);
            if (Op.Cancelled())
                return false;
            if (!read) {
                Release(m);
                continue;
            }
            const uint64_t fingerprint = Fingerprint(Scratch.data(), length);
            std::optional<size_t> found;
            const auto [from, to] = byFingerprint.equal_range(fingerprint);
            for (auto it = from; it != to && !found; ++it)
                if (std::memcmp(blocks[it->second].get(), Scratch.data(), static_cast<size_t>(length)) == 0)
                    found = it->second;
            if (!found) {
                found = groups.size();
                groups.emplace_back();
                blocks.push_back(std::make_unique<unsigned char[]>(static_cast<size_t>(length)));
                std::memcpy(blocks.back().get(), Scratch.data(), static_cast<size_t>(length));
                byFingerprint.emplace(fingerprint, *found);
            }
            groups[*found].push_back(m);
        }
        std::vector<std::pair<std::vector<size_t>, size_t>> live; // members, their group
        for (size_t g = 0; g < groups.size(); ++g) {
            std::vector<size_t> dropped;
            std::vector<size_t> kept = WithBucketPartner(groups[g], Members, dropped);
            for (size_t m : dropped)
                Release(m); // differs from every partner: never read further
            if (!kept.empty())
                live.emplace_back(std::move(kept), g);
        }
        for (size_t i = 0; i < live.size(); ++i) {
            Part split{std::move(live[i].first), i + 1 == live.size() ? std::move(part.Context) : part.Context};
            HashUpdate(split.Context, blocks[live[i].second].get(), static_cast<size_t>(length));
            next.push_back(std::move(split));
        }
        return true;
    }

    static uint64_t Fingerprint(const unsigned char* data, int64_t length)
    {
        uint64_t head = 0, middle = 0, tail = 0;
        const size_t n = static_cast<size_t>(length);
        std::memcpy(&head, data, std::min<size_t>(8, n));
        std::memcpy(&middle, data + n / 2, std::min<size_t>(8, n - n / 2));
        std::memcpy(&tail, data + (n >= 8 ? n - 8 : 0), std::min<size_t>(8, n));
        return head ^ (middle * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full);
    }

    void Release(size_t m) { Files[m] = platform::ReadFile(); }

    const std::vector<ContentMember>& Members;
    const int64_t Size;
    const HashMethod Method;
    const Operation& Op;
    bool HoldOpen = false;
    int64_t Reserved = 0; // of HeldOpen
    std::vector<platform::ReadFile> Files;
    std::vector<platform::FileId> Ids;
    std::vector<unsigned char> Scratch; // the block being read
};

} // namespace

ContentClasses CompareContents(const std::vector<ContentMember>& members, int64_t size, HashMethod method,
                                const Operation& op)
{
    return Comparison(members, size, method, op).Run();
}

} // namespace spacelens
