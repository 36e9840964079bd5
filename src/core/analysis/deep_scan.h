#pragma once
// The deep scan: a walk that records every folder's own files, then a
// roll-up that makes each record describe its whole subtree.
#include "core/analysis/folder_data.h"
#include "core/exclusions.h"
#include "core/operation.h"
#include "core/platform/platform.h"

#include <string>

namespace spacelens {

// Walks the folder (key with trailing separator) and every folder below it,
// without following links and without entering mount points below it
// (another drive, or a bind mount that would count data twice), and adds a
// record with Scanned false for each folder not yet in records. Each file
// counts once: one with several paths (hard links) counts in the folder of
// its first path in the order of a sequential walk (a folder's files before
// its subfolders', each in listing order), as du counts it; files in
// folders already in the table are not looked at. Folders
// that cannot be read are reported as Unreadable. Folders
// already in the table are not listed again, but the walk goes on below
// them. Folders are listed on `threads` threads (0: one per core); the table
// ends up exactly as a sequential walk leaves it. On cancel the walk stops
// within one entry per thread and the folder being listed is left out.
// Excluded folders below the start are not entered, excluded files not
// counted.
void DeepScanFolder(const std::string& folderKey, FolderRecords& records, const Operation& op,
                    unsigned threads = 0, const Exclusions& excluded = {});

// Adds every record into its parent's, bottom up, where the parent is new in
// this scan, and marks all records Scanned. Records completed by an earlier
// scan already hold their subtree and stay as they are. Mount roots have no
// parent.
void RollUpFolderTotals(FolderRecords& records, const platform::MountPoints& mounts);

} // namespace spacelens
