/*
 * Computes a most-significant-bit-first CRC-32 with interchangeable routines that all carry the
 * same register value. Crc32Update uses the carry-less-multiply fold for inputs of 256 bytes or
 * more on x86-64 processors that have it, and the 16-bytes-per-step sliced table otherwise. Both
 * hand their leftover bytes to the byte-at-a-time table step. The tables are filled at compile
 * time from the polynomial and are only read afterwards.
 */
#include "core/hashing/crc32.h"

#include <array>
#include <cstring>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define SPACELENS_CRC_CLMUL 1
#endif

namespace spacelens {

namespace {

constexpr uint32_t Polynomial = 0x04C11DB7u;

// Tables[k][b]: the register change of byte b followed by k zero bytes.
struct CrcTables {
    std::array<std::array<uint32_t, 256>, 16> T {};
    constexpr CrcTables()
    {
        // T[0][b] puts byte b in the register's top eight bits and shifts it out bit by bit,
        // reducing by the polynomial whenever the top bit is set.
        for (uint32_t b = 0; b < 256; ++b) {
            uint32_t reg = b << 24;
            for (int bit = 0; bit < 8; ++bit)
                reg = (reg & 0x80000000u) ? (reg << 1) ^ Polynomial : reg << 1;
            T[0][b] = reg;
        }
        // Each further table appends one zero byte: shift the previous entry left by 8 and fold
        // its top byte back in through T[0].
        for (size_t k = 1; k < T.size(); ++k)
            for (uint32_t b = 0; b < 256; ++b)
                T[k][b] = (T[k - 1][b] << 8) ^ T[0][T[k - 1][b] >> 24];
    }
};

constexpr CrcTables Tables;

uint32_t LoadBigEndian(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

uint32_t UpdateBytes(uint32_t reg, const unsigned char* p, size_t count)
{
    // The register's top byte XOR the input byte selects the entry; the rest of the register moves
    // up a byte.
    for (; count > 0; --count, ++p)
        reg = (reg << 8) ^ Tables.T[0][(reg >> 24) ^ *p];
    return reg;
}

uint32_t UpdateSliced(uint32_t reg, const unsigned char* p, size_t count)
{
    const auto& T = Tables.T;
    for (; count >= 16; count -= 16, p += 16) {
        // The register lines up with the first four bytes of the block, so only they are XORed
        // with it. The byte at offset j has 15 - j bytes after it in the block, hence table T[15 -
        // j].
        const uint32_t a = reg ^ LoadBigEndian(p);
        const uint32_t b = LoadBigEndian(p + 4);
        const uint32_t c = LoadBigEndian(p + 8);
        const uint32_t d = LoadBigEndian(p + 12);
        reg = T[15][a >> 24] ^ T[14][(a >> 16) & 0xFF] ^ T[13][(a >> 8) & 0xFF] ^ T[12][a & 0xFF] ^
              T[11][b >> 24] ^ T[10][(b >> 16) & 0xFF] ^ T[9][(b >> 8) & 0xFF] ^ T[8][b & 0xFF] ^
              T[7][c >> 24] ^ T[6][(c >> 16) & 0xFF] ^ T[5][(c >> 8) & 0xFF] ^ T[4][c & 0xFF] ^
              T[3][d >> 24] ^ T[2][(d >> 16) & 0xFF] ^ T[1][(d >> 8) & 0xFF] ^ T[0][d & 0xFF];
    }
    // Fewer than 16 bytes left go one at a time.
    return UpdateBytes(reg, p, count);
}

#ifdef SPACELENS_CRC_CLMUL

// x^n mod P, the folding constants.
constexpr uint64_t XPowerModP(unsigned n)
{
    // Shifting x^0 left n times with reduction gives x^n mod P, which fits in 32 bits.
    uint32_t reg = 1; // x^0
    for (unsigned i = 0; i < n; ++i)
        reg = (reg & 0x80000000u) ? (reg << 1) ^ Polynomial : reg << 1;
    return reg;
}

// Data is folded 128 bits at a time: a block A = Hi*x^64 + Lo moved k blocks
// further is Hi*(x^(128k+64) mod P) + Lo*(x^(128k) mod P), which stays
// congruent modulo P. The final 128 bits have the same CRC as all the data.
constexpr uint64_t FoldBy1Hi = XPowerModP(192), FoldBy1Lo = XPowerModP(128);
constexpr uint64_t FoldBy4Hi = XPowerModP(576), FoldBy4Lo = XPowerModP(512);

__attribute__((target("pclmul,ssse3"))) __m128i Fold(__m128i acc, __m128i constants, __m128i next)
{
    // Selector 0x11 multiplies the high 64-bit halves by the Hi constant and 0x00 the low halves
    // by the Lo constant; their XOR is the block moved forward, then added to the next block.
    const __m128i hi = _mm_clmulepi64_si128(acc, constants, 0x11);
    const __m128i lo = _mm_clmulepi64_si128(acc, constants, 0x00);
    return _mm_xor_si128(_mm_xor_si128(hi, lo), next);
}

__attribute__((target("pclmul,ssse3"))) __m128i ByteReverse()
{
    return _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}

// 16 bytes with the first one in the highest position, as the CRC sees them.
__attribute__((target("pclmul,ssse3"))) __m128i LoadReversed(const unsigned char* at)
{
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), ByteReverse());
}

__attribute__((target("pclmul,ssse3"))) uint32_t UpdateClmul(uint32_t reg, const unsigned char* p,
                                                               size_t count)
{
    // At least 64 bytes are needed; the 256-byte threshold in Crc32Update ensures them.
    const __m128i by1 = _mm_set_epi64x(static_cast<long long>(FoldBy1Hi), static_cast<long long>(FoldBy1Lo));
    const __m128i by4 = _mm_set_epi64x(static_cast<long long>(FoldBy4Hi), static_cast<long long>(FoldBy4Lo));
    const __m128i reverse = ByteReverse();
    // The register goes into the first four bytes; from there on it is zero.
    __m128i acc0 = _mm_xor_si128(LoadReversed(p), _mm_set_epi32(static_cast<int>(reg), 0, 0, 0));
    // Four independent accumulators each take every fourth 16-byte block, so each round folds them
    // forward by 512 bits.
    __m128i acc1 = LoadReversed(p + 16), acc2 = LoadReversed(p + 32), acc3 = LoadReversed(p + 48);
    p += 64;
    count -= 64;
    for (; count >= 64; count -= 64, p += 64) {
        acc0 = Fold(acc0, by4, LoadReversed(p));
        acc1 = Fold(acc1, by4, LoadReversed(p + 16));
        acc2 = Fold(acc2, by4, LoadReversed(p + 32));
        acc3 = Fold(acc3, by4, LoadReversed(p + 48));
    }
    // The four are then merged in order, each moved one block forward onto the next.
    __m128i acc = Fold(Fold(Fold(acc0, by1, acc1), by1, acc2), by1, acc3);
    for (; count >= 16; count -= 16, p += 16)
        acc = Fold(acc, by1, LoadReversed(p));
    alignas(16) unsigned char folded[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(folded), _mm_shuffle_epi8(acc, reverse));
    // The register is already in the data, so the folded 16 bytes, back in memory order, go
    // through a zero register; the bytes left after the last whole block follow one at a time.
    return UpdateBytes(UpdateSliced(0, folded, 16), p, count);
}

bool HasClmul()
{
    // Checked once and kept in a function-local static.
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
    return has;
}

#endif

} // namespace

uint32_t Crc32Update(uint32_t reg, const void* data, size_t count)
{
    const auto* p = static_cast<const unsigned char*>(data);
#ifdef SPACELENS_CRC_CLMUL
    if (count >= 256 && HasClmul())
        return UpdateClmul(reg, p, count);
#endif
    return UpdateSliced(reg, p, count);
}

uint32_t Crc32UpdateBytewise(uint32_t reg, const void* data, size_t count)
{
    return UpdateBytes(reg, static_cast<const unsigned char*>(data), count);
}

} // namespace spacelens
