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
    bool Written = true;
    Fixture()
    {
        root = QDir(dir.path()).canonicalPath();
        for (const auto& [file, size] : {std::pair{"/a.txt", 3072}, {"/c.mp3", 1024}, {"/sub/d.txt", 5},
                                         {"/big/e.bin", 4096}, {"/big/inner/f.bin", 2048}})
            Written = test::WriteFile(root + file, size) && Written;
    }
    std::string Key(const QString& relative = {}) const
    {
        return FolderKey((relative.isEmpty() ? root : root + "/" + relative).toStdString());
    }
};

int64_t BlocksOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int64_t(st.st_blocks) * 512 : -1;
}

bool WaitForPanel(StoragePanel& panel, const WorkerRunner& runner)
{
    return QTest::qWaitFor([&] { return !runner.Busy() && panel.folderTree->isEnabled(); }, 20000);
}

bool DeepScan(StoragePanel& panel, const WorkerRunner& runner, const QString& folder)
{
    if (!panel.SelectFolder(folder) || !WaitForPanel(panel, runner))
        return false;
    panel.StartDeepScan();
    return WaitForPanel(panel, runner);
}

QTreeWidgetItem* Row(FolderTree& tree, const QString& path)
{
    tree.SelectFolder(path);
    return tree.currentItem();
}

