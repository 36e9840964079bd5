#pragma once
// Which files of one size have identical contents: all of them are read
// together, block by block, and compared byte for byte, so that each is read
// at most once and a file stops being read as soon as it differs from every
// partner it could match.
#include "core/hashing/hash_method.h"
#include "core/operation.h"

#include <cstdint>
#include <string>
#include <vector>

namespace spacelens {

struct ContentMember {
    const std::string* Path;
    int Bucket; // only members of the same bucket can match (the criteria)
};

struct ContentClasses {
    // Per member: its class, or -1 when it matches no member of its bucket
    // (other content, unreadable, changed size, or cancelled).
    std::vector<int> ClassOf;
    // Per class: the digest text of its content ("" for empty files).
    std::vector<std::string> Digests;
};

// The members all had `size` bytes when they were listed. Reads start with a
// small first block; the digest is computed in the same read. Before each
// block it reports the name of the part's first file and the share read.
ContentClasses CompareContents(const std::vector<ContentMember>& members, int64_t size, HashMethod method,
                                const Operation& op);

} // namespace spacelens
