#pragma once
// Fixtures of the hashing and duplicate tests.
#include "temp_tree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace spacelens::testing {

// Deterministic pseudo-random bytes.
inline std::string RandomBytes(size_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

} // namespace spacelens::testing
