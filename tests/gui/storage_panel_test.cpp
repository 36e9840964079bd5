// The storage panel on a fixture tree: the quick charts and the file browser
// of a folder from one listing on the worker, the deep scan with its charts,
// drill-down and cancel, the refresh per drive, the gauges, the command-line
// folder and the chart export.
#include "app/main_window.h"
#include "app/ribbon.h"
#include "common/worker_runner.h"
#include "core/analysis/keys.h"
#include "gui_test_main.h"
#include "storage_fixture.h"
#include "settings/settings_panel.h"
#include "storage_views/chart_output.h"
#include "storage_views/chart_texts.h"
#include "storage_views/deep_scan_figures.h"
#include "storage_views/deep_scan_view.h"
#include "storage_views/drive_chart.h"
#include "storage_views/file_browser.h"
#include "storage_views/folder_tree.h"
#include "storage_views/gauge.h"
#include "storage_views/storage_panel.h"
#include "storage_views/value_chart.h"

#include <QAbstractItemModel>
#include <QHeaderView>

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>

using namespace spacelens;
using namespace spacelens::gui;
using namespace spacelens::gui::test;

namespace {

// Binary gigabyte as int64_t, so products like 100 * GB do not overflow int.
constexpr int64_t GB = 1024LL * 1024 * 1024;

void waitForScan(StoragePanel& panel, const WorkerRunner& runner)
{
    // A scan counts as over only when the runner is idle and the tree is enabled again. The runner
    // gets 20 seconds and the tree QTRY's default timeout.
    QTRY_VERIFY_WITH_TIMEOUT(!runner.isBusy(), 20000);
    QTRY_VERIFY(panel.folderTree->isEnabled());
}

// Clicks the middle of a bar of a bar chart, as the user does.
void clickBar(ValueChart* chart, int index)
{
    // A missing first series makes value(0) null and fails here, before any mapping.
    QAbstractSeries* series = chart->chart()->series().value(0);
    QVERIFY(series);
    const double value = chart->chartPoints().at(size_t(index)).value;
    // In chart values, x is the bar's index and y is half its value, so the point lies inside the
    // bar whatever the axis scale. For example, bar 1 of the top chart with value 2 (KB) is
    // clicked at (1, 1).
    const QPointF middle = chart->chart()->mapToPosition(QPointF(index, value / 2), series);
    // Goes from the chart item's position to scene coordinates, then to the view's coordinates,
    // which the viewport takes for the mouse event.
    const QPoint at = chart->mapFromScene(chart->chart()->mapToScene(middle));
    QTest::mouseClick(chart->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

// Tests that need files build their own StorageFixture and window, so their listings and records
// do not carry over from one test to the next.
class StoragePanelTest : public QObject {
    Q_OBJECT

private slots:
    void gaugeIndicesFollowTheDriveAndTheFolderShare()
    {
        // Table of cases: the what text names the failing case in QVERIFY2.
        struct Case {
            const char* what;
            int index;
            int expected;
        };
        // A figure of -1 stands for a drive whose space could not be read, and both functions then
        // give NoGauge. The other cases pin the index at both ends of the scale, 1 and 14, and at
        // a half that rounds to even.
        const Case cases[] = {
            {"100 GB drive, 25 GB free", driveGaugeIndex(100 * GB, 25 * GB), 11},
            {"empty drive", driveGaugeIndex(100 * GB, 100 * GB), 1},
            {"full drive", driveGaugeIndex(100 * GB, 0), 14},
            {"drive without answer", driveGaugeIndex(-1, -1), NoGauge},
            {"10 GB of 100 GB, absolute", folderGaugeIndex(10 * GB, 100 * GB, 40 * GB, true), 2},
            {"10 GB of 60 GB used, relative", folderGaugeIndex(10 * GB, 100 * GB, 40 * GB, false), 3},
            {"half: 6.5 rounds to even", folderGaugeIndex(50 * GB, 100 * GB, 0, true), 7},
            {"more than the drive uses", folderGaugeIndex(90 * GB, 100 * GB, 40 * GB, false), 14},
            {"folder on a drive without answer", folderGaugeIndex(GB, -1, -1, true), NoGauge},
        };
        // The first mismatch ends the test and reports its case's description.
        for (const Case& c : cases)
            QVERIFY2(c.index == c.expected, c.what);
        // The flag doubles the pixmap's width while the height stays 16, for the same gauge index.
        QCOMPARE(gaugePixmap(7, true).size(), QSize(32, 16));
        QCOMPARE(gaugePixmap(7, false).size(), QSize(16, 16));
    }

    // The total chart once counted the drive's reserved blocks as used, and
    // called the system's figures wrong for a folder of sparse files: used
    // is taken as df takes it, the folder's share as the blocks it holds.
    void totalChartUsesDfsFiguresAndTheFoldersBlocks()
    {
        const platform::DriveSpace drive{100 * GB, 46 * GB, 50 * GB}; // 4 GB reserved
        // With the flag true and no record, usageOf charts the drive alone as two points, used
        // then free. Used is 46 GB as reported, not total minus free, which would be 50 GB.
        const UsageFigures root = usageOf(true, "/", drive, nullptr);
        QCOMPARE(root.chartPoints.size(), size_t(2));
        QCOMPARE(root.chartPoints[0].value, double(46 * GB));
        QVERIFY(root.chartPoints[0].label.endsWith("<br>" + sizeText(46 * GB)));
        QCOMPARE(root.chartPoints[1].value, double(50 * GB));
        QVERIFY(!root.inconsistent);

        // One row per folder record: its file size, the blocks it holds, the drive's space, and
        // the expected chart.
        struct Case {
            const char* what;
            int64_t size, allocated;
            platform::DriveSpace space;
            std::vector<double> values; // rest, folder, free; none: no chart
            bool inconsistent;
        };
        // Worked numbers: ordinary files hold 11 GB of blocks, leaving 46 - 11 = 35 GB as the
        // rest. The sparse files chart their 20 GB of blocks and leave 26 GB, though their size is
        // 300 GB. 47 GB of blocks is more than the 46 GB used, so there is no chart and the
        // inconsistent flag is set. An empty DriveSpace gives no chart without that flag.
        const Case cases[] = {
            {"ordinary files", 10 * GB, 11 * GB, drive, {35. * GB, 11. * GB, 50. * GB}, false},
            {"sparse files larger than the used space", 300 * GB, 20 * GB, drive, {26. * GB, 20. * GB, 50. * GB},
             false},
            {"more blocks than the drive uses", 10 * GB, 47 * GB, drive, {}, true},
            {"a drive that cannot be queried", 10 * GB, 10 * GB, platform::DriveSpace{}, {}, false},
        };
        for (const Case& c : cases) {
            FolderData record;
            record.FolderSize = c.size;
            record.AllocatedSize = c.allocated;
            record.FilesCount = 3;
            // Without a measure argument, the folder's value is its blocks while its label gives
            // the size of its files.
            const UsageFigures figures = usageOf(false, "/", c.space, &record);
            QVERIFY2(figures.inconsistent == c.inconsistent, c.what);
            // An empty expected list means usageOf gave no points at all.
            QVERIFY2(figures.chartPoints.size() == c.values.size(), c.what);
            for (size_t i = 0; i < c.values.size(); ++i)
                QVERIFY2(figures.chartPoints[i].value == c.values[i], c.what);
            // The folder's label gives the size of its files, or its blocks.
            if (!c.values.empty()) {
                QVERIFY2(figures.chartPoints[1].label.endsWith("<br>" + sizeText(c.size)), c.what);
                // SizeMeasure::OnDisk changes only the label to the blocks; the value drawn stays
                // the same.
                const UsageFigures onDisk = usageOf(false, "/", c.space, &record, SizeMeasure::OnDisk);
                QVERIFY2(onDisk.chartPoints[1].label.endsWith("<br>" + sizeText(c.allocated)), c.what);
                QVERIFY2(onDisk.chartPoints[1].value == c.values[1], c.what);
            }
        }
    }

    void selectingAFolderFillsTopTenAndFileTypes()
    {
        StorageFixture fixture;
        TestWindow window;
        StoragePanel* panel = window.find<StoragePanel>();
        // Fails the test if the folder is refused or its listing takes longer than 20 seconds.
        QVERIFY(selectAndList(*panel, fixture.root));
        QCOMPARE(panel->folderTree->selectedFolder(), fixture.root);
        QCOMPARE(panel->views->currentWidget(), panel->folderPages);

        // The chart titles use the folder key of the root as it stands.
        const QString key = QString::fromStdString(fixture.key());
        QCOMPARE(panel->topChart->titleText(), "Top 10 in " + key);
        QCOMPARE(panel->topChart->axisTitleText(), QString("Dateigröße in KB"));
        // The bytes are shown in KB: 3072, 2048 and 1024 become 3, 2 and 1, largest first.
        QCOMPARE(values(panel->topChart), (std::vector<double>{3, 2, 1}));
        QCOMPARE(panel->topChart->chartPoints()[0].label, "a.txt<br>" + sizeText(int64_t(3072)));
        // One set per bar, so every bar has its own colour.
        auto* bars = qobject_cast<QAbstractBarSeries*>(panel->topChart->chart()->series().value(0));
        // qobject_cast gives null unless the first series is a bar series; three sets means one
        // per file.
        QVERIFY(bars);
        QCOMPARE(bars->count(), 3);

        QCOMPARE(panel->typesChart->titleText(), "Dateitypen in " + key);
        // The types chart counts bytes, not KB. There is one file per type here, so each value is
        // that file's size, largest type first.
        QCOMPARE(values(panel->typesChart), (std::vector<double>{3072, 2048, 1024}));
        QCOMPARE(panel->typesChart->chartPoints()[0].label,
                 "Textdokumente (" + countText(1) + ")<br>" + sizeText(int64_t(3072)));
        QVERIFY(panel->typesChart->chartPoints()[1].label.startsWith("Bilddokumente (1)"));
        QVERIFY(panel->typesChart->chartPoints()[2].label.startsWith("Audiodokumente (1)"));

        // Not deep-scanned yet: the prompt and no figures.
        DeepScanView* deep = panel->deepScanView;
        // isHidden checks the widget's own hidden flag, so the check holds even when the deep scan
        // page is not the one on show.
        QVERIFY(!deep->promptPanel->isHidden());
        QCOMPARE(deep->scanPrompt->text(),
                 QString("Bitte klicken Sie hier, um die Berechnung für dieses Verzeichnis zu starten."));
        QVERIFY(deep->totalChart->chartPoints().empty());
        QVERIFY(deep->totalTopChart->chartPoints().empty());

        // A largest file of 5 bytes: bytes on the axis.
        QVERIFY(selectAndList(*panel, QDir(fixture.dir.path()).filePath("sub")));
        QCOMPARE(panel->topChart->axisTitleText(), QString("Dateigröße in Byte"));
        QCOMPARE(values(panel->topChart), (std::vector<double>{5}));
    }

    void chartClicksSelectTheFilesInTheBrowser()
    {
        StorageFixture fixture;
        // A second image, so the image slice stands for two files. Images then total 2048 + 10
        // bytes and stay second of the three types.
        QVERIFY(test::writeFile(fixture.root + "/f.png", 10));
        TestWindow window;
        StoragePanel* panel = window.find<StoragePanel>();
        QVERIFY(selectAndList(*panel, fixture.root));

        // Bar 1 is b.jpg, the second largest file.
        clickBar(panel->topChart, 1);
        QCOMPARE(panel->folderPages->currentIndex(), int(StoragePanel::BrowserPage));
        QCOMPARE(panel->fileBrowser->selectedFiles(), QStringList{"b.jpg"});
        // While the browser page is on show, there is no chart to export or print.
        QVERIFY(!panel->canExport() && !panel->canPrint());

        panel->folderPages->setCurrentIndex(StoragePanel::TypesPage);
        // The signal is emitted directly, since Qt signals are public and a pie slice has no
        // simple point to click.
        emit panel->typesChart->pointClicked(1); // the slice "Bilddokumente (2)"
        QCOMPARE(panel->folderPages->currentIndex(), int(StoragePanel::BrowserPage));
        QCOMPARE(panel->fileBrowser->selectedFiles(), (QStringList{"b.jpg", "f.png"}));
    }

    void theListingRunsOnTheWorkerAndFillsTheBrowser()
    {
        StorageFixture fixture;
        // A hidden entry: a dotted name of one byte.
        QVERIFY(test::writeFile(fixture.root + "/.zz", 1));
        // The base time lies a day back, so every time set below is in the past.
        const QDateTime start = QDateTime::currentDateTime().addDays(-1);
        // Each entry is modified one hour after the one before it, from big (oldest) to .zz
        // (newest). The date sorting below depends on this order.
        const std::pair<const char*, int> hoursLater[] = {{"big", 0}, {"sub", 1}, {"c.mp3", 2}, {"a.txt", 3}, {"b.jpg", 4}, {".zz", 5}};
        for (const auto& [name, hours] : hoursLater) {
            // Whole seconds; the same time is used for access and modification.
            const timespec modified = {time_t(start.addSecs(hours * 3600).toSecsSinceEpoch()), 0};
            const timespec times[] = {modified, modified};
            // Flags 0 follow symbolic links, and utimensat returns 0 on success.
            QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(fixture.root + "/" + name).constData(), times, 0) == 0);
        }
        TestWindow window;
        StoragePanel* panel = window.find<StoragePanel>();
        FileBrowser* browser = panel->fileBrowser;
        // The browser page is put on show first, so the listing line checked below is on screen.
        panel->folderPages->setCurrentIndex(StoragePanel::BrowserPage);

        // Until the worker is done: nothing shown, the controls off, where it is on show.
        QVERIFY(panel->selectFolder(fixture.root));
        QVERIFY(window->workerRunner().isBusy());
        QVERIFY(!panel->folderTree->isEnabled() && !window.find<QAction>("refreshAction")->isEnabled());
        QVERIFY(panel->listingLine->isVisible());
        QVERIFY(panel->topChart->chartPoints().empty() && panel->typesChart->chartPoints().empty());
        QCOMPARE(browser->model()->rowCount(), 0);
        QVERIFY(waitForListing(*panel));
        QVERIFY(!panel->listingLine->isVisible() && window.find<QAction>("refreshAction")->isEnabled());
        // 1.0 / 1024 is the one byte of .zz in KB. The axis stays in KB because the largest file
        // is 3 KB.
        QCOMPARE(values(panel->topChart), (std::vector<double>{3, 2, 1, 1.0 / 1024}));

        // Folders first, hidden entries too; sizes of files only.
        QCOMPARE(browserColumn(browser, 0), (QStringList{"big", "sub", ".zz", "a.txt", "b.jpg", "c.mp3"}));
        // Folder rows have an empty size cell.
        QCOMPARE(browserColumn(browser, 1),
                 (QStringList{"", "", sizeText(int64_t(1)), sizeText(int64_t(3072)), sizeText(int64_t(2048)), sizeText(int64_t(1024))}));
        // Column 2 shows the modification time in the locale's short format. Row 2 is .zz, set
        // five hours after start.
        QCOMPARE(browserColumn(browser, 2).at(2), QLocale().toString(start.addSecs(5 * 3600), QLocale::ShortFormat));

        struct Sorting {
            int column;
            Qt::SortOrder order;
            QStringList names;
        };
        // Folders have no size, so they come first when sorting by size ascending and last when
        // descending, in name order among themselves either way. By date, every entry sorts by its
        // time alone.
        const Sorting sortings[] = {
            {0, Qt::DescendingOrder, {"c.mp3", "b.jpg", "a.txt", ".zz", "sub", "big"}},
            {1, Qt::AscendingOrder, {"big", "sub", ".zz", "c.mp3", "b.jpg", "a.txt"}},
            {1, Qt::DescendingOrder, {"a.txt", "b.jpg", "c.mp3", ".zz", "big", "sub"}},
            {2, Qt::AscendingOrder, {"big", "sub", "c.mp3", "a.txt", "b.jpg", ".zz"}},
            {2, Qt::DescendingOrder, {".zz", "b.jpg", "a.txt", "c.mp3", "sub", "big"}},
        };
        for (const Sorting& sorting : sortings) {
            // Sorting by name first puts the entries that tie in the next column in the same order
            // every time.
            browser->sortByColumn(0, Qt::AscendingOrder);
            browser->sortByColumn(sorting.column, sorting.order);
            QCOMPARE(browserColumn(browser, 0), sorting.names);
        }

        // The selection moves with its rows; the next folder comes in the order on show.
        browser->selectFiles({"a.txt", "c.mp3"});
        browser->sortByColumn(0, Qt::AscendingOrder);
        QCOMPARE(browser->selectedFiles(), (QStringList{"a.txt", "c.mp3"}));
        QCOMPARE(browser->selectionModel()->selectedRows().size(), 2);
        // After sorting by name, a.txt is row 3 and c.mp3 is row 5; the selection followed them
        // there.
        QVERIFY(browser->selectionModel()->isRowSelected(5) && browser->selectionModel()->isRowSelected(3));
        // Descending size puts sub at row 5, after a.txt, b.jpg, c.mp3, .zz and big.
        browser->sortByColumn(1, Qt::DescendingOrder);
        // e.txt is written after the first listing, so it shows only if sub is listed anew.
        QVERIFY(test::writeFile(fixture.root + "/sub/e.txt", 50));
        // Activating a folder row selects that folder in the tree and starts its listing.
        emit browser->activated(browser->model()->index(5, 0)); // sub
        QCOMPARE(panel->folderTree->selectedFolder(), fixture.root + "/sub");
        QVERIFY(waitForListing(*panel));
        // The new folder keeps the descending size order: e.txt (50 bytes) above d.txt (5 bytes).
        QCOMPARE(browserColumn(browser, 0), (QStringList{"e.txt", "d.txt"}));
        // Activating a file row opens it through the window's URL opener, which records it in
        // window.opened.
        emit browser->activated(browser->model()->index(1, 0));
        QCOMPARE(window.opened, QList<QUrl>{QUrl::fromLocalFile(fixture.root + "/sub/d.txt")});
    }

    // The last selection wins; a listing cut short leaves nothing of itself
    // or of the folder before it.
    void aListingThatGivesWayShowsNothingOfItself()
    {
        StorageFixture fixture;
        TestWindow window;
        StoragePanel* panel = window.find<StoragePanel>();
        QVERIFY(selectAndList(*panel, fixture.root));

        // Two selections without waiting: the listing of sub gives way to that of big.
        QVERIFY(panel->selectFolder(fixture.root + "/sub"));
        QVERIFY(panel->selectFolder(fixture.root + "/big"));
        QVERIFY(waitForListing(*panel));
        QCOMPARE(panel->folderTree->selectedFolder(), fixture.root + "/big");
        QCOMPARE(panel->topChart->titleText(), "Top 10 in " + QString::fromStdString(fixture.key("big")));
        // e.bin's 4096 bytes, shown as 4 KB.
        QCOMPARE(values(panel->topChart), (std::vector<double>{4})); // KB
        QCOMPARE(browserColumn(panel->fileBrowser, 0), QStringList{"e.bin"});

        QVERIFY(panel->selectFolder(fixture.root));
        // The tree is off: the key goes to whatever took the focus from it.
        QVERIFY(window->focusWidget());
        // Esc cancels the listing of the root that was just started.
        QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
        QVERIFY(waitForListing(*panel));
        QVERIFY(window.find<QAction>("refreshAction")->isEnabled());
        // Neither the root's cut-short listing nor big's earlier one remains in the panel's listed
        // files or totals.
        QVERIFY(window.find<StoragePanel>()->filesListed().empty());
        QCOMPARE(window.find<StoragePanel>()->totalsListed().CountOf(FileCategory::Text) + window.find<StoragePanel>()->totalsListed().CountOf(FileCategory::Other), 0);
        // Both quick charts lose their points and their titles.
        for (const ValueChart* chart : {panel->topChart, panel->typesChart}) {
            QVERIFY2(chart->chartPoints().empty(), qPrintable(chart->objectName()));
            QVERIFY2(chart->titleText().isEmpty(), qPrintable(chart->objectName()));
        }
        QVERIFY(panel->deepScanView->totalChart->chartPoints().empty());
        QCOMPARE(panel->fileBrowser->model()->rowCount(), 0);

        // Listed again, it is all there.
        QVERIFY(selectAndList(*panel, fixture.root + "/big"));
        // A real change of folder from big, so the root is listed anew: three files and the two
        // folders sub and big make 5 rows.
        QVERIFY(selectAndList(*panel, fixture.root));
        QCOMPARE(values(panel->topChart), (std::vector<double>{3, 2, 1}));
        QCOMPARE(panel->fileBrowser->model()->rowCount(), 5);
    }

    void deepScanFillsTheFourChartsAndDrillsDown()
    {
        StorageFixture fixture;
        TestWindow window;
        StoragePanel* panel = window.find<StoragePanel>();
        QVERIFY(selectAndList(*panel, fixture.root));
        panel->folderPages->setCurrentIndex(StoragePanel::DeepScanPage);
        DeepScanView* deep = panel->deepScanView;
        // A click on the prompt starts the deep scan right away on the worker and turns the tree
        // off.
        QTest::mouseClick(deep->scanPrompt, Qt::LeftButton);
        QVERIFY(window->workerRunner().isBusy());
        QVERIFY(!panel->folderTree->isEnabled());
        QCOMPARE(deep->scanningLine->text(), QString("Ordner werden gescannt... Abbruch mit ESC"));
        // While it runs, the scanning line and cancel button take the prompt's place.
        QVERIFY(deep->scanningLine->isVisible() && deep->cancelButton->isVisible() && deep->scanPrompt->isHidden());
        waitForScan(*panel, window->workerRunner());
        QVERIFY(deep->scanningRow->isHidden());

        QVERIFY(deep->promptPanel->isHidden());
        const std::vector<ChartPoint>& total = deep->totalChart->chartPoints();
        // Three slices: the rest of the drive, this folder and the free space.
        QCOMPARE(total.size(), size_t(3));
        QVERIFY(total[0].label.startsWith("Übriges Laufwerk ("));
        // The folder's slice counts the files in its subfolders too: 5 files, 10245 bytes.
        QCOMPARE(total[1].label, "Dieses Verzeichnis (5 Dateien)<br>" + sizeText(int64_t(3072 + 2048 + 1024 + 5 + 4096)));
        QVERIFY(total[2].label.startsWith("Freier Speicherplatz ("));
        // The largest file at the top, that is last.
        QCOMPARE(values(deep->totalTopChart), (std::vector<double>{5, 1024, 2048, 3072, 4096}));
        // The last point, the largest file, has a label with the file's name and its size.
        QVERIFY(deep->totalTopChart->chartPoints().back().label.contains("e.bin (Größe: "));
        QCOMPARE(deep->totalTypesChart->chartPoints().size(), size_t(4)); // text, image, audio, other
        // The folders chart puts the largest first, unlike the top chart: big with 4096 bytes,
        // then sub with 5.
        QCOMPARE(values(deep->totalFoldersChart), (std::vector<double>{4096, 5}));
        QVERIFY(deep->totalFoldersChart->chartPoints()[0].label.startsWith("big<br>("));

        // The paths give way when the chart narrows, and come back when it
        // widens; the size stays whole.
        const QString size = "(Größe: " + sizeText(int64_t(4096)) + ")";
        // The full label: big's folder key, then the file name and its size. No separator is added
        // between key and name here.
        const QString fullPath = QString::fromStdString(fixture.key("big")) + "e.bin " + size;
        deep->chartChooser->setCurrentIndex(DeepScanView::TopChart);
        QTRY_VERIFY(deep->totalTopChart->isVisible());
        // At 2000 pixels wide, label 4 (e.bin) is shown whole.
        deep->totalTopChart->resize(2000, 400);
        QTRY_COMPARE(deep->totalTopChart->shownLabels().value(4), fullPath);
        // At 200 pixels wide, the path is shortened, but the name and the size still end the
        // label.
        deep->totalTopChart->resize(200, 400);
        QTRY_VERIFY(deep->totalTopChart->shownLabels().value(4).endsWith("e.bin " + size));
        QVERIFY(deep->totalTopChart->shownLabels().value(4) != fullPath);

        // Every scanned folder has a gauge now.
        QVERIFY(UsableRecord(window.find<StoragePanel>()->folderRecords(), fixture.key("sub")));

        deep->chartChooser->setCurrentIndex(DeepScanView::FoldersChart);
        QTRY_VERIFY(deep->totalFoldersChart->isVisible());
        // Bar 0 of the folders chart is big.
        clickBar(deep->totalFoldersChart, 0);
        QCOMPARE(panel->folderTree->selectedFolder(), fixture.root + "/big");
        // The drill-down keeps the deep scan page on show while big is listed.
        QCOMPARE(panel->folderPages->currentIndex(), int(StoragePanel::DeepScanPage));
        QVERIFY(waitForListing(*panel));
        // There is no new scan: big's figures come from the records the root's scan left.
        QCOMPARE(values(deep->totalTopChart), (std::vector<double>{4096}));

        // A top file: its folder in the tree, the file in the browser, also
        // when the folder is still being listed.
        QVERIFY(selectAndList(*panel, fixture.root));
        // The top chart's points run in ascending size, 5, 1024, 2048, 3072, 4096, so index 2 is
        // b.jpg.
        emit deep->totalTopChart->pointClicked(2); // b.jpg
        QCOMPARE(panel->folderTree->selectedFolder(), fixture.root);
        QCOMPARE(panel->folderPages->currentIndex(), int(StoragePanel::BrowserPage));
        QCOMPARE(panel->fileBrowser->selectedFiles(), QStringList{"b.jpg"});
        // e.bin lies in big, so the panel changes folder, and the file is selected once that
        // listing is done.
        emit deep->totalTopChart->pointClicked(4); // big/e.bin
        QCOMPARE(panel->folderTree->selectedFolder(), fixture.root + "/big");
        QVERIFY(waitForListing(*panel));
        QCOMPARE(panel->folderPages->currentIndex(), int(StoragePanel::BrowserPage));
        QCOMPARE(panel->fileBrowser->selectedFiles(), QStringList{"e.bin"});
    }

    void escDuringADeepScanLeavesTheResultsBeforeIt()
    {
        StorageFixture fixture;
        TestWindow window;
        StoragePanel* panel = window.find<StoragePanel>();
        // big is scanned first, so it has a record to compare after the cancel.
        QVERIFY(selectAndList(*panel, fixture.root + "/big"));
        panel->folderPages->setCurrentIndex(StoragePanel::DeepScanPage);
        QTest::mouseClick(panel->deepScanView->scanPrompt, Qt::LeftButton);
        waitForScan(*panel, window->workerRunner());
        QVERIFY(UsableRecord(window.find<StoragePanel>()->folderRecords(), fixture.key("big")));

        // The folder above, and Esc before it can end: none of its results,
        // and those of "big" as they were.
        QVERIFY(selectAndList(*panel, fixture.root));
        QTest::mouseClick(panel->deepScanView->scanPrompt, Qt::LeftButton);
        // The scan of the root is running when Esc comes.
        QVERIFY(window->workerRunner().isBusy());
        // The key goes where the focus is: the cancel button.
        QCOMPARE(window->focusWidget(), panel->deepScanView->cancelButton);
        QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
        waitForScan(*panel, window->workerRunner());
        // Nothing of the cancelled scan is kept: there is no record for the root, nor for sub
        // below it.
        for (const char* folder : {"", "sub"})
            QVERIFY2(!window.find<StoragePanel>()->folderRecords().count(fixture.key(folder)), folder);
        QVERIFY(UsableRecord(window.find<StoragePanel>()->folderRecords(), fixture.key("big")));
        // big's record still has its own 4096 bytes.
        QCOMPARE(UsableRecord(window.find<StoragePanel>()->folderRecords(), fixture.key("big"))->FolderSize, 4096);
        QVERIFY(!panel->deepScanView->promptPanel->isHidden());
        QVERIFY(panel->deepScanView->totalChart->chartPoints().empty());
        // The ribbon is enabled again after the cancel.
        QVERIFY(window.find<Ribbon>()->isEnabled());
    }

    // "inner" is a drive of its own mounted inside the drive "root".
    void cancelAndRefreshKeepTheResultsOfOtherDrives()
    {
        StorageFixture fixture;
        // inner gets a file of 100 bytes, so its size can be told apart from the root's.
        QVERIFY(test::writeFile(fixture.root + "/inner/g.txt", 100));
        // The panel is built directly on an AppState and a runner, without a main window.
        // driveList makes inner a drive of its own.
        AppState state;
        state.driveList = {fixture.key(), fixture.key("inner")};
        // The URL opener is replaced by one that always reports success.
        state.openUrl = [](const QUrl&) { return true; };
        WorkerRunner runner;
        StoragePanel panel(state, runner);

        // Lists the folder and starts a deep scan, cancels it at once through the runner if asked,
        // then waits until the scan is over.
        const auto scan = [&](const QString& folder, bool cancel) {
            QVERIFY(selectAndList(panel, folder));
            panel.startDeepScan();
            QVERIFY(runner.isBusy());
            if (cancel)
                runner.cancel();
            waitForScan(panel, runner);
        };
        // The inner drive and sub on the root's drive are scanned separately, so there are records
        // on both drives.
        scan(fixture.root + "/inner", false);
        scan(fixture.root + "/sub", false);
        QVERIFY(UsableRecord(panel.folderRecords(), fixture.key("inner")));
        QVERIFY(UsableRecord(panel.folderRecords(), fixture.key("sub")));

        // A cancelled scan leaves what was there before it, on every drive.
        const FolderRecords before = panel.folderRecords();
        scan(fixture.root, true);
        QVERIFY(!panel.folderRecords().count(fixture.key()));
        // The same count: the cancel neither added nor removed any record.
        QCOMPARE(panel.folderRecords().size(), before.size());
        for (const char* folder : {"sub", "inner"}) {
            QVERIFY2(UsableRecord(panel.folderRecords(), fixture.key(folder)), folder);
            QCOMPARE(UsableRecord(panel.folderRecords(), fixture.key(folder))->FolderSize,
                     before.at(fixture.key(folder)).FolderSize);
        }

        // The drive root's record leaves the inner drive out.
        scan(fixture.root, false);
        // 10245 bytes: the five fixture files, without inner's g.txt of 100 bytes.
        QCOMPARE(UsableRecord(panel.folderRecords(), fixture.key())->FolderSize, 3072 + 2048 + 1024 + 5 + 4096);

        QVERIFY(selectAndList(panel, fixture.root + "/big"));
        // A refresh drops the records on the drive of the selected folder (root, sub and big) and
        // keeps inner's. The selection stays on big.
        panel.refreshView();
        for (const char* folder : {"", "sub", "big"})
            QVERIFY2(!panel.folderRecords().count(fixture.key(folder)), folder);
        QVERIFY(UsableRecord(panel.folderRecords(), fixture.key("inner")));
        QCOMPARE(panel.folderTree->selectedFolder(), fixture.root + "/big");
        QVERIFY(!panel.deepScanView->promptPanel->isHidden());
    }

    void theCommandLineFolderIsSelectedAndAnalysed()
    {
        StorageFixture fixture;
        // The window gets the root as its command-line argument.
        TestWindow window({fixture.root});
        StoragePanel* panel = window.find<StoragePanel>();
        // The command-line folder brings up the drives panel with that folder selected and listed.
        QCOMPARE(window->visiblePanel(), MainPanel::Drives);
        QCOMPARE(panel->folderTree->selectedFolder(), fixture.root);
        QVERIFY(waitForListing(*panel));
        QCOMPARE(values(panel->topChart), (std::vector<double>{3, 2, 1}));

        // A link to a folder selects the folder it leads to.
        QVERIFY(QFile::link(fixture.root + "/big", fixture.root + "/link"));
        QVERIFY(panel->selectFolder(fixture.root + "/link"));
        // The tree reports the link's target, so the link and big are one folder.
        QCOMPARE(panel->folderTree->selectedFolder(), fixture.root + "/big");

        // A file as the argument selects nothing and leaves the drive chart on show.
        TestWindow notAFolder({fixture.root + "/a.txt"});
        QCOMPARE(notAFolder.find<StoragePanel>()->folderTree->selectedFolder(), QString());
        QCOMPARE(notAFolder.find<StoragePanel>()->views->currentWidget(), notAFolder.find<StoragePanel>()->driveChart);
    }

    void largeIconsSwitchTheGaugeSize()
    {
        TestWindow window;
        FolderTree* tree = window.find<StoragePanel>()->folderTree;
        test::child<QCheckBox>(window.find<SettingsPanel>(), "smallIconsBox")->click();
        // The tree's icon width is 34 with small icons and 50 with large ones, 16 more.
        QCOMPARE(tree->iconSize().width(), 16 + 2 + 16);
        test::child<QCheckBox>(window.find<SettingsPanel>(), "largeIconsBox")->click();
        QCOMPARE(tree->iconSize().width(), 32 + 2 + 16);
    }

    // Each row runs the export once, with its own filter and typed name.
    void exportWritesThePictureOfTheChartOnShow_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("name");      // as typed in the dialog
        QTest::addColumn<QString>("written");   // the file that results
        QTest::addColumn<QByteArray>("start");  // how such a file begins
        // The expected start is each format's usual beginning: the PNG signature, an XML
        // declaration, or BM.
        QTest::newRow("PNG, the first offered") << "PNG-Bilder (*.png)" << "diagramm" << "diagramm.png"
                                                << QByteArray("\x89PNG");
        QTest::newRow("SVG") << "SVG-Grafiken (*.svg)" << "diagramm" << "diagramm.svg" << QByteArray("<?xml");
        QTest::newRow("BMP") << "Bitmaps (*.bmp)" << "diagramm" << "diagramm.bmp" << QByteArray("BM");
        // The typed extension decides the format over the chosen filter.
        QTest::newRow("the extension decides") << "PNG-Bilder (*.png)" << "bild.svg" << "bild.svg"
                                               << QByteArray("<?xml");
    }

