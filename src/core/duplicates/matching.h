#pragma once
// The matching pass: the candidate list becomes groups of files with
// identical contents that meet the chosen criteria.
#include "core/duplicates/candidates.h"
#include "core/duplicates/duplicate_result.h"
#include "core/hashing/file_hashing.h"
#include "core/hashing/hash_method.h"

#include <atomic>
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
    unsigned Threads = 0;               // readers; 0: one per core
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

// What the pass tells its front end. Matched and Position come from the
// thread that runs the pass, in order; Analysing (which file is being read)
// also from reader threads.
class DuplicatesProgress : public HashProgress {
public:
    void Analysing(std::string_view /*fileName*/, int /*percent*/) override {}
    virtual void Matched(const DuplicateMatch& /*match*/) {}
    // Candidate positions processed, of count.
    virtual void Position(int64_t /*done*/, int64_t /*count*/) {}
};

// Files match when they have the same size, meet every criterion switched
// on, could both be read to their end, and have identical contents (the
// digest alone is never taken for equality). Groups and rows are those of
// going through the list in order: each file that is not yet in a group
// opens one with its later matching partners; a group is found again by its
// content. Empty files are not read and have the empty digest. Contents are
// read on several threads. On cancel the groups found so far are kept. The
// files put into groups get their digest text in DupHash.
DuplicatesResult MatchDuplicates(CandidateList& candidates, const MatchOptions& options,
                                  const std::atomic<bool>& CancelAction, DuplicatesProgress* progress);

} // namespace spacelens
