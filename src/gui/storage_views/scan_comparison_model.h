#pragma once
// The rows of a comparison with a saved scan: each folder that changed with
// what happened to it, its size then and now and the change, the largest
// change first. Every cell is text, so screen readers read each row whole.
#include "core/saved_scan/scan_comparison.h"

#include <QAbstractTableModel>

#include <vector>

namespace spacelens::gui {

class ScanComparisonModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { FolderColumn, KindColumn, OldColumn, NewColumn, ChangeColumn, ColumnCount };

    // top: the compared folder's key, which the rows' paths are below.
    ScanComparisonModel(std::vector<FolderChange> changes, QString top, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const std::vector<FolderChange>& folderChanges() const { return changes; }

private:
    std::vector<FolderChange> changes;
    QString top;
};

// "gewachsen", "geschrumpft", "neu", "entfernt".
QString changeKindText(ChangeKind kind);
// "+1,50 MB" or "−300 Bytes".
QString changeText(int64_t change);

} // namespace spacelens::gui
