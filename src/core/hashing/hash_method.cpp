/*
 * Maps each HashMethod to its list text and to its digest length in hex digits, which is the bit
 * count divided by four.
 */
#include "core/hashing/hash_method.h"

namespace spacelens {

std::string_view HashMethodItemText(HashMethod method)
{
    switch (method) {
    case HashMethod::Crc32:
        return "CRC32 (32 Bit)";
    case HashMethod::Sha1:
        return "SHA-1 (160 Bit)";
    case HashMethod::Sha256:
        return "SHA-256 (256 Bit)";
    case HashMethod::Sha512:
        return "SHA-512 (512 Bit)";
    }
    // A value outside the enum gives empty text here and 0 below.
    return {};
}

int DigestLength(HashMethod method)
{
    switch (method) {
    case HashMethod::Crc32:
        return 8;
    case HashMethod::Sha1:
        return 40;
    case HashMethod::Sha256:
        return 64;
    case HashMethod::Sha512:
        return 128;
    }
    return 0;
}

} // namespace spacelens
