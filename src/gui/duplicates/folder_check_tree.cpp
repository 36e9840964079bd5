/*
 * Keeps a tree of check-boxed folders whose subfolders are listed on first expansion, and turns
 * its ticks into the folders to search. Each row stores its path as bytes under FolderRole.
 * onTickChanged pushes a tick down through every listed row and recomputes partial ticks upward;
 * the updating flag keeps its own setCheckState calls from re-entering it. selection then reads
 * the ticks: a checked row stands for its whole subtree, and a partly checked row gives its own
 * files when OwnFilesRole is set and passes on to its children. Reference folders are a list of
 * path prefixes that showReferenceMarks draws and the context menu edits.
 */
#include "duplicates/folder_check_tree.h"

#include "common/check_box_cells.h"
#include "common/keyboard_menu.h"
#include "core/platform/platform.h"
#include "results/result_rows.h"

#include <QHeaderView>
#include <QIcon>
#include <QMenu>

#include <algorithm>
#include <utility>

namespace spacelens::gui {

namespace {

// Per-row data lives in column 0 under roles above Qt::UserRole.
enum {
    FolderRole = Qt::UserRole + 1,
    // Set once a row's subfolders have been listed, so expanding the row again adds nothing twice.
    ListedRole,
    OwnFilesRole, // the folder's own files are searched: it was checked as a whole
};

std::string folderOf(const QTreeWidgetItem* row)
{
    // The path is kept as raw bytes so the std::string comes back byte for byte, with no text
    // decoding.
    const QByteArray bytes = row->data(0, FolderRole).toByteArray();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QTreeWidgetItem* newFolderRow(const QString& caption, const std::string& folder, Qt::CheckState state)
{
    auto* row = new QTreeWidgetItem({caption});
    row->setData(0, FolderRole, QByteArray(folder.data(), static_cast<qsizetype>(folder.size())));
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    row->setCheckState(0, state);
    row->setIcon(0, QIcon::fromTheme("folder"));
    // An unlisted row shows an expand arrow before its children are known; listSubfolders hides
    // the arrow when the listing finds none.
    row->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return row;
}

// Collects only subfolder names and passes over files.
class SubfolderNames : public platform::FolderVisitor {
public:
    bool File(std::string_view, int64_t) override { return true; }
    bool Subfolder(std::string_view name) override
    {
        names.emplace_back(name);
        return true;
    }
    std::vector<std::string> names;
};

} // namespace

FolderCheckTree::FolderCheckTree(const std::vector<std::string>& roots, QWidget* parent) : QTreeWidget(parent)
{
    giveCheckBoxCells(*this);
    setObjectName("folderTree");
    setAccessibleName("Ordner");
    setHeaderHidden(true);
    setHeaderLabel("Ordner"); // what a screen reader names the column
    setColumnCount(1);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    menu = new QMenu(this);
    referenceAction = menu->addAction("&Referenzordner (nichts löschen)");
    referenceAction->setCheckable(true);
    connect(referenceAction, &QAction::toggled, this, &FolderCheckTree::onReferenceToggled);
    connect(menu, &QMenu::aboutToShow, this, &FolderCheckTree::updateMenu);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // Only a right-click on a row opens the menu, and it first makes that row current, which
    // updateMenu and onReferenceToggled act on.
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (QTreeWidgetItem* row = itemAt(at)) {
            setCurrentItem(row);
            menu->popup(viewport()->mapToGlobal(at));
        }
    });
    openMenuFromKeyboard(*this, *menu);
    // Connected after setRoots, so the initial rows pass through neither listSubfolders nor
    // onTickChanged.
    setRoots(roots);
    connect(this, &QTreeWidget::itemExpanded, this, &FolderCheckTree::listSubfolders);
    connect(this, &QTreeWidget::itemChanged, this, &FolderCheckTree::onTickChanged);
}

bool FolderCheckTree::isReferenceFolder(const std::string& folder) const
{
    // This is a prefix match on paths with trailing separators: "/a/" covers "/a/b/" but not
    // "/ab/".
    return std::any_of(referenceFolders.begin(), referenceFolders.end(),
                       [&folder](const std::string& reference) { return folder.starts_with(reference); });
}

void FolderCheckTree::setReferenceFolders(std::vector<std::string> folders)
{
    referenceFolders = std::move(folders);
    for (int top = 0; top < topLevelItemCount(); ++top)
        showReferenceMarks(topLevelItem(top));
    emit referenceFoldersChanged();
}

