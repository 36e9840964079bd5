/*
 * Copies one scanned subtree of FolderRecords into a compact TreemapSource, in steps so the caller
 * can spread the work. The Folders phase walks folder indexes after the top and adds a node for
 * each folder whose parent already has one, leaving out unrecorded folders and other mount roots;
 * each added folder's category sizes are subtracted from its parent's, so OwnSizes ends up holding
 * the files directly in a folder. The Files phase moves each folder's listed largest files out of
 * those own sizes, and the Link phase lays child lists out in one flat array. SourceOf runs all
 * steps at once.
 */
#include "core/treemap/treemap_source.h"

#include "core/analysis/folder_data.h"

#include <algorithm>

namespace spacelens::treemap {

namespace {

using Folder = FolderRecords::Folder;

// When all sizes are zero, or the last category ties for the most, the last category stays; other
// ties go to the lowest index.
FileCategory LargestCategory(const CategoryTotals& totals, SizeMeasure measure)
{
    int best = FileCategoryCount - 1;
    for (int c = 0; c < FileCategoryCount; ++c)
        if (totals.SizeOf(FileCategory(c), measure) > totals.SizeOf(FileCategory(best), measure))
            best = c;
    return FileCategory(best);
}

// The category a listed file is taken out of: the only one of the folder's
// own files when there is one; else its name's, unless the own files of
// that category are too small to hold it (a program without an extension
// counts by its execute bits, which the list does not keep); then the
// category with the most bytes.
FileCategory CategoryToSplit(const SourceFolder& folder, const FolderRecords& records, FileRef file, int64_t size)
{
    const auto& own = folder.OwnSizes;
    // On a tie, max_element gives the first of the largest.
    const auto largest = FileCategory(std::max_element(own.begin(), own.end()) - own.begin());
    // With one positive category, or none (then the first category), there is nothing to choose.
    if (std::count_if(own.begin(), own.end(), [](int64_t size) { return size > 0; }) <= 1)
        return largest;
    const FileCategory byName = FileCategoryOf(records.FileNameOf(file));
    // Example: own sizes of 10 MB in one category and 3 MB in another, and a 5 MB file whose name
    // gives the second: 3 < 5, so it is taken from the first.
    return own[size_t(byName)] >= size ? byName : largest;
}

} // namespace

// A key that names no scanned folder leaves the builder done with an empty source. NodeOfFolder is
// indexed by folder minus top, sized for every folder from top to the end.
class SourceCopy::Builder {
public:
    Builder(const FolderRecords& records, std::string_view key, SourceOptions options)
        : records(records), options(std::move(options))
    {
        top = records.FolderOf(key);
        if (top == FolderRecords::NoFolder || !records.HasRecord(top) || !records.Record(top).Scanned) {
            phase = Phase::Done;
            return;
        }
        for (const std::string& root : this->options.MountRoots)
            if (const Folder f = records.FolderOf(root); f != FolderRecords::NoFolder && f != top)
                mountRoots.push_back(f);
        source.TopTotals = records.Record(top);
        source.NodeOfFolder.assign(records.FolderCount() - top, NoNode);
        source.NodeOfFolder[0] = Add(top, NoNode);
        next = top + 1;
    }

    // count is a budget of folders or nodes; each round spends at least one, so a phase change
    // that did no work still moves on. Example: a budget of 10 that ends Folders after 4 goes on
    // with 6 in Files. The Link phase costs nothing and finishes in the same call.
    bool Step(size_t count)
    {
        while (count > 0 && phase != Phase::Done) {
            const size_t done = phase == Phase::Folders ? AddFolders(count) : phase == Phase::Files ? SplitFiles(count) : 0;
            count -= std::min(count, std::max<size_t>(done, 1));
            if (phase == Phase::Link) {
                LinkChildren();
                phase = Phase::Done;
            }
        }
        return phase == Phase::Done;
    }

    bool Done() const { return phase == Phase::Done; }
    TreemapSource Take() { return std::move(source); }

private:
    enum class Phase { Folders, Files, Link, Done };

    size_t AddFolders(size_t count)
    {
        // Every folder comes after the one above it, so one pass finds the
        // whole subtree.
        const size_t end = std::min<size_t>(records.FolderCount(), next + count);
        const size_t from = next;
        for (; next < end; ++next) {
            const Folder f = Folder(next);
            const Folder parent = records.ParentOf(f);
            // parent < top is tested before the subtraction so the index cannot wrap; a parent
            // without a node means this folder lies outside the subtree or under a skipped folder.
            if (parent == FolderRecords::NoFolder || parent < top || source.NodeOfFolder[parent - top] == NoNode)
                continue;
            if (!records.HasRecord(f) || std::find(mountRoots.begin(), mountRoots.end(), f) != mountRoots.end())
                continue;
            source.NodeOfFolder[f - top] = Add(f, source.NodeOfFolder[parent - top]);
        }
        if (next == records.FolderCount()) {
            phase = Phase::Files;
            next = 0;
        }
        // Counts folders looked at, not folders added.
        return next - from;
    }

