/*
 * The storage panel: a folder tree on the side, and in the work area either the drive chart or
 * tabbed pages for the selected folder. Selecting a folder starts a listing on the shared
 * WorkerRunner. The listing's result fills the quick charts and the file browser, and also the
 * deep-scan charts and tiles, which read the panel's FolderRecords table. Deep scans run on a copy
 * of the table's part below the folder and are merged back on the UI thread. Because the runner
 * takes one run at a time, a request made during a listing cancels it and is replayed from
 * finishListing. Work that must wait for the panel to be visible, or for the runner to be idle, is
 * kept in listAgain.
 */
#include "storage_views/storage_panel.h"

#include "common/panel_header.h"
#include "core/analysis/deep_scan.h"
#include "core/analysis/folder_listing.h"
#include "core/analysis/keys.h"
#include "core/platform/paths.h"
#include "storage_views/browser_entries.h"
#include "storage_views/chart_output.h"
#include "storage_views/chart_texts.h"
#include "storage_views/deep_scan_view.h"
#include "storage_views/drive_chart.h"
#include "storage_views/file_browser.h"
#include "storage_views/folder_figures.h"
#include "storage_views/folder_rescan.h"
#include "storage_views/folder_tree.h"
#include "storage_views/gauge.h"
#include "storage_views/saved_scan_commands.h"
#include "storage_views/saved_scan_page.h"
#include "storage_views/treemap_canvas.h"
#include "storage_views/treemap_view.h"
#include "storage_views/value_chart.h"

#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace spacelens::gui {

namespace {

// Footer for both quick charts, which count only the folder's own files.
const QStringList QuickChartFooter = {" ", "Hinweis: Dieses Diagramm bezieht Unterordner nicht mit in die Berechnung ein."};

} // namespace

// What a listing run hands back to the UI thread. It is built on the worker and carries the
// measure it used, so the charts match the order in which the files were listed.
struct StoragePanel::ListedFolder {
    SizeMeasure measure; // the files' order and what the charts show
    FolderListing listing; // its entries went into Browser
    BrowserEntries browser;
};

