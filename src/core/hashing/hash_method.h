#pragma once
// The four content checks the user can choose, and the fixed length of their
// digest texts.
#include <string_view>

namespace spacelens {

enum class HashMethod { Crc32, Sha1, Sha256, Sha512 };

// The item text of the method lists ("CRC32 (32 Bit)" ...).
std::string_view HashMethodItemText(HashMethod method);

// Number of hex digits of a digest text: 8, 40, 64 or 128.
int DigestLength(HashMethod method);

} // namespace spacelens
