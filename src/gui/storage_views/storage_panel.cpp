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

const QStringList QuickChartFooter = {" ", "Hinweis: Dieses Diagramm bezieht Unterordner nicht mit in die Berechnung ein."};

} // namespace

struct StoragePanel::ListedFolder {
    SizeMeasure Measure; // the files' order and what the charts show
    FolderListing Listing; // its entries went into Browser
    BrowserEntries Browser;
};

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
      driveMounts(state.DriveList),
      knownDrives(state.DriveList)
{
    setObjectName("storagePanel");
    folderTree = new FolderTree(
        state.DriveList, [this](const std::string& key) { return GaugeIndexOf(key); },
        [this](const std::string& key) { return UsableRecord(records, key); });
    LayOutPanel(this,
                new PanelHeader(":/resources/icons/storage.svg", "Speicherbelegung",
                                 "Zeigt die Speicherbelegung von Laufwerken und Ordnern an."),
                splitter);

    splitter->setAccessibleName("Speicherbelegung");
    splitter->SidePanel()->setAccessibleName("Ordnerbaum");
    splitter->WorkArea()->setAccessibleName("Analyse");
    auto* side = new QVBoxLayout(splitter->SidePanel());
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(folderTree);

    topChart->SetSubtitle("Zeigt die Top 10 der größten Dateien in diesem Ordner an.");
    topChart->SetFooter(QuickChartFooter);
    typesChart->SetSubtitle("Zeigt den in diesem Ordner von erkannten Dateitypen belegten Speicherplatz an.");
    typesChart->SetFooter(QuickChartFooter);
    folderPages->setObjectName("folderPages");
    folderPages->setAccessibleName("Ordneranalyse");
    folderPages->addTab(topChart, "Top 10");
    folderPages->addTab(typesChart, "Dateitypen");
    folderPages->addTab(fileBrowser, "Datei-Browser");
    folderPages->addTab(deepScanView, "Intensiv-Scan");
    treemapView = new TreemapView(records, state.DriveList);
    folderPages->addTab(treemapView, "Kachelansicht");
    listingLine->setObjectName("listingLine");
    listingLine->hide();
    folderPages->setCornerWidget(listingLine);
    views->setObjectName("storageViews");
    views->setAccessibleName("Laufwerke und Ordner");
    views->addWidget(driveChart);
    views->addWidget(folderPages);
    auto* work = new QVBoxLayout(splitter->WorkArea());
    work->setContentsMargins(0, 0, 0, 0);
    work->addWidget(views);

    savedScans = new SavedScanCommands(runner, [this] { return folderTree->SelectedFolder(); }, records, this);
    folderTree->setContextMenuPolicy(Qt::ActionsContextMenu);
    folderTree->addActions({savedScans->saveAction, savedScans->openAction, savedScans->compareAction});
    connect(savedScans, &SavedScanCommands::ScanOpened, this, &StoragePanel::AddSavedScan);
    connect(folderTree, &FolderTree::SavedScanChanged, this, &StoragePanel::ShowSavedScan);
    connect(savedScans, &SavedScanCommands::RunningChanged, this, &ViewPanel::StatusChanged);

    ConnectViews();
    BuildDriveOverview();
    views->setCurrentWidget(driveChart);
}

