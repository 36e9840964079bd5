#pragma once
// The duplicates panel's folder tree: the home folder and the drives, every
// folder below them (hidden ones too, links not) with a check box. Folders
// are listed when first expanded; a checked folder stands for everything
// below it, and a folder checked in part for its checked subfolders, and for
// its own files when the user checked it and then cleared some below.
// A folder can be made a reference folder from its pop-up menu: its files
// are searched, but the result never ticks them.
#include <QTreeWidget>

#include <string>
#include <vector>

class QAction;
class QMenu;

namespace spacelens::gui {

// A folder to search (with a trailing separator): with everything below it,
// or its own files only.
struct SelectedFolder {
    std::string folder;
    bool withSubfolders = true;
    bool operator==(const SelectedFolder&) const = default;
};

class FolderCheckTree : public QTreeWidget {
    Q_OBJECT
public:
    // roots: folders with a trailing separator, shown in this order.
    explicit FolderCheckTree(const std::vector<std::string>& roots, QWidget* parent = nullptr);

    // The top rows become these folders, in this order: rows of folders
    // still there keep their ticks and what was listed below them.
    void setRoots(const std::vector<std::string>& roots);

    // The folders to search, in tree order.
    std::vector<SelectedFolder> selection() const;

    // Expands the tree down to the folder (a path with a trailing
    // separator), listing what it needs, and checks it. False when the
    // folder is not below one of the roots.
    bool checkFolder(const std::string& folder);

    // Folders with a trailing separator; everything below one counts too.
    const std::vector<std::string>& referenceFolderKeys() const { return referenceFolders; }
    void setReferenceFolders(std::vector<std::string> folders);
    bool isReferenceFolder(const std::string& folder) const;

    QMenu* menu;
    QAction* referenceAction; // "&Referenzordner (nichts löschen)", on the current row

signals:
    void referenceFoldersChanged();

private:
    void updateMenu();
    void onReferenceToggled(bool on);
    void showReferenceMarks(QTreeWidgetItem* row);
    void onTickChanged(QTreeWidgetItem* row, int column);
    void listSubfolders(QTreeWidgetItem* row);
    void collectSelection(const QTreeWidgetItem* row, std::vector<SelectedFolder>& selection) const;

    bool updating = false; // while ticks follow a change
    std::vector<std::string> referenceFolders;
};

} // namespace spacelens::gui
