#pragma once
// One folder of a deep scan scanned again: its records and those below it
// replaced, its ancestors' totals corrected, the rest of the drive kept.
#include "core/analysis/folder_data.h"
#include "core/platform/platform.h"

#include <string>

namespace spacelens {

// Puts the fresh deep scan of the folder (its own table, rolled up) in place
// of its records and those below it on its drive, and changes every record
// above it on its drive by the difference: sizes, allocated sizes, file
// counts and category totals; their largest-file lists lose the folder's old
// files and are offered its new ones (which file would come next from
// elsewhere is not kept). Drives mounted below the folder keep their
// records. A fresh table without the folder changes nothing.
void ReplaceFolderRecords(FolderRecords& records, const std::string& key, FolderRecords&& fresh,
                          const platform::MountPoints& mounts);

} // namespace spacelens
