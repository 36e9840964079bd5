#pragma once
// What becomes of the files of one folder, whoever lists them (the deep
// scan's walk, the reader of a saved scan): their figures, category totals
// and ten largest go into the folder's new record; a file with further paths
// (hard links) is kept aside and counted once, at the first of its paths,
// when every folder is in.
#include "core/analysis/folder_data.h"
#include "core/platform/file_identity.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace spacelens {

// A file with more than one path, met while listing a folder.
struct LinkedFile {
    platform::FileId Id;
    std::string Name;
    int64_t Size = 0;
    int64_t Allocated = 0;
    FileCategory Category = FileCategory::Other;
};

// The linked files of one listed folder, in listing order.
struct LinkedFiles {
    FolderRecords::Folder In = FolderRecords::NoFolder;
    std::vector<LinkedFile> Files;
};

class FolderTally {
public:
    // Starts a folder; what the tally holds keeps its memory for the next.
    void Clear();
    void AddFile(std::string_view name, int64_t size, int64_t allocated, FileCategory category);
    void AddLinkedFile(const LinkedFile& file) { Linked.push_back(file); }
    // Hands over the linked files met so far, before a subfolder's: they
    // come first in the order of the walk.
    std::vector<LinkedFile> TakeLinked() { return std::exchange(Linked, {}); }
    // Gives the folder its record in the table (its own files only; the
    // roll-up adds the subfolders) and hands over the linked files.
    LinkedFiles Store(FolderRecords& table, FolderRecords::Folder folder);

private:
    FolderData Record;
    // Files that leave the list of ten again never reach the table's store.
    std::array<std::string, LargestFilesSlots> LargestNames;
    std::array<int64_t, LargestFilesSlots> LargestSizes{};
    std::array<int64_t, LargestFilesSlots> LargestAllocated{};
    int LargestUsed = 0;
    std::vector<LinkedFile> Linked;
};

// Counts every linked file at the first of its paths in the order of the
// folders given (that of a sequential walk, so the same folder gets it on
// every run); each folder already has its record.
void CountLinkedFiles(const std::vector<LinkedFiles>& folders, FolderRecords& table);

} // namespace spacelens
