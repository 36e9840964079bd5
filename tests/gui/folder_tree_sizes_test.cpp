// The storage panel's folder tree after deep scans: "Größe" and "Anteil" per
// scanned folder and the size measure, which the charts follow too, "Ordner
// neu scannen" updating the folders above, and exclusions from the settings.
#include "app/main_window.h"
#include "common/worker_runner.h"
#include "core/analysis/keys.h"
#include "gui_test_main.h"
#include "settings/exclusion_list.h"
#include "settings/settings_panel.h"
#include "storage_views/chart_texts.h"
#include "storage_views/deep_scan_figures.h"
#include "storage_views/deep_scan_view.h"
#include "storage_views/folder_tree.h"
#include "storage_views/storage_panel.h"
#include "storage_views/value_chart.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace spacelens;
using namespace spacelens::gui;
using spacelens::gui::test::TestWindow;

namespace {

// a.txt 3072 and c.mp3 1024 bytes; sub/d.txt 5; big/e.bin 4096 and
// big/inner/f.bin 2048.
struct Fixture {
    QTemporaryDir dir;
    QString root;
    // Stays false once any write fails; the write is evaluated before `&& written`, so every file
    // is still attempted.
    bool written = true;
    Fixture()
    {
        root = QDir(dir.path()).canonicalPath();
        for (const auto& [file, size] : {std::pair{"/a.txt", 3072}, {"/c.mp3", 1024}, {"/sub/d.txt", 5},
                                         {"/big/e.bin", 4096}, {"/big/inner/f.bin", 2048}})
            written = test::writeFile(root + file, size) && written;
    }
    // An empty relative path gives the key of root itself, as used for lookups with UsableRecord.
    std::string key(const QString& relative = {}) const
    {
        return FolderKey((relative.isEmpty() ? root : root + "/" + relative).toStdString());
    }
};

// Bytes the file occupies on the drive: st_blocks counts 512-byte units, lstat does not follow a
// symlink, and -1 means the file could not be examined.
int64_t blocksOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int64_t(st.st_blocks) * 512 : -1;
}

// Done when the runner has no work and the tree is enabled again; returns false after 20 seconds.
bool waitForPanel(StoragePanel& panel, const WorkerRunner& runner)
{
    return QTest::qWaitFor([&] { return !runner.isBusy() && panel.folderTree->isEnabled(); }, 20000);
}

// Stops early if the panel refuses the folder, so a scan is only started on a settled selection.
bool deepScan(StoragePanel& panel, const WorkerRunner& runner, const QString& folder)
{
    if (!panel.selectFolder(folder) || !waitForPanel(panel, runner))
        return false;
    panel.startDeepScan();
    return waitForPanel(panel, runner);
}

// Selecting the folder moves the current item, which also changes what the panel shows; callers
// may need to wait afterwards.
QTreeWidgetItem* rowOf(FolderTree& tree, const QString& path)
{
    tree.selectFolder(path);
    return tree.currentItem();
}

// Names in display order, so the sort checks compare the order the user sees.
QStringList childNames(const QTreeWidgetItem* item)
{
    QStringList names;
    for (int i = 0; i < item->childCount(); ++i)
        names << item->child(i)->text(FolderTree::NameColumn);
    return names;
}

} // namespace

class FolderTreeSizesTest : public QObject {
    Q_OBJECT
private slots:
    void init() { test::clearSettings(); }

    void sizesAndSharesOfScannedFoldersSortAndFollowTheMeasure()
    {
        Fixture fixture;
        QVERIFY(fixture.written);
        TestWindow window;
        StoragePanel* panel = window.find<StoragePanel>();
        FolderTree& tree = *panel->folderTree;
        // The size columns are hidden until a deep scan has produced figures to show.
        QVERIFY(tree.isHeaderHidden());
        QVERIFY(deepScan(*panel, window->workerRunner(), fixture.root));
        QVERIFY(!tree.isHeaderHidden());

        QTreeWidgetItem* big = rowOf(tree, fixture.root + "/big");
        // big holds e.bin 4096 and inner/f.bin 2048, so 4096 + 2048 = 6144.
        QCOMPARE(big->text(FolderTree::SizeColumn), sizeText(int64_t(6144)));
        // 59.97 % of the folder above.
        const QString share = big->text(FolderTree::ShareColumn);
        QVERIFY2(share.startsWith("60") && share.endsWith("0 %"), qPrintable(share));
        QTreeWidgetItem* root = big->parent();
        QCOMPARE(childNames(root), (QStringList{"big", "sub"}));
        tree.header()->setSortIndicator(FolderTree::SizeColumn, Qt::AscendingOrder);
        // Ascending by size puts sub (5 bytes) before big (6144 bytes).
        QCOMPARE(childNames(root), (QStringList{"sub", "big"}));
        tree.header()->setSortIndicator(FolderTree::ShareColumn, Qt::DescendingOrder);
        QCOMPARE(childNames(root), (QStringList{"big", "sub"}));

        // On disk every file takes whole blocks.
        const FolderData* record = UsableRecord(panel->folderRecords(), fixture.key("big"));
        // Block rounding makes the allocated size differ from the byte count, so the measure
        // switch below is visible.
        QVERIFY(record && record->AllocatedSize != record->FolderSize);
        panel->setSizeMeasure(SizeMeasure::OnDisk);
        QCOMPARE(big->text(FolderTree::SizeColumn), sizeText(record->AllocatedSize));
        panel->setSizeMeasure(SizeMeasure::FileSize);
        // Switching back restores the byte count without another scan.
        QCOMPARE(big->text(FolderTree::SizeColumn), sizeText(int64_t(6144)));
        // A folder never scanned shows nothing.
        QCOMPARE(root->parent()->text(FolderTree::SizeColumn), QString());
    }

