#pragma once
// The collection of a duplicate search: the selection's folders are walked
// and every qualifying regular file becomes a candidate, in size-key order.
#include "core/duplicates/filter_masks.h"
#include "core/exclusions.h"
#include "core/folder_walk.h"
#include "core/operation.h"
#include "core/platform/platform.h"
#include "core/size_lists.h"

#include <cstdint>
#include <set>
#include <string>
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
    Exclusions Excluded;  // folders not entered, files not taken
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
    // every folder below it; links are not followed. Of the mount points
    // below it, only the drives of the drive list are entered (never the
    // kernel's or in-memory file systems, nor a bind mount of a drive), and
    // each file is taken once. A folder on one of the kernel's own file
    // systems (proc, sysfs and the like) gives no candidates.
    void CollectCandidates(const std::string& folder, bool recursive);

    // The candidate list; the collector is used up.
    CandidateList TakeList();

private:
    void CollectFolder(const std::string& folder, bool recursive);

    // The qualifying files of one folder of the walk by name, in the order of
    // the masks and the listing; its subfolders when recursive.
    std::vector<ListedEntry> ListFolder(const WalkStep& step, bool recursive,
                                        std::vector<std::string>& subfolders) const;

    // The qualifying files of one folder, by name until the list is taken.
    struct FolderFiles {
        std::string Key;
        std::vector<ListedEntry> Files;
    };

    CollectOptions Options;
    const Operation& Op;
    std::vector<NameMask> Masks; // of Options.Filter
    std::vector<std::string> Drives; // the drive list, sorted
    std::vector<FolderFiles> Found;  // in discovery order, every path met
    std::set<std::string> WalkedForFiles;
};

} // namespace spacelens