QStringList ChildNames(const QTreeWidgetItem* item)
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
    void init() { test::ClearSettings(); }

    void sizesAndSharesOfScannedFoldersSortAndFollowTheMeasure()
    {
        Fixture fixture;
        QVERIFY(fixture.Written);
        TestWindow window;
        StoragePanel* panel = window.Find<StoragePanel>();
        FolderTree& tree = *panel->folderTree;
        QVERIFY(tree.isHeaderHidden());
        QVERIFY(DeepScan(*panel, window->Runner(), fixture.root));
        QVERIFY(!tree.isHeaderHidden());

        QTreeWidgetItem* big = Row(tree, fixture.root + "/big");
        QCOMPARE(big->text(FolderTree::SizeColumn), SizeText(int64_t(6144)));
        // 59.97 % of the folder above.
        const QString share = big->text(FolderTree::ShareColumn);
        QVERIFY2(share.startsWith("60") && share.endsWith("0 %"), qPrintable(share));
        QTreeWidgetItem* root = big->parent();
        QCOMPARE(ChildNames(root), (QStringList{"big", "sub"}));
        tree.header()->setSortIndicator(FolderTree::SizeColumn, Qt::AscendingOrder);
        QCOMPARE(ChildNames(root), (QStringList{"sub", "big"}));
        tree.header()->setSortIndicator(FolderTree::ShareColumn, Qt::DescendingOrder);
        QCOMPARE(ChildNames(root), (QStringList{"big", "sub"}));

        // On disk every file takes whole blocks.
        const FolderData* record = UsableRecord(panel->Records(), fixture.Key("big"));
        QVERIFY(record && record->AllocatedSize != record->FolderSize);
        panel->SetSizeMeasure(SizeMeasure::OnDisk);
        QCOMPARE(big->text(FolderTree::SizeColumn), SizeText(record->AllocatedSize));
        panel->SetSizeMeasure(SizeMeasure::FileSize);
        QCOMPARE(big->text(FolderTree::SizeColumn), SizeText(int64_t(6144)));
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
        QVERIFY(sparse.open(QIODevice::WriteOnly) && sparse.resize(8 << 20));
        sparse.close();
        QVERIFY(test::WriteFile(root + "/dense.txt", 20000));
        const int64_t image = BlocksOf(root + "/sparse.img"), text = BlocksOf(root + "/dense.txt");
        QVERIFY(image < text);
        TestWindow window;
        StoragePanel* panel = window->storagePanel;
        QVERIFY(DeepScan(*panel, window->Runner(), root));

        const auto sizes = [](const ValueChart* chart) {
            QStringList texts;
            for (const ChartPoint& point : chart->Points())
                texts << point.Label.section("<br>", 1);
            return texts;
        };
        const struct {
            SizeMeasure Measure;
            QString Largest, Axis;
            int64_t LargestSize;
            QStringList TypeSizes; // "Textdokumente", "Bilddokumente"
        } cases[] = {
            {SizeMeasure::OnDisk, "dense.txt", "Belegter Speicherplatz in KB", text, {SizeText(text), SizeText(image)}},
            {SizeMeasure::FileSize, "sparse.img", "Dateigröße in MB", 8 << 20,
             {SizeText(int64_t(20000)), SizeText(int64_t(8 << 20))}},
        };
        for (const auto& c : cases) {
            panel->SetSizeMeasure(c.Measure);
            QVERIFY(WaitForPanel(*panel, window->Runner()));
            QCOMPARE(panel->topChart->Points().front().Name, c.Largest);
            QCOMPARE(panel->topChart->Points().front().Size, SizeText(c.LargestSize));
            QCOMPARE(panel->topChart->AxisTitle(), c.Axis);
            QCOMPARE(sizes(panel->typesChart), c.TypeSizes);
            // The subtree's: the largest bar on top, the last.
            const ValueChart* deepTop = panel->deepScanView->totalTopChart;
            QCOMPARE(deepTop->Points().back().Name, root + "/" + c.Largest);
            QCOMPARE(deepTop->Points().back().Size, TopFileSizeText(c.LargestSize));
            QCOMPARE(sizes(panel->deepScanView->totalTypesChart), c.TypeSizes);
        }
    }

    void rescanOfOneFolderUpdatesTheFoldersAboveAndStopKeepsTheOldResults()
    {
        Fixture fixture;
        QVERIFY(fixture.Written);
        TestWindow window;
        StoragePanel* panel = window.Find<StoragePanel>();
        FolderTree& tree = *panel->folderTree;
        QVERIFY(DeepScan(*panel, window->Runner(), fixture.root));
        const auto size = [&](const QString& folder) { return UsableRecord(panel->Records(), fixture.Key(folder)); };
        QCOMPARE(size("")->FolderSize, 10245);

        // A folder that was never scanned has no rescan.
        QVERIFY(tree.SelectFolder(QFileInfo(fixture.root).path()));
        QVERIFY(WaitForPanel(*panel, window->Runner()));
        emit tree.folderMenu->aboutToShow();
        QVERIFY(!tree.rescanAction->isEnabled());

        QFile::remove(fixture.root + "/big/inner/f.bin");
        QVERIFY(test::WriteFile(fixture.root + "/big/inner/g.bin", 20000));
        QVERIFY(tree.SelectFolder(fixture.root + "/big/inner"));
        QVERIFY(WaitForPanel(*panel, window->Runner()));
        emit tree.folderMenu->aboutToShow();
        QVERIFY(tree.rescanAction->isEnabled());

        // Stopped before it can end: everything as it was.
        tree.rescanAction->trigger();
        QVERIFY(window->Runner().Busy());
        QVERIFY(panel->deepScanView->Scanning());
        QCOMPARE(panel->folderPages->currentIndex(), int(StoragePanel::DeepScanPage));
        window->Runner().Cancel();
        QVERIFY(WaitForPanel(*panel, window->Runner()));
        QCOMPARE(size("")->FolderSize, 10245);
        QCOMPARE(size("big/inner")->FolderSize, 2048);

        tree.rescanAction->trigger();
        QVERIFY(WaitForPanel(*panel, window->Runner()));
        QCOMPARE(size("big/inner")->FolderSize, 20000);
        QCOMPARE(size("big")->FolderSize, 24096);
        QCOMPARE(size("")->FolderSize, 28197);
        QCOMPARE(size("")->FilesCount, 5);
        QCOMPARE(size("sub")->FolderSize, 5);
        QStringList listed;
        for (const FileRef slot : size("")->LargestFiles)
            if (slot != NoFile)
                listed << QString::fromStdString(panel->Records().PathOf(slot));
        QVERIFY(listed.contains(fixture.root + "/big/inner/g.bin"));
        QVERIFY(!listed.contains(fixture.root + "/big/inner/f.bin"));

        // The charts and the column follow.
        QCOMPARE(Row(tree, fixture.root + "/big")->text(FolderTree::SizeColumn), SizeText(int64_t(24096)));
        QVERIFY(WaitForPanel(*panel, window->Runner()));
        QCOMPARE(panel->deepScanView->totalChart->Points().at(1).Label,
                 "Dieses Verzeichnis (2 Dateien)<br>" + SizeText(int64_t(24096)));
    }

    void exclusionsFromTheSettingsAreRefusedOrKeptAndLeaveEntriesOut()
    {
        Fixture fixture;
        QVERIFY(fixture.Written);
        {
            TestWindow window;
            ExclusionList* list = window.Find<SettingsPanel>()->exclusionList;
            QVERIFY(list->Put("[mp3").contains("nicht mit „]“ geschlossen"));
            QVERIFY(list->Put(" /").contains("würde alles ausschließen"));
            QCOMPARE(list->Put("  *.mp3 "), QString());
            QCOMPARE(list->Put("*.mp3"), "„*.mp3“ steht schon in der Liste.");
            QCOMPARE(list->Put(fixture.root + "/sub"), QString());
            QCOMPARE(list->list->count(), 2);
            list->list->setCurrentRow(1);
            list->RemoveSelected();
            QCOMPARE(list->Patterns(), std::vector<std::string>{"*.mp3"});
        }
        TestWindow window;
        QCOMPARE(window.Find<SettingsPanel>()->exclusionList->Patterns(), std::vector<std::string>{"*.mp3"});
        StoragePanel* panel = window.Find<StoragePanel>();
        QVERIFY(DeepScan(*panel, window->Runner(), fixture.root));
        QCOMPARE(UsableRecord(panel->Records(), fixture.Key())->FolderSize, 10245 - 1024);
        QVERIFY(!panel->deepScanView->exclusionLine->isHidden());
        QVERIFY(panel->deepScanView->exclusionLine->text().startsWith("Ausschlüsse aktiv (1 Muster"));

        window.Find<SettingsPanel>()->exclusionList->list->setCurrentRow(0);
        window.Find<SettingsPanel>()->exclusionList->RemoveSelected();
        QVERIFY(panel->deepScanView->exclusionLine->isHidden());
    }
};

SPACELENS_GUI_TEST_MAIN(FolderTreeSizesTest)
#include "folder_tree_sizes_test.moc"
