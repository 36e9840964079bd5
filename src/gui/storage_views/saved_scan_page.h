#pragma once
// An opened saved scan in the storage panel: its folders as a tree of their
// own (a server's paths never mix with this machine's) and, for the folder
// selected there, the deep-scan charts. A saved scan holds no list of files,
// so the pages that list a folder's files are not offered for it.
#include "core/saved_scan/scan_import.h"

#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QTreeView;

namespace spacelens::gui {

class DeepScanView;
class SavedScanTreeModel;

class SavedScanPage : public QWidget {
    Q_OBJECT
public:
    explicit SavedScanPage(QWidget* parent = nullptr);

    // Keeps a scan read from the file (in place of one read from it before);
    // gives its id.
    int AddScan(std::shared_ptr<const SavedScan> scan, const QString& file);
    // Shows a kept scan, its top folder selected.
    void ShowScan(int id);
    const SavedScan* Scan() const { return scan.get(); }
    // "Gespeicherter Scan /srv/data/ (scan.json)": its node in the folder tree.
    QString LabelOf(int id) const;

    QLabel* summary;
    QTreeView* folders;
    DeepScanView* charts;

private:
    void ShowFolder(FolderRecords::Folder folder);
    void SelectKey(const QString& key);

    struct Opened {
        std::shared_ptr<const SavedScan> Scan;
        QString File;
    };
    std::vector<Opened> opened;
    std::shared_ptr<const SavedScan> scan; // on show
    SavedScanTreeModel* model = nullptr;
};

} // namespace spacelens::gui
