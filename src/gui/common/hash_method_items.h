#pragma once
// The method lists of both searches: "CRC32 (32 Bit)", "SHA-1 (160 Bit)",
// "SHA-256 (256 Bit)", "SHA-512 (512 Bit)".
#include "core/hashing/hash_method.h"

namespace spacelens::gui {

// The method of a list position; a position that names no item is SHA-256.
HashMethod hashMethodOfItem(int index);

} // namespace spacelens::gui
