#pragma once
// The records of the folder analysis: one file, one folder, and the table of
// folders that the deep scan fills, with what is asked of them.
#include "core/analysis/file_category.h"
#include "core/analysis/folder_record.h"
#include "core/analysis/folder_records.h"
#include "core/analysis/keys.h"
#include "core/analysis/size_measure.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spacelens {

namespace platform {
struct DriveSpace;
}

inline int64_t MeasuredSize(const FolderData& record, SizeMeasure measure)
{
    return measure == SizeMeasure::OnDisk ? record.AllocatedSize : record.FolderSize;
}
inline int64_t MeasuredSize(const FileData& file, SizeMeasure measure)
{
    return measure == SizeMeasure::OnDisk ? file.Allocated : file.FileSize;
}

// Offers a file of the table's store to the record's slots (FindLargestFileSlot,
// files told apart by path); gives whether it got in.
bool OfferLargestFile(const FolderRecords& table, FolderData& record, FileRef file);

// Removes the entry with the key and every entry below it.
void RemoveFolderEntries(FolderRecords& records, std::string_view key);
// The same, but only entries on the key's own drive: the folders of drives
// mounted below the key keep their records.
void RemoveFolderEntries(FolderRecords& records, std::string_view key,
                         const platform::MountPoints& mounts);

// The record of a folder key when its deep scan has completed, else null.
const FolderData* UsableRecord(const FolderRecords& records, const std::string& key);

// The up to ten largest files of a record of the table (the largest by their
// own sizes), largest first by the measure (equal sizes by slot).
std::vector<FileData> LargestFilesBySize(const FolderRecords& table, const FolderData& record,
                                         SizeMeasure measure = SizeMeasure::FileSize);

// A file that is gone since the deep scan (the program deleted it).
struct GoneFile {
    std::string Path;      // full
    int64_t Size = 0;
    int64_t Allocated = 0; // its blocks, as far as known
    FileCategory Category = FileCategory::Other;
};
// Takes the file out of the record of its folder and of every folder above
// it on its drive: size, allocated size, file count, category totals and
// largest-file lists (these keep the others; which file would come next is
// not kept). No figure goes below zero. A file whose own folder has no
// record was counted nowhere and changes nothing. Gives how many records
// changed.
int ForgetGoneFile(FolderRecords& records, const GoneFile& file, const platform::MountPoints& mounts);

// A deep-scanned folder's part of its drive: the drive's used space split
// into the folder and the rest, and the free space. The folder counts with
// what its files take on the drive (AllocatedSize), so sparse files count
// only the blocks they hold.
struct DriveShare {
    int64_t Rest = 0; // used by everything else; below 0 when the figures disagree
    int64_t Folder = 0;
    int64_t Free = 0;
    // The folder takes no more than the drive has in use. Otherwise the
    // system's figures are wrong (or the drive changed since the scan).
    bool Consistent() const { return Rest >= 0; }
};
// Nothing when the drive cannot be queried.
std::optional<DriveShare> ShareOfDrive(const FolderData& record, const platform::DriveSpace& space);

} // namespace spacelens
