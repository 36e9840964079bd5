/*
 * Runs the streaming digest. A HashContext holds either a running CRC-32 value or, for the SHA
 * methods, a heap-held ShaDigest. HashInit, HashUpdate and HashFinal drive it in that order.
 * Whether Sha is set picks the branch: the constructor leaves it null only for Crc32. HashFinal
 * turns the result into hex with ToHexDigits, either of the byte-swapped CRC value or of the SHA
 * bytes read word by word.
 */
#include "core/hashing/hash_context.h"

#include "core/hashing/crc32.h"
#include "core/hashing/sha_digest.h"

namespace spacelens {

struct HashContext::ShaState {
    explicit ShaState(HashMethod method) : Digest(method) {}
    ShaDigest Digest;
};

namespace {

// Words of the digest (4 or 8 bytes, big-endian) written as hex.
std::string DigestText(const unsigned char* digest, unsigned length, unsigned wordBytes)
{
    std::string text;
    text.reserve(length * 2);
    // length must be a multiple of wordBytes, as 20, 32 and 64 are for the word sizes HashFinal
    // picks; bytes 0a 1b 2c 3d with wordBytes 4 make the word 0x0a1b2c3d and the text "0a1b2c3d",
    // so the text keeps the bytes in order.
    for (unsigned at = 0; at < length; at += wordBytes) {
        uint64_t word = 0;
        for (unsigned i = 0; i < wordBytes; ++i)
            word = (word << 8) | digest[at + i];
        text += ToHexDigits(word, static_cast<int>(wordBytes * 2));
    }
    return text;
}

} // namespace

HashContext::HashContext(HashMethod method) : MethodUsed(method)
{
    // CRC-32 needs no library state, so Sha stays null and marks the CRC path for the other
    // functions.
    if (method == HashMethod::Crc32) {
        Crc = Crc32Start;
        return;
    }
    Sha = std::make_unique<ShaState>(method);
}

HashContext::HashContext(const HashContext& other) : MethodUsed(other.MethodUsed), Crc(other.Crc)
{
    // The ShaDigest copy carries the running state on separately, so both contexts can be finished
    // independently.
    if (other.Sha)
        Sha = std::make_unique<ShaState>(*other.Sha);
}

HashContext& HashContext::operator=(const HashContext& other)
{
    // Builds a full copy first and then move-assigns it, so a copy that throws leaves *this
    // unchanged.
    if (this != &other)
        *this = HashContext(other);
    return *this;
}

HashContext::HashContext(HashContext&& other) noexcept = default;
HashContext& HashContext::operator=(HashContext&& other) noexcept = default;
HashContext::~HashContext() = default;

HashContext HashInit(HashMethod method)
{
    return HashContext(method);
}

void HashUpdate(HashContext& context, const void* bytes, size_t count)
{
    // A count of 0 never reaches the CRC or library call.
    if (count == 0)
        return;
    if (context.Sha)
        context.Sha->Digest.Update(bytes, count);
    else
        context.Crc = Crc32Update(context.Crc, bytes, count);
}

std::string HashFinal(HashContext& context)
{
    if (!context.Sha) {
        // The four bytes of the value, least significant first.
        const uint32_t value = Crc32Value(context.Crc);
        // Byte swap, e.g. 0x12345678 becomes 0x78563412 and prints as "78563412".
        const uint32_t reversed = ((value & 0xFF) << 24) | ((value & 0xFF00) << 8) |
                                  ((value >> 8) & 0xFF00) | (value >> 24);
        return ToHexDigits(reversed, 8);
    }
    unsigned char digest[ShaDigest::MaxBytes];
    const unsigned length = context.Sha->Digest.Final(digest);
    // The library state is released; MethodUsed still tells the word size below.
    context.Sha.reset();
    // SHA-512 is read in 8-byte words and the others in 4-byte words; since words are big-endian,
    // both give the bytes in order.
    return DigestText(digest, length, context.MethodUsed == HashMethod::Sha512 ? 8 : 4);
}

std::string ToHexDigits(uint64_t value, int n)
{
    static constexpr char Digits[] = "0123456789abcdef";
    // Filled from the right, four bits per digit; e.g. value 0x1ab with n 4 gives "01ab", higher
    // nibbles are dropped, and n 0 gives an empty string.
    std::string text(static_cast<size_t>(n), '0');
    for (int i = n - 1; i >= 0; --i, value >>= 4)
        text[static_cast<size_t>(i)] = Digits[value & 0xF];
    return text;
}

} // namespace spacelens