void StoragePanel::ConnectViews()
{
    connect(folderTree, &FolderTree::FolderChanged, this, &StoragePanel::AnalyseSelectedFolder);
    connect(folderTree, &FolderTree::FolderChanged, savedScans, &SavedScanCommands::Update);
    connect(folderTree, &FolderTree::RescanRequested, this, [this] {
        // Its progress and Stop are on the deep-scan page.
        folderPages->setCurrentIndex(DeepScanPage);
        rescanNext = true;
        StartDeepScan();
    });
    connect(driveChart, &DriveChart::DriveClicked, this, &StoragePanel::OnDriveClicked);
    connect(topChart, &ValueChart::PointClicked, this, &StoragePanel::OnTopBarClicked);
    connect(typesChart, &ValueChart::PointClicked, this, &StoragePanel::OnTypeSliceClicked);
    connect(deepScanView, &DeepScanView::ScanRequested, this, &StoragePanel::StartDeepScan);
    connect(deepScanView, &DeepScanView::CancelRequested, &runner, &WorkerRunner::Cancel);
    connect(deepScanView, &DeepScanView::FileClicked, this, &StoragePanel::OnDeepTopFileClicked);
    connect(deepScanView, &DeepScanView::FolderClicked, this, &StoragePanel::OnDeepFolderClicked);
    connect(treemapView, &TreemapView::ScanRequested, this, &StoragePanel::StartDeepScan);
    connect(treemapView, &TreemapView::CancelRequested, &runner, &WorkerRunner::Cancel);
    connect(treemapView, &TreemapView::FileClicked, this, &StoragePanel::SelectScannedFile);
    connect(treemapView, &TreemapView::FolderClicked, this, &StoragePanel::OnDeepFolderClicked);
    connect(treemapView, &TreemapView::PictureShown, this, &ViewPanel::ViewCommandsChanged);
    connect(&runner, &WorkerRunner::BusyChanged, this, [this](bool busy) {
        if (!busy && listAgain && isVisible())
            RunNext(&StoragePanel::ListAgainWhenShown);
    });
    connect(fileBrowser, &FileBrowser::FolderOpened, this, &StoragePanel::SelectFolder);
    connect(fileBrowser, &FileBrowser::FileOpened, this,
            [this](const QString& path) {
                if (!this->state.OpenUrl(QUrl::fromLocalFile(path)))
                    QMessageBox::warning(this, "Spacelens", "Die Datei „" + path + "“ konnte nicht geöffnet werden.");
            });
    connect(views, &QStackedWidget::currentChanged, this, &ViewPanel::ViewCommandsChanged);
    connect(folderPages, &QTabWidget::currentChanged, this, &ViewPanel::ViewCommandsChanged);
}

StoragePanel::~StoragePanel()
{
    // The tree reads its rows' sizes from the records while it is taken
    // down: it goes before them.
    delete folderTree;
}

bool StoragePanel::SelectFolder(const QString& path)
{
    return folderTree->SelectFolder(path);
}

void StoragePanel::ShowExclusionsActive(size_t patterns)
{
    deepScanView->ShowExclusionsActive(patterns);
}

void StoragePanel::SetSizeMeasure(SizeMeasure measure)
{
    if (measure == sizeMeasure)
        return;
    sizeMeasure = measure;
    folderTree->SetSizeMeasure(measure);
    treemapView->SetSizeOnDisk(measure == SizeMeasure::OnDisk);
    if (savedScanPage)
        savedScanPage->SetSizeMeasure(measure);
    listAgain = true; // the charts of the folder on show
    if (isVisible())
        ListAgainWhenShown();
}

void StoragePanel::SetLargeIcons(bool large)
{
    folderTree->SetLargeGauges(large);
}

void StoragePanel::showEvent(QShowEvent* event)
{
    ViewPanel::showEvent(event);
    // The utilisation mode may have changed on the settings panel.
    folderTree->RefreshGauges();
    if (listAgain)
        ListAgainWhenShown();
}

void StoragePanel::ListAgainWhenShown()
{
    if (!listAgain || runner.Busy())
        return;
    listAgain = false;
    AnalyseSelectedFolder();
}

void StoragePanel::BuildDriveOverview()
{
    driveChart->Build(state.DriveList);
}

std::string StoragePanel::DriveOf(const std::string& key) const
{
    return driveMounts.DriveOf(key);
}

int StoragePanel::GaugeIndexOf(const std::string& key) const
{
    const std::string drive = DriveOf(key);
    if (key == drive) {
        const platform::DriveSpace space = platform::QueryDriveSpace(drive);
        return DriveGaugeIndex(space.Usable(), space.Free);
    }
    // During a scan the new records are not in the table yet: no gauge.
    const FolderData* record = UsableRecord(records, key);
    if (!record)
        return NoGauge;
    const platform::DriveSpace space = platform::QueryDriveSpace(drive);
    return FolderGaugeIndex(record->AllocatedSize, space.Usable(), space.Free, state.AbsUtilization);
}

void StoragePanel::AnalyseSelectedFolder()
{
    // The last selection wins.
    if (listingRuns) {
        StopListingThen(AfterListing::ListAgain);
        return;
    }
    // No view changes while a scan runs.
    if (runner.Busy())
        return;
    if (const int scan = folderTree->SelectedSavedScan(); scan >= 0) {
        ShowSavedScan(scan);
        return;
    }
    const QString path = folderTree->SelectedFolder();
    if (path.isEmpty()) {
        views->setCurrentWidget(driveChart);
        return;
    }
    StartListing(path);
}

