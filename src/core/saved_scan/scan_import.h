#pragma once
// Reads a saved scan (the JSON export format of major version 1: ours, or
// one written by another disk-usage tool with -o) into the folder records a
// deep scan makes: the same roll-up, category totals and largest files, in
// a table of its own. Refuses what is broken or beyond the limits with a
// message that says where and what was expected; never trusts the file.
#include "core/analysis/folder_records.h"
#include "core/operation.h"
#include "core/saved_scan/json_scanner.h"
#include "core/saved_scan/saved_scan_format.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace spacelens {

struct SavedScan {
    FolderRecords Records;
    std::string FolderKey;  // the top folder's key (its path with a trailing separator)
    std::string Program;    // who wrote the file, as it says; may be empty
    int64_t Timestamp = 0;  // when, in seconds since 1970; 0 when not said
    int64_t Entries = 0;    // files and folders in the file
    int64_t Excluded = 0;   // entries the writer left out (other file systems, patterns)
    bool HasBlocks = false; // entries say what they take on the drive (dsize)
    // Folders the writer could not read (or only in part): their keys, the
    // first few, and how many.
    std::vector<std::string> ReadErrors;
    int64_t ReadErrorCount = 0;
};

// Either the scan or the message why it could not be read; neither after a cancel.
struct SavedScanReading {
    std::unique_ptr<SavedScan> Scan;
    std::string Error;
};

// totalBytes: the length of what the source holds, for the progress (-1 when
// not known). Reports the position about every few thousand entries.
SavedScanReading ReadSavedScan(ByteSource& source, int64_t totalBytes, const Operation& op,
                               const SavedScanLimits& limits = {});

SavedScanReading ReadSavedScanFile(const std::string& path, const Operation& op, const SavedScanLimits& limits = {});

} // namespace spacelens
