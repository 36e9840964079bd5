#pragma once
// Listing a single folder: its files for the folder analysis, its subfolders
// for the largest-folders view, every entry for a file browser.
#include "core/analysis/folder_data.h"
#include "core/operation.h"
#include "core/platform/platform.h"

#include <string>
#include <vector>

namespace spacelens {

// One entry of a folder; links are files, not followed.
struct FolderEntry {
    std::string Name;
    bool Folder = false;
    bool Link = false; // a symbolic link, with its own size (the length of its target text)
    int64_t Size = 0; // 0 for folders
    platform::FileTime Modified;
};

struct FolderListing {
    FileList Files; // in size-key order of the measure asked for
    CategoryTotals Totals;
    std::vector<std::string> Subfolders; // full paths, no trailing separator, in listing order
    std::vector<FolderEntry> Entries;    // subfolders and files, in listing order
    // The system's error number when the folder, or part of it, could not be
    // read; 0 when it was read whole.
    int Error = 0;
};

// Everything the folder analysis shows of one folder (key with trailing
// separator), in one pass: the files lying directly in it with their
// quick-scan totals, its subfolders, and every entry. Stops soon after op is
// cancelled, keeping what it found. Reports the folder key as Current at its
// start, then now and then the path of the entry it has come to. An
// unreadable folder gives nothing.
FolderListing ListFolder(const std::string& folderKey, const Operation& op,
                         SizeMeasure measure = SizeMeasure::FileSize);

// The files of ListFolder into AllFiles, in size-key order, and into the
// quick-scan totals. The caller has emptied AllFiles and zeroed the totals.
void ListFolderFiles(const std::string& folderKey, FileList& AllFiles, CategoryTotals& totals);

// The category a listing gives the file at the path: by its name, and where
// the name tells nothing, by its type and permission bits now.
FileCategory CategoryOfListedFile(const std::string& path);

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
                                                      const FolderRecords& records);
// The same of subfolders already listed (full paths, in listing order).
std::vector<SubfolderRecord> LargestScannedSubfolders(std::vector<std::string> subfolders,
                                                      const FolderRecords& records,
                                                      SizeMeasure measure = SizeMeasure::FileSize);

} // namespace spacelens
