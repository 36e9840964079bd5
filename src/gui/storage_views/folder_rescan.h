#pragma once
// "Ordner neu scannen": the deep scan of one deep-scanned folder again, on
// the worker; its records go in place of the old ones when it ends.
#include "common/worker_runner.h"
#include "core/analysis/folder_data.h"
#include "core/exclusions.h"
#include "core/platform/platform.h"

#include <string>

namespace spacelens::gui {

// Null when the runner is busy. A cancelled run leaves the records as they
// were.
RunReports* startFolderRescan(WorkerRunner& runner, FolderRecords& records, const std::string& key,
                              const platform::MountPoints& mounts, const Exclusions& excluded);

} // namespace spacelens::gui
