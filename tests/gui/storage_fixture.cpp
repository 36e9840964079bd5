/*
 * Writes a small folder tree on disk for the storage panel tests and gives helpers that wait on a
 * listing or read back what the panel's charts and browser show. The listing helpers take a
 * StoragePanel the caller has already built. They only wait and read, so any check on the result
 * is left to the test.
 */
#include "storage_fixture.h"

#include "core/analysis/keys.h"
#include "gui_test_main.h"
#include "storage_views/folder_tree.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QTest>

namespace spacelens::gui::test {

StorageFixture::StorageFixture()
{
    // The canonical path has links resolved, so paths built from root can be compared with the
    // folder the tree reports as selected.
    root = QDir(dir.path()).canonicalPath();
    // On a failed write, QVERIFY returns from the constructor and the later files are not written.
    // The five sizes add up to 3072 + 2048 + 1024 + 5 + 4096 = 10245 bytes.
    QVERIFY(writeFile(root + "/a.txt", 3072));
    QVERIFY(writeFile(root + "/b.jpg", 2048));
    QVERIFY(writeFile(root + "/c.mp3", 1024));
    QVERIFY(writeFile(root + "/sub/d.txt", 5));
    QVERIFY(writeFile(root + "/big/e.bin", 4096));
}

std::string StorageFixture::key(const QString& relative) const
{
    // An empty relative path keys the root itself, because path("") would give root with a
    // trailing slash.
    return FolderKey((relative.isEmpty() ? root : path(relative)).toStdString());
}

bool waitForListing(StoragePanel& panel)
{
    // Returns false if the tree is not enabled again within 20 seconds.
    return QTest::qWaitFor([&] { return panel.folderTree->isEnabled(); }, 20000);
}

bool selectAndList(StoragePanel& panel, const QString& folder)
{
    // Short-circuits, so there is no wait when selectFolder refuses the folder.
    return panel.selectFolder(folder) && waitForListing(panel);
}

std::vector<double> values(const ValueChart* chart)
{
    // Keeps only the values, in the chart's own point order.
    std::vector<double> values;
    for (const ChartPoint& point : chart->chartPoints())
        values.push_back(point.value);
    return values;
}

QStringList browserColumn(const FileBrowser* browser, int column, int role)
{
    QStringList texts;
    const QAbstractItemModel* model = browser->model();
    // Reads through the browser's model row by row, so a sorted model gives the order the user
    // sees.
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data(role).toString();
    return texts;
}

} // namespace spacelens::gui::test
