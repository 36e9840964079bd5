#pragma once
// One folder's record of the deep scan, and the files the folder analysis
// shows with their paths.
#include "core/analysis/file_category.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace spacelens {

// File paths handed out are shared between lists instead of copied.
using SharedPath = std::shared_ptr<const std::string>;

struct FileData {
    SharedPath FileName;
    int64_t FileSize = 0;
    int64_t Allocated = 0; // what it takes on the drive (its blocks)

    bool Free() const { return !FileName || FileName->empty(); }
    std::string_view Path() const { return FileName ? std::string_view(*FileName) : std::string_view(); }
};

// The files of one folder in size-key order (see SortBySizeKey) of a size
// measure.
using FileList = std::vector<FileData>;

inline constexpr int LargestFilesSlots = 10;

// A file of a largest-file list: its number in the store of the table that
// holds the record (FolderRecords).
using FileRef = uint32_t;
inline constexpr FileRef NoFile = UINT32_MAX;
using LargestFileSlots = std::array<FileRef, LargestFilesSlots>;

constexpr LargestFileSlots FreeSlots()
{
    LargestFileSlots none{};
    none.fill(NoFile);
    return none;
}

struct FolderData : CategoryTotals {
    int64_t FolderSize = 0;    // the files' own sizes, each file once (see DeepScanFolder)
    int64_t AllocatedSize = 0; // what the same files take on the drive (their blocks)
    int64_t FilesCount = 0;
    LargestFileSlots LargestFiles = FreeSlots(); // occupied slots form a prefix, in no order
    bool Scanned = false;
};

// How many slots come before the first free one: those that count.
inline int ListedSlots(const LargestFileSlots& files)
{
    int listed = 0;
    while (listed < LargestFilesSlots && files[listed] != NoFile)
        ++listed;
    return listed;
}

// The slot 0-9 that is to receive a file of this size, or -1 when it does
// not belong there: already listed (isSame(i): slot i holds it), or not
// larger than the smallest of ten. Of equally small slots the first goes.
// listed: the slots before the first free one. Most files stay out of a
// full list: that is told by size first, and only a file that would get in
// is looked for among the listed ones.
template <class IsSame, class SizeAt>
int FindLargestFileSlot(int64_t size, int listed, IsSame isSame, SizeAt sizeAt)
{
    int slot = listed;
    if (listed == LargestFilesSlots) {
        slot = 0;
        int64_t smallest = sizeAt(0);
        for (int i = 1; i < LargestFilesSlots; ++i)
            if (const int64_t slotSize = sizeAt(i); slotSize < smallest) {
                smallest = slotSize;
                slot = i;
            }
        if (size <= smallest)
            return -1;
    }
    for (int i = 0; i < listed; ++i)
        if (isSame(i))
            return -1;
    return slot;
}

} // namespace spacelens