void StoragePanel::StartListing(const QString& path)
{
    const std::string key = FolderKey(path.toStdString());
    RunReports* reports = runner.Start<ListedFolder>(
        [key, measure = sizeMeasure](const Operation& op) {
            FolderListing listing = ListFolder(key, op, measure);
            BrowserEntries browser;
            if (!op.Cancelled())
                browser = BrowserEntriesOf(std::move(listing.Entries));
            return ListedFolder{measure, std::move(listing), std::move(browser)};
        },
        [this, key](ListedFolder& listed, bool cancelled) { ShowListing(key, listed, cancelled); });
    if (!reports)
        return;
    listingRuns = true;
    SetScanControlsEnabled(false);
    connect(reports, &RunReports::Current, listingLine, [this](const QString& current) { ShowListingProgress(current); });
    connect(reports, &RunReports::Finished, this, &StoragePanel::FinishListing);

    // Nothing of the folder shown before stays while this one is listed.
    const QString shownKey = QString::fromStdString(key);
    topChart->SetTitle("Top 10 in " + shownKey);
    typesChart->SetTitle("Dateitypen in " + shownKey);
    topChart->SetAxisTitle({});
    topChart->Clear();
    typesChart->Clear();
    topChart->SetEmptyText({});
    typesChart->SetEmptyText({});
    listedTotals = {};
    listedFiles.clear();
    deepScanView->Clear();
    deepScanView->ShowPrompt(false);
    fileBrowser->ShowFolder(path);
    ShowListingProgress(shownKey);
    listingLine->show();
    views->setCurrentWidget(folderPages);
    emit StatusChanged();
}

void StoragePanel::ShowListingProgress(const QString& current)
{
    listingLine->setText(listingLine->fontMetrics().elidedText(current, Qt::ElideMiddle, folderPages->width() / 3));
}

void StoragePanel::ShowListing(const std::string& key, ListedFolder& listed, bool cancelled)
{
    // A listing cut short would pass for the whole folder.
    if (cancelled) {
        topChart->SetTitle({});
        typesChart->SetTitle({});
        for (ValueChart* chart : {topChart, typesChart})
            chart->SetEmptyText("Das Lesen des Ordners wurde abgebrochen. Wählen Sie ihn erneut oder „Aktualisieren“.");
        return;
    }
    // A folder without files of its own leaves both charts empty: they say why.
    const QString empty =
        QuickChartsEmptyText(listed.Listing.Files.size(), listed.Listing.Subfolders.size(), listed.Listing.Error);
    topChart->SetEmptyText(empty);
    typesChart->SetEmptyText(empty);
    listedFiles = std::move(listed.Listing.Files);
    listedTotals = listed.Listing.Totals;
    TopFilesFigures top = TopFilesOf(listedFiles, listed.Measure);
    topChart->SetAxisTitle(top.AxisTitle);
    topChart->SetPoints(std::move(top.Points));
    typesChart->SetPoints(FileTypesOf(listedTotals, listed.Measure));
    ShowFolderFigures(key, std::move(listed.Listing.Subfolders));
    fileBrowser->ShowEntries(std::move(listed.Browser));
}

void StoragePanel::FinishListing()
{
    emit StatusChanged();
    listingRuns = false;
    listingLine->hide();
    switch (std::exchange(afterListing, AfterListing::Nothing)) {
    case AfterListing::ListAgain:
        RunNext(&StoragePanel::AnalyseSelectedFolder);
        return;
    case AfterListing::DeepScan:
        RunNext(&StoragePanel::StartDeepScan);
        return;
    case AfterListing::Nothing:
        SetScanControlsEnabled(true);
        folderTree->setFocus();
        return;
    }
}

void StoragePanel::StopListingThen(AfterListing next)
{
    afterListing = next;
    runner.Cancel();
}

