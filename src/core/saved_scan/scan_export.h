#pragma once
// Writes a folder's tree as a saved scan: the JSON export format (major
// version 1) that disk-usage tools write with -o and read with -f. A walk of
// its own that streams the file: depth first, a folder's files before its
// subfolders, so what it holds in memory is bounded by the depth and one
// folder's listing. Links are not followed; mount points below the folder
// are written as excluded ("otherfs") and not entered.
#include "core/operation.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace spacelens {

enum class ExportEnd { Done, Cancelled, WriteFailed };

struct ExportResult {
    ExportEnd End = ExportEnd::Done;
    int Error = 0;       // why the write failed (the system's error number)
    int64_t Files = 0;   // entries that are not folders
    int64_t Folders = 0; // the start folder and those below it
};

// Receives the file in pieces; false when it cannot take them (the export
// stops).
using ExportSink = std::function<bool(std::string_view)>;

// The folder key has a trailing separator. Folders that cannot be read are
// reported as Unreadable and written with "read_error".
ExportResult ExportScan(const std::string& folderKey, const ExportSink& sink, const Operation& op);

// Into a file that replaces the path only when complete: a cancelled or
// failed export leaves no half file (and keeps an older one).
ExportResult ExportScanToFile(const std::string& folderKey, const std::string& path, const Operation& op);

} // namespace spacelens
