#pragma once
// The duplicates panel's folder tree: the home folder and the drives, every
// folder below them (hidden ones too, links not) with a check box. Folders
// are listed when first expanded; a checked folder stands for everything
// below it, and a folder checked in part for its checked subfolders.
#include <QTreeWidget>

#include <string>
#include <vector>

namespace spacelens::gui {

class FolderCheckTree : public QTreeWidget {
    Q_OBJECT
public:
    // roots: folders with a trailing separator, shown in this order.
    explicit FolderCheckTree(const std::vector<std::string>& roots, QWidget* parent = nullptr);

    // The checked folders as selection entries ("FOLDER/*"), in tree order.
    std::vector<std::string> Selection() const;

    // Expands the tree down to the folder (a path with a trailing
    // separator), listing what it needs, and checks it. False when the
    // folder is not below one of the roots.
    bool CheckFolder(const std::string& folder);

private:
    void OnTickChanged(QTreeWidgetItem* row, int column);
    void ListSubfolders(QTreeWidgetItem* row);
    void CollectSelection(const QTreeWidgetItem* row, std::vector<std::string>& selection) const;

    bool updating = false; // while ticks follow a change
};

} // namespace spacelens::gui