// driveMounts and knownDrives both start from the current drive list. setDrives later compares the
// new list against knownDrives.
StoragePanel::StoragePanel(AppState& state, WorkerRunner& runner, QWidget* parent)
    : ViewPanel(parent),
      splitter(new SidePanelSplitter("storageSidePanel")),
      views(new QStackedWidget),
      driveChart(new DriveChart),
      folderPages(new QTabWidget),
      topChart(new ValueChart(ChartKind::VerticalBars, "topChart", "Top 10")),
      typesChart(new ValueChart(ChartKind::Pie, "typesChart", "Dateitypen")),
      fileBrowser(new FileBrowser),
      deepScanView(new DeepScanView),
      listingLine(new QLabel),
      state(state),
      runner(runner),
      driveMounts(state.driveList),
      knownDrives(state.driveList)
{
    setObjectName("storagePanel");
    // The tree asks the panel for each row's gauge and record, so it reads the same records table
    // as the charts.
    folderTree = new FolderTree(
        state.driveList, [this](const std::string& key) { return gaugeIndexOf(key); },
        [this](const std::string& key) { return UsableRecord(records, key); });
    layOutPanel(this,
                new PanelHeader(":/resources/icons/storage.svg", "Speicherbelegung",
                                 "Zeigt die Speicherbelegung von Laufwerken und Ordnern an."),
                splitter);

    splitter->setAccessibleName("Speicherbelegung");
    splitter->sidePanel()->setAccessibleName("Ordnerbaum");
    splitter->workArea()->setAccessibleName("Analyse");
    auto* side = new QVBoxLayout(splitter->sidePanel());
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(folderTree);

    topChart->setSubtitle("Zeigt die Top 10 der größten Dateien in diesem Ordner an.");
    topChart->setFooter(QuickChartFooter);
    typesChart->setSubtitle("Zeigt den in diesem Ordner von erkannten Dateitypen belegten Speicherplatz an.");
    typesChart->setFooter(QuickChartFooter);
    folderPages->setObjectName("folderPages");
    folderPages->setAccessibleName("Ordneranalyse");
    folderPages->addTab(topChart, "Top 10");
    folderPages->addTab(typesChart, "Dateitypen");
    folderPages->addTab(fileBrowser, "Datei-Browser");
    folderPages->addTab(deepScanView, "Intensiv-Scan");
    // The treemap shares the panel's records, so results merged after a deep scan show up in it
    // without a copy.
    treemapView = new TreemapView(records, state.driveList);
    folderPages->addTab(treemapView, "Kachelansicht");
    listingLine->setObjectName("listingLine");
    listingLine->hide();
    folderPages->setCornerWidget(listingLine);
    views->setObjectName("storageViews");
    views->setAccessibleName("Laufwerke und Ordner");
    views->addWidget(driveChart);
    views->addWidget(folderPages);
    auto* work = new QVBoxLayout(splitter->workArea());
    work->setContentsMargins(0, 0, 0, 0);
    work->addWidget(views);

    // savedScans must exist before connectViews, which connects the tree's folderChanged to its
    // updateActions.
    savedScans = new SavedScanCommands(runner, [this] { return folderTree->selectedFolder(); }, records, this);
    folderTree->setContextMenuPolicy(Qt::ActionsContextMenu);
    folderTree->addActions({savedScans->saveAction, savedScans->openAction, savedScans->compareAction});
    connect(savedScans, &SavedScanCommands::scanOpened, this, &StoragePanel::addSavedScan);
    connect(folderTree, &FolderTree::savedScanChanged, this, &StoragePanel::showSavedScan);
    connect(savedScans, &SavedScanCommands::runningChanged, this, &ViewPanel::statusChanged);

    connectViews();
    buildDriveOverview();
    views->setCurrentWidget(driveChart);
}

void StoragePanel::connectViews()
{
    connect(folderTree, &FolderTree::folderChanged, this, &StoragePanel::analyseSelectedFolder);
    connect(folderTree, &FolderTree::folderChanged, savedScans, &SavedScanCommands::updateActions);
    // rescanNext is set before startDeepScan consumes it. If a listing is running, the scan is
    // deferred and the flag waits for the deferred call.
    connect(folderTree, &FolderTree::rescanRequested, this, [this] {
        // Its progress and Stop are on the deep-scan page.
        folderPages->setCurrentIndex(DeepScanPage);
        rescanNext = true;
        startDeepScan();
    });
    connect(driveChart, &DriveChart::driveClicked, this, &StoragePanel::onDriveClicked);
    connect(topChart, &ValueChart::pointClicked, this, &StoragePanel::onTopBarClicked);
    connect(typesChart, &ValueChart::pointClicked, this, &StoragePanel::onTypeSliceClicked);
    connect(deepScanView, &DeepScanView::scanRequested, this, &StoragePanel::startDeepScan);
    connect(deepScanView, &DeepScanView::cancelRequested, &runner, &WorkerRunner::cancel);
    connect(deepScanView, &DeepScanView::fileClicked, this, &StoragePanel::onDeepTopFileClicked);
    connect(deepScanView, &DeepScanView::folderClicked, this, &StoragePanel::onDeepFolderClicked);
    connect(treemapView, &TreemapView::scanRequested, this, &StoragePanel::startDeepScan);
    connect(treemapView, &TreemapView::cancelRequested, &runner, &WorkerRunner::cancel);
    connect(treemapView, &TreemapView::fileClicked, this, &StoragePanel::selectScannedFile);
    connect(treemapView, &TreemapView::folderClicked, this, &StoragePanel::onDeepFolderClicked);
    connect(treemapView, &TreemapView::pictureShown, this, &ViewPanel::viewCommandsChanged);
    // A relist put off while the runner was busy is started once the runner goes idle, but only
    // while the panel is on screen.
    connect(&runner, &WorkerRunner::busyChanged, this, [this](bool busy) {
        if (!busy && listAgain && isVisible())
            runNext(&StoragePanel::listAgainWhenShown);
    });
    connect(fileBrowser, &FileBrowser::folderOpened, this, &StoragePanel::selectFolder);
    connect(fileBrowser, &FileBrowser::fileOpened, this,
            [this](const QString& path) {
                // A failed open only warns; the panel's state does not change.
                if (!this->state.openUrl(QUrl::fromLocalFile(path)))
                    QMessageBox::warning(this, "Spacelens", "Die Datei „" + path + "“ konnte nicht geöffnet werden.");
            });
    connect(views, &QStackedWidget::currentChanged, this, &ViewPanel::viewCommandsChanged);
    connect(folderPages, &QTabWidget::currentChanged, this, &ViewPanel::viewCommandsChanged);
}

