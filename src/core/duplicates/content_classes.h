#pragma once
// Which files of one size have identical contents: all of them are read
// together, block by block, and compared byte for byte, so that each is read
// at most once and a file stops being read as soon as it differs from every
// partner it could match.
#include "core/hashing/hash_method.h"
#include "core/operation.h"
#include "core/platform/platform.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace spacelens {

struct ContentMember {
    const std::string* Path;
    int Bucket; // only members of the same bucket can match (the criteria)
    const platform::EntryInfo* Listed; // what the listing saw
};

struct ContentClasses {
    // Per member: its class, or -1 when it matches no member of its bucket
    // (other content, unreadable, changed since it was listed, or cancelled).
    std::vector<int> ClassOf;
    // Per class: the digest text of its content ("" for empty files).
    std::vector<std::string> Digests;
};

// How many files the comparisons of one search may hold open together: half
// of what the process may open when the search starts. A comparison that
// gets no share opens each file anew for every block.
class OpenFileBudget {
public:
    OpenFileBudget();
    bool Reserve(int64_t count);
    void Return(int64_t count);

private:
    const int64_t Limit;
    std::atomic<int64_t> Held{0};
};

// What one comparison may hold in read buffers.
struct ReadBudget {
    int64_t Bytes = 64 << 20;       // the blocks held at once, about
    int64_t LargestBlock = 1 << 20; // one read
};

// The share of one of `running` comparisons: with one per core each has the
// whole budget; more of them (while they wait on the device) share what
// those would have had, so that memory stays the same.
ReadBudget ShareOfReadBudget(unsigned running, unsigned cores);

// The members all had `size` bytes when they were listed. Reads start with a
// small first block; the digest is computed in the same read. Before each
// block it reports the name of the part's first file and the share read.
// A member matches only when, after its last block, it is still the file
// that was listed (same file at its path, same size and modification time)
// and a further read finds its end: a file that grew, shrank, was rewritten
// or replaced since it was listed matches nothing. Files that end within the
// first block are read whole right after they are opened by their path, and
// a look through the open file then stands in for the further read.
// Memory is where the blocks go; one reader keeps it from one comparison to
// the next, so that it is taken from the system once, not for every size.
ContentClasses CompareContents(const std::vector<ContentMember>& members, int64_t size, HashMethod method,
                                const Operation& op, OpenFileBudget& budget, const ReadBudget& buffers,
                                std::vector<unsigned char>& memory);

} // namespace spacelens
