/*
 * Builds the comparison window from one list of folder changes. The list is assumed to be ordered
 * largest change first. A summary line totals the compared folder's own change, a bar chart takes
 * the first ten entries, and a table model gets the whole list. The chart points are made before
 * the list is moved into the model.
 */
#include "storage_views/scan_comparison_view.h"

#include "storage_views/chart_texts.h"
#include "storage_views/scan_comparison_model.h"
#include "storage_views/value_chart.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace spacelens::gui {

namespace {

// The number of changes that become bars. It matches the "zehn" in the chart's subtitle.
constexpr size_t ChartBars = 10;

// The largest changes as bars, the largest on top: their length is the
// change's size, their label says which way it went.
std::vector<ChartPoint> largestChanges(const std::vector<FolderChange>& changes, const QString& folderKey)
{
    std::vector<ChartPoint> points;
    // Takes the first ten entries, so they are the largest only if the caller sorted the list.
    for (size_t i = 0; i < changes.size() && points.size() < ChartBars; ++i) {
        const FolderChange& change = changes[i];
        const QString name = change.Path.empty() ? folderKey : QString::fromStdString(change.Path);
        // The bar length is the absolute change; its direction goes into the label. A shrink of 2
        // MB and a growth of 2 MB draw equally long bars.
        ChartPoint point{double(std::llabs(change.Change())), {}};
        point.name = name;
        point.nameIsPath = true;
        point.size = "(" + changeText(change.Change()) + ", " + changeKindText(change.Kind) + ")";
        point.toolTip = folderKey + QString::fromStdString(change.Path) + "\n" + changeText(change.Change());
        points.push_back(std::move(point));
    }
    // The list is built largest first, and reversing it puts the largest change last.
    std::reverse(points.begin(), points.end());
    return points;
}

QString summaryOf(const std::vector<FolderChange>& changes, const QString& folderKey, const QString& savedFile,
                  const QString& savedKey)
{
    int64_t grown = 0, shrunk = 0;
    for (const FolderChange& change : changes)
        if (change.Path.empty())
            (change.Change() > 0 ? grown : shrunk) = int64_t(std::llabs(change.Change()));
    QString text = "„" + folderKey + "“ verglichen mit dem gespeicherten Scan „" + QDir::toNativeSeparators(savedFile) +
                   "“ (" + savedKey + "): ";
    if (changes.empty())
        return text + "keine Änderungen.";
    text += countText(int64_t(changes.size())) + " Ordner haben sich geändert";
    if (grown > 0)
        text += ", insgesamt " + changeText(grown);
    else if (shrunk > 0)
        text += ", insgesamt " + changeText(-shrunk);
    return text + ".";
}

} // namespace

ScanComparisonView::ScanComparisonView(std::vector<FolderChange> changes, const QString& folderKey,
                                       const QString& savedFile, const QString& savedKey, QWidget* parent)
    : QDialog(parent),
      summary(new QLabel(summaryOf(changes, folderKey, savedFile, savedKey))),
      list(new QTableView),
      chart(new ValueChart(ChartKind::HorizontalBars, "comparisonChart", "Größte Änderungen"))
{
    setObjectName("scanComparison");
    setWindowTitle("Vergleich mit gespeichertem Scan");
    // The window frees itself when closed, so whoever opens it need not keep it.
    setAttribute(Qt::WA_DeleteOnClose);
    summary->setObjectName("comparisonSummary");
    summary->setWordWrap(true);
    chart->setTitle("Größte Änderungen");
    chart->setSubtitle("Zeigt die zehn Ordner, deren Größe sich am stärksten geändert hat.");
    chart->setValueAxisVisible(false);
    chart->setEmptyText("Seit dem gespeicherten Scan hat sich nichts geändert.");
    // Must come before the next line, which moves the list into the model and leaves the local
    // vector empty.
    chart->setPoints(largestChanges(changes, folderKey));
    model = new ScanComparisonModel(std::move(changes), folderKey, this);
    list->setObjectName("comparisonList");
    list->setAccessibleName("Geänderte Ordner");
    list->setModel(model);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setWordWrap(false);
    list->verticalHeader()->hide();
    // The folder column takes the spare width; the other columns fit their contents.
    list->horizontalHeader()->setSectionResizeMode(ScanComparisonModel::FolderColumn, QHeaderView::Stretch);
    for (int column = ScanComparisonModel::KindColumn; column < ScanComparisonModel::ColumnCount; ++column)
        list->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);

    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(chart);
    split->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText("Schließen");
    // Close emits rejected, and reject hides the window, which then deletes itself.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addWidget(summary);
    // The splitter gets all the extra height; the summary and the buttons keep their own.
    column->addWidget(split, 1);
    column->addWidget(buttons);
    resize(900, 700);
}

} // namespace spacelens::gui