StoragePanel::~StoragePanel()
{
    // The tree reads its rows' sizes from the records while it is taken
    // down: it goes before them.
    delete folderTree;
}

bool StoragePanel::selectFolder(const QString& path)
{
    return folderTree->selectFolder(path);
}

void StoragePanel::showExclusionsActive(size_t patterns)
{
    deepScanView->showExclusionsActive(patterns);
}

// Nothing happens for an unchanged measure. The listing orders files by measure, so the folder on
// show must be listed again. When the panel is hidden, this waits for showEvent.
void StoragePanel::setSizeMeasure(SizeMeasure measure)
{
    if (measure == sizeMeasure)
        return;
    sizeMeasure = measure;
    folderTree->setSizeMeasure(measure);
    treemapView->setSizeMeasure(measure);
    if (savedScanPage)
        savedScanPage->setSizeMeasure(measure);
    listAgain = true; // the charts of the folder on show
    if (isVisible())
        listAgainWhenShown();
}

void StoragePanel::setLargeIcons(bool large)
{
    folderTree->setLargeGauges(large);
}

void StoragePanel::showEvent(QShowEvent* event)
{
    ViewPanel::showEvent(event);
    // The utilisation mode may have changed on the settings panel.
    folderTree->refreshGauges();
    if (listAgain)
        listAgainWhenShown();
}

void StoragePanel::listAgainWhenShown()
{
    // The flag stays set while the runner is busy. The busyChanged handler tries again when the
    // run ends.
    if (!listAgain || runner.isBusy())
        return;
    listAgain = false;
    analyseSelectedFolder();
}

void StoragePanel::buildDriveOverview()
{
    driveChart->build(state.driveList);
}

std::string StoragePanel::driveOf(const std::string& key) const
{
    return driveMounts.DriveOf(key);
}

// A drive root's gauge comes from the drive's usable and free space. A folder's gauge comes from
// its allocated size against the same drive figures, whatever the chosen size measure is.
int StoragePanel::gaugeIndexOf(const std::string& key) const
{
    const std::string drive = driveOf(key);
    if (key == drive) {
        const platform::DriveSpace space = platform::QueryDriveSpace(drive);
        return driveGaugeIndex(space.Usable(), space.Free);
    }
    // During a scan the new records are not in the table yet: no gauge.
    const FolderData* record = UsableRecord(records, key);
    if (!record)
        return NoGauge;
    const platform::DriveSpace space = platform::QueryDriveSpace(drive);
    return folderGaugeIndex(record->AllocatedSize, space.Usable(), space.Free, state.absUtilization);
}

// Picks what the work area shows from the tree's selection: a saved scan, the drive chart when no
// folder is selected, or a new listing.
void StoragePanel::analyseSelectedFolder()
{
    // The last selection wins.
    if (listingRuns) {
        // finishListing calls this method again once the cancelled run has ended, so it reads the
        // newest selection.
        stopListingThen(AfterListing::ListAgain);
        return;
    }
    // No view changes while a scan runs.
    if (runner.isBusy())
        return;
    if (const int scan = folderTree->selectedSavedScan(); scan >= 0) {
        showSavedScan(scan);
        return;
    }
    const QString path = folderTree->selectedFolder();
    if (path.isEmpty()) {
        views->setCurrentWidget(driveChart);
        return;
    }
    startListing(path);
}

