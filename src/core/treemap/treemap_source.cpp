#include "core/treemap/treemap_source.h"

#include "core/analysis/keys.h"
#include "core/platform/platform.h"

#include <algorithm>

namespace spacelens::treemap {

namespace {

using Folder = FolderRecords::Folder;

uint32_t AppendName(std::string& names, std::string_view name)
{
    const auto start = static_cast<uint32_t>(names.size());
    names.append(name);
    return start;
}

FileCategory LargestCategory(const CategoryTotals& totals)
{
    int best = FileCategoryCount - 1;
    for (int c = 0; c < FileCategoryCount; ++c)
        if (totals.SizeOf(FileCategory(c)) > totals.SizeOf(FileCategory(best)))
            best = c;
    return FileCategory(best);
}

// The category a listed file is taken out of: its name's, unless the
// folder's own files of that category are too small to hold it (a program
// without an extension counts by its execute bits, which the list does not
// keep); then the category with the most bytes.
FileCategory CategoryToSplit(const SourceFolder& folder, std::string_view name, int64_t size)
{
    const FileCategory byName = FileCategoryOf(name);
    if (folder.OwnSizes[size_t(byName)] >= size)
        return byName;
    return FileCategory(std::max_element(folder.OwnSizes.begin(), folder.OwnSizes.end()) - folder.OwnSizes.begin());
}

// What the scan figures of a subtree add up to for the folders above it.
struct Figures {
    int64_t Bytes = 0, Measured = 0;
};

class Builder {
public:
    Builder(const FolderRecords& records, const SourceOptions& options, TreemapSource& source)
        : records(records), options(options), source(source)
    {
    }

    void Build(Folder top)
    {
        for (const std::string& root : options.MountRoots)
            if (const Folder f = records.FolderOf(root); f != FolderRecords::NoFolder && f != top)
                mountRoots.push_back(f);
        const size_t count = records.FolderCount();
        std::vector<Node> nodeOf(count - top, NoNode);
        nodeOf[0] = Add(top, NoNode);
        // Every folder comes after the one above it, so one pass finds the
        // whole subtree.
        for (Folder f = top + 1; f < count; ++f) {
            const Folder parent = records.ParentOf(f);
            if (parent == FolderRecords::NoFolder || parent < top || nodeOf[parent - top] == NoNode)
                continue;
            if (!records.HasRecord(f) || std::find(mountRoots.begin(), mountRoots.end(), f) != mountRoots.end())
                continue;
            nodeOf[f - top] = Add(f, nodeOf[parent - top]);
        }
        for (Node node = 0; node < source.Folders.size(); ++node)
            SplitOwnFiles(node);
        LinkChildren();
    }

private:
    Node Add(Folder folder, Node parent)
    {
        const FolderData& record = records.Record(folder);
        const auto node = static_cast<Node>(source.Folders.size());
        SourceFolder& added = source.Folders.emplace_back();
        added.Parent = parent;
        if (parent != NoNode) {
            const std::string_view part = records.KeyPartOf(folder);
            added.NameStart = AppendName(source.Names, part);
            added.NameLength = static_cast<uint32_t>(part.size());
        }
        added.Size = MeasuredSize(record, options.SizeOnDisk);
        for (int c = 0; c < FileCategoryCount; ++c)
            added.OwnSizes[size_t(c)] = record.SizeOf(FileCategory(c));
        added.Largest = LargestCategory(record);
        folders.push_back(folder);
        own.push_back({record.FolderSize, added.Size});
        if (parent != NoNode) {
            SourceFolder& above = source.Folders[parent];
            for (int c = 0; c < FileCategoryCount; ++c)
                above.OwnSizes[size_t(c)] -= record.SizeOf(FileCategory(c));
            own[parent].Bytes -= record.FolderSize;
            own[parent].Measured -= added.Size;
        }
        return node;
    }

