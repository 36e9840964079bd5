/*
 * Tests the incremental hash interface, HashInit, HashUpdate and HashFinal, for CRC-32, SHA-1,
 * SHA-256 and SHA-512. Known digests pin the output text. The CRC is checked against a bit-by-bit
 * reference at many lengths and splits. Feeding the same bytes in pieces must give the same
 * lower-case hex text of DigestLength characters. A copied context must continue on its own.
 * Digest feeds all bytes in one update, and DigestInPieces splits them by a cycling list of
 * lengths.
 */
#include "core/hashing/crc32.h"
#include "core/hashing/hash_context.h"
#include "core/hashing/hash_method.h"

#include "duplicates_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace spacelens {
namespace {

std::string Digest(HashMethod method, const std::string& bytes)
{
    HashContext context = HashInit(method);
    HashUpdate(context, bytes.data(), bytes.size());
    return HashFinal(context);
}

// Feeds the bytes in pieces of the given lengths, round robin.
std::string DigestInPieces(HashMethod method, const std::string& bytes, const std::vector<size_t>& pieces)
{
    HashContext context = HashInit(method);
    size_t at = 0;
    for (size_t i = 0; at < bytes.size(); ++i) {
        // The piece lengths repeat round robin, and the last piece is cut to what is left. Ten
        // bytes with {7} are fed as 7 and then 3.
        const size_t n = std::min(pieces[i % pieces.size()], bytes.size() - at);
        HashUpdate(context, bytes.data() + at, n);
        at += n;
    }
    // A zero-length update at the end must leave the digest unchanged. For empty input it is the
    // only update.
    HashUpdate(context, bytes.data(), 0);
    return HashFinal(context);
}

// CRC-32/BZIP2 one bit at a time, straight from its definition.
std::string BitwiseCrc32Text(const std::string& bytes)
{
    // The register starts with all bits set and takes each byte into its top eight bits, so bits
    // enter most significant first.
    uint32_t reg = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        reg ^= uint32_t(byte) << 24;
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg & 0x80000000u) ? (reg << 1) ^ 0x04C11DB7u : reg << 1;
    }
    // The register is complemented at the end.
    const uint32_t value = ~reg;
    char text[9];
    // The text writes the value's low byte first, so 0xFC891918 reads "181989fc", in the byte
    // order HashFinal gives for Crc32.
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x", value & 0xFF, (value >> 8) & 0xFF,
                  (value >> 16) & 0xFF, value >> 24);
    return text;
}

struct KnownDigest {
    HashMethod Method;
    const char* Input;
    const char* Expected;
};

TEST(HashDigest, KnownValues)
{
    // The empty input gives each method's digest of no bytes. For Crc32 that is all zeros.
    const KnownDigest cases[] = {
        {HashMethod::Crc32, "123456789", "181989fc"},
        {HashMethod::Crc32, "abc", "73bb8c64"},
        {HashMethod::Crc32, "", "00000000"},
        {HashMethod::Sha1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {HashMethod::Sha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {HashMethod::Sha256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {HashMethod::Sha256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {HashMethod::Sha512, "",
         "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f"
         "63b931bd47417a81a538327af927da3e"},
        {HashMethod::Sha512, "abc",
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd"
         "454d4423643ce80e2a9ac94fa54ca49f"},
    };
    for (const KnownDigest& c : cases)
        EXPECT_EQ(Digest(c.Method, c.Input), c.Expected) << HashMethodItemText(c.Method) << " of " << c.Input;
}

TEST(HashDigest, Crc32AgreesWithBitwiseDefinitionAtEveryLengthAndSplit)
{
    // Lengths around the 16-byte steps, the 64-byte folding and its 256-byte entry.
    std::vector<size_t> lengths;
    // Every length from 0 to 300 is tried, followed by lengths on either side of 512, 4096 and
    // 65536 and one odd large length.
    for (size_t n = 0; n <= 300; ++n)
        lengths.push_back(n);
    for (size_t n : {511u, 512u, 513u, 1000u, 4095u, 4096u, 4097u, 65535u, 65536u, 65537u, 100003u})
        lengths.push_back(n);
    const std::string data = testing::RandomBytes(100003, 7);
    for (size_t n : lengths) {
        const std::string bytes = data.substr(0, n);
        const std::string expected = BitwiseCrc32Text(bytes);
        ASSERT_EQ(Digest(HashMethod::Crc32, bytes), expected) << n << " bytes";
        // The piece lengths 1, 300, 7, 257 and 4096 cut the input at uneven points on every pass.
        ASSERT_EQ(DigestInPieces(HashMethod::Crc32, bytes, {1, 300, 7, 257, 4096}), expected) << n << " bytes";
    }
}

TEST(HashDigest, PiecesGiveTheSameTextAndTheFixedLength)
{
    const std::string data = testing::RandomBytes(70000, 11);
    const std::vector<std::vector<size_t>> splits = {{1}, {63, 65}, {127, 129, 3}, {64}, {128}, {65536}};
    for (HashMethod method : {HashMethod::Crc32, HashMethod::Sha1, HashMethod::Sha256, HashMethod::Sha512}) {
        // The lengths sit on either side of where the padding of 64-byte and 128-byte blocks
        // spills into an extra block. The splits cut across those block edges.
        for (size_t n : {0u, 1u, 55u, 56u, 63u, 64u, 111u, 112u, 119u, 120u, 127u, 128u, 129u, 65536u, 70000u}) {
            const std::string bytes = data.substr(0, n);
            const std::string whole = Digest(method, bytes);
            ASSERT_EQ(whole.size(), static_cast<size_t>(DigestLength(method)));
            // Only lower-case hex digits are allowed.
            ASSERT_EQ(whole.find_first_not_of("0123456789abcdef"), std::string::npos) << whole;
            for (const auto& split : splits)
                ASSERT_EQ(DigestInPieces(method, bytes, split), whole) << n << " bytes";
        }
    }
}

TEST(HashDigest, CopiedContextContinuesIndependently)
{
    // The copy is taken after "ab", so each context must finish as though it had been fed its own
    // bytes from the start.
    HashContext first = HashInit(HashMethod::Sha256);
    HashUpdate(first, "ab", 2);
    HashContext second = first;
    HashUpdate(first, "c", 1);
    HashUpdate(second, "x", 1);
    EXPECT_EQ(HashFinal(first), Digest(HashMethod::Sha256, "abc"));
    EXPECT_EQ(HashFinal(second), Digest(HashMethod::Sha256, "abx"));
}

TEST(HashDigest, ToHexDigitsWritesTheLowNibbles)
{
    // ToHexDigits writes the given number of low nibbles, most significant first. 0x123456789 with
    // 4 gives "6789", and 0x1 with 8 is padded to "00000001".
    EXPECT_EQ(ToHexDigits(0xFC891918u, 8), "fc891918");
    EXPECT_EQ(ToHexDigits(0x1u, 8), "00000001");
    EXPECT_EQ(ToHexDigits(0xFFFFFFFFFFFFFFFFull, 16), "ffffffffffffffff");
    EXPECT_EQ(ToHexDigits(0x123456789ull, 4), "6789");
}

} // namespace
} // namespace spacelens