    // A sparse file is large by its size and takes almost nothing on the
    // drive: under either measure the charts of the folder's own files and
    // those of its subtree put the other file first.
    void topTenAndFileTypeChartsFollowTheMeasure()
    {
        QTemporaryDir dir;
        const QString root = QDir(dir.path()).canonicalPath();
        QFile sparse(root + "/sparse.img");
        // Resizing an empty file to 8 << 20 = 8388608 bytes writes no data, so the file stays
        // sparse.
        QVERIFY(sparse.open(QIODevice::WriteOnly) && sparse.resize(8 << 20));
        sparse.close();
        QVERIFY(test::writeFile(root + "/dense.txt", 20000));
        const int64_t image = blocksOf(root + "/sparse.img"), text = blocksOf(root + "/dense.txt");
        // Precondition: the file system must give the sparse file fewer blocks than the 20000-byte
        // file, or the two cases below cannot tell the measures apart.
        QVERIFY(image < text);
        TestWindow window;
        StoragePanel* panel = window.find<StoragePanel>();
        QVERIFY(deepScan(*panel, window->workerRunner(), root));

        const auto sizes = [](const ValueChart* chart) {
            QStringList texts;
            for (const ChartPoint& point : chart->chartPoints())
                texts << point.label.section("<br>", 1);
            return texts;
        };
        // On disk, dense.txt's blocks outweigh the sparse image and the axis uses KB. By file
        // size, the 8 MiB image wins and the axis uses MB.
        const struct {
            SizeMeasure measure;
            QString largest, axis;
            int64_t largestSize;
            QStringList typeSizes; // "Textdokumente", "Bilddokumente"
        } cases[] = {
            {SizeMeasure::OnDisk, "dense.txt", "Belegter Speicherplatz in KB", text, {sizeText(text), sizeText(image)}},
            {SizeMeasure::FileSize, "sparse.img", "Dateigröße in MB", 8 << 20,
             {sizeText(int64_t(20000)), sizeText(int64_t(8 << 20))}},
        };
        for (const auto& c : cases) {
            panel->setSizeMeasure(c.measure);
            // Changing the measure can start new work in the runner, so the charts are read only
            // once the panel has settled.
            QVERIFY(waitForPanel(*panel, window->workerRunner()));
            QCOMPARE(panel->topChart->chartPoints().front().name, c.largest);
            QCOMPARE(panel->topChart->chartPoints().front().size, sizeText(c.largestSize));
            QCOMPARE(panel->topChart->axisTitleText(), c.axis);
            QCOMPARE(sizes(panel->typesChart), c.typeSizes);
            // The subtree's: the largest bar on top, the last.
            const ValueChart* deepTop = panel->deepScanView->totalTopChart;
            // The subtree chart names files by their full path.
            QCOMPARE(deepTop->chartPoints().back().name, root + "/" + c.largest);
            QCOMPARE(deepTop->chartPoints().back().size, topFileSizeText(c.largestSize));
            QCOMPARE(sizes(panel->deepScanView->totalTypesChart), c.typeSizes);
        }
    }

