// Saved scans in the storage panel: a deep-scanned folder saved through the
// folder tree's menu, opened again as a scan of its own with the deep-scan
// charts, a broken file refused with its message, and the comparison of the
// folder, changed since, with the saved scan.
#include "app/main_window.h"
#include "common/worker_runner.h"
#include "core/analysis/keys.h"
#include "core/saved_scan/scan_import.h"
#include "gui_test_main.h"
#include "storage_views/chart_texts.h"
#include "storage_views/deep_scan_view.h"
#include "storage_views/drive_chart.h"
#include "storage_views/folder_tree.h"
#include "storage_views/saved_scan_commands.h"
#include "storage_views/saved_scan_page.h"
#include "storage_views/saved_scan_tree_model.h"
#include "storage_views/scan_comparison_model.h"
#include "storage_views/scan_comparison_view.h"
#include "storage_views/storage_panel.h"
#include "storage_views/treemap_canvas.h"
#include "storage_views/treemap_view.h"
#include "storage_views/value_chart.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidgetItem>

using namespace spacelens;
using namespace spacelens::gui;
using spacelens::gui::test::TestWindow;

namespace {

// Selects the folder and waits until the folder tree is enabled again before starting the deep
// scan. It then waits for the worker runner to go idle and the tree to re-enable, with 20 s limits
// for the slow steps.
void deepScan(StoragePanel& panel, const QString& folder, const WorkerRunner& runner)
{
    QVERIFY(panel.selectFolder(folder));
    QTRY_VERIFY_WITH_TIMEOUT(panel.folderTree->isEnabled(), 20000);
    panel.startDeepScan();
    QTRY_VERIFY_WITH_TIMEOUT(!runner.isBusy(), 20000);
    QTRY_VERIFY(panel.folderTree->isEnabled());
}

// Answers the next modal dialog's file question with the path.
void chooseFileNext(const QString& path)
{
    // The zero-delay timer is queued before the call that opens the dialog, so it runs once the
    // dialog's own event loop turns. QVERIFY fails the test if no modal file dialog is up by then.
    QTimer::singleShot(0, [path] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        test::acceptFile(*dialog, path);
    });
}

// Collects the display text of every column of one top-level row.
QStringList rowOf(const QAbstractItemModel* model, int row)
{
    QStringList cells;
    for (int column = 0; column < model->columnCount(); ++column)
        cells << model->index(row, column).data().toString();
    return cells;
}

} // namespace

class SavedScanTest : public QObject {
    Q_OBJECT
private slots:
    void savedOpenedAndComparedThroughTheFolderTreeMenu()
    {
        QTemporaryDir dir, out;
        const QString root = QDir(dir.path()).canonicalPath();
        // The three files total 5500 bytes, 3000 + 2000 + 500, spread over the root, sub and gone.
        QVERIFY(test::writeFile(root + "/a.txt", 3000));
        QVERIFY(test::writeFile(root + "/sub/b.mp3", 2000));
        QVERIFY(test::writeFile(root + "/gone/c.bin", 500));
        TestWindow window;
        StoragePanel* panel = window.find<StoragePanel>();
        SavedScanCommands* commands = panel->savedScans;
        QVERIFY(panel->folderTree->actions().contains(commands->saveAction));
        QVERIFY(panel->selectFolder(root));
        QTRY_VERIFY(panel->folderTree->isEnabled());
        // Nothing to save or compare before the deep scan.
        QVERIFY(!commands->saveAction->isEnabled() && !commands->compareAction->isEnabled());
        // Both actions become enabled only once a deep scan has finished.
        deepScan(*panel, root, window->workerRunner());
        QVERIFY(commands->saveAction->isEnabled() && commands->compareAction->isEnabled());

        const QString saved = out.filePath("scan.json");
        chooseFileNext(saved);
        commands->saveAction->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!window->workerRunner().isBusy(), 20000);
        QVERIFY(QFile::exists(saved));
        // The save leaves exactly scan.json in the target folder and no other file beside it.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{"scan.json"});

