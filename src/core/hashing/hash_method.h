#pragma once
// The four content checks the user can choose, and the fixed length of their
// digest texts.
#include <string_view>

namespace spacelens {

enum class HashMethod { Crc32, Sha1, Sha256, Sha512 };

// The member for an item index of the method lists; any other index is Sha256.
HashMethod HashMethodFromIndex(int itemIndex);

// The item text of the method lists ("CRC32 (32 Bit)" ...).
std::string_view HashMethodItemText(HashMethod method);

// Number of hex digits of a digest text: 8, 40, 64 or 128.
int DigestLength(HashMethod method);

} // namespace spacelens
