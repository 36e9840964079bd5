/*
 * Builds, for each side, a map from a folder's path below the compared folder to its size. It then
 * walks the current map, matching paths in the saved map and erasing each match. Saved paths left
 * over are folders that went. The result is sorted so the largest absolute change comes first.
 */
#include "core/saved_scan/scan_comparison.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

namespace spacelens {

namespace {

// Path below the top -> size, of every folder with a record there.
std::unordered_map<std::string, int64_t> SizesBelow(const FolderRecords& table, const std::string& top)
{
    std::unordered_map<std::string, int64_t> sizes;
    for (const FolderRecords::Folder folder : table.AtOrBelow(top))
        sizes.emplace(table.KeyOf(folder).substr(top.size()), table.Record(folder).FolderSize);
    return sizes;
}

} // namespace

std::vector<FolderChange> CompareScans(const FolderRecords& saved, const std::string& oldKey,
                                       const FolderRecords& current, const std::string& newKey)
{
    std::unordered_map<std::string, int64_t> old = SizesBelow(saved, oldKey);
    std::vector<FolderChange> changes;
    for (auto& [path, size] : SizesBelow(current, newKey)) {
        const auto before = old.find(path);
        if (before == old.end()) {
            changes.push_back({path, 0, size, ChangeKind::Appeared});
            continue;
        }
        if (before->second != size)
            changes.push_back({path, before->second, size, size > before->second ? ChangeKind::Grew : ChangeKind::Shrank});
        // Erasing matches leaves in old only the folders missing from the current scan.
        old.erase(before);
    }
    for (auto& [path, size] : old)
        changes.push_back({path, size, 0, ChangeKind::Went});
    // Ordered by absolute change, so -500 comes before +300; equal changes are ordered by path so
    // the order is fixed.
    std::sort(changes.begin(), changes.end(), [](const FolderChange& a, const FolderChange& b) {
        const int64_t x = std::llabs(a.Change()), y = std::llabs(b.Change());
        return x != y ? x > y : a.Path < b.Path;
    });
    return changes;
}

} // namespace spacelens
