#pragma once
// The digest of one whole file, read once in 65,536-byte blocks, with
// progress and cancel.
#include "core/hashing/hash_context.h"
#include "core/operation.h"

#include <cstdint>
#include <string>

namespace spacelens {

inline constexpr int64_t HashBlockSize = 65536;
// Blocks between two progress reports (1,310,720 bytes).
inline constexpr int64_t HashBlocksPerReport = 20;

// Statuses of HashFile.
inline constexpr int HashDone = 0;
inline constexpr int HashNotRead = 4;  // not read to its end, or cancelled
inline constexpr int HashNoSize = 5;   // the file could not be opened at all

struct HashResult {
    int Status = HashNoSize;
    std::string Digest; // only with HashDone
};

// The file's length, -1 when it cannot be opened for reading.
int64_t QueryFileSize(const std::string& path);

// Feeds the bytes from startOffset up to size into the context; true when
// all of them were fed. Bytes beyond size are never fed. The cancel flag is
// looked at after every read, before that block is fed. Reports the file's
// name with 0% before the first read and the share read after every
// HashBlocksPerReport blocks.
bool FeedFileToHash(HashContext& context, const std::string& path, int64_t startOffset, int64_t size,
                    const Operation& op);

HashResult HashFile(HashMethod method, const std::string& path, const Operation& op);

// The percentage of done in total, rounded to the nearest, a half to even.
int RoundedPercent(uint64_t done, uint64_t total);

} // namespace spacelens
