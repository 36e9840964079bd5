/*
 * Shows an opened saved scan: a folder tree driven by a SavedScanTreeModel on the left, and on the
 * right tabs with the deep-scan charts and a treemap. addScan keeps the opened scans by file, and
 * showScan swaps in a new model and treemap for one of them and selects its top folder. A change
 * of the current row fills the charts through showFolder, and clicks in the charts or the treemap
 * come back through selectKey to change the row. The chosen size measure applies only to scans
 * that carry block sizes; the others use file sizes.
 */
#include "storage_views/saved_scan_page.h"

#include "core/platform/paths.h"
#include "storage_views/chart_texts.h"
#include "storage_views/deep_scan_figures.h"
#include "storage_views/deep_scan_view.h"
#include "storage_views/folder_figures.h"
#include "storage_views/saved_scan_tree_model.h"
#include "storage_views/treemap_canvas.h"
#include "storage_views/treemap_view.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace spacelens::gui {

namespace {

using Folder = FolderRecords::Folder;

// The folder's share of the scan's top folder; its label in the measure.
UsageFigures shareOfScan(const FolderData& record, const FolderData& top, bool isTop, SizeMeasure measure)
{
    UsageFigures figures;
    figures.subtitle = "Zeigt den von diesem Verzeichnis belegten Speicherplatz in Bezug auf den gespeicherten Scan an.";
    // The slices use the allocated size and the labels the chosen measure. Example: a 10 GB top
    // and a 4 GB folder give a 6 GB rest; the top folder itself gets a single slice.
    const double rest = double(top.AllocatedSize - record.AllocatedSize);
    if (!isTop)
        figures.chartPoints.push_back({rest, "Übriger Scan<br>" + sizeText(rest)});
    figures.chartPoints.push_back({double(record.AllocatedSize), "Dieses Verzeichnis (" + countText(record.FilesCount) +
                                                                " Dateien)<br>" + sizeText(MeasuredSize(record, measure))});
    return figures;
}

QString summaryOf(const SavedScan& scan, const QString& file)
{
    QString text = "Gespeicherter Scan „" + QDir::toNativeSeparators(file) + "“ von " +
                   QString::fromStdString(scan.FolderKey);
    // A timestamp of zero or below leaves the date out.
    if (scan.Timestamp > 0)
        text += ", erstellt am " + QDateTime::fromSecsSinceEpoch(scan.Timestamp).toString("dd.MM.yyyy HH:mm");
    if (!scan.Program.empty())
        text += " mit " + QString::fromStdString(scan.Program);
    text += ". Er enthält keine Dateiliste: gezeigt werden die Diagramme des Intensiv-Scans.";
    if (scan.ReadErrorCount > 0)
        text += " " + countText(scan.ReadErrorCount) + " Ordner konnten beim Speichern nicht gelesen werden.";
    return text;
}

} // namespace

SavedScanPage::SavedScanPage(QWidget* parent)
    : QWidget(parent), summary(new QLabel), folders(new QTreeView), pages(new QTabWidget), charts(new DeepScanView)
{
    setObjectName("savedScanPage");
    setAccessibleName("Gespeicherter Scan");
    summary->setObjectName("savedScanSummary");
    summary->setWordWrap(true);
    summary->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    folders->setObjectName("savedScanFolders");
    folders->setAccessibleName("Ordner des gespeicherten Scans");
    folders->setUniformRowHeights(true);
    charts->promptPanel->hide();
    pages->setObjectName("savedScanPages");
    pages->setAccessibleName("Ansichten des gespeicherten Scans");
    pages->addTab(charts, "Intensiv-Scan");

    auto* split = new QSplitter;
    split->addWidget(folders);
    split->addWidget(pages);
    // Extra width goes to the tabs; 460 and 700 are only the starting split.
    split->setStretchFactor(1, 1);
    split->setSizes({460, 700});
    // What a saved scan tells first: where the space went.
    charts->chartChooser->setCurrentIndex(DeepScanView::FoldersChart);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(summary);
    column->addWidget(split, 1);

    connect(charts, &DeepScanView::folderClicked, this, &SavedScanPage::selectKey);
    connect(pages, &QTabWidget::currentChanged, this, &SavedScanPage::chartChanged);
}

int SavedScanPage::addScan(std::shared_ptr<const SavedScan> read, const QString& file)
{
    // Opening the same file again replaces its scan in place and keeps its id; files are matched
    // by exact path text.
    for (size_t id = 0; id < opened.size(); ++id)
        if (opened[id].file == file) {
            opened[id].scan = std::move(read);
            return int(id);
        }
    opened.push_back({std::move(read), file});
    return int(opened.size() - 1);
}

QString SavedScanPage::labelOf(int id) const
{
    // at throws for an id that addScan never returned.
    const Opened& shown = opened.at(size_t(id));
    return "Gespeicherter Scan " + QString::fromStdString(shown.scan->FolderKey) + " (" +
           QFileInfo(shown.file).fileName() + ")";
}

