#pragma once
// An opened saved scan in the storage panel: its folders as a tree of their
// own (a server's paths never mix with this machine's) and, for the folder
// selected there, the deep-scan charts and its tiles. A saved scan holds no list of files,
// so the pages that list a folder's files are not offered for it.
#include "core/analysis/size_measure.h"
#include "core/saved_scan/scan_import.h"

#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QTabWidget;
class QTreeView;

namespace spacelens::gui {

class DeepScanView;
class SavedScanTreeModel;
class TreemapView;

class SavedScanPage : public QWidget {
    Q_OBJECT
public:
    explicit SavedScanPage(QWidget* parent = nullptr);

    // Keeps a scan read from the file (in place of one read from it before);
    // gives its id.
    int addScan(std::shared_ptr<const SavedScan> scan, const QString& file);
    // Shows a kept scan, its top folder selected.
    void showScan(int id);
    const SavedScan* shownScan() const { return scan.get(); }
    // "Gespeicherter Scan /srv/data/ (scan.json)": its node in the folder tree.
    QString labelOf(int id) const;

    // The chart or the tiles on show.
    QWidget* chartOnShow() const;
    // The charts' and tiles' sizes; a scan whose file does not say what its
    // files take on the drive keeps their sizes.
    void setSizeMeasure(SizeMeasure measure);

    QLabel* summary;
    QTreeView* folders;
    QTabWidget* pages; // "Intensiv-Scan" and "Kachelansicht"
    DeepScanView* charts;
    TreemapView* treemap = nullptr; // of the scan on show

signals:
    // The tiles reached the page, or another view is on show.
    void chartChanged();

private:
    void showFolder(FolderRecords::Folder folder);
    void selectKey(const QString& key);
    void showTreemapOf(const FolderRecords& records);
    SizeMeasure measureOfScan() const;

    struct Opened {
        std::shared_ptr<const SavedScan> scan;
        QString file;
    };
    std::vector<Opened> opened;
    std::shared_ptr<const SavedScan> scan; // on show
    SavedScanTreeModel* model = nullptr;
    const std::vector<std::string> noMountRoots; // a saved scan is one tree
    SizeMeasure sizeMeasure = SizeMeasure::FileSize;
};

} // namespace spacelens::gui
