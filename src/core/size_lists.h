#pragma once
// The size lists of the search options. An item of N MB stands for
// N × 1,048,576 bytes and is stored one byte less, as every size test is
// "greater than".
#include <cstddef>
#include <cstdint>

namespace spacelens {

// The minimum-size lists of both searches: "1 MB" ... "100 MB".
inline constexpr int MinSizeItems[] = {1, 2, 5, 10, 20, 50, 100};
// The one-click big-file list: "5 MB" ... "500 MB".
inline constexpr int OneclickBigsSizeItems[] = {5, 10, 20, 50, 100, 200, 500};

// The stored threshold of the list's item; 0 when index is none of its items.
template <size_t N>
constexpr int64_t SizeThresholdOfItem(const int (&itemsInMb)[N], int index)
{
    if (index < 0 || index >= static_cast<int>(N))
        return 0;
    return int64_t{itemsInMb[index]} * 1048576 - 1;
}

} // namespace spacelens