void StoragePanel::startListing(const QString& path)
{
    const std::string key = FolderKey(path.toStdString());
    // The lambda runs on the worker, so the key and measure are copied into it. The panel is only
    // touched in the second lambda, on the UI thread.
    RunReports* reports = runner.start<ListedFolder>(
        [key, measure = sizeMeasure](const Operation& op) {
            FolderListing listing = ListFolder(key, op, measure);
            BrowserEntries browser;
            // Browser entries are made only for a complete listing; showListing discards a
            // cancelled one anyway.
            if (!op.Cancelled())
                browser = browserEntriesOf(std::move(listing.Entries));
            return ListedFolder{measure, std::move(listing), std::move(browser)};
        },
        [this, key](ListedFolder& listed, bool cancelled) { showListing(key, listed, cancelled); });
    // A null report means the runner did not start the run. The views then keep showing the
    // previous folder.
    if (!reports)
        return;
    listingRuns = true;
    setScanControlsEnabled(false);
    // listingLine is the context object, so the connection ends when the label is destroyed.
    connect(reports, &RunReports::current, listingLine, [this](const QString& current) { showListingProgress(current); });
    connect(reports, &RunReports::finished, this, &StoragePanel::finishListing);

    // Nothing of the folder shown before stays while this one is listed.
    const QString shownKey = QString::fromStdString(key);
    topChart->setTitle("Top 10 in " + shownKey);
    typesChart->setTitle("Dateitypen in " + shownKey);
    topChart->setAxisTitle({});
    topChart->clear();
    typesChart->clear();
    topChart->setEmptyText({});
    typesChart->setEmptyText({});
    listedTotals = {};
    listedFiles.clear();
    deepScanView->clear();
    deepScanView->showPrompt(false);
    fileBrowser->showFolder(path);
    showListingProgress(shownKey);
    listingLine->show();
    views->setCurrentWidget(folderPages);
    emit statusChanged();
}

void StoragePanel::showListingProgress(const QString& current)
{
    // Middle elision keeps both the start and the end of a long path within a third of the pages'
    // width.
    listingLine->setText(listingLine->fontMetrics().elidedText(current, Qt::ElideMiddle, folderPages->width() / 3));
}

void StoragePanel::showListing(const std::string& key, ListedFolder& listed, bool cancelled)
{
    // A listing cut short would pass for the whole folder.
    if (cancelled) {
        topChart->setTitle({});
        typesChart->setTitle({});
        for (ValueChart* chart : {topChart, typesChart})
            chart->setEmptyText("Das Lesen des Ordners wurde abgebrochen. Wählen Sie ihn erneut oder „Aktualisieren“.");
        return;
    }
    // A folder without files of its own leaves both charts empty: they say why.
    const QString empty =
        quickChartsEmptyText(listed.listing.Files.size(), listed.listing.Subfolders.size(), listed.listing.Error);
    topChart->setEmptyText(empty);
    typesChart->setEmptyText(empty);
    // The files are moved out for later use, so the listing must not be read for them after this
    // line.
    listedFiles = std::move(listed.listing.Files);
    listedTotals = listed.listing.Totals;
    TopFilesFigures top = topFilesOf(listedFiles, listed.measure);
    topChart->setAxisTitle(top.axisTitleText);
    topChart->setPoints(std::move(top.chartPoints));
    typesChart->setPoints(fileTypesOf(listedTotals, listed.measure));
    showFolderFigures(key, std::move(listed.listing.Subfolders));
    fileBrowser->showEntries(std::move(listed.browser));
}