        chooseFileNext(saved);
        commands->openAction->trigger();
        // Opening is done by a worker, so the test waits until the panel has a saved-scan page and
        // shows it.
        QTRY_VERIFY_WITH_TIMEOUT(panel->savedScanPage && panel->views->currentWidget() == panel->savedScanPage, 20000);
        SavedScanPage* page = panel->savedScanPage;
        // A node of its own below the drives; its folders are not this computer's.
        QTreeWidgetItem* node = panel->folderTree->currentItem();
        // The node is named from the scanned root's folder key and the file's name.
        QCOMPARE(node->text(0), "Gespeicherter Scan " + QString::fromStdString(FolderKey(root.toStdString())) + " (scan.json)");
        QVERIFY(!node->parent() && node->childCount() == 0);
        QVERIFY(panel->folderTree->selectedFolder().isEmpty());
        // A scan that is itself opened from a file cannot be saved again.
        QVERIFY(!commands->saveAction->isEnabled());
        QVERIFY(page->summary->text().contains("enthält keine Dateiliste"));
        const QAbstractItemModel* tree = page->folders->model();
        QCOMPARE(tree->index(0, 0).data().toString(), QString::fromStdString(FolderKey(root.toStdString())));
        // The root row shows 5500 bytes and "3" files, matching the three files written above.
        QCOMPARE(rowOf(tree, 0).mid(1), (QStringList{sizeText(int64_t(5500)), "3"}));
        QCOMPARE(tree->rowCount(tree->index(0, 0)), 2);
        // sub, at 2000 bytes, comes before gone, at 500.
        QCOMPARE(tree->index(0, 0, tree->index(0, 0)).data().toString(), QString("sub")); // largest first
        QCOMPARE(page->charts->totalTopChart->chartPoints().size(), size_t(3));
        // At the root, the top chart has one point for each of the three files, and the folders
        // chart one for each of the two subfolders.
        QCOMPARE(page->charts->totalFoldersChart->chartPoints().size(), size_t(2));
        QCOMPARE(panel->chartOnShow(), page->charts->chartOnShow());
        // A folder of the largest-folders chart selects it in the scan's tree.
        page->charts->folderClicked(QString::fromStdString(FolderKey((root + "/sub").toStdString())));
        QCOMPARE(page->folders->currentIndex().data().toString(), QString("sub"));
        // With sub selected, the top chart narrows to sub's single file.
        QCOMPARE(page->charts->totalTopChart->chartPoints().size(), size_t(1));
        // The scan's tiles: the selected folder on show; from the top, a
        // click on a tile of sub selects it again.
        page->pages->setCurrentWidget(page->treemap);
        // The treemap draws asynchronously, so the test waits for a picture; its root is sub
        // because sub is still the selection.
        QTRY_VERIFY(page->treemap->canvas->shownPicture());
        QCOMPARE(page->treemap->rootKey(), FolderKey((root + "/sub").toStdString()));
        QCOMPARE(panel->chartOnShow(), static_cast<QWidget*>(page->treemap->canvas));
        page->folders->setCurrentIndex(tree->index(0, 0));
        // Maps the shown picture's root folder index through the scan's records to a folder key.
        // It returns empty while no picture is shown, so the QTRY below waits for the redraw at
        // the root.
        const auto pictureRootKey = [&] {
            const TreemapPicture* shown = page->treemap->canvas->shownPicture();
            return shown ? page->shownScan()->Records.KeyOf(shown->request.source->Folders[shown->request.root].Folder)
                         : std::string();
        };
        QTRY_COMPARE(pictureRootKey(), FolderKey(root.toStdString()));
        const TreemapPicture* picture = page->treemap->canvas->shownPicture();
        // Finds the tile whose folder resolves to sub's key; clicking its centre must select sub
        // in the scan's tree again.
        const auto subTile = std::find_if(picture->tiles.begin(), picture->tiles.end(), [&](const auto& tile) {
            return page->shownScan()->Records.KeyOf(picture->request.source->Folders[tile.Folder].Folder) ==
                       FolderKey((root + "/sub").toStdString());
        });
        QVERIFY(subTile != picture->tiles.end());
        QTest::mouseClick(page->treemap->canvas, Qt::LeftButton, {},
                          page->treemap->canvas->centreOf(size_t(subTile - picture->tiles.begin())).toPoint());
        QCOMPARE(page->folders->currentIndex().data().toString(), QString("sub"));
        page->pages->setCurrentWidget(page->charts);

        // Away to the drives and back to the scan by its node.
        panel->folderTree->setCurrentItem(panel->folderTree->topLevelItem(0));
        // Top-level item 0 brings back the drive chart.
        QTRY_COMPARE(panel->views->currentWidget(), static_cast<QWidget*>(panel->driveChart));
        panel->folderTree->setCurrentItem(node);
        // Going back to the node switches the view at once, without waiting.
        QCOMPARE(panel->views->currentWidget(), static_cast<QWidget*>(page));

