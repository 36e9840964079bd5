#pragma once
// What a one-click scan looks for.
#include "core/duplicates/matching.h"
#include "core/hashing/hash_method.h"
#include "core/size_lists.h"

#include <cstdint>

namespace spacelens {

struct OneclickOptions {
    bool Duplicates = true;
    DuplicateCriteria Criteria; // what duplicates share besides their content
    int64_t MinSize = SizeThresholdOfItem(MinSizeItems, 0); // duplicates are larger; 0: of any size
    HashMethod Method = HashMethod::Crc32;
    bool Bigs = true;
    int64_t BigsSize = SizeThresholdOfItem(OneclickBigsSizeItems, 1); // big files are larger
    bool Temp = true;
    bool TempUser = true;   // files in the user's temporary folder
    bool TempSystem = true; // files in the system's temporary folder
    bool TempOthers = true; // files elsewhere, by folder name or extension
};

} // namespace spacelens
