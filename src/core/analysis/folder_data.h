#pragma once
// The records of the folder analysis: one file, one folder, and the table of
// folders that the deep scan fills.
#include "core/analysis/file_category.h"
#include "core/analysis/keys.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace spacelens {

// File paths in the largest-file lists are shared between a folder and its
// ancestors instead of copied.
using TSharedPath = std::shared_ptr<const std::string>;

struct TFilesData {
    TSharedPath FileName;
    int64_t FileSize = 0;

    bool Free() const { return !FileName || FileName->empty(); }
    std::string_view Path() const { return FileName ? std::string_view(*FileName) : std::string_view(); }
};

inline constexpr int LargestFilesSlots = 10;
using TLargestFiles = std::array<TFilesData, LargestFilesSlots>;

struct TFoldersData : TCategoryTotals {
    int64_t FolderSize = 0;
    int64_t FilesCount = 0;
    bool Scanned = false;
    TLargestFiles LargestFiles; // occupied slots form a prefix, in no order
};

// The files of one folder in size-key order (see SortBySizeKey).
using TAllFiles = std::vector<TFilesData>;

// Folder key to record; a folder sorts before everything below it.
using TFolderSizes = std::map<std::string, TFoldersData, FolderKeyLess>;

// The slot 0-9 that is to receive the file, or -1 when it does not belong
// there (already listed, or not larger than the smallest of ten).
int FindLargestFileSlot(std::string_view path, const TLargestFiles& slots, int64_t size);

// Offers an already shared file to the slots; gives whether it got in.
bool OfferLargestFile(TLargestFiles& slots, const TFilesData& file);

// Removes the entry with the key and every entry below it.
void RemoveFolderEntries(TFolderSizes& FolderSizes, std::string_view key);

// The up to ten largest files of a record, largest first (equal sizes by slot).
std::vector<TFilesData> LargestFilesBySize(const TFoldersData& record);

} // namespace spacelens
