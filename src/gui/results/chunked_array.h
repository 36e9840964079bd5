#pragma once
// An array that grows in fixed chunks: appending never moves what is there,
// so a list of a million rows grows without copying itself (and without
// holding the old and the new copy at once).
#include <cstddef>
#include <memory>
#include <vector>

namespace spacelens::gui {

template <class T>
class ChunkedArray {
    static constexpr size_t ChunkSize = 16384;

public:
    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    T& operator[](size_t i) { return chunks[i / ChunkSize][i % ChunkSize]; }
    const T& operator[](size_t i) const { return chunks[i / ChunkSize][i % ChunkSize]; }

    void push_back(const T& value)
    {
        if (count % ChunkSize == 0)
            chunks.emplace_back(new T[ChunkSize]);
        (*this)[count++] = value;
    }

    void clear()
    {
        chunks.clear();
        count = 0;
    }

private:
    std::vector<std::unique_ptr<T[]>> chunks;
    size_t count = 0;
};

} // namespace spacelens::gui
