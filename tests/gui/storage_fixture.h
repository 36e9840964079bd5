#pragma once
// What the storage panel's tests share: a small folder tree to list and
// scan, and waits and reads on the panel's charts and browser.
#include "storage_views/file_browser.h"
#include "storage_views/storage_panel.h"
#include "storage_views/value_chart.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace spacelens::gui::test {

// a.txt 3072, b.jpg 2048, c.mp3 1024 bytes; sub/d.txt 5 and big/e.bin 4096
// bytes in subfolders.
struct StorageFixture {
    QTemporaryDir dir;
    QString root;
    StorageFixture();
    QString path(const QString& relative) const { return root + "/" + relative; }
    std::string key(const QString& relative = {}) const;
};

// The tree stays off from the start of a listing, or of a scan and the
// listing after it, until the figures are shown.
bool waitForListing(StoragePanel& panel);
bool selectAndList(StoragePanel& panel, const QString& folder);

std::vector<double> values(const ValueChart* chart);
// The browser's rows, top to bottom, in one column.
QStringList browserColumn(const FileBrowser* browser, int column, int role = Qt::DisplayRole);

} // namespace spacelens::gui::test