void FolderCheckTree::updateMenu()
{
    const QTreeWidgetItem* row = currentItem();
    const std::string folder = row ? folderOf(row) : std::string();
    // own is true only when the folder is itself an entry in the list, not when it is covered
    // through a prefix.
    const bool own = std::find(referenceFolders.begin(), referenceFolders.end(), folder) != referenceFolders.end();
    // Blocks the toggled signal so that setting the check mark below does not run
    // onReferenceToggled.
    const QSignalBlocker quiet(referenceAction);
    // A folder below a reference folder is one already; only that folder's mark can be taken off.
    referenceAction->setChecked(row && isReferenceFolder(folder));
    referenceAction->setEnabled(row && (own || !isReferenceFolder(folder)));
}

void FolderCheckTree::onReferenceToggled(bool on)
{
    const QTreeWidgetItem* row = currentItem();
    if (!row)
        return;
    const std::string folder = folderOf(row);
    std::vector<std::string> folders = referenceFolders;
    // Removing the folder first keeps it from appearing twice.
    std::erase(folders, folder);
    if (on) {
        // The folder covers the reference folders below it.
        std::erase_if(folders, [&folder](const std::string& below) { return below.starts_with(folder); });
        folders.push_back(folder);
    }
    setReferenceFolders(std::move(folders));
}

void FolderCheckTree::showReferenceMarks(QTreeWidgetItem* row)
{
    // Not a change of ticks, though the rows report one.
    const bool wasUpdating = std::exchange(updating, true);
    // Depth-first walk over the rows listed so far.
    std::vector<QTreeWidgetItem*> rows{row};
    while (!rows.empty()) {
        QTreeWidgetItem* at = rows.back();
        rows.pop_back();
        const bool reference = isReferenceFolder(folderOf(at));
        QFont font = at->font(0);
        font.setItalic(reference);
        at->setFont(0, font);
        at->setForeground(0, reference ? QBrush(ReferenceRowText) : QBrush());
        at->setToolTip(0, reference ? ReferenceRowNote : QString());
        // A screen reader reads the mark with the name.
        at->setData(0, Qt::AccessibleTextRole,
                    reference ? at->text(0) + " (" + ReferenceRowNote + ")" : QVariant());
        for (int child = 0; child < at->childCount(); ++child)
            rows.push_back(at->child(child));
    }
    updating = wasUpdating;
}

void FolderCheckTree::setRoots(const std::vector<std::string>& roots)
{
    // Runs from the end so that taking rows out does not shift the indices still to be visited.
    for (int top = topLevelItemCount() - 1; top >= 0; --top)
        if (std::find(roots.begin(), roots.end(), folderOf(topLevelItem(top))) == roots.end())
            delete takeTopLevelItem(top);
    for (int position = 0; position < static_cast<int>(roots.size()); ++position) {
        const std::string& root = roots[static_cast<size_t>(position)];
        QTreeWidgetItem* row = nullptr;
        // The search starts at position because the rows before it are already in place.
        for (int top = position; !row && top < topLevelItemCount(); ++top)
            if (folderOf(topLevelItem(top)) == root)
                row = takeTopLevelItem(top);
        if (!row)
            row = newFolderRow(displayPath(root.size() > 1 ? root.substr(0, root.size() - 1) : root), root,
                               Qt::Unchecked);
        insertTopLevelItem(position, row);
        // Restyled because the reference list may cover a root that was just added.
        showReferenceMarks(row);
    }
}

void FolderCheckTree::onTickChanged(QTreeWidgetItem* row, int column)
{
    // The guard stops re-entry from the setCheckState calls below and from showReferenceMarks.
    if (updating || column != 0)
        return;
    updating = true;
    // Everything below goes with the folder ...
    const Qt::CheckState state = row->checkState(0) == Qt::Checked ? Qt::Checked : Qt::Unchecked;
    std::vector<QTreeWidgetItem*> below{row};
    while (!below.empty()) {
        QTreeWidgetItem* folder = below.back();
        below.pop_back();
        folder->setCheckState(0, state);
        // Every row in a checked subtree has its own files searched.
        folder->setData(0, OwnFilesRole, state == Qt::Checked);
        for (int child = 0; child < folder->childCount(); ++child)
            below.push_back(folder->child(child));
    }
    // ... and a folder above is in part checked while something below it is,
    // or while its own files are still searched; only the user checks a
    // folder as a whole.
    for (QTreeWidgetItem* above = row->parent(); above; above = above->parent()) {
        // If the user checks "/a/" and then clears "/a/b/", "/a/" stays partly checked because its
        // own-files flag is set. A parent never becomes fully Checked here.
        bool any = above->data(0, OwnFilesRole).toBool();
        for (int child = 0; !any && child < above->childCount(); ++child)
            any = above->child(child)->checkState(0) != Qt::Unchecked;
        above->setCheckState(0, any ? Qt::PartiallyChecked : Qt::Unchecked);
    }
    updating = false;
}