void StoragePanel::finishListing()
{
    emit statusChanged();
    listingRuns = false;
    listingLine->hide();
    // The exchange clears the pending request, so it is served once. ListAgain and DeepScan are
    // queued because the runner is still winding down, and the controls stay off until the queued
    // step has run.
    switch (std::exchange(afterListing, AfterListing::Nothing)) {
    case AfterListing::ListAgain:
        runNext(&StoragePanel::analyseSelectedFolder);
        return;
    case AfterListing::DeepScan:
        runNext(&StoragePanel::startDeepScan);
        return;
    case AfterListing::Nothing:
        setScanControlsEnabled(true);
        folderTree->setFocus();
        return;
    }
}

void StoragePanel::stopListingThen(AfterListing next)
{
    // A later request replaces an earlier pending one. Selecting a folder and then asking for a
    // deep scan ends in DeepScan.
    afterListing = next;
    runner.cancel();
}

void StoragePanel::showFolderFigures(const std::string& key, std::vector<std::string> subfolders)
{
    const std::string drive = driveOf(key);
    const platform::DriveSpace space = platform::QueryDriveSpace(drive);
    // Without a deep-scan record for the folder, the top-files and file-type deep charts keep the
    // cleared state that startListing left.
    const FolderData* record = UsableRecord(records, key);
    const bool driveRoot = key == drive;
    const UsageFigures usage = usageOf(driveRoot, drive, space, record, sizeMeasure);
    deepScanView->setUsage(usage);
    // The deep-scan prompt is shown only at a drive root that has usage figures.
    if (driveRoot && !usage.chartPoints.empty())
        deepScanView->showPrompt(true);
    if (usage.inconsistent)
        QMessageBox::warning(this, "Spacelens", "Die Systemangaben zur Festplattenauslastung sind inkorrekt!");
    if (record) {
        deepScanView->setTopFiles(topFilesAscending(records, *record, sizeMeasure), sizeMeasure);
        deepScanView->setFileTypes(fileTypesOf(*record, sizeMeasure));
    }
    const size_t subfolderCount = subfolders.size();
    std::vector<FolderBar> bars = largestSubfoldersOf(std::move(subfolders), records, sizeMeasure);
    deepScanView->setEmptyTexts(deepChartTextsOf(driveRoot, record, usage, subfolderCount, bars.size()));
    deepScanView->setLargestFolders(std::move(bars));
    treemapView->showFolder(key, driveRoot);
}

void StoragePanel::startDeepScan()
{
    // The scan lists the folder again when it ends.
    if (listingRuns) {
        stopListingThen(AfterListing::DeepScan);
        return;
    }
    // rescanNext is consumed before the path and busy checks, so a rescan request that cannot
    // start here does not linger to the next scan.
    const bool again = std::exchange(rescanNext, false);
    const QString path = folderTree->selectedFolder();
    if (path.isEmpty() || runner.isBusy())
        return;
    const std::string key = FolderKey(path.toStdString());
    // The walk skips folders that earlier scans completed, so it gets them;
    // the table itself is only touched here, on the UI thread.
    RunReports* reports = again ? startFolderRescan(runner, records, key, driveMounts, state.excluded)
                                : runner.start<FolderRecords>(
        [key, known = records.CopyAtOrBelow(key), mounts = driveMounts,
         excluded = state.excluded](const Operation& op) mutable {
            FolderRecords found = std::move(known); // the run is made once
            DeepScanFolder(key, found, op, 0, excluded);
            // Totals are rolled up only for a complete scan; a cancelled one is dropped in the
            // finish callback.
            if (!op.Cancelled())
                RollUpFolderTotals(found, mounts);
            return found;
        },
        [this](FolderRecords& found, bool cancelled) {
            // A cancelled scan leaves the table as it was before it: earlier
            // results below its folder stay, and none of its own come in.
            if (!cancelled)
                records.Merge(std::move(found));
        });
    if (!reports)
        return;
    setScanControlsEnabled(false);
    deepScanView->showScanning(true);
    treemapView->showScanning(true);
    connect(reports, &RunReports::current, deepScanView,
            [this](const QString& folder, int) { deepScanView->showCurrentFolder(folder); });
    connect(reports, &RunReports::finished, this, &StoragePanel::finishDeepScan);
    emit statusChanged();
}