void StoragePanel::ShowFolderFigures(const std::string& key, std::vector<std::string> subfolders)
{
    const std::string drive = DriveOf(key);
    const platform::DriveSpace space = platform::QueryDriveSpace(drive);
    const FolderData* record = UsableRecord(records, key);
    const bool driveRoot = key == drive;
    const UsageFigures usage = UsageOf(driveRoot, drive, space, record, sizeMeasure);
    deepScanView->SetUsage(usage);
    if (driveRoot && !usage.Points.empty())
        deepScanView->ShowPrompt(true);
    if (usage.Inconsistent)
        QMessageBox::warning(this, "Spacelens", "Die Systemangaben zur Festplattenauslastung sind inkorrekt!");
    if (record) {
        deepScanView->SetTopFiles(TopFilesAscending(records, *record, sizeMeasure), sizeMeasure);
        deepScanView->SetFileTypes(FileTypesOf(*record, sizeMeasure));
    }
    const size_t subfolderCount = subfolders.size();
    std::vector<FolderBar> bars = LargestSubfoldersOf(std::move(subfolders), records, sizeMeasure);
    deepScanView->SetEmptyTexts(DeepChartTextsOf(driveRoot, record, usage, subfolderCount, bars.size()));
    deepScanView->SetLargestFolders(std::move(bars));
    treemapView->ShowFolder(key, driveRoot);
}

