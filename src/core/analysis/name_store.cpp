/*
 * Keeps names in chunks of 64 KiB, each followed by a zero byte, and an Id is the name's byte
 * offset across all chunks, so Start finds it by division. Intern looks names up in an
 * open-addressing table with linear probing that stores id + 1, so zero marks an empty slot, and
 * doubles the table once it is more than half full. Append writes a name without entering it in
 * the table. Under IgnoreCase, both hashing and comparison fold A-Z, so names that differ only in
 * case meet in one slot. Names are never removed.
 */
#include "core/analysis/name_store.h"

#include "core/ascii.h"

#include <cstring>
#include <stdexcept>

namespace spacelens {

// 64 slots to start; the size must stay a power of two for the masks in SlotOf and Grow.
NameStore::NameStore(bool ignoreCase) : IgnoreCase(ignoreCase), Table(64, 0) {}

// Each chunk is copied whole, so every Id of the other store names the same bytes in this one.
NameStore::NameStore(const NameStore& other)
    : IgnoreCase(other.IgnoreCase), Used(other.Used), Table(other.Table), Count(other.Count)
{
    for (const auto& chunk : other.Chunks) {
        Chunks.push_back(std::make_unique<char[]>(ChunkBytes));
        std::memcpy(Chunks.back().get(), chunk.get(), ChunkBytes);
    }
}

NameStore& NameStore::operator=(const NameStore& other)
{
    if (this != &other)
        *this = NameStore(other);
    return *this;
}

uint64_t NameStore::Hash(std::string_view name) const
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (char c : name) {
        // Folding must match Same; otherwise one name spelt in two cases could hash to different
        // slots and be interned twice.
        hash ^= static_cast<unsigned char>(IgnoreCase ? LowerAsciiLetter(c) : c);
        hash *= 0x100000001b3ull;
    }
    // Mixes high bits into low ones because the slot is taken from the low bits by a mask.
    return hash ^ (hash >> 29);
}

bool NameStore::Same(std::string_view a, std::string_view b) const
{
    if (a.size() != b.size())
        return false;
    if (!IgnoreCase)
        return a == b;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAsciiLetter(a[i]) != LowerAsciiLetter(b[i]))
            return false;
    return true;
}

bool NameStore::Same(Id a, Id b) const
{
    if (a == b)
        return true;
    if (IgnoreCase)
        return Same(Name(a), Name(b));
    // strcmp can run without lengths because each stored name ends at its zero; with case ignored,
    // the names are measured and compared by Same.
    return std::strcmp(Start(a), Start(b)) == 0; // each ends with the zero no name holds
}

std::string_view NameStore::Name(Id id) const
{
    return Start(id);
}

size_t NameStore::SlotOf(std::string_view name, uint64_t hash) const
{
    const size_t mask = Table.size() - 1;
    // The probe always ends, because Intern grows the table before it is more than half full, so
    // an empty slot always exists.
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask)
        if (Table[slot] == 0 || Same(Name(Table[slot] - 1), name))
            return slot;
}

std::optional<NameStore::Id> NameStore::Find(std::string_view name) const
{
    const size_t slot = SlotOf(name, Hash(name));
    if (Table[slot] == 0)
        return std::nullopt;
    return Table[slot] - 1;
}

NameStore::Id NameStore::Intern(std::string_view name)
{
    const uint64_t hash = Hash(name);
    size_t slot = SlotOf(name, hash);
    // A name already known keeps its first Id and spelling.
    if (Table[slot] != 0)
        return Table[slot] - 1;
    const Id id = Append(name);
    Table[slot] = id + 1;
    // With 64 slots, the 33rd name makes 66 > 64 and doubles the table to 128.
    if (++Count * 2 > Table.size())
        Grow();
    return id;
}

char* NameStore::Reserve(size_t bytes)
{
    // A name must fit in one chunk so that Start reaches all its bytes from a single chunk.
    if (bytes > ChunkBytes)
        throw std::length_error("name too long");
    // The unused rest of the chunk is abandoned; names never span two chunks.
    if (Used + bytes > ChunkBytes) {
        // Numbers are offsets: the last one must stay below the largest Id.
        if ((Chunks.size() + 1) * ChunkBytes >= uint64_t(UINT32_MAX))
            throw std::length_error("too many names");
        Chunks.push_back(std::make_unique<char[]>(ChunkBytes));
        Used = 0;
    }
    char* at = Chunks.back().get() + Used;
    Used += bytes;
    return at;
}

NameStore::Id NameStore::Append(std::string_view name)
{
    char* at = Reserve(name.size() + 1);
    std::memcpy(at, name.data(), name.size());
    at[name.size()] = 0;
    // Id = chunk index * ChunkBytes + offset: offset 10 in the second chunk gives 65546.
    return static_cast<Id>((Chunks.size() - 1) * ChunkBytes + (at - Chunks.back().get()));
}

NameStore::Id NameStore::Append(std::string_view name, uint64_t number)
{
    // Seven bits a byte, low ones first; a set high bit says more follow.
    unsigned char bytes[10];
    size_t count = 0;
    do {
        // 300 is stored as 0xAC (its low seven bits, 44, with the high bit set) and then 0x02; a
        // 64-bit number takes at most ten bytes.
        bytes[count] = static_cast<unsigned char>(number & 0x7f);
        number >>= 7;
        if (number != 0)
            bytes[count] |= 0x80;
        ++count;
    } while (number != 0);
    char* at = Reserve(name.size() + 1 + count);
    std::memcpy(at, name.data(), name.size());
    at[name.size()] = 0;
    std::memcpy(at + name.size() + 1, bytes, count);
    return static_cast<Id>((Chunks.size() - 1) * ChunkBytes + (at - Chunks.back().get()));
}

uint64_t NameStore::NumberAfter(Id id) const
{
    const std::string_view name = Name(id);
    // The number starts right after the name's terminating zero.
    const auto* at = reinterpret_cast<const unsigned char*>(name.data() + name.size() + 1);
    uint64_t number = 0;
    for (int shift = 0;; shift += 7, ++at) {
        number |= uint64_t(*at & 0x7f) << shift;
        if (!(*at & 0x80))
            return number;
    }
}

void NameStore::Grow()
{
    // Rehashing moves only slot positions; every Id and the chunks stay as they are.
    std::vector<Id> old(Table.size() * 2, 0);
    old.swap(Table);
    const size_t mask = Table.size() - 1;
    for (Id entry : old)
        if (entry != 0) {
            size_t slot = Hash(Name(entry - 1)) & mask;
            while (Table[slot] != 0)
                slot = (slot + 1) & mask;
            Table[slot] = entry;
        }
}

} // namespace spacelens
