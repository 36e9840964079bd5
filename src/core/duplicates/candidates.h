#pragma once
// The collection of a duplicate search: the selection's folders are walked
// and every qualifying regular file becomes a candidate, in size-key order.
#include "core/folder_walk.h"
#include "core/platform/file_identity.h"
#include "core/operation.h"
#include "core/platform/platform.h"
#include "core/size_lists.h"

#include <cstdint>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace spacelens {

// One candidate file.
struct DuplicatesData {
    std::string DupFileName; // the full path
    std::string DupHash;     // the digest text, once the pass has put the file into a group
    platform::EntryInfo Info; // as the listing saw it
};

// Ascending by size key; files of equal size in the reverse order of their
// discovery. Each path at most once, and each file at most once: further
// hard links to a file already listed are the same file, not copies.
using CandidateList = std::vector<DuplicatesData>;

struct CollectOptions {
    std::string Filter = "*.*";
    bool MinSizeChecked = true; // "Min. Dateigröße:"
    int64_t MinSize = 0;        // a file qualifies when it is larger
    bool IgnoreZerofiles = true;
    unsigned Threads = 0; // of the walk; 0: one per core
};

bool QualifiesBySize(int64_t size, const CollectOptions& options);

class CandidateCollector {
public:
    CandidateCollector(CollectOptions options, const Operation& op);

    // Walks the selection entries in order: an existing file has its folder
    // walked without subfolders (each such folder once); "FOLDER/*" is the
    // folder with everything below it; any other path has its folder part
    // walked with everything below it. Entries whose folder does not exist
    // are skipped. Both walks report Phase(Walking) first, then the folder
    // being listed.
    void CollectSelection(const std::vector<std::string>& selection);

    // Walks one folder (a path ending with a separator) and, when recursive,
    // every folder below it on the same file system; links are not followed.
    void CollectCandidates(const std::string& folder, bool recursive);

    // The candidate list; the collector is used up.
    CandidateList TakeList();

private:
    void CollectFolder(const std::string& folder, bool recursive);

    // The qualifying files of one folder of the walk, in the order of the
    // masks and the listing; its subfolders when recursive.
    std::vector<DuplicatesData> ListFolder(const WalkStep& step, bool recursive,
                                            std::vector<std::string>& subfolders) const;

    CollectOptions Options;
    const Operation& Op;
    std::vector<DuplicatesData> Found; // in discovery order
    std::unordered_set<std::string> Paths;
    platform::FileIdentities Files;
    std::set<std::string> WalkedForFiles;
};

} // namespace spacelens
