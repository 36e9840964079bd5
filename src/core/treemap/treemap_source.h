#pragma once
// A deep-scanned folder's subtree as the treemap lays it out: per folder its
// size, its own files (its figures less its subfolders') per file category,
// and those of its ten largest files that lie directly in it. A copy apart
// from the folder records, so that another thread can lay it out and draw it
// while the records change.
#include "core/analysis/file_category.h"
#include "core/analysis/folder_records.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace spacelens::treemap {

using Node = uint32_t;
inline constexpr Node NoNode = UINT32_MAX;

struct SourceFile {
    int64_t Size = 0;
    uint32_t NameStart = 0, NameLength = 0; // in TreemapSource::Names
    FileCategory Category = FileCategory::Other;
};

struct SourceFolder {
    Node Parent = NoNode;
    uint32_t FirstChild = 0, ChildCount = 0; // in TreemapSource::Children
    uint32_t FirstFile = 0, FileCount = 0;   // in TreemapSource::Files
    uint32_t NameStart = 0, NameLength = 0;  // its key part, in TreemapSource::Names
    int64_t Size = 0;
    // The own files of each category less the files listed on their own.
    std::array<int64_t, FileCategoryCount> OwnSizes{};
    FileCategory Largest = FileCategory::Other; // the category taking most of its subtree
};

struct TreemapSource {
    std::string TopKey;               // the key of node 0
    std::vector<SourceFolder> Folders; // node 0 is the top, each folder after the one above it
    std::vector<Node> Children;
    std::vector<SourceFile> Files;
    std::string Names;
    CategoryTotals TopTotals; // of the whole subtree

    std::span<const Node> ChildrenOf(Node node) const;
    std::span<const SourceFile> FilesOf(Node node) const;
    std::string_view NameOf(const SourceFile& file) const { return {Names.data() + file.NameStart, file.NameLength}; }
    std::string KeyOf(Node node) const;
    // The node of a key at or below the top; NoNode for any other.
    Node NodeOf(std::string_view key) const;
};

struct SourceOptions {
    // Sizes on the drive (blocks) instead of file sizes.
    bool SizeOnDisk = false;
    // Folders mounted below the top hold another file system, which the
    // top's totals do not count: they are left out.
    std::vector<std::string> MountRoots;
};

// The size a record stands for in the treemap.
int64_t MeasuredSize(const FolderData& record, bool sizeOnDisk);

// The subtree at the key; empty (no folders) without a completed record.
TreemapSource SourceOf(const FolderRecords& records, std::string_view key, const SourceOptions& options);

} // namespace spacelens::treemap