void StoragePanel::StartDeepScan()
{
    // The scan lists the folder again when it ends.
    if (listingRuns) {
        StopListingThen(AfterListing::DeepScan);
        return;
    }
    const bool again = std::exchange(rescanNext, false);
    const QString path = folderTree->SelectedFolder();
    if (path.isEmpty() || runner.Busy())
        return;
    const std::string key = FolderKey(path.toStdString());
    // The walk skips folders that earlier scans completed, so it gets them;
    // the table itself is only touched here, on the UI thread.
    RunReports* reports = again ? StartFolderRescan(runner, records, key, driveMounts, state.Excluded)
                                : runner.Start<FolderRecords>(
        [key, known = records.CopyAtOrBelow(key), mounts = driveMounts,
         excluded = state.Excluded](const Operation& op) mutable {
            FolderRecords found = std::move(known); // the run is made once
            DeepScanFolder(key, found, op, 0, excluded);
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
    SetScanControlsEnabled(false);
    deepScanView->ShowScanning(true);
    treemapView->ShowScanning(true);
    connect(reports, &RunReports::Current, deepScanView,
            [this](const QString& folder, int) { deepScanView->ShowCurrentFolder(folder); });
    connect(reports, &RunReports::Finished, this, &StoragePanel::FinishDeepScan);
    emit StatusChanged();
}

QString StoragePanel::StatusText() const
{
    if (runner.Busy())
        return listingRuns                        ? "Ordner wird gelesen"
               : !savedScans->Running().isEmpty() ? savedScans->Running()
                                                  : "Intensiv-Scan läuft";
    const QString selected = folderTree->SelectedFolder();
    if (selected.isEmpty())
        return {};
    const std::string key = FolderKey(selected.toStdString());
    QString text = selected;
    if (const FolderData* record = UsableRecord(records, key))
        text += ": " + SizeText(MeasuredSize(*record, sizeMeasure));
    const platform::DriveSpace space = platform::QueryDriveSpace(DriveOf(key));
    if (space.Free >= 0)
        text += " · Freier Speicher: " + SizeText(space.Free);
    return text;
}

void StoragePanel::FinishDeepScan()
{
    emit StatusChanged();
    savedScans->Update();
    deepScanView->ShowScanning(false);
    treemapView->ShowScanning(false);
    folderTree->ShowSizeColumns(!records.empty());
    folderTree->RefreshGauges();
    RunNext(&StoragePanel::AnalyseSelectedFolder);
}

void StoragePanel::RunNext(void (StoragePanel::*step)())
{
    // A run's Finished comes before the runner reports its rest, so the next
    // run starts from the event loop; the controls stay off in between.
    QMetaObject::invokeMethod(
        this,
        [this, step] {
            (this->*step)();
            if (!runner.Busy()) {
                SetScanControlsEnabled(true);
                folderTree->setFocus();
            }
        },
        Qt::QueuedConnection);
}

void StoragePanel::SetScanControlsEnabled(bool enabled)
{
    folderTree->setEnabled(enabled);
    driveChart->setEnabled(enabled);
    folderPages->tabBar()->setEnabled(enabled);
}

void StoragePanel::OnDriveClicked(const QString& root)
{
    if (runner.Busy() || !SelectFolder(root))
        return;
    folderPages->setCurrentIndex(DeepScanPage);
    StartDeepScan();
}

QWidget* StoragePanel::ChartOnShow() const
{
    if (views->currentWidget() == driveChart)
        return driveChart;
    if (savedScanPage && views->currentWidget() == savedScanPage)
        return savedScanPage->ChartOnShow();
    switch (folderPages->currentIndex()) {
    case TopPage:
        return topChart;
    case TypesPage:
        return typesChart;
    case DeepScanPage:
        return deepScanView->ChartOnShow();
    case TreemapPage:
        return treemapView->canvas->Picture() ? treemapView->canvas : nullptr;
    default:
        return nullptr;
    }
}

void StoragePanel::Print()
{
    if (QWidget* chart = ChartOnShow())
        PrintChart(chart, chart->accessibleName(), this);
}

void StoragePanel::Export()
{
    if (QWidget* chart = ChartOnShow())
        ExportChart(chart, this);
}

void StoragePanel::SetDrives()
{
    // The results at or below a drive that came or went describe another
    // file system than the one there now (the one that went, or the folder
    // a new drive covers).
    const platform::MountPoints newMounts(state.DriveList);
    std::vector<std::string> changed;
    const auto listed = [](const std::vector<std::string>& drives, const std::string& drive) {
        return std::find(drives.begin(), drives.end(), drive) != drives.end();
    };
    for (const std::string& drive : knownDrives)
        if (!listed(state.DriveList, drive)) {
            RemoveFolderEntries(records, drive, driveMounts);
            changed.push_back(drive);
        }
    for (const std::string& drive : state.DriveList)
        if (!listed(knownDrives, drive)) {
            RemoveFolderEntries(records, drive, newMounts);
            changed.push_back(drive);
        }
    knownDrives = state.DriveList;
    driveMounts = newMounts;

    const QString selected = folderTree->SelectedFolder();
    folderTree->SetDrives(state.DriveList);
    BuildDriveOverview();
    const std::string selectedKey = selected.isEmpty() ? std::string() : FolderKey(selected.toStdString());
    const bool touched = std::any_of(changed.begin(), changed.end(), [&](const std::string& drive) {
        return !selectedKey.empty() && IsKeyAtOrBelow(selectedKey, drive);
    });
    if (folderTree->SelectedFolder() != selected || touched) {
        listAgain = true;
        if (isVisible())
            ListAgainWhenShown();
    }
}

void StoragePanel::ForgetDeletedFiles(const DeletedFiles& files)
{
    const QString selected = folderTree->SelectedFolder();
    const std::string selectedKey = selected.isEmpty() ? std::string() : FolderKey(selected.toStdString());
    for (const DeletedFile& deleted : files) {
        GoneFile gone;
        gone.Path = deleted.Path;
        gone.Size = deleted.Size;
        // What the file took on the drive is not known any more: its size in
        // whole blocks of 4 KiB, as most file systems keep files.
        constexpr int64_t Block = 4096;
        gone.Allocated = (std::max<int64_t>(deleted.Size, 0) + Block - 1) / Block * Block;
        gone.Category = FileCategoryOf(platform::FileNameOf(gone.Path));
        ForgetGoneFile(records, gone, driveMounts);
        // The quick charts and the browser show the selected folder's own
        // files, the deep-scan charts its subtree's.
        if (!selectedKey.empty() && IsKeyAtOrBelow(gone.Path, selectedKey))
            listAgain = true;
    }
    folderTree->RefreshGauges();
    if (listAgain && isVisible())
        ListAgainWhenShown();
    emit StatusChanged();
}

void StoragePanel::Refresh()
{
    if (runner.Busy())
        return;
    folderTree->Reload();
    if (views->currentWidget() == driveChart) {
        BuildDriveOverview();
    } else {
        // Every deep-scan result of the selected folder's drive, and only of it.
        deepScanView->promptPanel->show();
        const QString selected = folderTree->SelectedFolder();
        if (!selected.isEmpty())
            RemoveFolderEntries(records, DriveOf(FolderKey(selected.toStdString())), driveMounts);
        AnalyseSelectedFolder();
    }
    folderTree->ShowSizeColumns(!records.empty());
    folderTree->RefreshGauges();
}

} // namespace spacelens::gui
