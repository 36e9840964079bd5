/*
 * Presents a saved scan's folder table as a one-root Qt tree with name, size and file-count
 * columns. The constructor does all the work up front in flat arrays: it counts each folder's
 * children, turns the counts into offsets, fills one shared child list and sorts each folder's
 * slice by size. After that, index, parent and rowCount are array lookups keyed by the folder id
 * that each QModelIndex carries as its internal id. The FolderRecords are held by reference and
 * are read again by data for every cell.
 */
#include "storage_views/saved_scan_tree_model.h"

#include "core/platform/paths.h"
#include "core/platform/platform.h"
#include "storage_views/chart_texts.h"

#include <algorithm>

namespace spacelens::gui {

namespace {

using Folder = FolderRecords::Folder;

} // namespace

SavedScanTreeModel::SavedScanTreeModel(const FolderRecords& records, Folder top, QObject* parent)
    : QAbstractItemModel(parent), records(records), topFolder(top)
{
    const size_t count = records.FolderCount();
    // One slot more than there are folders, so that firstChild[f + 1] - firstChild[f] is folder
    // f's child count for every f, the last folder included.
    firstChild.assign(count + 1, 0);
    childCount.assign(count, 0);
    rowOf.assign(count, 0);
    parentOf.assign(count, FolderRecords::NoFolder);
    // In key order every folder comes before those below it.
    const std::vector<Folder>& order = records.InKeyOrder();
    // A folder becomes a child only if its parent has a record. The top folder is never a child,
    // so it stays the single root row.
    for (const Folder folder : order)
        if (folder != top && records.ParentOf(folder) != FolderRecords::NoFolder && records.HasRecord(records.ParentOf(folder)))
            ++childCount[records.ParentOf(folder)];
    // Prefix sums turn counts into offsets. Counts 2, 0, 1 give offsets 0, 2, 2, 3, and the last
    // offset is the length of childFolders.
    for (size_t f = 0; f < count; ++f)
        firstChild[f + 1] = firstChild[f] + childCount[f];
    childFolders.assign(firstChild[count], 0);
    // Tracks the next free place in each parent's slice while the second pass writes children in
    // key order.
    std::vector<uint32_t> filled(count, 0);
    for (const Folder folder : order)
        if (folder != top && records.ParentOf(folder) != FolderRecords::NoFolder && records.HasRecord(records.ParentOf(folder))) {
            const Folder up = records.ParentOf(folder);
            parentOf[folder] = up;
            childFolders[firstChild[up] + filled[up]++] = folder;
        }
    for (size_t f = 0; f < count; ++f) {
        const auto begin = childFolders.begin() + firstChild[f], end = begin + childCount[f];
        // Sorting is by FolderSize whatever the size measure is, so changing the measure never
        // reorders rows. A stable sort keeps equal sizes in key order.
        std::stable_sort(begin, end,
                         [&](Folder a, Folder b) { return records.Record(a).FolderSize > records.Record(b).FolderSize; });
        for (auto it = begin; it != end; ++it)
            rowOf[*it] = uint32_t(it - begin);
    }
}

Folder SavedScanTreeModel::folderAt(const QModelIndex& index) const
{
    return index.isValid() ? Folder(index.internalId()) : FolderRecords::NoFolder;
}

QModelIndex SavedScanTreeModel::indexOf(Folder folder) const
{
    // The root row is always row 0 under the invisible root, even though the top folder has no
    // parentOf entry.
    if (folder == topFolder)
        return createIndex(0, 0, quintptr(folder));
    // A folder that was not linked under a recorded parent, or an id beyond the table, has no row.
    if (folder >= parentOf.size() || parentOf[folder] == FolderRecords::NoFolder)
        return {};
    return createIndex(int(rowOf[folder]), 0, quintptr(folder));
}

QModelIndex SavedScanTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= ColumnCount)
        return {};
    if (!parent.isValid())
        return row == 0 ? createIndex(0, column, quintptr(topFolder)) : QModelIndex();
    const Folder up = folderAt(parent);
    if (uint32_t(row) >= childCount[up])
        return {};
    return createIndex(row, column, quintptr(childFolders[firstChild[up] + uint32_t(row)]));
}

QModelIndex SavedScanTreeModel::parent(const QModelIndex& child) const
{
    const Folder folder = folderAt(child);
    if (folder == FolderRecords::NoFolder || folder == topFolder)
        return {};
    return indexOf(parentOf[folder]);
}

int SavedScanTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return 1;
    // Only column 0 items have children, which is the usual tree layout for views.
    if (parent.column() != 0)
        return 0;
    return int(childCount[folderAt(parent)]);
}

int SavedScanTreeModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

QVariant SavedScanTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::TextAlignmentRole && role != Qt::ToolTipRole))
        return {};
    const Folder folder = folderAt(index);
    if (role == Qt::ToolTipRole)
        return QString::fromStdString(records.KeyOf(folder));
    if (role == Qt::TextAlignmentRole)
        return index.column() == NameColumn ? QVariant() : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    const FolderData& record = records.Record(folder);
    switch (index.column()) {
    case NameColumn: {
        const std::string key = records.KeyOf(folder);
        if (folder == topFolder)
            return QString::fromStdString(key);
        // The top row shows its whole key. Every other row shows only the last name of its key,
        // with the trailing separator stripped first.
        return QString::fromStdString(std::string(platform::FileNameOf(platform::WithoutTrailingSeparator(key))));
    }
    case SizeColumn:
        return sizeText(MeasuredSize(record, sizeMeasure));
    case FilesColumn:
        return countText(record.FilesCount);
    default:
        return {};
    }
}

void SavedScanTreeModel::setSizeMeasure(SizeMeasure measure)
{
    // Every row's size text changes, none moves.
    emit layoutAboutToBeChanged();
    sizeMeasure = measure;
    emit layoutChanged();
}

QVariant SavedScanTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn:
        return QString("Ordner");
    case SizeColumn:
        return QString("Größe");
    case FilesColumn:
        return QString("Dateien");
    default:
        return {};
    }
}

} // namespace spacelens::gui