    void exportWritesThePictureOfTheChartOnShow()
    {
        QFETCH(QString, filter);
        QFETCH(QString, name);
        QFETCH(QString, written);
        QFETCH(QByteArray, start);
        StorageFixture fixture;
        TestWindow window;
        StoragePanel* panel = window.find<StoragePanel>();
        QVERIFY(selectAndList(*panel, fixture.root));
        panel->folderPages->setCurrentIndex(StoragePanel::TypesPage);
        QVERIFY(panel->canExport());
        QCOMPARE(panel->chartOnShow(), panel->typesChart);

        QTemporaryDir out;
        QStringList offered;
        // A zero-time single shot runs once the modal dialog's event loop is running, because
        // trigger() blocks until the dialog closes.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QString("Diagramm exportieren"));
            offered = dialog->nameFilters();
            dialog->selectNameFilter(filter);
            test::acceptFile(*dialog, out.filePath(name));
        });
        window.find<QAction>("exportAction")->trigger();
        // The offered filters, with PNG first.
        QCOMPARE(offered, (QStringList{"PNG-Bilder (*.png)", "SVG-Grafiken (*.svg)", "Bitmaps (*.bmp)"}));
        QFile file(out.filePath(written));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(written));
        const QByteArray content = file.readAll();
        QVERIFY(content.startsWith(start));
        if (written.endsWith(".svg")) {
            QVERIFY(content.contains("<svg"));
            QVERIFY(content.contains("Textdokumente")); // text stays text
        } else {
            // PNG and BMP come out at the chart widget's size in pixels.
            QCOMPARE(QImage(out.filePath(written)).size(), panel->typesChart->size());
        }
        // Only the one file is written.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{written});

        // saveChart returns false for each format when the folder does not exist.
        for (const ChartFormat format : {ChartFormat::Png, ChartFormat::Svg, ChartFormat::Bmp})
            QVERIFY(!saveChart(panel->typesChart, out.filePath("no/such/folder/x"), format));
    }

    void printPutsTheChartOnShowOnOnePage()
    {
        StorageFixture fixture;
        TestWindow window;
        StoragePanel* panel = window.find<StoragePanel>();
        QVERIFY(selectAndList(*panel, fixture.root));
        panel->folderPages->setCurrentIndex(StoragePanel::DeepScanPage);
        panel->deepScanView->chartChooser->setCurrentIndex(DeepScanView::FoldersChart);
        // chartOnShow follows both the page and the chart chooser, here the folders chart.
        QCOMPARE(panel->chartOnShow(), panel->deepScanView->totalFoldersChart);

        QTemporaryDir out;
        const QString pdf = out.filePath("druck.pdf");
        QString jobName;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // docName is read while the dialog is open; it is the title of the chart being
            // printed.
            jobName = dialog->printer()->docName();
            // The dialog's own choice "Print to File (PDF)", the last printer.
            auto* printers = dialog->findChild<QComboBox*>("printers");
            auto* fileName = dialog->findChild<QLineEdit*>("filename");
            QVERIFY(printers && fileName);
            // The last entry of the dialog's printers box is taken as printing to a file.
            printers->setCurrentIndex(printers->count() - 1);
            fileName->setText(pdf);
            static_cast<QDialog*>(dialog)->accept();
        });
        window.find<QAction>("printAction")->trigger();
        QCOMPARE(jobName, QString("Größte Ordner"));
        QFile printed(pdf);
        QVERIFY(printed.open(QIODevice::ReadOnly));
        const QByteArray content = printed.readAll();
        QVERIFY(content.startsWith("%PDF"));
        // Counts page objects only: "/Type /Page" followed by a line break, so "/Type /Pages" does
        // not count. Exactly one page.
        QCOMPARE(content.count("/Type /Page\n") + content.count("/Type /Page\r"), qsizetype(1));
    }

    void aClickOnADriveBarScansTheDrive()
    {
        StorageFixture fixture;
        AppState state;
        state.driveList = {fixture.key()};
        state.openUrl = [](const QUrl&) { return true; };
        WorkerRunner runner;
        StoragePanel panel(state, runner);
        // The panel is sized and shown so the drive bar is on screen to be clicked.
        panel.resize(1000, 700);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // barDrives gives one bar per drive in driveList, here the root.
        QCOMPARE(panel.driveChart->barDrives(), std::vector<std::string>{fixture.key()});

        QChart* chart = panel.driveChart->chart();
        // Mapped from chart values to view coordinates as in clickBar, here at value 50 on bar 0.
        const QPointF bar = chart->mapToPosition(QPointF(50, 0), chart->series().value(0));
        QTest::mouseClick(panel.driveChart->viewport(), Qt::LeftButton, {},
                          panel.driveChart->mapFromScene(chart->mapToScene(bar)));
        // The click selects the drive's root, shows the deep scan page and starts a scan on the
        // runner.
        QCOMPARE(panel.folderTree->selectedFolder(), QString::fromStdString(fixture.key()));
        QCOMPARE(panel.folderPages->currentIndex(), int(StoragePanel::DeepScanPage));
        QVERIFY(runner.isBusy());
        waitForScan(panel, runner);
        // The scan leaves a usable record for the drive's root.
        QVERIFY(UsableRecord(panel.folderRecords(), fixture.key()));
    }
};

SPACELENS_GUI_TEST_MAIN(StoragePanelTest)
#include "storage_panel_test.moc"