void FolderCheckTree::listSubfolders(QTreeWidgetItem* row)
{
    // The mark is set before listing, so an empty or failed listing is not tried again.
    if (row->data(0, ListedRole).toBool())
        return;
    row->setData(0, ListedRole, true);
    const std::string folder = folderOf(row);
    SubfolderNames names;
    platform::FolderHandle::OpenPath(folder).List(names, false);
    std::vector<std::pair<QString, std::string>> shown;
    for (const std::string& name : names.names)
        shown.emplace_back(displayPath(name), name);
    // Sorted by caption ignoring case, with ties broken by the raw name so the order is fixed.
    std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) {
        const int order = a.first.compare(b.first, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a.second < b.second;
    });
    // New rows take the folder's tick: a checked folder stands for all below it.
    const Qt::CheckState inherited = row->checkState(0) == Qt::Checked ? Qt::Checked : Qt::Unchecked;
    QList<QTreeWidgetItem*> children;
    for (const auto& [caption, name] : shown) {
        // A child's path is the parent path plus the name plus "/", which keeps the
        // trailing-separator form.
        children << newFolderRow(caption, folder + name + "/", inherited);
        children.back()->setData(0, OwnFilesRole, inherited == Qt::Checked);
    }
    row->addChildren(children);
    for (QTreeWidgetItem* child : children)
        showReferenceMarks(child);
    if (children.isEmpty())
        row->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

std::vector<SelectedFolder> FolderCheckTree::selection() const
{
    std::vector<SelectedFolder> selection;
    for (int top = 0; top < topLevelItemCount(); ++top)
        collectSelection(topLevelItem(top), selection);
    return selection;
}

void FolderCheckTree::collectSelection(const QTreeWidgetItem* row, std::vector<SelectedFolder>& selection) const
{
    switch (row->checkState(0)) {
    case Qt::Checked:
        selection.push_back({folderOf(row), true});
        return;
    // With "/a/" partly checked, its own-files flag set and "/a/c/" checked, the result is {"/a/",
    // false} followed by {"/a/c/", true}.
    case Qt::PartiallyChecked:
        if (row->data(0, OwnFilesRole).toBool())
            selection.push_back({folderOf(row), false});
        for (int child = 0; child < row->childCount(); ++child)
            collectSelection(row->child(child), selection);
        return;
    case Qt::Unchecked:
        return;
    }
}

bool FolderCheckTree::checkFolder(const std::string& folder)
{
    for (int top = 0; top < topLevelItemCount(); ++top) {
        QTreeWidgetItem* row = topLevelItem(top);
        std::string at = folderOf(row);
        // Only a root whose path is a prefix of folder can contain it.
        if (folder.compare(0, at.size(), at) != 0)
            continue;
        while (at != folder) {
            // Lists only what is still unlisted, since ListedRole makes repeated calls return at
            // once.
            listSubfolders(row);
            row->setExpanded(true);
            QTreeWidgetItem* next = nullptr;
            // Takes the first child whose path is a prefix of the target.
            for (int child = 0; !next && child < row->childCount(); ++child) {
                const std::string below = folderOf(row->child(child));
                if (folder.compare(0, below.size(), below) == 0)
                    next = row->child(child);
            }
            // False when no listed subfolder leads further toward the target.
            if (!next)
                return false;
            row = next;
            at = folderOf(row);
        }
        // This emits itemChanged, so onTickChanged spreads the tick down the subtree and updates
        // the folders above.
        row->setCheckState(0, Qt::Checked);
        scrollToItem(row);
        return true;
    }
    return false;
}

} // namespace spacelens::gui
