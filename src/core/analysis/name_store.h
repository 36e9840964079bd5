#pragma once
// Names of files and folders, each kept once (interned) as a run of bytes
// ended by a zero, which no name contains; a name is known by a 32-bit
// number. Names are bytes as the system gives them, UTF-8 or not. An
// appended name may carry a number after its zero, in as few bytes as it
// needs.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace spacelens {

class NameStore {
public:
    using Id = uint32_t;

    // With ignoreCase, names that differ only in the case of A-Z are one
    // name, spelt as it came first.
    explicit NameStore(bool ignoreCase = false);
    NameStore(const NameStore& other);
    NameStore& operator=(const NameStore& other);
    NameStore(NameStore&&) noexcept = default;
    NameStore& operator=(NameStore&&) noexcept = default;

    // The name's number; the name is added when it is new.
    Id Intern(std::string_view name);
    // Adds the name without looking for it (it cannot be found later): for
    // names that seldom repeat, where the search would cost more than it
    // saves.
    Id Append(std::string_view name);
    // The same with the number kept after the name.
    Id Append(std::string_view name, uint64_t number);
    // The number kept with a name appended with one.
    uint64_t NumberAfter(Id id) const;
    // The name's number when it is known.
    std::optional<Id> Find(std::string_view name) const;
    std::string_view Name(Id id) const;
    // Whether the two names are one (with ignoreCase, regardless of case).
    bool Same(std::string_view a, std::string_view b) const;
    // The same for two names of the store, without measuring them first.
    bool Same(Id a, Id b) const;

private:
    static constexpr size_t ChunkBytes = size_t(1) << 16;

    const char* Start(Id id) const { return Chunks[id / ChunkBytes].get() + id % ChunkBytes; }
    uint64_t Hash(std::string_view name) const;
    // The slot of the name in the hash table: its own, or the empty one it
    // would take.
    size_t SlotOf(std::string_view name, uint64_t hash) const;
    void Grow();
    // Room for the bytes in one chunk; where they go.
    char* Reserve(size_t bytes);

    bool IgnoreCase;
    std::vector<std::unique_ptr<char[]>> Chunks;
    size_t Used = ChunkBytes; // in the last chunk; a full one at the start
    std::vector<Id> Table;    // id + 1 per slot, 0 for empty; a power of two long
    size_t Count = 0;
};

} // namespace spacelens
