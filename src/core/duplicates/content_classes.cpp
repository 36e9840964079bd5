#include "core/duplicates/content_classes.h"
#include "core/hashing/file_hashing.h"
#include "core/platform/paths.h"

#include "core/platform/platform.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>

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
std::vector<size_t> WithBucketPartner(std::vector<size_t> members, const std::vector<ContentMember>& all,
                                      std::vector<size_t>& dropped)
{
    const auto sameBucket = [&](size_t m) { return all[m].Bucket == all[members.front()].Bucket; };
    if (members.size() >= 2 && std::all_of(members.begin(), members.end(), sameBucket))
        return members; // no criteria, or all alike: no need to count
    std::map<int, int> perBucket;
    for (size_t m : members)
        ++perBucket[all[m].Bucket];
    std::vector<size_t> kept;
    for (size_t m : members)
        (perBucket[all[m].Bucket] >= 2 ? kept : dropped).push_back(m);
    return kept;
}

// The distinct contents of one block of a part's members. Each member's
// block is read into the next free slot, which it keeps only when its
// content is new, so many copies cost one slot.
class DistinctBlocks {
public:
    static constexpr size_t None = SIZE_MAX;

    explicit DistinctBlocks(std::vector<unsigned char>& memory) : Data(memory) {}

    // Forgets every content; blocks of slot bytes from up to members files follow.
    void Clear(size_t members, size_t slot)
    {
        Slot = slot;
        Count = 0;
        Bits = 4;
        while ((size_t{1} << Bits) < 2 * members)
            ++Bits;
        Table.assign(size_t{1} << Bits, 0);
        Prints.clear();
    }

    // Where the next member's block is to be read to.
    unsigned char* Next()
    {
        const size_t needed = std::max<size_t>(1, (Count + 1) * Slot); // empty files have a slot too
        if (Data.size() < needed)
            Data.resize(needed);
        return Data.data() + Count * Slot;
    }

    // The content of the block just read to Next(): an earlier one with the
    // same bytes, or a new one.
    size_t Add()
    {
        const unsigned char* block = Data.data() + Count * Slot;
        const uint64_t print = Fingerprint(block);
        const size_t mask = Table.size() - 1;
        for (size_t at = (print * 0x9E3779B97F4A7C15ull) >> (64 - Bits);; at = (at + 1) & mask) {
            if (Table[at] == 0) {
                Table[at] = Count + 1;
                Prints.push_back(print);
                return Count++;
            }
            const size_t content = Table[at] - 1;
            if (Prints[content] == print && std::memcmp(Of(content), block, Slot) == 0)
                return content;
        }
    }

    size_t Contents() const { return Count; }
    const unsigned char* Of(size_t content) const { return Data.data() + content * Slot; }

private:
    uint64_t Fingerprint(const unsigned char* data) const
    {
        uint64_t head = 0, middle = 0, tail = 0;
        const size_t n = Slot;
        std::memcpy(&head, data, std::min<size_t>(8, n));
        std::memcpy(&middle, data + n / 2, std::min<size_t>(8, n - n / 2));
        std::memcpy(&tail, data + (n >= 8 ? n - 8 : 0), std::min<size_t>(8, n));
        return head ^ (middle * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^ n;
    }

    size_t Slot = 0, Count = 0;
    unsigned Bits = 4;
    std::vector<unsigned char>& Data; // the reader's; no content outlives a Clear
    std::vector<size_t> Table;    // per bucket: content + 1, 0 when free
    std::vector<uint64_t> Prints; // per content
};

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
               OpenFileBudget& budget, const ReadBudget& buffers, std::vector<unsigned char>& memory)
        : Members(members), Size(size), Method(method), Op(op), Budget(budget), Buffers(buffers),
          Files(members.size()), Blocks(memory)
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
        // A file that ends within the first block is opened, read, checked
        // and closed in one go: nothing is held open and its path is looked
        // up once. Larger files are held open from their first block on.
        ReadWhole = Size <= FirstBlock;
        if (!ReadWhole)
            all = OpenAll(all);
        std::vector<Part> parts;
        std::vector<size_t> dropped;
        std::vector<size_t> kept = WithBucketPartner(all, Members, dropped);
        for (size_t m : dropped)
            Release(m);
        if (!kept.empty())
            parts.push_back({std::move(kept), HashInit(Method)});
        parts = ReadWhole ? SplitOnce(std::move(parts)) : SplitBlockByBlock(std::move(parts));
        for (Part& part : parts) {
            const int id = static_cast<int>(result.Digests.size());
            result.Digests.push_back(Size == 0 ? std::string() : HashFinal(part.Context));
            for (size_t m : part.Members)
                result.ClassOf[m] = id;
        }
        return result;
    }

