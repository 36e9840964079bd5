#pragma once
// The matching pass: the candidate list becomes groups of files with
// identical contents that meet the chosen criteria.
#include "core/duplicates/candidates.h"
#include "core/duplicates/duplicate_result.h"
#include "core/hashing/hash_method.h"
#include "core/operation.h"

#include <cstdint>
#include <string>

namespace spacelens {

enum class FileDateKind { Modified, Created, Accessed }; // "Änderungsdatum", "Erstellungsdatum", "Zugriffsdatum"

struct DuplicateCriteria {
    bool SameName = false;       // "Dateiname identisch"
    bool SameDate = false;       // "Dateidatum identisch"
    FileDateKind DateKind = FileDateKind::Modified;
    bool SameAttributes = false; // "Dateiattribute identisch"
};

struct MatchOptions {
    HashMethod Method = HashMethod::Crc32;
    DuplicateCriteria Criteria;
    std::string DecimalSeparator = ","; // of the size texts
    unsigned Threads = 0;               // readers; 0: one per core, more while they wait on the device
    // Contents are read size by size in list order, so that the pass and the
    // groups it reports move on steadily (a window shows them as they come);
    // otherwise largest work first, which ends a little sooner.
    bool Steady = false;
    // Whether the result keeps the groups; a front end that takes them from
    // the Matched reports needs no second copy of every path.
    bool KeepGroups = true;
};

// One match as it happens: a new group row on top, or file rows appended to
// an existing one.
struct DuplicateMatch {
    size_t GroupNumber = 0; // order of creation, from 0
    bool NewGroup = false;
    const DuplicateGroup* Group = nullptr;
    size_t FirstNewFile = 0; // Group->Files from here on are new
    int64_t Found = 0;
};

// Files match when they have the same size, meet every criterion switched
// on, could both be read to their end, are unchanged since they were listed,
// and have identical contents (the digest alone is never taken for
// equality). Groups and rows are those of going through the list in order:
// each file that is not yet in a group opens one with its later matching
// partners; a group is found again by its content. Empty files have the
// empty digest. Contents are read on several threads. On cancel the groups
// found so far are kept. The files put into groups get their digest text in
// DupHash.
// Reports Phase(Matching) first, then each match, the candidate position
// after each size, and the file being read (from the reader threads).
DuplicatesResult MatchDuplicates(CandidateList& candidates, const MatchOptions& options, const Operation& op);

} // namespace spacelens
