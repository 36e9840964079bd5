#pragma once
// The storage panel: the folder tree in its side panel; beside it the drive
// overview while "Dieser Computer" is selected, else the folder's pages
// "Top 10", "Dateitypen", "Datei-Browser", "Intensiv-Scan" and "Kachelansicht".
#include "common/side_panel_splitter.h"

#include "common/app_state.h"
#include "common/deleted_file.h"
#include "common/view_panel.h"
#include "common/worker_runner.h"
#include "core/analysis/file_category.h"
#include "core/analysis/folder_data.h"
#include "core/platform/platform.h"

#include <memory>

namespace spacelens {
struct SavedScan;
}

class QLabel;
class QStackedWidget;
class QTabWidget;

namespace spacelens::gui {

class DeepScanView;
class DriveChart;
class FileBrowser;
class FolderTree;
class SavedScanCommands;
class SavedScanPage;
class TreemapView;
class ValueChart;

class StoragePanel : public ViewPanel {
    Q_OBJECT
public:
    StoragePanel(AppState& state, WorkerRunner& runner, QWidget* parent = nullptr);
    ~StoragePanel() override;

    // The deep scans' folder records.
    const FolderRecords& folderRecords() const { return records; }
    // The files and their category totals of the folder on show.
    const FileList& filesListed() const { return listedFiles; }
    const CategoryTotals& totalsListed() const { return listedTotals; }

    enum FolderPage { TopPage, TypesPage, BrowserPage, DeepScanPage, TreemapPage };

    // Selects the folder in the tree, which analyses it on the worker; false
    // when the tree cannot reach it.
    bool selectFolder(const QString& path);
    // The deep-scan charts say that scans leave this many patterns out.
    void showExclusionsActive(size_t patterns);
    // Every size of the panel as the files' own sizes or as what they take
    // on the drive; the folder on show is listed again.
    void setSizeMeasure(SizeMeasure measure);
    // Gauges of 32 x 16 instead of 16 x 16 pixels.
    void setLargeIcons(bool large);
    // Walks the selected folder's tree (a click on the prompt line); a
    // listing that runs gives way to it. Cancelled, it leaves the results
    // that were there before it.
    void startDeepScan();
    // The drive list (AppState::driveList) changed: the tree, the drive
    // overview and the mount rules follow it; results of drives that came or
    // went are dropped, and the selected folder is analysed again where it
    // lies on one of them.
    void setDrives();

    // "Aktualisieren": the tree reads its folders again; the drive overview
    // is measured again, or the selected folder's drive loses its deep-scan
    // results.
    QString statusText() const override;
    bool canRefresh() const override { return true; }
    void refreshView() override;
    // "Exportieren" and "Drucken": the chart on show, not while it is being
    // filled.
    bool canExport() const override { return !runner.isBusy() && chartOnShow() != nullptr; }
    void exportView() override;
    bool canPrint() const override { return chartOnShow() != nullptr; }
    void printView() override;

    // The drive chart, the chart of the page on show or the treemap's
    // picture; none on "Datei-Browser".
    QWidget* chartOnShow() const;

    SidePanelSplitter* splitter; // side panel storageSidePanel
    FolderTree* folderTree;
    QStackedWidget* views; // the drive overview or the folder pages
    DriveChart* driveChart;
    QTabWidget* folderPages;
    ValueChart* topChart;
    ValueChart* typesChart;
    FileBrowser* fileBrowser;
    DeepScanView* deepScanView;
    TreemapView* treemapView;
    QLabel* listingLine; // beside the page tabs: the entry the listing has come to
    SavedScanCommands* savedScans; // in the folder tree's context menu
    SavedScanPage* savedScanPage = nullptr; // made when a saved scan is first opened

public slots:
    // Files a result list deleted leave the deep-scan figures of the folders
    // they lay in and of the folders above them; the selected folder is
    // listed again when it held one of them (once the panel shows).
    void forgetDeletedFiles(const spacelens::gui::DeletedFiles& files);

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct ListedFolder;
    // What follows a listing that was told to give way.
    enum class AfterListing { Nothing, ListAgain, DeepScan };

    // What the tree, charts, pages and browser ask of the panel.
    void connectViews();
    void buildDriveOverview();
    void analyseSelectedFolder();
    void startListing(const QString& path);
    void showListingProgress(const QString& current);
    void showListing(const std::string& key, ListedFolder& listed, bool cancelled);
    void finishListing();
    void stopListingThen(AfterListing next);
    void showFolderFigures(const std::string& key, std::vector<std::string> subfolders);
    void finishDeepScan();
    void runNext(void (StoragePanel::*step)());
    void setScanControlsEnabled(bool enabled);
    std::string driveOf(const std::string& key) const;
    int gaugeIndexOf(const std::string& key) const;

    void onDriveClicked(const QString& root);
    void onTopBarClicked(int index);
    void onTypeSliceClicked(int index);
    void onDeepTopFileClicked(const QString& path);
    // Selects the folder of a file of the deep scan and the file in
    // "Datei-Browser"; says so when the folder is gone.
    bool selectScannedFile(const QString& path);
    void onDeepFolderClicked(const QString& key);
    void sayFolderIsGone(const QString& folder);
    void listAgainWhenShown();
    void addSavedScan(std::shared_ptr<const SavedScan> scan, const QString& file);
    void showSavedScan(int id);

    AppState& state;
    WorkerRunner& runner;
    FolderRecords records;
    FileList listedFiles;
    CategoryTotals listedTotals;
    // The drives' roots as mount points: removals of results stop at them.
    platform::MountPoints driveMounts;
    std::vector<std::string> knownDrives; // the drive list driveMounts was made of
    bool listAgain = false; // the selected folder's figures are out of date
    bool listingRuns = false;
    bool rescanNext = false; // the next deep scan is "Ordner neu scannen"
    SizeMeasure sizeMeasure = SizeMeasure::FileSize;
    AfterListing afterListing = AfterListing::Nothing;
};

} // namespace spacelens::gui
