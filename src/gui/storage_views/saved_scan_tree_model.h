#pragma once
// The folders of an opened saved scan as a tree: name, size and file count,
// each folder's subfolders largest first. Built once from the scan's own
// table, in arrays, so that a scan of millions of folders opens quickly.
#include "core/analysis/folder_records.h"
#include "core/analysis/folder_data.h"
#include "core/analysis/size_measure.h"

#include <QAbstractItemModel>

#include <cstdint>
#include <vector>

namespace spacelens::gui {

class SavedScanTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Column { NameColumn, SizeColumn, FilesColumn, ColumnCount };

    // The records must outlive the model; top: the scan's top folder.
    SavedScanTreeModel(const FolderRecords& records, FolderRecords::Folder top, QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The size column in this measure; the order of the folders stays.
    void setSizeMeasure(SizeMeasure measure);

    FolderRecords::Folder folderAt(const QModelIndex& index) const;
    QModelIndex indexOf(FolderRecords::Folder folder) const;

private:
    const FolderRecords& records;
    FolderRecords::Folder topFolder;
    SizeMeasure sizeMeasure = SizeMeasure::FileSize;
    // Per folder of the table: its first child in childFolders and their count,
    // its parent and its row there.
    std::vector<uint32_t> firstChild, childCount, rowOf;
    std::vector<FolderRecords::Folder> parentOf, childFolders;
};

} // namespace spacelens::gui
