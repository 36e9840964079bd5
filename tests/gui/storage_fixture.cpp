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
    root = QDir(dir.path()).canonicalPath();
    QVERIFY(WriteFile(root + "/a.txt", 3072));
    QVERIFY(WriteFile(root + "/b.jpg", 2048));
    QVERIFY(WriteFile(root + "/c.mp3", 1024));
    QVERIFY(WriteFile(root + "/sub/d.txt", 5));
    QVERIFY(WriteFile(root + "/big/e.bin", 4096));
}

std::string StorageFixture::Key(const QString& relative) const
{
    return FolderKey((relative.isEmpty() ? root : Path(relative)).toStdString());
}

bool WaitForListing(StoragePanel& panel)
{
    return QTest::qWaitFor([&] { return panel.folderTree->isEnabled(); }, 20000);
}

bool SelectAndList(StoragePanel& panel, const QString& folder)
{
    return panel.SelectFolder(folder) && WaitForListing(panel);
}

std::vector<double> Values(const ValueChart* chart)
{
    std::vector<double> values;
    for (const ChartPoint& point : chart->Points())
        values.push_back(point.Value);
    return values;
}

QStringList BrowserColumn(const FileBrowser* browser, int column, int role)
{
    QStringList texts;
    const QAbstractItemModel* model = browser->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data(role).toString();
    return texts;
}

} // namespace spacelens::gui::test
