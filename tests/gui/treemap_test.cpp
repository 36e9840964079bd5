// The page "Kachelansicht" on a fixture tree: the prompt before the deep
// scan, the picture after it, clicks that select a tile's folder (or file)
// without leaving the page, zoom in and out by mouse and keyboard.
#include "app/main_window.h"
#include "common/worker_runner.h"
#include "core/analysis/keys.h"
#include "gui_test_main.h"
#include "storage_views/chart_output.h"
#include "storage_views/deep_scan_view.h"
#include "storage_views/file_browser.h"
#include "storage_views/folder_tree.h"
#include "storage_views/storage_panel.h"
#include "storage_views/treemap_canvas.h"
#include "storage_views/treemap_view.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace spacelens;
using namespace spacelens::gui;
using spacelens::gui::test::TestWindow;

namespace {

// big/e.bin alone in its folder; mid/ with twelve texts, two more than a
// largest-file list holds, so two stay its own files' tile.
struct Fixture {
    // The files live in this temporary directory, whose path stays in effect as long as the
    // fixture exists.
    QTemporaryDir dir;
    QString root;
    Fixture()
    {
        // Canonical, so the keys match the paths that the panel's records hold.
        root = QDir(dir.path()).canonicalPath();
        QVERIFY(test::writeFile(root + "/a.txt", 3000));
        QVERIFY(test::writeFile(root + "/big/e.bin", 60000));
        // Twelve texts of 3000 to 3011 bytes, 36066 bytes in all.
        for (int i = 0; i < 12; ++i)
            QVERIFY(test::writeFile(root + QString("/mid/t%1.txt").arg(i), 3000 + i));
    }
    std::string key(const QString& relative = {}) const
    {
        // An empty relative path gives the root's key; FolderKey forms the key the records use.
        return FolderKey((relative.isEmpty() ? root : root + "/" + relative).toStdString());
    }
};

bool waitForListing(StoragePanel& panel)
{
    // The folder tree is disabled while a listing or scan runs; gives false after 20 000 ms.
    return QTest::qWaitFor([&] { return panel.folderTree->isEnabled(); }, 20000);
}

std::string keyOfNode(const StoragePanel* panel, const TreemapPicture* picture, treemap::Node node)
{
    // Maps a tile's node through the picture's source folders to the record key of that folder.
    return panel->folderRecords().KeyOf(picture->request.source->Folders[node].Folder);
}

// The first tile of the kind that lies in (or is) the folder.
size_t tileOf(const StoragePanel* panel, treemap::TileKind kind, const std::string& folderKey)
{
    const TreemapPicture* picture = panel->treemapView->canvas->shownPicture();
    // With no picture shown the loop never runs, so NoTile comes back.
    for (size_t i = 0; picture && i < picture->tiles.size(); ++i)
        if (picture->tiles[i].Kind == kind && keyOfNode(panel, picture, picture->tiles[i].Folder) == folderKey)
            return i;
    return treemap::NoTile;
}

bool showsRoot(const StoragePanel* panel, const std::string& key)
{
    // The view's root key and the root of the picture shown must both match; waits up to 10 000
    // ms.
    return QTest::qWaitFor(
        [&] {
            const TreemapPicture* picture = panel->treemapView->canvas->shownPicture();
            return panel->treemapView->rootKey() == key && picture &&
                   keyOfNode(panel, picture, picture->request.root) == key;
        },
        10000);
}

bool showTreemapPageOf(StoragePanel* panel, const QString& folder)
{
    // False if the folder cannot be selected or its listing does not finish in time.
    if (!panel->selectFolder(folder) || !waitForListing(*panel))
        return false;
    panel->folderPages->setCurrentIndex(StoragePanel::TreemapPage);
    return true;
}

} // namespace

class TreemapTest : public QObject {
    Q_OBJECT
private slots:
    void init() { test::clearSettings(); }

