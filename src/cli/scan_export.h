#pragma once
// spacelens-cli scan --export FILE: the folder's tree into a saved scan.
#include <string>

namespace spacelens::cli {

// Writes the saved scan of the folder (its key) into the file, replacing it
// only once complete; gives the exit code.
int ExportScanToFileCommand(const std::string& folderKey, const std::string& file);

} // namespace spacelens::cli
