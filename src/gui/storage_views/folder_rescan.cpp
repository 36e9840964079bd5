#include "storage_views/folder_rescan.h"

#include "core/analysis/deep_scan.h"
#include "core/analysis/folder_rescan.h"

namespace spacelens::gui {

RunReports* startFolderRescan(WorkerRunner& runner, FolderRecords& records, const std::string& key,
                              const platform::MountPoints& mounts, const Exclusions& excluded)
{
    // A table of its own: every folder below the key is listed anew, and the
    // records are only touched here, on the UI thread.
    return runner.start<FolderRecords>(
        [key, mounts, excluded](const Operation& op) {
            FolderRecords fresh;
            DeepScanFolder(key, fresh, op, 0, excluded);
            if (!op.Cancelled())
                RollUpFolderTotals(fresh, mounts);
            return fresh;
        },
        [&records, key, mounts](FolderRecords& fresh, bool cancelled) {
            if (!cancelled)
                ReplaceFolderRecords(records, key, std::move(fresh), mounts);
        });
}

} // namespace spacelens::gui
