#pragma once
// The matching pass: the candidate list becomes groups of files with
// identical contents that meet the chosen criteria.
#include "core/duplicates/candidates.h"
#include "core/duplicates/duplicate_result.h"
#include "core/hashing/hash_method.h"
#include "core/operation.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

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
    unsigned Threads = 0; // readers; 0: one per core, more while they wait on the device
    // Contents are read size by size in list order, so that the pass and the
    // groups it reports move on steadily (a window shows them as they come);
    // otherwise largest work first, which ends a little sooner.
    bool Steady = false;
    // Whether the result keeps the groups; a front end that takes them from
    // the Matched reports needs no second copy of every path.
    bool KeepGroups = true;
    // Whether a match's group carries the paths and stamps of its files. A
    // front end that keeps the candidate list reads them there, by the
    // match's positions. Only with KeepGroups off.
    bool PathsInMatches = true;
};

// One match as it happens: a new group row on top, or file rows appended to
// an existing one.
struct DuplicateMatch {
    size_t GroupNumber = 0; // order of creation, from 0
    bool NewGroup = false;
    const DuplicateGroup* Group = nullptr;
    size_t FirstNewFile = 0; // Group->Files from here on are new
    int64_t Found = 0;
    // The new files' positions in the candidate list, in row order.
    std::array<size_t, 2> NewPositions{};
    size_t NewCount = 0;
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

// The groups of a search as positions in its candidate list: for a front end
// that keeps the list until it has written the groups out, a few bytes a
// file instead of a copy of every path and stamp. A group's digest text is
// the DupHash of its files, its size theirs.
struct DuplicatePositions {
    struct Group {
        uint32_t FirstFile = 0; // the group's files are Files[FirstFile] ...
        uint32_t FileCount = 0; // ... in row order
    };
    std::vector<Group> Groups;   // in tree order: the newest group first
    std::vector<uint32_t> Files; // positions in the candidate list
    int64_t Found = 0;
    bool Cancelled = false;
};

// The same pass as MatchDuplicates, with the same groups, rows and digests in
// DupHash, kept as positions. It reports no Matched (nor does KeepGroups
// apply); every other report is the same.
DuplicatePositions MatchDuplicatePositions(CandidateList& candidates, const MatchOptions& options,
                                           const Operation& op);

// Group number g of the positions (tree order) as MatchDuplicates gives it,
// into group, whose memory serves from one group to the next.
void GroupAt(const DuplicatePositions& positions, size_t g, const CandidateList& candidates, DuplicateGroup& group);

} // namespace spacelens
