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
UsageFigures ShareOfScan(const FolderData& record, const FolderData& top, bool isTop, SizeMeasure measure)
{
    UsageFigures figures;
    figures.Subtitle = "Zeigt den von diesem Verzeichnis belegten Speicherplatz in Bezug auf den gespeicherten Scan an.";
    const double rest = double(top.AllocatedSize - record.AllocatedSize);
    if (!isTop)
        figures.Points.push_back({rest, "Übriger Scan<br>" + SizeText(rest)});
    figures.Points.push_back({double(record.AllocatedSize), "Dieses Verzeichnis (" + CountText(record.FilesCount) +
                                                                " Dateien)<br>" + SizeText(MeasuredSize(record, measure))});
    return figures;
}

QString SummaryOf(const SavedScan& scan, const QString& file)
{
    QString text = "Gespeicherter Scan „" + QDir::toNativeSeparators(file) + "“ von " +
                   QString::fromStdString(scan.FolderKey);
    if (scan.Timestamp > 0)
        text += ", erstellt am " + QDateTime::fromSecsSinceEpoch(scan.Timestamp).toString("dd.MM.yyyy HH:mm");
    if (!scan.Program.empty())
        text += " mit " + QString::fromStdString(scan.Program);
    text += ". Er enthält keine Dateiliste: gezeigt werden die Diagramme des Intensiv-Scans.";
    if (scan.ReadErrorCount > 0)
        text += " " + CountText(scan.ReadErrorCount) + " Ordner konnten beim Speichern nicht gelesen werden.";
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
    split->setStretchFactor(1, 1);
    split->setSizes({460, 700});
    // What a saved scan tells first: where the space went.
    charts->chartChooser->setCurrentIndex(DeepScanView::FoldersChart);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(summary);
    column->addWidget(split, 1);

    connect(charts, &DeepScanView::FolderClicked, this, &SavedScanPage::SelectKey);
    connect(pages, &QTabWidget::currentChanged, this, &SavedScanPage::ChartChanged);
}

int SavedScanPage::AddScan(std::shared_ptr<const SavedScan> read, const QString& file)
{
    for (size_t id = 0; id < opened.size(); ++id)
        if (opened[id].File == file) {
            opened[id].Scan = std::move(read);
            return int(id);
        }
    opened.push_back({std::move(read), file});
    return int(opened.size() - 1);
}

QString SavedScanPage::LabelOf(int id) const
{
    const Opened& shown = opened.at(size_t(id));
    return "Gespeicherter Scan " + QString::fromStdString(shown.Scan->FolderKey) + " (" +
           QFileInfo(shown.File).fileName() + ")";
}

void SavedScanPage::ShowScan(int id)
{
    const Opened& shown = opened.at(size_t(id));
    const QString file = shown.File;
    auto* old = model;
    scan = shown.Scan;
    const Folder top = scan->Records.FolderOf(scan->FolderKey);
    model = new SavedScanTreeModel(scan->Records, top, this);
    model->SetSizeMeasure(MeasureOfScan());
    folders->setModel(model);
    delete old;
    folders->header()->setSectionResizeMode(SavedScanTreeModel::NameColumn, QHeaderView::Stretch);
    folders->header()->setSectionResizeMode(SavedScanTreeModel::SizeColumn, QHeaderView::ResizeToContents);
    folders->header()->setSectionResizeMode(SavedScanTreeModel::FilesColumn, QHeaderView::ResizeToContents);
    folders->header()->setStretchLastSection(false);
    summary->setText(SummaryOf(*scan, file));
    connect(folders->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { ShowFolder(model->FolderAt(current)); });
    ShowTreemapOf(scan->Records);
    const QModelIndex topIndex = model->IndexOf(top);
    folders->expand(topIndex);
    folders->setCurrentIndex(topIndex);
}

void SavedScanPage::SetSizeMeasure(SizeMeasure measure)
{
    sizeMeasure = measure;
    if (!scan)
        return;
    treemap->SetSizeOnDisk(MeasureOfScan() == SizeMeasure::OnDisk);
    model->SetSizeMeasure(MeasureOfScan());
    ShowFolder(model->FolderAt(folders->currentIndex()));
}

SizeMeasure SavedScanPage::MeasureOfScan() const
{
    return scan && scan->HasBlocks ? sizeMeasure : SizeMeasure::FileSize;
}

void SavedScanPage::ShowTreemapOf(const FolderRecords& records)
{
    // The page reads the records it was made with: a new one for each scan.
    const bool onShow = treemap && pages->currentWidget() == treemap;
    delete treemap;
    treemap = new TreemapView(records, noMountRoots);
    treemap->SetSizeOnDisk(MeasureOfScan() == SizeMeasure::OnDisk);
    pages->addTab(treemap, "Kachelansicht");
    if (onShow)
        pages->setCurrentWidget(treemap);
    connect(treemap, &TreemapView::PictureShown, this, &SavedScanPage::ChartChanged);
    connect(treemap, &TreemapView::FolderClicked, this, &SavedScanPage::SelectKey);
    connect(treemap, &TreemapView::FileClicked, this, [this](const QString& path) {
        const std::string file = path.toStdString();
        SelectKey(QString::fromStdString(file.substr(0, file.size() - platform::FileNameOf(file).size())));
    });
}

QWidget* SavedScanPage::ChartOnShow() const
{
    if (treemap && pages->currentWidget() == treemap)
        return treemap->canvas->Picture() ? treemap->canvas : nullptr;
    return charts->ChartOnShow();
}

void SavedScanPage::ShowFolder(Folder folder)
{
    charts->Clear();
    if (folder == FolderRecords::NoFolder)
        return;
    const FolderRecords& records = scan->Records;
    const FolderData& record = records.Record(folder);
    const std::string key = records.KeyOf(folder);
    treemap->ShowFolder(key, false);
    const SizeMeasure measure = MeasureOfScan();
    const UsageFigures usage = ShareOfScan(record, records.at(scan->FolderKey), key == scan->FolderKey, measure);
    charts->SetUsage(usage);
    charts->SetTopFiles(TopFilesAscending(records, record, measure), measure);
    charts->SetFileTypes(FileTypesOf(record, measure));
    std::vector<std::string> subfolders;
    for (int row = 0; row < model->rowCount(model->IndexOf(folder)); ++row)
        subfolders.push_back(
            platform::WithoutTrailingSeparator(records.KeyOf(model->FolderAt(model->index(row, 0, model->IndexOf(folder))))));
    const size_t count = subfolders.size();
    std::vector<FolderBar> bars = LargestSubfoldersOf(std::move(subfolders), records, measure);
    charts->SetEmptyTexts(DeepChartTextsOf(false, &record, usage, count, bars.size()));
    charts->SetLargestFolders(std::move(bars));
    charts->promptPanel->hide();
}

void SavedScanPage::SelectKey(const QString& key)
{
    const QModelIndex index = model ? model->IndexOf(scan->Records.FolderOf(key.toStdString())) : QModelIndex();
    if (!index.isValid())
        return;
    folders->expand(index.parent());
    folders->setCurrentIndex(index);
    folders->scrollTo(index);
}

} // namespace spacelens::gui
