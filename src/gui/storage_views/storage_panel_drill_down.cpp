// The storage panel's drill-down: a click on a chart's bar or slice selects
// the files in "Datei-Browser" or the folder in the tree.
#include "storage_views/storage_panel.h"

#include "core/analysis/folder_listing.h"
#include "core/analysis/keys.h"
#include "core/platform/paths.h"
#include "storage_views/file_browser.h"
#include "storage_views/folder_figures.h"
#include "storage_views/folder_tree.h"

#include <QDir>
#include <QMessageBox>
#include <QTabWidget>

namespace spacelens::gui {

void StoragePanel::onTopBarClicked(int index)
{
    const auto n = listedFiles.size();
    if (index < 0 || size_t(index) >= n)
        return;
    const FileData& file = listedFiles[n - 1 - size_t(index)];
    fileBrowser->clearSelectedFiles();
    fileBrowser->selectFiles({QString::fromStdString(std::string(platform::FileNameOf(file.Path())))});
    folderPages->setCurrentIndex(BrowserPage);
}

void StoragePanel::onTypeSliceClicked(int index)
{
    const std::vector<FileCategory> slices = fileTypeSlices(listedTotals);
    if (index < 0 || size_t(index) >= slices.size())
        return;
    QStringList names;
    for (const FileData& file : listedFiles)
        if (CategoryOfListedFile(std::string(file.Path())) == slices[size_t(index)])
            names << QString::fromStdString(std::string(platform::FileNameOf(file.Path())));
    fileBrowser->clearSelectedFiles();
    fileBrowser->selectFiles(names);
    folderPages->setCurrentIndex(BrowserPage);
}

void StoragePanel::onDeepTopFileClicked(const QString& path)
{
    if (selectScannedFile(path))
        folderPages->setCurrentIndex(BrowserPage);
}

bool StoragePanel::selectScannedFile(const QString& path)
{
    const std::string file = path.toStdString();
    const std::string name(platform::FileNameOf(file));
    const QString folder = QString::fromStdString(file.substr(0, file.size() - name.size()));
    fileBrowser->clearSelectedFiles();
    // The file's own folder or nothing: the browser must not select a file
    // of the same name in another folder (the one it happens to show, or
    // where a link in the folder's place leads).
    const std::string real = platform::CanonicalPath(folder.toStdString());
    if (real.empty() || FolderKey(real) != FolderKey(folder.toStdString()) || !selectFolder(folder)) {
        sayFolderIsGone(folder);
        return false;
    }
    fileBrowser->selectFiles({QString::fromStdString(name)});
    return true;
}

void StoragePanel::onDeepFolderClicked(const QString& key)
{
    const std::string real = platform::CanonicalPath(key.toStdString());
    if (real.empty() || FolderKey(real) != FolderKey(key.toStdString()) || !selectFolder(key))
        sayFolderIsGone(key);
}

void StoragePanel::sayFolderIsGone(const QString& folder)
{
    QMessageBox::information(this, "Spacelens",
                             "Den Ordner „" + QDir::toNativeSeparators(folder) +
                                 "“ gibt es nicht mehr, oder er ist nicht mehr erreichbar.\nDie Ergebnisse des "
                                 "Intensiv-Scans sind älter; wählen Sie „Aktualisieren“, um neu zu rechnen.");
}

} // namespace spacelens::gui