void SavedScanPage::showScan(int id)
{
    const Opened& shown = opened.at(size_t(id));
    const QString file = shown.file;
    // The view is given the new model before the old one is deleted, so it never shows a deleted
    // model.
    auto* old = model;
    scan = shown.scan;
    const Folder top = scan->Records.FolderOf(scan->FolderKey);
    model = new SavedScanTreeModel(scan->Records, top, this);
    model->setSizeMeasure(measureOfScan());
    folders->setModel(model);
    delete old;
    folders->header()->setSectionResizeMode(SavedScanTreeModel::NameColumn, QHeaderView::Stretch);
    folders->header()->setSectionResizeMode(SavedScanTreeModel::SizeColumn, QHeaderView::ResizeToContents);
    folders->header()->setSectionResizeMode(SavedScanTreeModel::FilesColumn, QHeaderView::ResizeToContents);
    folders->header()->setStretchLastSection(false);
    summary->setText(summaryOf(*scan, file));
    // setModel brings a new selection model, so this connection is made anew for each scan shown.
    connect(folders->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { showFolder(model->folderAt(current)); });
    showTreemapOf(scan->Records);
    const QModelIndex topIndex = model->indexOf(top);
    folders->expand(topIndex);
    // Making the top row current fires currentChanged, which fills the charts for the top folder.
    folders->setCurrentIndex(topIndex);
}

void SavedScanPage::setSizeMeasure(SizeMeasure measure)
{
    sizeMeasure = measure;
    // Before any scan is shown, the measure is only stored, for the next one.
    if (!scan)
        return;
    treemap->setSizeMeasure(measureOfScan());
    model->setSizeMeasure(measureOfScan());
    showFolder(model->folderAt(folders->currentIndex()));
}

SizeMeasure SavedScanPage::measureOfScan() const
{
    // Example: with the drive-size measure chosen and no block sizes in the scan, the result is
    // FileSize.
    return scan && scan->HasBlocks ? sizeMeasure : SizeMeasure::FileSize;
}

void SavedScanPage::showTreemapOf(const FolderRecords& records)
{
    // The page reads the records it was made with: a new one for each scan.
    const bool onShow = treemap && pages->currentWidget() == treemap;
    delete treemap;
    treemap = new TreemapView(records, noMountRoots);
    treemap->setSizeMeasure(measureOfScan());
    pages->addTab(treemap, "Kachelansicht");
    if (onShow)
        pages->setCurrentWidget(treemap);
    connect(treemap, &TreemapView::pictureShown, this, &SavedScanPage::chartChanged);
    connect(treemap, &TreemapView::folderClicked, this, &SavedScanPage::selectKey);
    connect(treemap, &TreemapView::fileClicked, this, [this](const QString& path) {
        const std::string file = path.toStdString();
        // Dropping the file name's length from the end leaves the path of its folder with its
        // separator, as in /a/b/c.txt to /a/b/.
        selectKey(QString::fromStdString(file.substr(0, file.size() - platform::FileNameOf(file).size())));
    });
}

QWidget* SavedScanPage::chartOnShow() const
{
    // A current treemap tab without a picture yields null rather than the charts.
    if (treemap && pages->currentWidget() == treemap)
        return treemap->canvas->shownPicture() ? treemap->canvas : nullptr;
    return charts->chartOnShow();
}

void SavedScanPage::showFolder(Folder folder)
{
    // The charts are cleared first, so with no folder they stay empty.
    charts->clear();
    if (folder == FolderRecords::NoFolder)
        return;
    const FolderRecords& records = scan->Records;
    const FolderData& record = records.Record(folder);
    const std::string key = records.KeyOf(folder);
    treemap->showFolder(key, false);
    const SizeMeasure measure = measureOfScan();
    const UsageFigures usage = shareOfScan(record, records.at(scan->FolderKey), key == scan->FolderKey, measure);
    charts->setUsage(usage);
    charts->setTopFiles(topFilesAscending(records, record, measure), measure);
    charts->setFileTypes(fileTypesOf(record, measure));
    std::vector<std::string> subfolders;
    // The subfolders come from the model's rows below the folder, as keys without their trailing
    // separator.
    for (int row = 0; row < model->rowCount(model->indexOf(folder)); ++row)
        subfolders.push_back(
            platform::WithoutTrailingSeparator(records.KeyOf(model->folderAt(model->index(row, 0, model->indexOf(folder))))));
    // The full count is taken before largestSubfoldersOf, so the empty texts can tell all
    // subfolders from the bars shown.
    const size_t count = subfolders.size();
    std::vector<FolderBar> bars = largestSubfoldersOf(std::move(subfolders), records, measure);
    charts->setEmptyTexts(deepChartTextsOf(false, &record, usage, count, bars.size()));
    charts->setLargestFolders(std::move(bars));
    charts->promptPanel->hide();
}

void SavedScanPage::selectKey(const QString& key)
{
    // With no model yet, or a key not in the scan, the index is invalid and the selection stays.
    const QModelIndex index = model ? model->indexOf(scan->Records.FolderOf(key.toStdString())) : QModelIndex();
    if (!index.isValid())
        return;
    // The parent is expanded so that the row can be made current and scrolled into view.
    folders->expand(index.parent());
    folders->setCurrentIndex(index);
    folders->scrollTo(index);
}

} // namespace spacelens::gui
