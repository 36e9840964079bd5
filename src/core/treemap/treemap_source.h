#pragma once
// A deep-scanned folder's subtree as the treemap lays it out: per folder its
// size, its own files (its figures less its subfolders') per file category,
// and those of its ten largest files that lie directly in it. A copy apart
// from the folder records, so that another thread can lay it out and draw
// it; names stay in the records, which are asked for them while the copy is
// current. The copy is made in steps, so that the thread that owns the
// records is never held for long.
#include "core/analysis/file_category.h"
#include "core/analysis/folder_records.h"
#include "core/analysis/size_measure.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace spacelens::treemap {

using Node = uint32_t;
inline constexpr Node NoNode = UINT32_MAX;

struct SourceFile {
    int64_t Size = 0;
    FileRef Ref = NoFile; // in the records
    FileCategory Category = FileCategory::Other;
};

struct SourceFolder {
    Node Parent = NoNode;
    FolderRecords::Folder Folder = FolderRecords::NoFolder; // in the records
    uint32_t FirstChild = 0, ChildCount = 0; // in TreemapSource::Children
    uint32_t FirstFile = 0, FileCount = 0;   // in TreemapSource::Files
    int64_t Size = 0;
    // The own files of each category less the files listed on their own.
    std::array<int64_t, FileCategoryCount> OwnSizes{};
    FileCategory Largest = FileCategory::Other; // the category taking most of its subtree
};

struct TreemapSource {
    std::vector<SourceFolder> Folders; // node 0 is the top, each folder after the one above it
    std::vector<Node> Children;
    std::vector<SourceFile> Files;
    std::vector<Node> NodeOfFolder; // by records folder less the top's
    CategoryTotals TopTotals;       // of the whole subtree

    std::span<const Node> ChildrenOf(Node node) const;
    std::span<const SourceFile> FilesOf(Node node) const;
    // The node of a folder of the records; NoNode outside the copy.
    Node NodeOf(FolderRecords::Folder folder) const;
};

struct SourceOptions {
    SizeMeasure Measure = SizeMeasure::FileSize;
    // Folders mounted below the top hold another file system, which the
    // top's totals do not count: they are left out.
    std::vector<std::string> MountRoots;
};

// Copies the subtree at a key in steps. The records must not change between
// the steps (start again when they did).
class SourceCopy {
public:
    // Nothing to copy (Done at once, an empty source) without a completed
    // record at the key.
    SourceCopy(const FolderRecords& records, std::string_view key, SourceOptions options);
    ~SourceCopy();
    SourceCopy(SourceCopy&&) noexcept;
    SourceCopy& operator=(SourceCopy&&) noexcept;

    // Copies about this many folders more; true once the copy is whole.
    bool Step(size_t folders);
    bool Done() const;
    TreemapSource Take();

private:
    class Builder;
    std::unique_ptr<Builder> builder;
};

// The whole copy at once.
TreemapSource SourceOf(const FolderRecords& records, std::string_view key, const SourceOptions& options);

} // namespace spacelens::treemap
