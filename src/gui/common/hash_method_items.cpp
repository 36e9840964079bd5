/*
 * Maps a position in the method lists to its hash method; position 2 and every unknown position,
 * negative ones included, give SHA-256.
 */
#include "common/hash_method_items.h"

namespace spacelens::gui {

HashMethod hashMethodOfItem(int index)
{
    switch (index) {
    case 0:
        return HashMethod::Crc32;
    case 1:
        return HashMethod::Sha1;
    case 3:
        return HashMethod::Sha512;
    default:
        return HashMethod::Sha256;
    }
}

} // namespace spacelens::gui
