#pragma once
// An opened saved scan in the storage panel: its folders as a tree of their
// own (a server's paths never mix with this machine's) and, for the folder
// selected there, the deep-scan charts. A saved scan holds no list of files,
// so the pages that list a folder's files are not offered for it.
#include "core/saved_scan/scan_import.h"

#include <QWidget>

#include <memory>

class QLabel;
class QTreeView;

namespace spacelens::gui {

class DeepScanView;
class SavedScanTreeModel;

class SavedScanPage : public QWidget {
    Q_OBJECT
public:
    explicit SavedScanPage(QWidget* parent = nullptr);

    // Shows the scan read from the file, its top folder selected.
    void ShowScan(std::shared_ptr<const SavedScan> scan, const QString& file);
    const SavedScan* Scan() const { return scan.get(); }

    QLabel* summary;
    QTreeView* folders;
    DeepScanView* charts;

private:
    void ShowFolder(FolderRecords::Folder folder);
    void SelectKey(const QString& key);

    std::shared_ptr<const SavedScan> scan;
    SavedScanTreeModel* model = nullptr;
};

} // namespace spacelens::gui
