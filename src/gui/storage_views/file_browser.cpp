/*
 * Lists one folder in a sortable multi-select tree view backed by BrowserModel, and turns
 * activated rows into signals to open a folder or a file. Listing takes two steps: showFolder
 * empties the view and sets listing, and showEntries fills it and clears listing. Names passed to
 * selectFiles while listing is set are queued in namesToSelect and selected when the entries
 * arrive.
 */
#include "storage_views/file_browser.h"

#include "storage_views/browser_model.h"

#include <QDir>
#include <QHeaderView>
#include <QItemSelection>
#include <QSet>

#include <utility>

namespace spacelens::gui {

FileBrowser::FileBrowser(QWidget* parent) : QTreeView(parent), entries(new BrowserModel(this))
{
    setObjectName("fileBrowser");
    setAccessibleName("Datei-Browser");
    setModel(entries);
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformRowHeights(true);
    setSortingEnabled(true);
    sortByColumn(BrowserModel::NameColumn, Qt::AscendingOrder);
    header()->setSectionResizeMode(BrowserModel::NameColumn, QHeaderView::Stretch);
    header()->setStretchLastSection(false);
    connect(this, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
        // The view sorts the model itself with no proxy in between, so the row names the model
        // entry directly.
        const BrowserEntry& entry = entries->entryAt(index.row());
        const QString path = QDir(folder).filePath(entry.name);
        if (entry.folder)
            emit folderOpened(path);
        else
            emit fileOpened(path);
    });
}

void FileBrowser::showFolder(const QString& path)
{
    folder = path;
    entries->setFolder(path);
    listing = true;
    // Names queued for the previous folder are dropped with its entries.
    namesToSelect.clear();
    entries->setEntries({});
}

void FileBrowser::showEntries(BrowserEntries listed)
{
    entries->setEntries(std::move(listed));
    listing = false;
    if (!namesToSelect.isEmpty())
        selectFiles(std::exchange(namesToSelect, {}));
}

void FileBrowser::clearSelectedFiles()
{
    clearSelection();
    namesToSelect.clear();
}

void FileBrowser::selectFiles(const QStringList& names)
{
    if (listing) {
        namesToSelect << names;
        return;
    }
    // Neighbouring rows go in as one range: a selection of many files stays small.
    const QSet<QString> wanted(names.begin(), names.end());
    QItemSelection selection;
    int first = -1, rangeStart = -1;
    const int rows = entries->rowCount();
    // The loop runs one row past the end, where selected is false, so a range that reaches the
    // last row is still closed. With rows 2–4 and 7 wanted it adds the ranges 2–4 and 7–7.
    for (int row = 0; row <= rows; ++row) {
        // Folders are never selected, even when a folder bears a wanted name.
        const bool selected = row < rows && !entries->entryAt(row).folder && wanted.contains(entries->entryAt(row).name);
        if (selected && rangeStart < 0)
            rangeStart = row;
        if (!selected && rangeStart >= 0) {
            selection.select(entries->index(rangeStart, 0), entries->index(row - 1, 0));
            rangeStart = -1;
        }
        if (selected && first < 0)
            first = row;
    }
    // Select adds to the current selection instead of replacing it.
    selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (first >= 0)
        scrollTo(entries->index(first, 0));
}

QStringList FileBrowser::selectedFiles() const
{
    QStringList names;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        names << entries->entryAt(index.row()).name;
    // Sorted, so the result depends neither on view order nor on the order of selecting.
    names.sort();
    return names;
}

} // namespace spacelens::gui