private:
    // Reads the files whole: one split, and every member is checked with it.
    std::vector<Part> SplitOnce(std::vector<Part> parts)
    {
        std::vector<Part> next;
        if (!parts.empty() && !SplitByBlock(parts.front(), 0, Size, next))
            return {}; // cancelled: nothing matches
        return next;
    }

    // Reads the open files block by block, larger blocks as fewer files are
    // left, then checks them.
    std::vector<Part> SplitBlockByBlock(std::vector<Part> parts)
    {
        int64_t offset = 0;
        int64_t block = FirstBlock;
        while (!parts.empty() && offset < Size) {
            const int64_t length = std::min(block, Size - offset);
            std::vector<Part> next;
            for (Part& part : parts)
                if (!SplitByBlock(part, offset, length, next))
                    return {}; // cancelled: nothing matches
            parts = std::move(next);
            offset += length;
            block = std::min(Buffers.LargestBlock, std::max(SmallestBlock, BlockBudget(parts)));
        }
        return WithoutChangedMembers(std::move(parts));
    }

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

    // Exactly length bytes of member m at the offset; when read whole, the
    // file has to end there and still be the file that was listed.
    bool ReadBlock(size_t m, unsigned char* data, int64_t length, int64_t offset)
    {
        if (ReadWhole)
            return ReadWholeFile(m, data);
        platform::ReadFile reopened;
        platform::ReadFile* file = FileOf(m, reopened);
        if (!file)
            return false;
        // Most files that differ do so in their first block: what the system
        // would read ahead of it is mostly wasted on a cold disk. A file that
        // gets past it is worth reading ahead.
        if (offset == 0)
            file->ReadAhead(false);
        else if (offset == FirstBlock && HoldOpen)
            file->ReadAhead(true);
        return ReadFully(*file, data, length, offset);
    }

    // The whole of member m. A look at the file after reading shows its
    // listed size and time only when what was read is all of it, unchanged.
    bool ReadWholeFile(size_t m, unsigned char* data)
    {
        platform::ReadFile file = platform::ReadFile::Open(*Members[m].Path, false);
        if (!file.Valid() || !ReadFully(file, data, Size, 0))
            return false;
        const auto now = file.Info();
        return now && StillAsListed(*now, *Members[m].Listed);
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
    // content; parts that can still match go into next. False on cancel.
    bool SplitByBlock(Part& part, int64_t offset, int64_t length, std::vector<Part>& next)
    {
        Op.Progress.Current(platform::FileNameOf(*Members[part.Members.front()].Path),
                            RoundedPercent(static_cast<uint64_t>(offset), static_cast<uint64_t>(Size)));
        Blocks.Clear(part.Members.size(), static_cast<size_t>(length));
        ContentOf.clear();
        for (size_t m : part.Members) {
            const bool read = ReadBlock(m, Blocks.Next(), length, offset);
            if (Op.Cancelled())
                return false;
            ContentOf.push_back(read ? Blocks.Add() : DistinctBlocks::None);
        }
        // Members per content, in order of appearance; a member whose block
        // differs from every partner's (or could not be read) is never read further.
        Shares.assign(Blocks.Contents(), 0);
        for (size_t content : ContentOf)
            if (content != DistinctBlocks::None)
                ++Shares[content];
        std::vector<std::pair<std::vector<size_t>, size_t>> shared; // members, their content
        std::vector<size_t> sharedIndex(Blocks.Contents(), DistinctBlocks::None);
        for (size_t i = 0; i < part.Members.size(); ++i) {
            const size_t m = part.Members[i], content = ContentOf[i];
            if (content == DistinctBlocks::None || Shares[content] < 2) {
                Release(m);
                continue;
            }
            if (sharedIndex[content] == DistinctBlocks::None) {
                sharedIndex[content] = shared.size();
                shared.emplace_back(std::vector<size_t>(), content);
            }
            shared[sharedIndex[content]].first.push_back(m);
        }
        std::vector<std::pair<std::vector<size_t>, size_t>> live;
        for (auto& [members, content] : shared) {
            std::vector<size_t> dropped;
            std::vector<size_t> kept = WithBucketPartner(std::move(members), Members, dropped);
            for (size_t m : dropped)
                Release(m);
            if (!kept.empty())
                live.emplace_back(std::move(kept), content);
        }
        for (size_t i = 0; i < live.size(); ++i) {
            Part split{std::move(live[i].first), i + 1 == live.size() ? std::move(part.Context) : part.Context};
            HashUpdate(split.Context, Blocks.Of(live[i].second), static_cast<size_t>(length));
            next.push_back(std::move(split));
        }
        return true;
    }

    void Release(size_t m) { Files[m] = platform::ReadFile(); }

    const std::vector<ContentMember>& Members;
    const int64_t Size;
    const HashMethod Method;
    const Operation& Op;
    OpenFileBudget& Budget;
    const ReadBudget Buffers;
    bool ReadWhole = false; // every member in one read
    bool HoldOpen = false;
    int64_t Reserved = 0; // of Budget
    std::vector<platform::ReadFile> Files;
    DistinctBlocks Blocks;           // of the block being split
    std::vector<size_t> ContentOf;   // per member of the part being split
    std::vector<size_t> Shares;      // per content: how many members have it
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
                                const Operation& op, OpenFileBudget& budget, const ReadBudget& buffers,
                                std::vector<unsigned char>& memory)
{
    return Comparison(members, size, method, op, budget, buffers, memory).Run();
}

} // namespace spacelens
