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
constexpr int64_t SmallestBlock = 65536; // after the first

// The listing's facts that tell whether a file is still the one listed.
bool StillAsListed(const platform::EntryInfo& now, const platform::EntryInfo& listed)
{
    return now.Kind == platform::EntryKind::RegularFile && now.Device == listed.Device &&
           now.Inode == listed.Inode && now.Size == listed.Size && now.Modified == listed.Modified;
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
    Comparison(const std::vector<ContentMember>& members, int64_t size, HashMethod method, const Operation& op,
               OpenFileBudget& budget, const ReadBudget& buffers)
        : Members(members), Size(size), Method(method), Op(op), Budget(budget), Buffers(buffers),
          Files(members.size())
    {
    }

    ~Comparison()
    {
        Files.clear();
        Budget.Return(Reserved);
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
            block = std::min(Buffers.LargestBlock, std::max(SmallestBlock, BlockBudget(parts)));
        }
        parts = WithoutChangedMembers(std::move(parts));
        for (Part& part : parts) {
            const int id = static_cast<int>(result.Digests.size());
            result.Digests.push_back(Size == 0 ? std::string() : HashFinal(part.Context));
            for (size_t m : part.Members)
                result.ClassOf[m] = id;
        }
        return result;
    }

private:
    // Opens the members that are still the files that were listed.
    std::vector<size_t> OpenAll(const std::vector<size_t>& members)
    {
        const auto count = static_cast<int64_t>(members.size());
        HoldOpen = Budget.Reserve(count);
        Reserved = HoldOpen ? count : 0;
        std::vector<size_t> open;
        for (size_t m : members) {
            platform::ReadFile file = platform::ReadFile::Open(*Members[m].Path, false);
            const auto info = file.Info();
            if (info && StillAsListed(*info, *Members[m].Listed)) {
                if (HoldOpen)
                    Files[m] = std::move(file);
                open.push_back(m);
            }
        }
        return open;
    }

    // Member m's file: the one held open, or (opened again) the one at its
    // path if that is still the listed file.
    platform::ReadFile* FileOf(size_t m, platform::ReadFile& reopened)
    {
        if (HoldOpen)
            return &Files[m];
        reopened = platform::ReadFile::Open(*Members[m].Path, false);
        const auto info = reopened.Info();
        const platform::EntryInfo& listed = *Members[m].Listed;
        return info && info->Device == listed.Device && info->Inode == listed.Inode ? &reopened : nullptr;
    }

    // Exactly length bytes of member m at the offset.
    bool ReadBlock(size_t m, unsigned char* data, int64_t length, int64_t offset)
    {
        platform::ReadFile reopened;
        platform::ReadFile* file = FileOf(m, reopened);
        return file && ReadFully(*file, data, length, offset);
    }

    // After its last block: the file ends where it was read to, has the
    // listed size and time, and its path still leads to it.
    bool Unchanged(size_t m)
    {
        platform::ReadFile reopened;
        platform::ReadFile* file = FileOf(m, reopened);
        unsigned char beyond = 0;
        if (!file || file->ReadAt(&beyond, 1, Size) != 0)
            return false;
        const auto now = file->Info();
        const platform::EntryInfo& listed = *Members[m].Listed;
        if (!now || !StillAsListed(*now, listed))
            return false;
        if (!HoldOpen)
            return true; // just opened by its path
        const auto atPath = platform::InfoOfPath(*Members[m].Path);
        return atPath && atPath->Device == listed.Device && atPath->Inode == listed.Inode;
    }

    std::vector<Part> WithoutChangedMembers(std::vector<Part> parts)
    {
        std::vector<Part> kept;
        for (Part& part : parts) {
            std::vector<size_t> unchanged, dropped;
            for (size_t m : part.Members)
                (Unchanged(m) ? unchanged : dropped).push_back(m);
            part.Members = WithBucketPartner(unchanged, Members, dropped);
            for (size_t m : part.Members)
                Release(m);
            for (size_t m : dropped)
                Release(m);
            if (!part.Members.empty())
                kept.push_back(std::move(part));
        }
        return kept;
    }

    int64_t BlockBudget(const std::vector<Part>& parts) const
    {
        size_t reading = 0;
        for (const Part& part : parts)
            reading += part.Members.size();
        return reading ? Buffers.Bytes / static_cast<int64_t>(reading) : Buffers.LargestBlock;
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
    OpenFileBudget& Budget;
    const ReadBudget Buffers;
    bool HoldOpen = false;
    int64_t Reserved = 0; // of Budget
    std::vector<platform::ReadFile> Files;
    std::vector<unsigned char> Scratch; // the block being read
};

} // namespace

OpenFileBudget::OpenFileBudget() : Limit(platform::OpenFileLimit() / 2) {}

bool OpenFileBudget::Reserve(int64_t count)
{
    int64_t held = Held.load();
    do {
        if (held + count > Limit)
            return false;
    } while (!Held.compare_exchange_weak(held, held + count));
    return true;
}

void OpenFileBudget::Return(int64_t count)
{
    Held -= count;
}

ReadBudget ShareOfReadBudget(unsigned running, unsigned cores)
{
    ReadBudget share;
    if (running > cores) {
        share.Bytes = share.Bytes * cores / running;
        share.LargestBlock = std::max(SmallestBlock, share.LargestBlock * cores / running);
    }
    return share;
}

ContentClasses CompareContents(const std::vector<ContentMember>& members, int64_t size, HashMethod method,
                                const Operation& op, OpenFileBudget& budget, const ReadBudget& buffers)
{
    return Comparison(members, size, method, op, budget, buffers).Run();
}

} // namespace spacelens
