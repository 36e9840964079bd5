#pragma once
// An array that grows in blocks of fixed size: growing never moves what it
// holds, so a table of millions of entries never needs twice its memory for
// a moment, and references to entries stay valid while it grows.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace spacelens {

template <class T, unsigned BlockBits = 12>
class ChunkedArray {
public:
    static constexpr size_t BlockSize = size_t(1) << BlockBits;

    ChunkedArray() = default;
    ChunkedArray(ChunkedArray&&) noexcept = default;
    ChunkedArray& operator=(ChunkedArray&&) noexcept = default;
    ChunkedArray(const ChunkedArray& other) { *this = other; }
    ChunkedArray& operator=(const ChunkedArray& other)
    {
        if (this == &other)
            return *this;
        Blocks.clear();
        Count = 0;
        for (size_t i = 0; i < other.Count; ++i)
            push_back(other[i]);
        return *this;
    }

    size_t size() const { return Count; }
    T& operator[](size_t i) { return Blocks[i >> BlockBits][i & (BlockSize - 1)]; }
    const T& operator[](size_t i) const { return Blocks[i >> BlockBits][i & (BlockSize - 1)]; }

    // Gives the new entry's index.
    size_t push_back(const T& value)
    {
        if ((Count & (BlockSize - 1)) == 0 && (Count >> BlockBits) == Blocks.size())
            Blocks.push_back(std::make_unique<T[]>(BlockSize));
        (*this)[Count] = value;
        return Count++;
    }

private:
    std::vector<std::unique_ptr<T[]>> Blocks;
    size_t Count = 0;
};

} // namespace spacelens
