/*
 * Implements the queries and updates on a table of folder records: offering a file to a record's
 * largest-file slots, removing the entries at or below a key (optionally only those on the key's
 * drive), fetching a completed record, and taking a deleted file out of its folder and every
 * folder above it. The removal functions only clear records and then let DropErased compact the
 * table. OfferLargestFile and ForgetIn both keep the occupied largest-file slots a prefix, which
 * ListedSlots and FindLargestFileSlot count on.
 */
#include "core/analysis/folder_data.h"

#include "core/platform/platform.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace spacelens {

bool OfferLargestFile(const FolderRecords& table, FolderData& record, FileRef file)
{
    LargestFileSlots& slots = record.LargestFiles;
    // The size test against the smallest of a full list comes first; SameFile is only asked about
    // the listed slots once the file would get in.
    const int slot = FindLargestFileSlot(
        table.FileSize(file), ListedSlots(slots), [&](int i) { return table.SameFile(slots[i], file); },
        [&](int i) { return table.FileSize(slots[i]); });
    // -1 means the file is already listed, or the list is full and the file is not larger than its
    // smallest entry.
    if (slot < 0)
        return false;
    // The slot is either the first free one or, in a full list, the smallest one's, so the
    // occupied slots stay a prefix.
    slots[slot] = file;
    return true;
}

void RemoveFolderEntries(FolderRecords& records, std::string_view key)
{
    // AtOrBelow returns its own vector, so erasing while looping does not disturb the loop; Erase
    // only clears records and leaves the folder nodes in place.
    for (const FolderRecords::Folder folder : records.AtOrBelow(key))
        records.Erase(folder);
    // May rebuild the table, which renumbers folders and files, so Folder values and record
    // pointers taken before this call no longer apply.
    records.DropErased();
}

void RemoveFolderEntries(FolderRecords& records, std::string_view key,
                         const platform::MountPoints& mounts)
{
    // Entries whose key lies on another drive (one mounted below the key) give a different drive
    // and keep their records.
    const std::string drive = mounts.DriveOf(key);
    for (const FolderRecords::Folder folder : records.AtOrBelow(key))
        if (mounts.DriveOf(records.KeyOf(folder)) == drive)
            records.Erase(folder);
    records.DropErased();
}

const FolderData* UsableRecord(const FolderRecords& records, const std::string& key)
{
    const FolderData* record = records.Find(key);
    // A record that exists but whose deep scan has not completed counts as absent.
    return record && record->Scanned ? record : nullptr;
}

namespace {

void TakeOff(int64_t& figure, int64_t amount)
{
    // Clamps at zero: a figure of 100 less 150 becomes 0, not -50.
    figure = std::max<int64_t>(0, figure - amount);
}

void ForgetIn(const FolderRecords& table, FolderData& record, const GoneFile& file, FolderRecords::Folder folder,
              std::string_view name)
{
    TakeOff(record.FolderSize, file.Size);
    TakeOff(record.AllocatedSize, file.Allocated);
    TakeOff(record.FilesCount, 1);
    TakeOff(record.SizeOf(file.Category), file.Size);
    TakeOff(record.CountOf(file.Category), 1);
    TakeOff(record.AllocatedOf(file.Category), file.Allocated);
    // The occupied slots stay a prefix.
    LargestFileSlots& slots = record.LargestFiles;
    // Matched by folder number and name, which identify the file in any folder's list that holds
    // it.
    const auto gone = std::find_if(slots.begin(), slots.end(), [&](FileRef slot) {
        return slot != NoFile && table.FolderOfFile(slot) == folder && table.FileNameOf(slot) == name;
    });
    if (gone != slots.end()) {
        // Shifts the later slots left by one and frees the last: [a, b, c, free...] without b
        // becomes [a, c, free, free...].
        std::move(std::next(gone), slots.end(), gone);
        slots.back() = NoFile;
    }
}

} // namespace

int ForgetGoneFile(FolderRecords& records, const GoneFile& file, const platform::MountPoints& mounts)
{
    // The last separator splits the path into the folder part, which keeps its separator, and the
    // file name.
    const size_t slash = file.Path.find_last_of(platform::PathSeparator);
    if (slash == std::string::npos)
        return 0;
    // A file whose own folder no scan holds was counted nowhere (a folder
    // made since, or another file system the walk did not enter).
    std::optional<std::string> key = FolderKey(std::string_view(file.Path).substr(0, slash + 1));
    if (!records.contains(*key))
        return 0;
    // The file's own folder number is looked up once; ForgetIn uses it to match the file in each
    // ancestor's list.
    const FolderRecords::Folder folder = records.FolderOf(*key);
    const std::string_view name = std::string_view(file.Path).substr(slash + 1);
    int changed = 0;
    // Walks upward until ParentFolderKey gives no key; it takes the mounts, so the walk stays on
    // the file's drive.
    while (key) {
        // Folders on the way that have no record of their own are skipped and not counted.
        if (FolderData* record = records.Find(*key)) {
            ForgetIn(records, *record, file, folder, name);
            ++changed;
        }
        key = ParentFolderKey(*key, mounts);
    }
    return changed;
}

std::vector<FileData> LargestFilesBySize(const FolderRecords& table, const FolderData& record, SizeMeasure measure)
{
    std::vector<FileData> files;
    for (const FileRef slot : record.LargestFiles)
        if (slot != NoFile)
            files.push_back(table.File(slot));
    // The sort is stable, so files of equal size keep their slot order.
    std::stable_sort(files.begin(), files.end(), [measure](const FileData& a, const FileData& b) {
        return MeasuredSize(a, measure) > MeasuredSize(b, measure);
    });
    return files;
}

std::optional<DriveShare> ShareOfDrive(const FolderData& record, const platform::DriveSpace& space)
{
    // Any negative figure, or a capacity of zero or less, counts as a drive that could not be
    // queried.
    if (space.Capacity <= 0 || space.Used < 0 || space.Free < 0)
        return std::nullopt;
    // Rest is the used space less the folder's: with 500 used and a folder of 120 it is 380; a
    // folder of 600 gives -100, which Consistent reports.
    return DriveShare{space.Used - record.AllocatedSize, record.AllocatedSize, space.Free};
}

} // namespace spacelens
