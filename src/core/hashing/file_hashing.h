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

enum class HashStatus {
    Done,
    NotRead,   // not read to its end, or cancelled
    NotOpened, // the file could not be opened at all
    NotRegular // not a regular file
};

struct HashResult {
    HashStatus Status = HashStatus::NotOpened;
    std::string Digest; // only with HashStatus::Done
};

// The digest of everything the file gives until its end, whatever length it
// reports (files of the kernel's own file systems report none). Only regular
// files are read: a FIFO, device, socket or folder gives HashStatus::NotRegular.
// The cancel flag is looked at after every read, before that block is fed.
// Reports the file's name with 0% before the first read and the share of the
// reported length read after every HashBlocksPerReport blocks.
HashResult HashWholeFile(HashMethod method, const std::string& path, const Operation& op);

// The percentage of done in total, rounded to the nearest, a half to even.
int RoundedPercent(uint64_t done, uint64_t total);

} // namespace spacelens