    void promptThenTilesWhoseClicksSelectTheirFolder()
    {
        Fixture fixture;
        TestWindow window;
        StoragePanel* panel = window.find<StoragePanel>();
        TreemapView* view = panel->treemapView;
        QVERIFY(showTreemapPageOf(panel, fixture.root));
        QCOMPARE(panel->folderPages->tabText(StoragePanel::TreemapPage), QString("Kachelansicht"));
        // Before the deep scan only the prompt shows, with the same text as the deep-scan view,
        // and no picture exists.
        QVERIFY(view->promptPanel->isVisible());
        QCOMPARE(view->scanPrompt->text(), panel->deepScanView->scanPrompt->text());
        QVERIFY(!view->canvas->shownPicture());

        QTest::mouseClick(view->scanPrompt, Qt::LeftButton);
        // The click starts the scan at once, and the scanning line and cancel button show.
        QVERIFY(window->workerRunner().isBusy());
        QVERIFY(view->scanningLine->isVisible() && view->cancelButton->isVisible());
        QVERIFY(waitForListing(*panel));
        QVERIFY(showsRoot(panel, fixture.key()));
        QVERIFY(view->promptPanel->isHidden());
        QVERIFY(view->legend->text().contains("Textdokumente"));

        // "Exportieren" and "Drucken" take the picture.
        QVERIFY(panel->canExport() && panel->canPrint());
        QCOMPARE(panel->chartOnShow(), view->canvas);
        QTemporaryDir out;
        QVERIFY(saveChart(view->canvas, out.filePath("kacheln.png"), ChartFormat::Png));
        const QImage saved(out.filePath("kacheln.png"));
        QCOMPARE(saved.size(), view->canvas->size());
        // The saved image has the canvas size, and its centre is not white, so tiles were drawn.
        QVERIFY(saved.pixelColor(saved.width() / 2, saved.height() / 2) != QColor(Qt::white));

        // The size measure of the panel switches the tiles' sizes too.
        const auto rootSize = [&] {
            const TreemapPicture* picture = view->canvas->shownPicture();
            return picture ? picture->request.source->Folders[picture->request.root].Size : -1;
        };
        const FolderData& record = panel->folderRecords().at(fixture.key());
        QCOMPARE(rootSize(), record.FolderSize);
        // The two measures differ for the root, so the switch can be seen in the tiles.
        QVERIFY(record.AllocatedSize != record.FolderSize);
        panel->setSizeMeasure(SizeMeasure::OnDisk);
        QTRY_COMPARE(rootSize(), record.AllocatedSize);
        panel->setSizeMeasure(SizeMeasure::FileSize);
        QTRY_COMPARE(rootSize(), record.FolderSize);
        QVERIFY(waitForListing(*panel));

        // A file's tile: its folder in the tree, the file in the browser,
        // and the page and its tiles stay.
        const size_t file = tileOf(panel, treemap::TileKind::File, fixture.key("big"));
        QVERIFY(file != treemap::NoTile);
        QTest::mouseMove(view->canvas, view->canvas->centreOf(file).toPoint());
        QTRY_VERIFY(view->statusLine->text().startsWith(QString::fromStdString(fixture.key("big")) + "e.bin · "));
        // Clicking the file's tile selects big in the tree and e.bin in the browser, while the
        // page and its root stay unchanged.
        QTest::mouseClick(view->canvas, Qt::LeftButton, {}, view->canvas->centreOf(file).toPoint());
        QCOMPARE(panel->folderTree->selectedFolder(), fixture.root + "/big");
        QVERIFY(waitForListing(*panel));
        QCOMPARE(panel->fileBrowser->selectedFiles(), QStringList{"e.bin"});
        QCOMPARE(panel->folderPages->currentIndex(), int(StoragePanel::TreemapPage));
        QCOMPARE(view->rootKey(), fixture.key());

        // The own files of mid: mid in the tree.
        const size_t own = tileOf(panel, treemap::TileKind::OwnFiles, fixture.key("mid"));
        QVERIFY(own != treemap::NoTile);
        QTest::mouseClick(view->canvas, Qt::LeftButton, {}, view->canvas->centreOf(own).toPoint());
        QCOMPARE(panel->folderTree->selectedFolder(), fixture.root + "/mid");
        QVERIFY(waitForListing(*panel));
        QCOMPARE(view->rootKey(), fixture.key());

        // Double click opens mid; "Eine Ebene höher" and Backspace go back.
        QTest::mouseDClick(view->canvas, Qt::LeftButton, {}, view->canvas->centreOf(own).toPoint());
        QVERIFY(showsRoot(panel, fixture.key("mid")));
        QVERIFY(view->upButton->isEnabled());
        QTest::mouseClick(view->upButton, Qt::LeftButton);
        QVERIFY(showsRoot(panel, fixture.key()));
        QTest::mouseDClick(view->canvas, Qt::LeftButton, {}, view->canvas->centreOf(own).toPoint());
        QVERIFY(showsRoot(panel, fixture.key("mid")));
        // Backspace reaches the canvas only while it has focus.
        view->canvas->setFocus();
        QTest::keyClick(view->canvas, Qt::Key_Backspace);
        QVERIFY(showsRoot(panel, fixture.key()));
    }

    void keyboardWalksTheTilesAndOpensAFolder()
    {
        Fixture fixture;
        TestWindow window;
        StoragePanel* panel = window.find<StoragePanel>();
        TreemapView* view = panel->treemapView;
        QVERIFY(showTreemapPageOf(panel, fixture.root));
        QTest::mouseClick(view->scanPrompt, Qt::LeftButton);
        QVERIFY(waitForListing(*panel));
        QVERIFY(showsRoot(panel, fixture.key()));
        // The canvas has both an accessible name and a description.
        QVERIFY(!view->canvas->accessibleName().isEmpty() && !view->canvas->accessibleDescription().isEmpty());

        // The cursor starts on the largest tile (big, 60,000 bytes), the
        // next one is mid (36,066 bytes).
        view->canvas->setFocus();
        QTRY_VERIFY(view->canvas->hasFocus());
        // The cursor starts on big, 60000 bytes; Right moves to mid, 36066 bytes.
        QVERIFY(view->statusLine->text().startsWith(QString::fromStdString(fixture.key("big")) + " · "));
        QTest::keyClick(view->canvas, Qt::Key_Right);
        QVERIFY(view->statusLine->text().startsWith(QString::fromStdString(fixture.key("mid")) + " · "));
        // Space selects the folder under the cursor; Return opens it as the new root.
        QTest::keyClick(view->canvas, Qt::Key_Space);
        QCOMPARE(panel->folderTree->selectedFolder(), fixture.root + "/mid");
        QVERIFY(waitForListing(*panel));
        QTest::keyClick(view->canvas, Qt::Key_Return);
        QVERIFY(showsRoot(panel, fixture.key("mid")));
    }
};

SPACELENS_GUI_TEST_MAIN(TreemapTest)
#include "treemap_test.moc"
