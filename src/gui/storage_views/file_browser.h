#pragma once
// The page "Datei-Browser": the folders and files of the folder selected in
// the tree, hidden ones included, as the panel's listing gives them; files
// can be selected by name.
#include "storage_views/browser_entries.h"

#include <QString>
#include <QStringList>
#include <QTreeView>

namespace spacelens::gui {

class BrowserModel;

class FileBrowser : public QTreeView {
    Q_OBJECT
public:
    explicit FileBrowser(QWidget* parent = nullptr);

    // Empties the page for the folder whose entries are being listed.
    void showFolder(const QString& folder);
    // The folder's entries, as browserEntriesOf gives them.
    void showEntries(BrowserEntries entries);

    void clearSelectedFiles();
    // Adds the files of these names (no folder part) to the selection and
    // scrolls to the first; while the entries are being listed, once they
    // are shown.
    void selectFiles(const QStringList& names);
    QStringList selectedFiles() const;

signals:
    void folderOpened(const QString& path);
    void fileOpened(const QString& path);

private:
    BrowserModel* entries;
    QString folder;
    bool listing = false;
    QStringList namesToSelect;
};

} // namespace spacelens::gui