        // Changed since: sub grew, gone went, new came.
        QVERIFY(test::writeFile(root + "/sub/more.mp3", 7000));
        QVERIFY(QDir(root + "/gone").removeRecursively());
        QVERIFY(test::writeFile(root + "/new/d.txt", 100));
        QVERIFY(panel->selectFolder(root));
        QTRY_VERIFY(panel->folderTree->isEnabled());
        // The view is refreshed and the folder deep-scanned again, so the comparison reads the
        // changed folder rather than the first scan.
        panel->refreshView();
        QTRY_VERIFY(panel->folderTree->isEnabled());
        deepScan(*panel, root, window->workerRunner());
        ScanComparisonView* view = nullptr;
        // The comparison view only reaches the test through the compared signal, so its widget is
        // captured here.
        connect(commands, &SavedScanCommands::compared, this,
                [&](QWidget* shown) { view = qobject_cast<ScanComparisonView*>(shown); });
        chooseFileNext(saved);
        commands->compareAction->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(view, 20000);
        const QAbstractItemModel* list = view->list->model();
        QCOMPARE(list->rowCount(), 4);
        // sub: 2000 saved, 9000 now, giving a change of +7000.
        QCOMPARE(rowOf(list, 0), (QStringList{"sub/", "gewachsen", sizeText(int64_t(2000)), sizeText(int64_t(9000)),
                                            "+" + sizeText(int64_t(7000))}));
        // A removed folder has an en dash for its current size, while its change of −500 uses the
        // U+2212 minus sign; the two characters differ.
        QCOMPARE(rowOf(list, 2), (QStringList{"gone/", "entfernt", sizeText(int64_t(500)), "–",
                                            QString::fromUtf8("−") + sizeText(int64_t(500))}));
        // The chart has one point for each of the four changed rows.
        QCOMPARE(view->chart->chartPoints().size(), size_t(4));
        QCOMPARE(view->list->accessibleName(), QString("Geänderte Ordner"));
        view->close();
    }

    // Where the file says what its files take on the drive ("dsize"), the
    // charts follow the measure, also when it changes; where it does not,
    // they keep the sizes.
    void openedScansFollowTheMeasureWhereTheFileKnowsTheBlocks()
    {
        QTemporaryDir out;
        TestWindow window;
        StoragePanel* panel = window.find<StoragePanel>();
        // Writes a scan of /t holding sparse.img (8388608 bytes) and dense.txt (20000 bytes), with
        // the dsize parts appended or left empty. It then opens the file and waits until the page
        // shows a scan other than the one before. It returns false if writing fails or the wait
        // runs out.
        const auto open = [&](const QString& name, const QString& blocksOfSparse, const QString& blocksOfDense) {
            QFile file(out.filePath(name));
            if (!file.open(QIODevice::WriteOnly))
                return false;
            file.write(("[1,2,{},[{\"name\":\"/t\"},{\"name\":\"sparse.img\",\"asize\":8388608" + blocksOfSparse +
                        "},{\"name\":\"dense.txt\",\"asize\":20000" + blocksOfDense + "}]]")
                           .toUtf8());
            file.close();
            const SavedScan* before = panel->savedScanPage ? panel->savedScanPage->shownScan() : nullptr;
            panel->savedScans->openScan(file.fileName());
            return QTest::qWaitFor([&] { return panel->savedScanPage && panel->savedScanPage->shownScan() != before; }, 20000);
        };
        // The last chart point is taken as the largest.
        const auto largest = [&] { return panel->savedScanPage->charts->totalTopChart->chartPoints().back().name; };
        const auto typeSizes = [&] {
            QStringList texts;
            for (const ChartPoint& point : panel->savedScanPage->charts->totalTypesChart->chartPoints())
                texts << point.label.section("<br>", 1);
            return texts;
        };

        const auto treeSize = [&] {
            const QAbstractItemModel* tree = panel->savedScanPage->folders->model();
            return tree->index(0, SavedScanTreeModel::SizeColumn).data().toString();
        };

        // By size the sparse file leads, and the tree sums both files to 8408608 bytes.
        QVERIFY(open("blocks.json", ",\"dsize\":0", ",\"dsize\":20480"));
        QCOMPARE(largest(), QString("/t/sparse.img"));
        QCOMPARE(treeSize(), sizeText(int64_t(8388608 + 20000)));
        // Measured on disk, sparse.img takes 0 bytes against dense.txt's 20480, so the order flips
        // and the tree total drops to 20480.
        panel->setSizeMeasure(SizeMeasure::OnDisk);
        QCOMPARE(largest(), QString("/t/dense.txt"));
        QCOMPARE(typeSizes(), (QStringList{sizeText(int64_t(20480)), sizeText(int64_t(0))}));
        QCOMPARE(treeSize(), sizeText(int64_t(20480)));

        // The on-disk measure is still set, but this file gives no dsize, so every chart and the
        // tree fall back to the sizes.
        QVERIFY(open("sizes.json", "", ""));
        QCOMPARE(largest(), QString("/t/sparse.img"));
        QCOMPARE(typeSizes(), (QStringList{sizeText(int64_t(20000)), sizeText(int64_t(8388608))}));
        QCOMPARE(treeSize(), sizeText(int64_t(8388608 + 20000)));
    }

    void aBrokenFileIsRefusedWithWhereAndWhat()
    {
        QTemporaryDir out;
        const QString broken = out.filePath("broken.json");
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[1,2,{},\n[{\"name\":\"/x\"},{\"name\":\"a\",\"asize\":-3}]]");
        file.close();
        TestWindow window;
        StoragePanel* panel = window.find<StoragePanel>();
        QString message;
        // The timer polls every 20 ms for a modal message box, records its text and accepts it.
        // This works whether openScan shows the box while it runs or later from the worker.
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                message = box->text();
                box->accept();
            }
        });
        answer.start(20);
        panel->savedScans->openScan(broken);
        QTRY_VERIFY_WITH_TIMEOUT(!message.isEmpty(), 20000);
        QVERIFY2(message.startsWith("Der gespeicherte Scan kann nicht gelesen werden: Zeile 2, Spalte 36"), qPrintable(message));
        // A refused file leaves the panel without a saved-scan page.
        QVERIFY(!panel->savedScanPage);
    }
};

SPACELENS_GUI_TEST_MAIN(SavedScanTest)
#include "saved_scan_test.moc"