QString StoragePanel::statusText() const
{
    // The three runs share one runner, and the text names whichever is running: a listing first,
    // then a saved-scan command with a text, otherwise a deep scan.
    if (runner.isBusy())
        return listingRuns                        ? "Ordner wird gelesen"
               : !savedScans->runningText().isEmpty() ? savedScans->runningText()
                                                  : "Intensiv-Scan läuft";
    const QString selected = folderTree->selectedFolder();
    if (selected.isEmpty())
        return {};
    const std::string key = FolderKey(selected.toStdString());
    QString text = selected;
    if (const FolderData* record = UsableRecord(records, key))
        text += ": " + sizeText(MeasuredSize(*record, sizeMeasure));
    const platform::DriveSpace space = platform::QueryDriveSpace(driveOf(key));
    // A negative free figure adds no free-space part.
    if (space.Free >= 0)
        text += " · Freier Speicher: " + sizeText(space.Free);
    return text;
}

void StoragePanel::finishDeepScan()
{
    emit statusChanged();
    savedScans->updateActions();
    deepScanView->showScanning(false);
    treemapView->showScanning(false);
    // Size columns appear once any deep-scan record exists, and the charts are rebuilt from the
    // merged table through a queued analyse.
    folderTree->showSizeColumns(!records.empty());
    folderTree->refreshGauges();
    runNext(&StoragePanel::analyseSelectedFolder);
}

void StoragePanel::runNext(void (StoragePanel::*step)())
{
    // A run's Finished comes before the runner reports its rest, so the next
    // run starts from the event loop; the controls stay off in between.
    QMetaObject::invokeMethod(
        this,
        [this, step] {
            (this->*step)();
            // If the step started no new run, the controls come back and focus returns to the
            // tree.
            if (!runner.isBusy()) {
                setScanControlsEnabled(true);
                folderTree->setFocus();
            }
        },
        Qt::QueuedConnection);
}

void StoragePanel::setScanControlsEnabled(bool enabled)
{
    folderTree->setEnabled(enabled);
    driveChart->setEnabled(enabled);
    // Only the tab bar is disabled, not the pages, so the Stop buttons on the deep-scan and tiles
    // pages stay usable during a run.
    folderPages->tabBar()->setEnabled(enabled);
}

void StoragePanel::onDriveClicked(const QString& root)
{
    // Clicks during a run, or on a drive the tree cannot select, are ignored.
    if (runner.isBusy() || !selectFolder(root))
        return;
    // The deep-scan page is shown first so that the scan's progress and Stop are visible.
    folderPages->setCurrentIndex(DeepScanPage);
    startDeepScan();
}

QWidget* StoragePanel::chartOnShow() const
{
    if (views->currentWidget() == driveChart)
        return driveChart;
    if (savedScanPage && views->currentWidget() == savedScanPage)
        return savedScanPage->chartOnShow();
    switch (folderPages->currentIndex()) {
    case TopPage:
        return topChart;
    case TypesPage:
        return typesChart;
    case DeepScanPage:
        return deepScanView->chartOnShow();
    case TreemapPage:
        // Without a drawn picture there is nothing to print or export, and the two callers below
        // then do nothing.
        return treemapView->canvas->shownPicture() ? treemapView->canvas : nullptr;
    default:
        return nullptr;
    }
}

void StoragePanel::printView()
{
    if (QWidget* chart = chartOnShow())
        printChart(chart, chart->accessibleName(), this);
}

void StoragePanel::exportView()
{
    if (QWidget* chart = chartOnShow())
        exportChart(chart, this);
}

