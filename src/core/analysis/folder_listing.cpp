#include "core/analysis/folder_listing.h"

#include "core/platform/platform.h"

#include <memory>

namespace spacelens {

namespace {

class TFileCollector : public platform::TFolderVisitor {
public:
    TFileCollector(const std::string& folderKey, TAllFiles& files, TCategoryTotals& totals)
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
    TAllFiles& Files;
    TCategoryTotals& Totals;
};

class TSubfolderCollector : public platform::TFolderVisitor {
public:
    TSubfolderCollector(std::string prefix, std::vector<std::string>& out)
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

void ListFolderFiles(const std::string& folderKey, TAllFiles& AllFiles, TCategoryTotals& totals)
{
    platform::FsRedirectionGuard guard;
    const auto folder = platform::TFolderHandle::OpenPath(folderKey);
    TFileCollector collector(folderKey, AllFiles, totals);
    folder.List(collector);
    SortBySizeKey(AllFiles, [](const TFilesData& f) { return f.FileSize; });
}

void ListSubfolders(const std::string& folderPath, std::vector<std::string>& subfolders)
{
    const auto folder = platform::TFolderHandle::OpenPath(folderPath);
    TSubfolderCollector collector(FolderKey(folderPath), subfolders);
    folder.List(collector, false);
}

} // namespace spacelens
