#include "core/analysis/folder_listing.h"

#include "core/platform/platform.h"

#include <memory>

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

} // namespace spacelens
