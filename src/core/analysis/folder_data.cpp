#include "core/analysis/folder_data.h"

#include "core/platform/platform.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace spacelens {

namespace {

// Paths in one slot list mostly share their folder, so they differ at the end.
bool SamePath(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.rbegin(), a.rend(), b.rbegin());
}

} // namespace

int FindLargestFileSlot(std::string_view path, const LargestFileSlots& slots, int64_t size)
{
    std::optional<int64_t> smallest;
    int smallestIndex = -1;
    for (int i = 0; i < LargestFilesSlots; ++i) {
        const FileData& slot = slots[i];
        if (slot.Free())
            return i;
        if (SamePath(slot.Path(), path))
            return -1;
        if (!smallest || slot.FileSize < *smallest) {
            smallest = slot.FileSize;
            smallestIndex = i;
        }
    }
    return size > *smallest ? smallestIndex : -1;
}

bool OfferLargestFile(LargestFileSlots& slots, const FileData& file)
{
    const int slot = FindLargestFileSlot(file.Path(), slots, file.FileSize);
    if (slot < 0)
        return false;
    slots[slot] = file;
    return true;
}

void RemoveFolderEntries(FolderRecords& FolderSizes, std::string_view key)
{
    // Keys below a key follow it directly in the table's order.
    auto it = FolderSizes.lower_bound(key);
    while (it != FolderSizes.end() && IsKeyAtOrBelow(it->first, key))
        it = FolderSizes.erase(it);
}

void RemoveFolderEntries(FolderRecords& FolderSizes, std::string_view key,
                         const platform::MountPoints& mounts)
{
    const std::string drive = mounts.DriveOf(key);
    auto it = FolderSizes.lower_bound(key);
    while (it != FolderSizes.end() && IsKeyAtOrBelow(it->first, key))
        it = mounts.DriveOf(it->first) == drive ? FolderSizes.erase(it) : std::next(it);
}

const FolderData* UsableRecord(const FolderRecords& FolderSizes, const std::string& key)
{
    const auto found = FolderSizes.find(key);
    return found != FolderSizes.end() && found->second.Scanned ? &found->second : nullptr;
}

namespace {

void TakeOff(int64_t& figure, int64_t amount)
{
    figure = std::max<int64_t>(0, figure - amount);
}

void ForgetIn(FolderData& record, const GoneFile& file)
{
    TakeOff(record.FolderSize, file.Size);
    TakeOff(record.AllocatedSize, file.Allocated);
    TakeOff(record.FilesCount, 1);
    TakeOff(record.SizeOf(file.Category), file.Size);
    TakeOff(record.CountOf(file.Category), 1);
    // The occupied slots stay a prefix.
    LargestFileSlots& slots = record.LargestFiles;
    const auto gone = std::find_if(slots.begin(), slots.end(),
                                   [&](const FileData& slot) { return !slot.Free() && slot.Path() == file.Path; });
    if (gone != slots.end()) {
        std::move(std::next(gone), slots.end(), gone);
        slots.back() = {};
    }
}

} // namespace

int ForgetGoneFile(FolderRecords& FolderSizes, const GoneFile& file, const platform::MountPoints& mounts)
{
    const size_t slash = file.Path.find_last_of(platform::PathSeparator);
    if (slash == std::string::npos)
        return 0;
    // A file whose own folder no scan holds was counted nowhere (a folder
    // made since, or another file system the walk did not enter).
    std::optional<std::string> key = FolderKey(std::string_view(file.Path).substr(0, slash + 1));
    if (FolderSizes.find(*key) == FolderSizes.end())
        return 0;
    int changed = 0;
    while (key) {
        const auto found = FolderSizes.find(*key);
        if (found != FolderSizes.end()) {
            ForgetIn(found->second, file);
            ++changed;
        }
        key = ParentFolderKey(*key, mounts);
    }
    return changed;
}

std::vector<FileData> LargestFilesBySize(const FolderData& record)
{
    std::vector<FileData> files;
    for (const FileData& slot : record.LargestFiles)
        if (!slot.Free())
            files.push_back(slot);
    std::stable_sort(files.begin(), files.end(),
                     [](const FileData& a, const FileData& b) { return a.FileSize > b.FileSize; });
    return files;
}

std::optional<DriveShare> ShareOfDrive(const FolderData& record, const platform::DriveSpace& space)
{
    if (space.Capacity <= 0 || space.Used < 0 || space.Free < 0)
        return std::nullopt;
    return DriveShare{space.Used - record.AllocatedSize, record.AllocatedSize, space.Free};
}

} // namespace spacelens