void StoragePanel::setDrives()
{
    // The results at or below a drive that came or went describe another
    // file system than the one there now (the one that went, or the folder
    // a new drive covers).
    const platform::MountPoints newMounts(state.driveList);
    std::vector<std::string> changed;
    const auto listed = [](const std::vector<std::string>& drives, const std::string& drive) {
        return std::find(drives.begin(), drives.end(), drive) != drives.end();
    };
    for (const std::string& drive : knownDrives)
        if (!listed(state.driveList, drive)) {
            // A drive that went is looked up in the old mounts, because only they still know it.
            RemoveFolderEntries(records, drive, driveMounts);
            changed.push_back(drive);
        }
    for (const std::string& drive : state.driveList)
        if (!listed(knownDrives, drive)) {
            // A new drive is looked up in the new mounts, because only they know it.
            RemoveFolderEntries(records, drive, newMounts);
            changed.push_back(drive);
        }
    knownDrives = state.driveList;
    driveMounts = newMounts;

    // The selection is read before the tree is given the new drives, so that a selection the tree
    // drops can be detected below.
    const QString selected = folderTree->selectedFolder();
    folderTree->setDrives(state.driveList);
    buildDriveOverview();
    const std::string selectedKey = selected.isEmpty() ? std::string() : FolderKey(selected.toStdString());
    const bool touched = std::any_of(changed.begin(), changed.end(), [&](const std::string& drive) {
        return !selectedKey.empty() && IsKeyAtOrBelow(selectedKey, drive);
    });
    if (folderTree->selectedFolder() != selected || touched) {
        listAgain = true;
        if (isVisible())
            listAgainWhenShown();
    }
}

void StoragePanel::forgetDeletedFiles(const DeletedFiles& files)
{
    const QString selected = folderTree->selectedFolder();
    // The quick charts and the browser show the selected folder's own files,
    // the deep-scan charts its subtree's.
    const std::string selectedKey = selected.isEmpty() ? std::string() : FolderKey(selected.toStdString());
    for (const DeletedFile& deleted : files) {
        // A deleted file at or below the selected folder changes its listing and its deep-scan
        // charts.
        if (!selectedKey.empty() && IsKeyAtOrBelow(deleted.path, selectedKey))
            listAgain = true;
        // Without a deep scan there are no folder totals to correct.
        if (records.empty())
            continue;
        GoneFile gone;
        gone.Path = deleted.path;
        gone.Size = deleted.size;
        // What the file took on the drive is not known any more: its size in
        // whole blocks of 4 KiB, as most file systems keep files.
        constexpr int64_t Block = 4096;
        // Rounded up to whole 4096-byte blocks: 5000 bytes gives 8192, 4096 stays 4096, and 0 or a
        // negative size gives 0.
        gone.Allocated = (std::max<int64_t>(deleted.size, 0) + Block - 1) / Block * Block;
        gone.Category = FileCategoryOf(platform::FileNameOf(gone.Path));
        ForgetGoneFile(records, gone, driveMounts);
    }
    folderTree->refreshGauges();
    if (listAgain && isVisible())
        listAgainWhenShown();
    emit statusChanged();
}

void StoragePanel::refreshView()
{
    // Refreshing during a run is ignored, so a run's results are never removed from under it.
    if (runner.isBusy())
        return;
    folderTree->reload();
    if (views->currentWidget() == driveChart) {
        buildDriveOverview();
    } else {
        // Every deep-scan result of the selected folder's drive, and only of it.
        deepScanView->promptPanel->show();
        const QString selected = folderTree->selectedFolder();
        if (!selected.isEmpty())
            RemoveFolderEntries(records, driveOf(FolderKey(selected.toStdString())), driveMounts);
        analyseSelectedFolder();
    }
    // Size columns hide when the removal emptied the table.
    folderTree->showSizeColumns(!records.empty());
    folderTree->refreshGauges();
}

} // namespace spacelens::gui
