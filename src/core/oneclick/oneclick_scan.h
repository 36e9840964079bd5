#pragma once
// The one-click scan: one walk of a drive into a size-ordered candidate list,
// then the duplicate pass and the big-and-temporary pass over that list.
#include "core/duplicates/matching.h"
#include "core/exclusions.h"
#include "core/oneclick/oneclick_options.h"
#include "core/oneclick/oneclick_results.h"
#include "core/oneclick/temp_files.h"
#include "core/operation.h"
#include "core/platform/platform.h"

#include <string>
#include <vector>

namespace spacelens {

// One candidate of the walk.
struct OneclickData {
    std::string FileName;
    TempKind Temp = TempKind::None;
    bool InDuplicateGroup = false; // then on no other list
    platform::EntryInfo Info;
};

// Ascending by size; equal sizes in reverse order of discovery.
using OneclickList = std::vector<OneclickData>;

// What a file must have to be kept by the walk: larger than MinSize, or
// else larger than BigsSize, or else temporary.
struct OneclickRule {
    int64_t MinSize = 0;
    int64_t BigsSize = 0;
    TempLocations Temp;
    Exclusions Excluded; // folders not entered, files not kept
};

// Walks the folder (key with trailing separator) and, when recursive, every
// folder below it, links not followed and mount points below it not entered, and adds each
// regular file that the rule keeps, in size order with equal sizes in reverse
// order of discovery. Stops at once on cancel. threads 0: one per core.
// Reports Phase(Walking) first, then each folder as it is walked.
void CollectOneclickFiles(const std::string& folder, bool recursive, OneclickList& list,
                          const OneclickRule& rule, const Operation& op, unsigned threads = 0);

struct OneclickScan {
    std::string Drive; // folder key of the drive (or folder) to walk
    OneclickOptions Options;
    std::string UserTemp; // folder keys as found at start-up, or empty
    std::string SystemTemp;
    unsigned Threads = 0; // of the walk and the duplicate pass; 0: one per core
    Exclusions Excluded;  // folders the walk does not enter, files it does not keep
    // Whether the result keeps the duplicate groups; a front end that takes
    // them from the Matched reports needs no second copy.
    bool KeepDuplicateGroups = true;
};

// The whole scan; after a cancel, what was found until then. Reports the
// phases in order: Walking, Matching (with the duplicates section), Sorting
// (with the big or the temporary files), Done; Position counts the
// candidates of the matching pass, then those of the sorting.
OneclickResults RunOneclickScan(const OneclickScan& scan, const Operation& op);

} // namespace spacelens
