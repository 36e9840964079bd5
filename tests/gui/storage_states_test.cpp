// What the storage panel says and shows beyond its plain figures: charts
// that are empty say why; bar labels keep their sizes whole and shorten the
// names; deleted files leave the deep-scan figures; links show as links; a
// drill-down to a folder that is gone selects nothing; the deep scan starts
// and stops by keyboard; export waits for the scan; the result menus have
// icons on a bare desktop.
#include "app/main_window.h"
#include "duplicates/duplicates_panel.h"
#include "oneclick/oneclick_panel.h"
#include "core/analysis/keys.h"
#include "core/analysis/shorten_path.h"
#include "gui_test_main.h"
#include "storage_fixture.h"
#include "storage_views/chart_texts.h"
#include "storage_views/deep_scan_figures.h"
#include "storage_views/deep_scan_view.h"
#include "storage_views/file_browser.h"
#include "storage_views/folder_tree.h"
#include "storage_views/storage_panel.h"
#include "storage_views/value_chart.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace spacelens;
using namespace spacelens::gui;
using namespace spacelens::gui::test;

namespace {

// Selects the folder, scans it deep and waits for its figures.
bool scanDeep(TestWindow& window, const QString& folder)
{
    // Selects and lists the folder first, so that the deep scan runs on that folder; it then puts
    // the deep-scan page on show before starting the scan.
    StoragePanel* panel = window.find<StoragePanel>();
    if (!selectAndList(*panel, folder))
        return false;
    panel->folderPages->setCurrentIndex(StoragePanel::DeepScanPage);
    panel->startDeepScan();
    // Both conditions must hold, the worker runner idle and the folder tree enabled again, before
    // the figures count as done; gives false if that takes more than 20 000 ms.
    return QTest::qWaitFor([&] { return !window->workerRunner().isBusy() && panel->folderTree->isEnabled(); }, 20000);
}

// Whether the text begins so; an empty start: whether the text is empty.
bool begins(const QString& text, const QString& start)
{
    // An empty start demands an empty text rather than matching everything: begins("", "") is
    // true, begins("x", "") is false, begins("abc", "ab") is true.
    return start.isEmpty() ? text.isEmpty() : text.startsWith(start);
}

// Answers the next message box and gives its text.
class MessageCatcher {
public:
    // Polls every 10 ms, so a modal box opened inside a synchronous emit is still answered and the
    // test goes on; the timer is a member, so polling ends when the catcher is destroyed.
    MessageCatcher()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            // qobject_cast gives null when no modal widget is active or it is not a message box,
            // and then the tick does nothing.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->accept();
            }
        });
        timer.start(10);
    }
    // The texts of the answered boxes, in the order they appeared.
    QStringList texts;

private:
    QTimer timer;
};

} // namespace

class StorageStatesTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function, so settings stored by one test cannot change the next.
    void init() { test::clearSettings(); }

    // spacelens /usr: no files lie directly in /usr, so "Top 10" and
    // "Dateitypen" are empty; they say why and what to do.
    void quickChartsSayWhyTheyAreEmpty_data()
    {
        // A folder relative to the fixture; an empty folder means the fixture root itself.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("text"); // how it begins; empty: none, the charts have files
        QTest::newRow("only subfolders, as /usr") << "usr" << "In diesem Ordner liegen keine Dateien, nur Unterordner.";
        QTest::newRow("empty") << "leer" << "Dieser Ordner ist leer.";
        QTest::newRow("with files") << "" << "";
    }

    void quickChartsSayWhyTheyAreEmpty()
    {
        QFETCH(QString, folder);
        QFETCH(QString, text);
        StorageFixture fixture;
        QVERIFY(test::writeFile(fixture.path("usr/bin/tool"), 10));
        QVERIFY(test::writeFile(fixture.path("usr/lib/lib.so"), 10));
        QVERIFY(QDir().mkpath(fixture.path("leer")));
        // The "with files" row opens the fixture root, whose own files fill both charts.
        const QString path = folder.isEmpty() ? fixture.root : fixture.path(folder);
        // The window gets the folder at start, so it lists that folder without a selection by the
        // test.
        TestWindow window({path});
        StoragePanel* panel = window.find<StoragePanel>();
        QVERIFY(waitForListing(*panel));
        // Both quick charts give the same reason, so one loop checks them alike.
        for (ValueChart* chart : {panel->topChart, panel->typesChart}) {
            const QString name = chart->objectName();
            QVERIFY2(begins(chart->emptyChartText(), text), qPrintable(name + ": " + chart->emptyChartText()));
            // The reason is shown exactly when one is expected, and the accessible description
            // carries it only while it is shown; otherwise the description is empty.
            QCOMPARE(chart->emptyTextShown(), !text.isEmpty());
            QCOMPARE(chart->accessibleDescription(), chart->emptyTextShown() ? chart->emptyChartText() : QString());
        }
        if (!text.isEmpty()) {
            // A chart that gives a reason has no bars at all.
            QVERIFY(panel->topChart->chartPoints().empty());
            // The way on: the deep scan or a subfolder.
            if (folder == "usr")
                QVERIFY(panel->topChart->emptyChartText().contains("Intensiv-Scan"));
        }
    }

    void deepChartTextsSayWhyTheChartsAreEmpty()
    {
        // A scanned record with no files; withFiles is a copy of it with 3 files and 300 bytes, so
        // the two differ only in their files.
        FolderData noFiles;
        noFiles.Scanned = true;
        FolderData withFiles = noFiles;
        withFiles.FilesCount = 3;
        withFiles.FolderSize = 300;
        UsageFigures shown;
        // Figures with one point, to stand for a drive whose space is known; inconsistent only
        // raises the flag that the figures disagree.
        shown.chartPoints = {ChartPoint(1, "x")};
        UsageFigures inconsistent;
        inconsistent.inconsistent = true;
        struct Case {
            const char* what;
            DeepChartTexts texts;
            // Each field is an expected beginning checked through begins, so "" demands an empty
            // text.
            const char* total; // how each begins; "" for none
            const char* top;
            const char* folders;
        };
        // The reason for a missing deep scan, which several rows expect in several charts.
        const char* notScanned = "Für diesen Ordner liegt noch kein Intensiv-Scan vor.";
        const Case cases[] = {
            {"a folder before its scan", deepChartTextsOf(false, nullptr, {}, 3, 0), notScanned, notScanned,
             notScanned},
            {"a drive root before its scan", deepChartTextsOf(true, nullptr, shown, 3, 0), "", notScanned, notScanned},
            {"a drive that gives no space", deepChartTextsOf(true, nullptr, {}, 3, 0),
             "Der Speicherplatz dieses Laufwerks kann nicht abgefragt werden.", notScanned, notScanned},
            {"scanned, without files", deepChartTextsOf(false, &noFiles, shown, 0, 0), "",
             "In diesem Ordner und seinen Unterordnern liegen keine Dateien.", "Dieser Ordner hat keine Unterordner."},
            {"scanned, subfolders on other drives", deepChartTextsOf(false, &withFiles, shown, 2, 0), "", "",
             "Die Unterordner dieses Ordners hat der Intensiv-Scan nicht erfasst"},
            {"scanned, with everything", deepChartTextsOf(false, &withFiles, shown, 2, 2), "", "", ""},
            {"figures that disagree", deepChartTextsOf(false, &withFiles, inconsistent, 2, 2),
             "Die Systemangaben zur Festplattenauslastung sind inkorrekt", "", ""},
        };
        // Each case builds its texts without a window, by calling deepChartTextsOf directly.
        for (const Case& c : cases) {
            // The types chart is checked against the expectation for the top chart, since both
            // take the same reason.
            const std::pair<QString, const char*> checks[] = {
                {c.texts.total, c.total}, {c.texts.top, c.top}, {c.texts.types, c.top}, {c.texts.folders, c.folders}};
            for (const auto& [text, start] : checks) {
                QVERIFY2(begins(text, QString::fromUtf8(start)), qPrintable(QString(c.what) + ": " + text));
            }
        }
    }

    // Covers the same deep charts first before and then after a scan of "big".
    void deepChartsSayWhyTheyAreEmpty()
    {
        StorageFixture fixture;
        TestWindow window;
        StoragePanel* panel = window.find<StoragePanel>();
        DeepScanView* deep = panel->deepScanView;
        // Listed but not yet deep-scanned, so all three total charts must say that no deep scan
        // exists.
        QVERIFY(selectAndList(*panel, fixture.path("big")));
        for (ValueChart* chart : {deep->totalTopChart, deep->totalTypesChart, deep->totalFoldersChart})
            QVERIFY2(chart->emptyChartText().startsWith("Für diesen Ordner liegt noch kein Intensiv-Scan vor."),
                     qPrintable(chart->objectName()));
        QVERIFY(scanDeep(window, fixture.path("big")));
        QVERIFY(deep->totalTopChart->emptyChartText().isEmpty());
        // The only file in big is the 4096-byte one, so the top chart has a single bar of that
        // size.
        QCOMPARE(values(deep->totalTopChart), std::vector<double>{4096});
        // big has no subfolders, so the folders chart stays empty even after the scan, gives that
        // reason and shows it.
        QVERIFY(deep->totalFoldersChart->chartPoints().empty());
        QVERIFY(deep->totalFoldersChart->emptyChartText().startsWith("Dieser Ordner hat keine Unterordner."));
        QVERIFY(deep->totalFoldersChart->emptyTextShown());
    }

    // Names give way, sizes stay whole: at 1024 x 700 every size was cut.
    void barLabelsKeepTheirSizesWhole_data()
    {
        // The window sizes to lay the charts out at, from the smallest the rows name up to a wide
        // one.
        QTest::addColumn<QSize>("window");
        QTest::newRow("850 x 640, the least") << QSize(850, 640);
        QTest::newRow("1024 x 700") << QSize(1024, 700);
        QTest::newRow("1600 x 1000") << QSize(1600, 1000);
    }

    void barLabelsKeepTheirSizesWhole()
    {
        QFETCH(QSize, window);
        QTemporaryDir dir;
        // Canonical, so the prefix checks against the full paths in the tooltips still hold when
        // the temporary location's path goes through a link.
        const QString root = QDir(dir.path()).canonicalPath();
        for (int i = 0; i < 10; ++i) {
            // Ten long-named files in the root of 1000·(i+1)+123 bytes (1123 up to 10123), and ten
            // long-named folders each holding one data.bin of 150000·(i+1) bytes, so every chart
            // checked gets exactly ten bars.
            QVERIFY(test::writeFile(QString("%1/google-cloud-sdk-component-%2-with-a-long-name.tar.gz").arg(root).arg(i),
                                    1000 * (i + 1) + 123));
            QVERIFY(test::writeFile(QString("%1/google-cloud-sdk-folder-%2-with-a-long-name/data.bin").arg(root).arg(i),
                                    150000 * (i + 1)));
        }
        TestWindow shown;
        // Resized before the scan, so the charts are laid out at this size from the start.
        shown->resize(window);
        StoragePanel* panel = shown.find<StoragePanel>();
        QVERIFY(scanDeep(shown, root));
        DeepScanView* deep = panel->deepScanView;

        // A chart, the panel page it lies on, and the index for the deep-scan chart chooser, or -1
        // where the page has no chooser.
        struct Chart {
            ValueChart* Chart;
            int page;
            int chosen; // on the deep-scan page
        };
        // The quick top chart puts its labels under the bars; the deep folders chart does the
        // same, while the deep top chart puts them left of the bars.
        const Chart charts[] = {{panel->topChart, StoragePanel::TopPage, -1},
                                {deep->totalFoldersChart, StoragePanel::DeepScanPage, DeepScanView::FoldersChart},
                                {deep->totalTopChart, StoragePanel::DeepScanPage, DeepScanView::TopChart}};
        for (const Chart& c : charts) {
            const QString name = c.Chart->objectName();
            panel->folderPages->setCurrentIndex(c.page);
            if (c.chosen >= 0)
                deep->chartChooser->setCurrentIndex(c.chosen);
            QTRY_VERIFY2(c.Chart->isVisible(), qPrintable(name));
            // Waiting for visibility alone is not enough: labelRects and plotArea are only final
            // once the chart has laid itself out.
            QTest::qWait(50); // the chart lays itself out
            const std::vector<ChartPoint>& points = c.Chart->chartPoints();
            QCOMPARE(points.size(), size_t(10));
            const QStringList labels = c.Chart->shownLabels();
            QCOMPARE(labels.size(), 10);
            const QFontMetrics metrics(c.Chart->labelFont());
            const QRectF plot = c.Chart->chart()->plotArea();
            const std::vector<QRectF> rects = c.Chart->labelRects();
            for (int i = 0; i < 10; ++i) {
                const ChartPoint& point = points[size_t(i)];
                const QString what = QString("%1 %2: %3").arg(name).arg(i).arg(labels[i]);
                // With line breaks read as spaces, the label must end with the full size text, so
                // no size is ever cut.
                QVERIFY2(!point.size.isEmpty() && QString(labels[i]).replace('\n', ' ').endsWith(point.size),
                         qPrintable(what));
                // The tooltip: the full path, then the size.
                const QStringList tip = point.toolTip.split('\n');
                // Exactly two tooltip lines: the full path, beginning at the root and ending with
                // the point's name, then a line found within the size text.
                QVERIFY2(tip.size() == 2 && tip[0].startsWith(root) && tip[0].endsWith(point.name) &&
                             point.size.contains(tip[1]),
                         qPrintable(what + " / " + point.toolTip));
                // The chart's own tooltip lookup must give the same text the point carries.
                QCOMPARE(c.Chart->toolTipOf(i), point.toolTip);
                if (c.Chart == deep->totalTopChart) {
                    // Left of its bar: the path in half the chart's width, the size after it.
                    const QString path = labels[i].chopped(point.size.size() + 1);
                    // The path alone must fit the chart's nameRoom, measured in the label font.
                    QVERIFY2(metrics.horizontalAdvance(path) <= c.Chart->nameRoom(), qPrintable(what));
                    // The label must lie entirely left of the plot area and not run past the
                    // chart's left edge.
                    QVERIFY2(rects[size_t(i)].right() <= plot.left() && rects[size_t(i)].left() >= 0, qPrintable(what));
                } else {
                    // Under its bar: each line within the bar's share of the width.
                    const double slot = plot.width() / 10;
                    for (const QString& line : labels[i].split('\n'))
                        QVERIFY2(metrics.horizontalAdvance(line) <= slot, qPrintable(what));
                    // The name on the first line; the size, whole, on the lines below.
                    QVERIFY2(labels[i].split('\n').size() >= 2, qPrintable(what));
                    // The space before the size means the size starts after a line break or a
                    // space and is not glued to a shortened name.
                    QVERIFY2(QString(labels[i]).replace('\n', ' ').endsWith(" " + point.size), qPrintable(what));
                    // Labels under the bars must start at or below the bottom of the plot area.
                    QVERIFY2(rects[size_t(i)].top() >= plot.bottom(), qPrintable(what));
                }
            }
        }
    }

    // The path of a top file takes half the chart's width, not 37 % of it
    // for path and size together.
    void topFileLabelsFitThePathInHalfTheChart()
    {
        StorageFixture fixture;
        // Three long folder names deep, so the path needs shortening at narrow widths.
        const QString deepFolder = "a-folder-with-a-rather-long-name/and-another-one-below-it/and-a-third-one";
        QVERIFY(test::writeFile(fixture.path(deepFolder + "/the-file-with-a-long-name.bin"), 8192));
        TestWindow window;
        QVERIFY(scanDeep(window, fixture.root));
        DeepScanView* deep = window.find<StoragePanel>()->deepScanView;
        deep->chartChooser->setCurrentIndex(DeepScanView::TopChart);
        ValueChart* chart = deep->totalTopChart;
        QTRY_VERIFY(chart->isVisible());
        const QString path = fixture.path(deepFolder + "/the-file-with-a-long-name.bin");
        const QFontMetrics metrics(chart->labelFont());
        // The size part as the label writes it after the path.
        const QString size = "(Größe: " + sizeText(int64_t(8192)) + ")";
        // Recomputed on each call, because the chart width changes with every resize; ShortenPath
        // gets half the chart's width as its budget and the label font as its measure.
        const auto expected = [&] {
            return QString::fromStdString(ShortenPath(path.toStdString(), chart->width() / 2, [&](std::string_view text) {
                       // The measure gets UTF-8 bytes, which are decoded to a QString before being
                       // measured, so names with non-ASCII letters are measured correctly.
                       return metrics.horizontalAdvance(QString::fromUtf8(text.data(), qsizetype(text.size())));
                   })) +
                   " " + size;
        };
        QStringList shown;
        // From the narrowest width to one where the whole path fits.
        for (const int width : {850, 1200, 1800, 3000}) {
            window->resize(width, 700);
            // Waits first for nameRoom to follow the new width; only then can the label be
            // compared with what is expected.
            QTRY_COMPARE(chart->nameRoom(), chart->width() / 2);
            // The top chart lists its values smallest first, so the 8192-byte file, the largest
            // here, gives the last label.
            QTRY_COMPARE(chart->shownLabels().constLast(), expected());
            shown << chart->shownLabels().constLast();
        }
        // Shorter where the chart is narrow, whole where it is wide.
        QVERIFY2(shown.first().startsWith("/.../") || shown.first().startsWith(".../"), qPrintable(shown.first()));
        QCOMPARE(shown.last(), path + " " + size);
    }

    // Deleting from a result list: the figures of the folders the file lay
    // in and of those above them follow.
    void deletedFilesLeaveTheDeepScanFigures_data()
    {
        // The file to delete, relative to the fixture root, and its size in bytes.
        QTest::addColumn<QString>("file");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("panelShown"); // the storage panel on show while the file goes
        QTest::newRow("in the scanned folder") << "a.txt" << qint64(3072) << true;
        QTest::newRow("in a subfolder") << "big/e.bin" << qint64(4096) << true;
        QTest::newRow("while another panel shows") << "big/e.bin" << qint64(4096) << false;
    }

    void deletedFilesLeaveTheDeepScanFigures()
    {
        QFETCH(QString, file);
        QFETCH(qint64, size);
        QFETCH(bool, panelShown);
        StorageFixture fixture;
        TestWindow window;
        StoragePanel* panel = window.find<StoragePanel>();
        DeepScanView* deep = panel->deepScanView;
        QVERIFY(scanDeep(window, fixture.root));
        // The fixture's five files add up to 10245 bytes.
        const int64_t total = 3072 + 2048 + 1024 + 5 + 4096;
        QCOMPARE(UsableRecord(window.find<StoragePanel>()->folderRecords(), fixture.key())->FolderSize, total);
        QCOMPARE(values(deep->totalTopChart), (std::vector<double>{5, 1024, 2048, 3072, 4096}));

        // Deleting while another panel is on show checks that the records are updated even though
        // the storage panel is hidden.
        if (!panelShown)
            window->showPanel(MainPanel::Settings);
        QVERIFY(QFile::remove(fixture.path(file)));
        // The panel is told of the deletion by path and size; the records follow at once, without
        // a new scan.
        panel->forgetDeletedFiles({{fixture.path(file).toStdString(), size}});
        const FolderData* root = UsableRecord(window.find<StoragePanel>()->folderRecords(), fixture.key());
        QCOMPARE(root->FolderSize, total - size);
        // Five files minus the deleted one.
        QCOMPARE(root->FilesCount, 4);
        if (file.startsWith("big/")) {
            // big held only e.bin, so it drops to 0 bytes, and no file of category Other remains
            // in the root.
            QCOMPARE(UsableRecord(window.find<StoragePanel>()->folderRecords(), fixture.key("big"))->FolderSize, 0);
            QCOMPARE(root->CountOf(FileCategory::Other), 0);
        } else {
            // With a.txt gone, the 5-byte file is the only text left.
            QCOMPARE(root->SizeOf(FileCategory::Text), 5);
        }
        if (!panelShown) {
            // Listed again once the panel shows.
            QVERIFY(!window->workerRunner().isBusy());
            window->showPanel(MainPanel::Drives);
        }
        QVERIFY(waitForListing(*panel));
        std::vector<double> top{5, 1024, 2048, 3072, 4096};
        // The deleted size leaves the top list: deleting big/e.bin gives {5, 1024, 2048, 3072}.
        top.erase(std::find(top.begin(), top.end(), double(size)));
        QCOMPARE(values(deep->totalTopChart), top);
        // The second bar of the total chart counts the remaining files and their size; after
        // deleting a.txt that is 10245 − 3072 = 7173 bytes.
        QCOMPARE(deep->totalChart->chartPoints().at(1).label,
                 "Dieses Verzeichnis (4 Dateien)<br>" + sizeText(int64_t(total - size)));
        // a.txt is listed only when it was not the file deleted.
        QCOMPARE(browserColumn(panel->fileBrowser, 0).contains("a.txt"), file != "a.txt");
        if (file.startsWith("big/"))
            QCOMPARE(deep->totalFoldersChart->chartPoints().at(0).name, QString("sub"));
    }

    // The result lists of both panels tell the storage panel what they deleted.
    void deletesOfTheResultListsReachTheStoragePanel_data()
    {
        // Picks which panel emits the deletion.
        QTest::addColumn<bool>("oneclick");
        QTest::newRow("Dateiduplikate") << false;
        QTest::newRow("One-click KLARO") << true;
    }

    void deletesOfTheResultListsReachTheStoragePanel()
    {
        QFETCH(bool, oneclick);
        StorageFixture fixture;
        TestWindow window;
        QVERIFY(scanDeep(window, fixture.root));
        window->showPanel(oneclick ? MainPanel::Oneclick : MainPanel::Duplicates);
        QVERIFY(QFile::remove(fixture.path("big/e.bin")));
        const DeletedFiles deleted{{fixture.path("big/e.bin").toStdString(), 4096}};
        // Emitted directly, so only the link from these panels to the storage panel is tested, not
        // the deletion itself.
        if (oneclick)
            emit window.find<OneclickPanel>()->filesDeleted(deleted);
        else
            emit window.find<DuplicatesPanel>()->filesDeleted(deleted);
        QCOMPARE(UsableRecord(window.find<StoragePanel>()->folderRecords(), fixture.key("big"))->FolderSize, 0);
        // The root total loses the 4096 bytes of big/e.bin.
        QCOMPARE(UsableRecord(window.find<StoragePanel>()->folderRecords(), fixture.key())->FolderSize, 3072 + 2048 + 1024 + 5);
    }

    // A link shows as a link, with its own size as the scan counts it, not
    // with its target's.
    void aLinkShowsAsALinkWithItsOwnSize()
    {
        StorageFixture fixture;
        // A 1 MiB target, so the link would rank first if it were counted with its target's size.
        QVERIFY(test::writeFile(fixture.path("riesig.iso"), 1024 * 1024));
        QVERIFY(QFile::link(fixture.path("riesig.iso"), fixture.path("verweis")));
        // The scan counts a symbolic link by the length of the path it holds, taken here in UTF-8
        // bytes.
        const int64_t linkSize = fixture.path("riesig.iso").toUtf8().size();
        TestWindow window;
        StoragePanel* panel = window.find<StoragePanel>();
        QVERIFY(selectAndList(*panel, fixture.root));
        FileBrowser* browser = panel->fileBrowser;
        // Sorted by size, largest first.
        browser->sortByColumn(1, Qt::DescendingOrder);
        const QStringList names = browserColumn(browser, 0);
        QCOMPARE(names.first(), QString("riesig.iso"));
        const int row = int(names.indexOf("verweis"));
        // Its few bytes put the link below c.mp3.
        QVERIFY(row > int(names.indexOf("c.mp3"))); // sorted by its own few bytes
        QCOMPARE(browserColumn(browser, 1).at(row), sizeText(linkSize));
        const QModelIndex link = browser->model()->index(row, 0);
        // The tooltip names the target, and the accessible description repeats it for screen
        // readers.
        QCOMPARE(link.data(Qt::ToolTipRole).toString(), "Symbolische Verknüpfung auf „" + fixture.path("riesig.iso") + "“");
        QCOMPARE(link.data(Qt::AccessibleDescriptionRole), link.data(Qt::ToolTipRole));
        // A link is set in italics; a plain file has no tooltip, and the two get different icons,
        // compared by the icons' cache keys.
        QVERIFY(link.data(Qt::FontRole).value<QFont>().italic());
        const QModelIndex plain = browser->model()->index(int(names.indexOf("a.txt")), 0);
        QVERIFY(plain.data(Qt::ToolTipRole).isNull());
        QVERIFY(link.data(Qt::DecorationRole).value<QIcon>().cacheKey() !=
                plain.data(Qt::DecorationRole).value<QIcon>().cacheKey());
    }

    // A bar of the deep scan whose folder is gone selects nothing, not a
    // file of the same name in another folder, and says why.
    void aDrillDownToAFolderThatIsGoneSelectsNothing_data()
    {
        // Whether a link to sub takes the deleted folder's place.
        QTest::addColumn<bool>("linkInItsPlace");
        QTest::newRow("folder deleted") << false;
        QTest::newRow("a link to another folder in its place") << true;
    }

    void aDrillDownToAFolderThatIsGoneSelectsNothing()
    {
        QFETCH(bool, linkInItsPlace);
        StorageFixture fixture;
        TestWindow window;
        StoragePanel* panel = window.find<StoragePanel>();
        DeepScanView* deep = panel->deepScanView;
        QVERIFY(scanDeep(window, fixture.root));
        // Removed after the scan, so the records still hold big and its file.
        QVERIFY(QDir(fixture.path("big")).removeRecursively());
        // Files named e.bin in the root and in sub, so a lookup by name alone would find some file
        // there to select.
        QVERIFY(test::writeFile(fixture.path("e.bin"), 7)); // the same name in the folder on show
        QVERIFY(test::writeFile(fixture.path("sub/e.bin"), 7));
        if (linkInItsPlace)
            QVERIFY(QFile::link(fixture.path("sub"), fixture.path("big")));
        // Listed again, so the browser shows the folder as it is now.
        QVERIFY(selectAndList(*panel, fixture.root));

        // Set up before the emits, because the modal box blocks inside them.
        MessageCatcher messages;
        // Top values run smallest first, {5, 1024, 2048, 3072, 4096}, so point 4 is the 4096-byte
        // big/e.bin.
        emit deep->totalTopChart->pointClicked(4); // big/e.bin
        // A single message naming the missing folder; selection, browser and page stay as they
        // were.
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY2(messages.texts.first().contains(fixture.path("big")), qPrintable(messages.texts.first()));
        QCOMPARE(panel->folderTree->selectedFolder(), fixture.root);
        QVERIFY(panel->fileBrowser->selectedFiles().isEmpty());
        QCOMPARE(panel->folderPages->currentIndex(), int(StoragePanel::DeepScanPage));

        // Point 0 of the folders chart is big; a second message follows, and the tree stays on the
        // root.
        emit deep->totalFoldersChart->pointClicked(0); // big
        QCOMPARE(messages.texts.size(), 2);
        QCOMPARE(panel->folderTree->selectedFolder(), fixture.root);
    }

    void theDeepScanStartsAndStopsByKeyboard_data()
    {
        // A negative key selects the accessibility press action instead of a key click.
        QTest::addColumn<int>("key");
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("a screen reader's Press") << -1;
    }

    void theDeepScanStartsAndStopsByKeyboard()
    {
        QFETCH(int, key);
        StorageFixture fixture;
        TestWindow window;
        // The window must be active for focus and key clicks to reach the buttons.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&*window));
        StoragePanel* panel = window.find<StoragePanel>();
        DeepScanView* deep = panel->deepScanView;
        // Scans big first, so its records exist to show that a cancelled scan leaves them alone.
        QVERIFY(scanDeep(window, fixture.root + "/big"));
        // The root itself has no deep scan, so the prompt shows.
        QVERIFY(selectAndList(*panel, fixture.root));
        panel->folderPages->setCurrentIndex(StoragePanel::DeepScanPage);
        QTRY_VERIFY(deep->scanPrompt->isVisible());

        // A screen reader's "Press" clicks a little later (the button shows
        // its press first): it is told by the signal the click gives.
        QSignalSpy started(deep, &DeepScanView::scanRequested);
        QSignalSpy stopped(deep, &DeepScanView::cancelRequested);
        // Presses through the accessibility action, or focuses the button and sends the key;
        // either way it waits until exactly one signal has come.
        const auto press = [&](QPushButton* button, QSignalSpy& clicked) {
            if (key < 0) {
                QAccessibleInterface* control = QAccessible::queryAccessibleInterface(button);
                QCOMPARE(control->role(), QAccessible::Button);
                QVERIFY(control->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
                control->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            } else {
                button->setFocus();
                QVERIFY(button->hasFocus());
                QTest::keyClick(button, Qt::Key(key));
            }
            QTRY_COMPARE(clicked.count(), 1);
        };
        // The prompt is a control the Tab key reaches.
        QVERIFY(deep->scanPrompt->focusPolicy() & Qt::TabFocus);
        // The accessible name equals the button text, so a screen reader reads out what is shown.
        QCOMPARE(QAccessible::queryAccessibleInterface(deep->scanPrompt)->text(QAccessible::Name),
                 deep->scanPrompt->text());
        press(deep->scanPrompt, started);
        if (key < 0) {
            // The scan of this small tree may be over before the next press.
            press(deep->cancelButton, stopped);
            // The scan may already be over before the cancel press, so either a cancel request or
            // an idle runner passes.
            QVERIFY(window->workerRunner().cancelRequested() || !window->workerRunner().isBusy());
            QTRY_VERIFY_WITH_TIMEOUT(!window->workerRunner().isBusy() && panel->folderTree->isEnabled(), 20000);
            return;
        }
        // With a key, the scan is still running: the cancel button and the scanning line show, and
        // focus has moved to the cancel button, so the same key can stop the scan.
        QVERIFY(window->workerRunner().isBusy());
        QVERIFY(deep->cancelButton->isVisible());
        QCOMPARE(deep->cancelButton->text(), QString("Abbrechen"));
        QVERIFY(deep->scanningLine->isVisible());
        QVERIFY(deep->scanningLine->text().endsWith("Abbruch mit ESC"));
        QCOMPARE(window->focusWidget(), deep->cancelButton);
        press(deep->cancelButton, stopped);
        QVERIFY(window->workerRunner().cancelRequested());
        QTRY_VERIFY_WITH_TIMEOUT(!window->workerRunner().isBusy() && panel->folderTree->isEnabled(), 20000);
        // Stopped: none of its results, the earlier ones as they were.
        QVERIFY(!window.find<StoragePanel>()->folderRecords().count(fixture.key()));
        QVERIFY(UsableRecord(window.find<StoragePanel>()->folderRecords(), fixture.key("big")));
        QVERIFY(!deep->cancelButton->isVisible());
        QVERIFY(deep->scanPrompt->isVisible());
    }

    void exportWaitsForTheDeepScan()
    {
        StorageFixture fixture;
        TestWindow window;
        StoragePanel* panel = window.find<StoragePanel>();
        QVERIFY(selectAndList(*panel, fixture.root));
        panel->folderPages->setCurrentIndex(StoragePanel::DeepScanPage);
        // Export is enabled before the scan, disabled (like print) while it runs, and enabled
        // again once it has finished.
        QVERIFY(window.find<QAction>("exportAction")->isEnabled());
        panel->startDeepScan();
        QVERIFY(window->workerRunner().isBusy());
        QVERIFY(!window.find<QAction>("exportAction")->isEnabled());
        QVERIFY(!window.find<QAction>("printAction")->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!window->workerRunner().isBusy() && panel->folderTree->isEnabled(), 20000);
        QVERIFY(window.find<QAction>("exportAction")->isEnabled());
    }

    // On a bare desktop there is no icon theme: the result menus take Qt's
    // or the program's own icons.
    void resultMenusHaveIconsWithoutATheme()
    {
        // The theme settings are saved so they can be restored for the tests that follow in this
        // process.
        const QStringList paths = QIcon::themeSearchPaths();
        const QString theme = QIcon::themeName();
        // No search paths and a theme name with no theme behind it, so no icon can come from a
        // theme.
        QIcon::setThemeSearchPaths({});
        QIcon::setThemeName("keines");
        {
            // In its own scope, so the window is destroyed before the theme is restored.
            TestWindow window;
            const QList<QMenu*> menus = window->findChildren<QMenu*>("resultMenu");
            QCOMPARE(menus.size(), 2); // duplicates and one-click
            const QStringList withIcons{"Ausführen", "Kopieren", "Löschen", "Ordner öffnen"};
            for (const QMenu* menu : menus) {
                QStringList found;
                for (const QAction* action : menu->actions())
                    if (withIcons.contains(QString(action->text()).remove('&'))) {
                        // An icon counts only if it gives a non-null 16×16 pixmap.
                        QVERIFY2(!action->icon().pixmap(16, 16).isNull(), qPrintable(action->text()));
                        found << QString(action->text()).remove('&');
                    }
                // Each listed action must be found once, in this order.
                QCOMPARE(found, withIcons);
            }
        }
        // Restores the saved search paths and theme name.
        QIcon::setThemeSearchPaths(paths);
        QIcon::setThemeName(theme);
    }
};

SPACELENS_GUI_TEST_MAIN(StorageStatesTest)
#include "storage_states_test.moc"
