#pragma once
// CRC-32/BZIP2: polynomial 0x04C11DB7, bits most significant first, register
// starting at 0xFFFFFFFF, result complemented.
#include <cstddef>
#include <cstdint>

namespace spacelens {

inline constexpr uint32_t Crc32Start = 0xFFFFFFFFu;

// Feeds the bytes into the register (table-driven, 16 bytes per step, or
// carry-less multiply where the processor has it).
uint32_t Crc32Update(uint32_t reg, const void* data, size_t count);

// The same with one table look-up per byte: the plain definition, kept for
// tests and short pieces.
uint32_t Crc32UpdateBytewise(uint32_t reg, const void* data, size_t count);

// The value of a finished register (its complement).
inline uint32_t Crc32Value(uint32_t reg)
{
    return ~reg;
}

} // namespace spacelens
