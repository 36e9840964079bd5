#pragma once
// Listing a single folder: its files for the folder analysis, its subfolders
// for the largest-folders view.
#include "core/analysis/folder_data.h"

#include <string>
#include <vector>

namespace spacelens {

// The files lying directly in the folder (key with trailing separator) into
// AllFiles, in size-key order, and into the quick-scan totals. The caller has
// emptied AllFiles and zeroed the totals. An unreadable folder adds nothing.
void ListFolderFiles(const std::string& folderKey, FileList& AllFiles, CategoryTotals& totals);

// Appends the full path (no trailing separator) of each immediate subfolder,
// in listing order.
void ListSubfolders(const std::string& folderPath, std::vector<std::string>& subfolders);

// How many subfolders the largest-folders view shows.
inline constexpr size_t LargestSubfoldersShown = 10;

struct SubfolderRecord {
    std::string Path; // full, no trailing separator
    const FolderData* Record;
};

// The immediate subfolders of the folder whose deep scan has completed,
// largest first (equal sizes in listing order), at most LargestSubfoldersShown.
std::vector<SubfolderRecord> LargestScannedSubfolders(const std::string& folderKey,
                                                      const FolderRecords& FolderSizes);

} // namespace spacelens