    void rescanOfOneFolderUpdatesTheFoldersAboveAndStopKeepsTheOldResults()
    {
        Fixture fixture;
        QVERIFY(fixture.written);
        TestWindow window;
        StoragePanel* panel = window.find<StoragePanel>();
        FolderTree& tree = *panel->folderTree;
        QVERIFY(deepScan(*panel, window->workerRunner(), fixture.root));
        const auto size = [&](const QString& folder) { return UsableRecord(panel->folderRecords(), fixture.key(folder)); };
        // 3072 + 1024 + 5 + 4096 + 2048 = 10245.
        QCOMPARE(size("")->FolderSize, 10245);

        // A folder that was never scanned has no rescan.
        QVERIFY(tree.selectFolder(QFileInfo(fixture.root).path()));
        QVERIFY(waitForPanel(*panel, window->workerRunner()));
        // Emitting aboutToShow runs the menu's enabling logic without opening the menu.
        emit tree.folderMenu->aboutToShow();
        QVERIFY(!tree.rescanAction->isEnabled());

        // The files change only on disk; the records keep the old figures until a rescan.
        QFile::remove(fixture.root + "/big/inner/f.bin");
        QVERIFY(test::writeFile(fixture.root + "/big/inner/g.bin", 20000));
        QVERIFY(tree.selectFolder(fixture.root + "/big/inner"));
        QVERIFY(waitForPanel(*panel, window->workerRunner()));
        emit tree.folderMenu->aboutToShow();
        QVERIFY(tree.rescanAction->isEnabled());

        // Stopped before it can end: everything as it was.
        tree.rescanAction->trigger();
        QVERIFY(window->workerRunner().isBusy());
        QVERIFY(panel->deepScanView->isScanning());
        QCOMPARE(panel->folderPages->currentIndex(), int(StoragePanel::DeepScanPage));
        // Cancelling while the runner is busy must discard the partial result: the root stays at
        // 10245 and inner at 2048.
        window->workerRunner().cancel();
        QVERIFY(waitForPanel(*panel, window->workerRunner()));
        QCOMPARE(size("")->FolderSize, 10245);
        QCOMPARE(size("big/inner")->FolderSize, 2048);

        tree.rescanAction->trigger();
        QVERIFY(waitForPanel(*panel, window->workerRunner()));
        QCOMPARE(size("big/inner")->FolderSize, 20000);
        // big: e.bin 4096 + g.bin 20000 = 24096. Root: 3072 + 1024 + 5 + 24096 = 28197, so the
        // folders above follow the rescan.
        QCOMPARE(size("big")->FolderSize, 24096);
        QCOMPARE(size("")->FolderSize, 28197);
        // Still five files: f.bin left and g.bin came in.
        QCOMPARE(size("")->FilesCount, 5);
        QCOMPARE(size("sub")->FolderSize, 5);
        QStringList listed;
        // Empty slots in LargestFiles hold NoFile and are skipped.
        for (const FileRef slot : size("")->LargestFiles)
            if (slot != NoFile)
                listed << QString::fromStdString(panel->folderRecords().PathOf(slot));
        QVERIFY(listed.contains(fixture.root + "/big/inner/g.bin"));
        QVERIFY(!listed.contains(fixture.root + "/big/inner/f.bin"));

        // The charts and the column follow.
        QCOMPARE(rowOf(tree, fixture.root + "/big")->text(FolderTree::SizeColumn), sizeText(int64_t(24096)));
        // Selecting big through rowOf makes the panel reload, so the chart is read only after it
        // settles.
        QVERIFY(waitForPanel(*panel, window->workerRunner()));
        // The second point carries big's two files and its new 24096 bytes.
        QCOMPARE(panel->deepScanView->totalChart->chartPoints().at(1).label,
                 "Dieses Verzeichnis (2 Dateien)<br>" + sizeText(int64_t(24096)));
    }

    void exclusionsFromTheSettingsAreRefusedOrKeptAndLeaveEntriesOut()
    {
        Fixture fixture;
        QVERIFY(fixture.written);
        {
            TestWindow window;
            ExclusionList* list = window.find<SettingsPanel>()->exclusionList;
            // An unclosed bracket is refused with an explanation.
            QVERIFY(list->put("[mp3").contains("nicht mit „]“ geschlossen"));
            // After trimming, "/" would cover everything and is refused.
            QVERIFY(list->put(" /").contains("würde alles ausschließen"));
            // Surrounding spaces are trimmed; an empty reply means the entry was accepted.
            QCOMPARE(list->put("  *.mp3 "), QString());
            // The trimmed "*.mp3" from above counts as a duplicate.
            QCOMPARE(list->put("*.mp3"), "„*.mp3“ steht schon in der Liste.");
            QCOMPARE(list->put(fixture.root + "/sub"), QString());
            QCOMPARE(list->list->count(), 2);
            // Row 1 holds the folder path, so removing it leaves only "*.mp3".
            list->list->setCurrentRow(1);
            list->removeSelected();
            QCOMPARE(list->patterns(), std::vector<std::string>{"*.mp3"});
        }
        TestWindow window;
        QCOMPARE(window.find<SettingsPanel>()->exclusionList->patterns(), std::vector<std::string>{"*.mp3"});
        StoragePanel* panel = window.find<StoragePanel>();
        QVERIFY(deepScan(*panel, window->workerRunner(), fixture.root));
        // The pattern leaves out c.mp3, 1024 bytes: 10245 - 1024 = 9221.
        QCOMPARE(UsableRecord(panel->folderRecords(), fixture.key())->FolderSize, 10245 - 1024);
        QVERIFY(!panel->deepScanView->exclusionLine->isHidden());
        QVERIFY(panel->deepScanView->exclusionLine->text().startsWith("Ausschlüsse aktiv (1 Muster"));

        window.find<SettingsPanel>()->exclusionList->list->setCurrentRow(0);
        window.find<SettingsPanel>()->exclusionList->removeSelected();
        // Removing the last pattern hides the notice at once, without a new scan.
        QVERIFY(panel->deepScanView->exclusionLine->isHidden());
    }
};

SPACELENS_GUI_TEST_MAIN(FolderTreeSizesTest)
#include "folder_tree_sizes_test.moc"