    void SplitOwnFiles(Node node)
    {
        SourceFolder& folder = source.Folders[node];
        for (int64_t& size : folder.OwnSizes)
            size = std::max<int64_t>(0, size);
        // Sizes on the drive: the own files take the folder's own blocks in
        // the shares of their sizes.
        const double scale = !options.SizeOnDisk ? 1.0
                             : own[node].Bytes > 0 ? double(std::max<int64_t>(0, own[node].Measured)) / double(own[node].Bytes)
                                                   : 0.0;
        folder.FirstFile = static_cast<uint32_t>(source.Files.size());
        for (const FileRef slot : records.Record(folders[node]).LargestFiles) {
            if (slot == NoFile || records.FolderOfFile(slot) != folders[node])
                continue;
            const std::string_view name = records.FileNameOf(slot);
            const int64_t size = records.FileSize(slot);
            SourceFile& file = source.Files.emplace_back();
            file.Category = CategoryToSplit(folder, name, size);
            int64_t& rest = folder.OwnSizes[size_t(file.Category)];
            rest = std::max<int64_t>(0, rest - size);
            file.Size = int64_t(double(size) * scale);
            file.NameStart = AppendName(source.Names, name);
            file.NameLength = static_cast<uint32_t>(name.size());
        }
        folder.FileCount = static_cast<uint32_t>(source.Files.size()) - folder.FirstFile;
        if (options.SizeOnDisk)
            for (int64_t& size : folder.OwnSizes)
                size = int64_t(double(size) * scale);
    }

    void LinkChildren()
    {
        std::vector<SourceFolder>& all = source.Folders;
        for (Node node = 1; node < all.size(); ++node)
            ++all[all[node].Parent].ChildCount;
        uint32_t start = 0;
        for (SourceFolder& folder : all) {
            folder.FirstChild = start;
            start += folder.ChildCount;
            folder.ChildCount = 0;
        }
        source.Children.resize(start);
        for (Node node = 1; node < all.size(); ++node) {
            SourceFolder& parent = all[all[node].Parent];
            source.Children[parent.FirstChild + parent.ChildCount++] = node;
        }
    }

    const FolderRecords& records;
    const SourceOptions& options;
    TreemapSource& source;
    std::vector<Folder> mountRoots;
    std::vector<Folder> folders; // per node
    std::vector<Figures> own;    // per node: its own files' figures
};

} // namespace

int64_t MeasuredSize(const FolderData& record, bool sizeOnDisk)
{
    return sizeOnDisk ? record.AllocatedSize : record.FolderSize;
}

std::span<const Node> TreemapSource::ChildrenOf(Node node) const
{
    const SourceFolder& folder = Folders[node];
    return {Children.data() + folder.FirstChild, folder.ChildCount};
}

std::span<const SourceFile> TreemapSource::FilesOf(Node node) const
{
    const SourceFolder& folder = Folders[node];
    return {Files.data() + folder.FirstFile, folder.FileCount};
}

std::string TreemapSource::KeyOf(Node node) const
{
    std::vector<std::string_view> parts;
    for (Node at = node; at != 0; at = Folders[at].Parent)
        parts.emplace_back(Names.data() + Folders[at].NameStart, Folders[at].NameLength);
    std::string key = TopKey;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
        key.append(*it);
    return key;
}

Node TreemapSource::NodeOf(std::string_view key) const
{
    if (Folders.empty() || !IsKeyAtOrBelow(key, TopKey))
        return NoNode;
    key.remove_prefix(TopKey.size());
    Node at = 0;
    while (!key.empty() && at != NoNode) {
        const size_t end = key.find(platform::PathSeparator);
        const std::string_view part = key.substr(0, end == std::string_view::npos ? key.size() : end + 1);
        const auto children = ChildrenOf(at);
        const auto found = std::find_if(children.begin(), children.end(), [&](Node child) {
            return std::string_view(Names.data() + Folders[child].NameStart, Folders[child].NameLength) == part;
        });
        at = found == children.end() ? NoNode : *found;
        key.remove_prefix(part.size());
    }
    return at;
}

TreemapSource SourceOf(const FolderRecords& records, std::string_view key, const SourceOptions& options)
{
    TreemapSource source;
    const FolderRecords::Folder top = records.FolderOf(key);
    if (top == FolderRecords::NoFolder || !records.HasRecord(top) || !records.Record(top).Scanned)
        return source;
    source.TopKey = records.KeyOf(top);
    source.TopTotals = records.Record(top);
    Builder(records, options, source).Build(top);
    return source;
}

} // namespace spacelens::treemap
