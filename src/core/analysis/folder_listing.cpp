#include "core/analysis/folder_listing.h"

#include "core/platform/platform.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace spacelens {

namespace {

class FileCollector : public platform::FolderVisitor {
public:
    FileCollector(const std::string& folderKey, FileList& files, CategoryTotals& totals)
        : FolderKey(folderKey), Files(files), Totals(totals)
    {
    }
    bool File(std::string_view name, int64_t size) override
    {
        auto path = std::make_shared<const std::string>(FolderKey + std::string(name));
        AddToCategoryTotals(*path, size, Totals);
        Files.push_back({std::move(path), size});
        return true;
    }
    bool Subfolder(std::string_view) override { return true; }

private:
    const std::string& FolderKey;
    FileList& Files;
    CategoryTotals& Totals;
};

class SubfolderCollector : public platform::FolderVisitor {
public:
    SubfolderCollector(std::string prefix, std::vector<std::string>& out)
        : Prefix(std::move(prefix)), Out(out)
    {
    }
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

void ListFolderFiles(const std::string& folderKey, FileList& AllFiles, CategoryTotals& totals)
{
    platform::FsRedirectionGuard guard;
    const auto folder = platform::FolderHandle::OpenPath(folderKey);
    FileCollector collector(folderKey, AllFiles, totals);
    folder.List(collector);
    SortBySizeKey(AllFiles, [](const FileData& f) { return f.FileSize; });
}

void ListSubfolders(const std::string& folderPath, std::vector<std::string>& subfolders)
{
    const auto folder = platform::FolderHandle::OpenPath(folderPath);
    SubfolderCollector collector(FolderKey(folderPath), subfolders);
    folder.List(collector, false);
}

std::vector<SubfolderRecord> LargestScannedSubfolders(const std::string& folderKey,
                                                      const FolderRecords& FolderSizes)
{
    std::vector<std::string> subfolders;
    ListSubfolders(folderKey, subfolders);
    std::vector<SubfolderRecord> scanned;
    for (std::string& path : subfolders)
        if (const FolderData* record = UsableRecord(FolderSizes, FolderKey(path)))
            scanned.push_back({std::move(path), record});
    std::stable_sort(scanned.begin(), scanned.end(), [](const SubfolderRecord& a, const SubfolderRecord& b) {
        return a.Record->FolderSize > b.Record->FolderSize;
    });
    if (scanned.size() > LargestSubfoldersShown)
        scanned.resize(LargestSubfoldersShown);
    return scanned;
}

} // namespace spacelens