    // OwnSizes start as the folder's full totals. Example: a parent with 10 in a category and a
    // child with 7 leaves 3 as the parent's own. A folder that is left out is never subtracted
    // from its parent.
    Node Add(Folder folder, Node parent)
    {
        const FolderData& record = records.Record(folder);
        const auto node = static_cast<Node>(source.Folders.size());
        SourceFolder& added = source.Folders.emplace_back();
        added.Parent = parent;
        added.Folder = folder;
        added.Size = MeasuredSize(record, options.Measure);
        for (int c = 0; c < FileCategoryCount; ++c)
            added.OwnSizes[size_t(c)] = record.SizeOf(FileCategory(c), options.Measure);
        added.Largest = LargestCategory(record, options.Measure);
        if (parent != NoNode) {
            SourceFolder& above = source.Folders[parent];
            for (int c = 0; c < FileCategoryCount; ++c)
                above.OwnSizes[size_t(c)] -= record.SizeOf(FileCategory(c), options.Measure);
        }
        return node;
    }

    size_t SplitFiles(size_t count)
    {
        const size_t end = std::min(source.Folders.size(), next + count);
        const size_t from = next;
        for (; next < end; ++next)
            SplitOwnFiles(Node(next));
        if (next == source.Folders.size())
            phase = Phase::Link;
        return next - from;
    }

    // Negative own sizes become zero first. Only listed files lying directly in this folder are
    // taken, in the order of LargestFiles, and each lowers its category's own size (not below
    // zero) before the next one chooses its category. They occupy one run of Files from FirstFile.
    void SplitOwnFiles(Node node)
    {
        SourceFolder& folder = source.Folders[node];
        for (int64_t& size : folder.OwnSizes)
            size = std::max<int64_t>(0, size);
        folder.FirstFile = static_cast<uint32_t>(source.Files.size());
        for (const FileRef slot : records.Record(folder.Folder).LargestFiles) {
            if (slot == NoFile || records.FolderOfFile(slot) != folder.Folder)
                continue;
            const int64_t size =
                options.Measure == SizeMeasure::OnDisk ? records.FileAllocated(slot) : records.FileSize(slot);
            SourceFile& file = source.Files.emplace_back();
            file.Ref = slot;
            file.Category = CategoryToSplit(folder, records, slot, size);
            int64_t& rest = folder.OwnSizes[size_t(file.Category)];
            rest = std::max<int64_t>(0, rest - size);
            file.Size = size;
        }
        folder.FileCount = static_cast<uint32_t>(source.Files.size()) - folder.FirstFile;
    }

    // Counts children per parent, turns the counts into start offsets, then fills the slots; node
    // 0, the root, has no parent. Example: parents of nodes 1 to 3 being 0, 0, 1 gives FirstChild
    // 0, 2, 3, 3.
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
    const SourceOptions options;
    TreemapSource source;
    Phase phase = Phase::Folders;
    Folder top = FolderRecords::NoFolder;
    size_t next = 0; // the folder (Folders) or node (Files) to go on with
    std::vector<Folder> mountRoots;
};

SourceCopy::SourceCopy(const FolderRecords& records, std::string_view key, SourceOptions options)
    : builder(std::make_unique<Builder>(records, key, std::move(options)))
{
}

// Defined here, where Builder is complete, as unique_ptr needs the whole type to destroy it.
SourceCopy::~SourceCopy() = default;
SourceCopy::SourceCopy(SourceCopy&&) noexcept = default;
SourceCopy& SourceCopy::operator=(SourceCopy&&) noexcept = default;

bool SourceCopy::Step(size_t folders)
{
    return builder->Step(folders);
}

bool SourceCopy::Done() const
{
    return builder->Done();
}

TreemapSource SourceCopy::Take()
{
    return builder->Take();
}

TreemapSource SourceOf(const FolderRecords& records, std::string_view key, const SourceOptions& options)
{
    SourceCopy copy(records, key, options);
    // Half of SIZE_MAX keeps next + count from wrapping in AddFolders and SplitFiles.
    while (!copy.Step(SIZE_MAX / 2)) {
    }
    return copy.Take();
}

// Valid only after the Link phase, which fills Children and the counts.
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

// Folders[0] is the top folder, so a folder before it or past NodeOfFolder gives NoNode.
Node TreemapSource::NodeOf(FolderRecords::Folder folder) const
{
    if (Folders.empty() || folder == FolderRecords::NoFolder || folder < Folders[0].Folder)
        return NoNode;
    const size_t at = folder - Folders[0].Folder;
    return at < NodeOfFolder.size() ? NodeOfFolder[at] : NoNode;
}

} // namespace spacelens::treemap
