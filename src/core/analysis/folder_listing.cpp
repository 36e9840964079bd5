/*
 * Lists one folder through the platform's visitor interface. ListFolder opens the folder and hands
 * it an EntryCollector, which fills a FolderListing entry by entry: every entry goes into Entries,
 * folders also into Subfolders, and all other entries into Files and the category totals, with
 * cancellation polled at each entry. After the listing ends, whether whole, cut short or failed,
 * the files are sorted by the chosen measure's size key. SubfolderCollector only gathers subfolder
 * paths, which LargestScannedSubfolders pairs with completed records from a FolderRecords table
 * and ranks by size.
 */
#include "core/analysis/folder_listing.h"

#include "core/platform/platform.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>

namespace spacelens {

namespace {

// How many entries go by between two reports of the entry come to.
constexpr size_t EntriesPerReport = 1024;

// Holds references to the key, the listing and the operation, so it must not outlive the
// ListFolder call that creates it.
class EntryCollector : public platform::FolderEntryVisitor {
public:
    EntryCollector(const std::string& folderKey, FolderListing& listing, const Operation& op)
        : FolderKey(folderKey), Listing(listing), Op(op)
    {
    }
    bool Entry(std::string_view name, const platform::EntryInfo& info) override
    {
        // Returning false ends the listing; the entries gathered so far stay in the listing.
        if (Op.Cancelled())
            return false;
        const bool folder = info.Kind == platform::EntryKind::Folder;
        // The folder key ends with the separator, so appending the name gives the entry's full
        // path.
        std::string path = FolderKey + std::string(name);
        // Tested before the push: at sizes 1023, 2047 and so on, the 1024th, 2048th and later
        // entries are reported.
        if (Listing.Entries.size() % EntriesPerReport == EntriesPerReport - 1)
            Op.Progress.Current(path, -1);
        Listing.Entries.push_back(
            {std::string(name), folder, info.Kind == platform::EntryKind::Link, folder ? 0 : info.Size, info.Modified});
        if (folder) {
            Listing.Subfolders.push_back(std::move(path));
        } else {
            // The path moves into a shared string that the file list holds, and its category comes
            // from the path and the mode bits.
            auto shared = std::make_shared<const std::string>(std::move(path));
            AddToCategoryTotals(FileCategoryOf(*shared, info.Mode), info.Size, info.Allocated, Listing.Totals);
            Listing.Files.push_back({std::move(shared), info.Size, info.Allocated});
        }
        return true;
    }

private:
    const std::string& FolderKey;
    FolderListing& Listing;
    const Operation& Op;
};

class SubfolderCollector : public platform::FolderVisitor {
public:
    SubfolderCollector(std::string prefix, std::vector<std::string>& out)
        : Prefix(std::move(prefix)), Out(out)
    {
    }
    // Files are passed over, and returning true lets the listing go on.
    bool File(std::string_view, int64_t) override { return true; }
    bool Subfolder(std::string_view name) override
    {
        Out.push_back(Prefix + std::string(name));
        return true;
    }

private:
    std::string Prefix;
    std::vector<std::string>& Out;
};

} // namespace

FolderListing ListFolder(const std::string& folderKey, const Operation& op, SizeMeasure measure)
{
    op.Progress.Current(folderKey, -1);
    const auto folder = platform::FolderHandle::OpenPath(folderKey);
    FolderListing listing;
    EntryCollector collector(folderKey, listing, op);
    // A folder that cannot be opened gives the handle's error and no entries; otherwise
    // ListEntries gives 0 or the error of a partial read.
    listing.Error = folder.Valid() ? folder.ListEntries(collector) : folder.Error();
    // Sorting after the listing puts even a cancelled, partial listing into size-key order.
    SortBySizeKey(listing.Files, [measure](const FileData& f) { return MeasuredSize(f, measure); });
    return listing;
}

void ListFolderFiles(const std::string& folderKey, FileList& AllFiles, CategoryTotals& totals)
{
    // The operation is built on a flag that is never set, so this listing always runs to the end.
    const std::atomic<bool> never{false};
    FolderListing listing = ListFolder(folderKey, {never});
    // AllFiles and totals are replaced, not added to.
    AllFiles = std::move(listing.Files);
    totals = listing.Totals;
}

void ListSubfolders(const std::string& folderPath, std::vector<std::string>& subfolders)
{
    const auto folder = platform::FolderHandle::OpenPath(folderPath);
    // The collector's prefix is the folder's key, so each subfolder path is that key plus the
    // name, with no trailing separator.
    SubfolderCollector collector(FolderKey(folderPath), subfolders);
    folder.List(collector, false);
}

FileCategory CategoryOfListedFile(const std::string& path)
{
    const FileCategory byName = FileCategoryOf(path);
    // Only a name that tells nothing leads to a query of the file system; when that query fails
    // the category stays Other.
    if (byName != FileCategory::Other)
        return byName;
    const auto info = platform::InfoOfPath(path);
    return info ? FileCategoryOf(path, info->Mode) : byName;
}

std::vector<SubfolderRecord> LargestScannedSubfolders(const std::string& folderKey,
                                                      const FolderRecords& records)
{
    std::vector<std::string> subfolders;
    ListSubfolders(folderKey, subfolders);
    // This overload always ranks by the files' own sizes (the default measure).
    return LargestScannedSubfolders(std::move(subfolders), records);
}

std::vector<SubfolderRecord> LargestScannedSubfolders(std::vector<std::string> subfolders,
                                                      const FolderRecords& records, SizeMeasure measure)
{
    std::vector<SubfolderRecord> scanned;
    for (std::string& path : subfolders)
        if (const FolderData* record = UsableRecord(records, FolderKey(path)))
            scanned.push_back({std::move(path), record});
    // The sort is stable, so subfolders of equal size keep their listing order.
    std::stable_sort(scanned.begin(), scanned.end(), [measure](const SubfolderRecord& a, const SubfolderRecord& b) {
        return MeasuredSize(*a.Record, measure) > MeasuredSize(*b.Record, measure);
    });
    // At most LargestSubfoldersShown (10) remain; the rest are dropped after the sort.
    if (scanned.size() > LargestSubfoldersShown)
        scanned.resize(LargestSubfoldersShown);
    return scanned;
}

} // namespace spacelens
