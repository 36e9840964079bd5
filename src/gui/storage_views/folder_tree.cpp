/*
 * Shows a lazily loaded folder tree under a "Dieser Computer" root, with one child per drive that
 * answers the space query, and adds top-level rows for saved scans that are opened. A row's
 * subfolders are listed from disk only when it is first expanded, which LoadedRole records, and
 * every folder row keeps its path in PathRole. Sizes and shares are never stored in rows:
 * FolderItem asks figuresOf, which looks them up through recordOf, each time a row is drawn or
 * sorted. Each icon joins a gauge picked by gaugeOf with a folder or drive icon, cached per gauge
 * step and kind of row. rebuild drops the listed rows and restores expanded folders and the
 * selection by path.
 */
#include "storage_views/folder_tree.h"

#include "core/analysis/folder_listing.h"
#include "core/analysis/keys.h"
#include "core/platform/paths.h"
#include "core/platform/platform.h"
#include "common/keyboard_menu.h"
#include "common/locale_numbers.h"
#include "storage_views/chart_texts.h"
#include "storage_views/drive_chart.h"
#include "storage_views/gauge.h"

#include <QFileIconProvider>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QPainter>

#include <algorithm>

namespace spacelens::gui {

namespace {

constexpr int PathRole = Qt::UserRole;
constexpr int LoadedRole = Qt::UserRole + 1;
constexpr int SavedScanRole = Qt::UserRole + 2; // the id of an opened saved scan
constexpr int DriveOrderRole = Qt::UserRole + 3; // drives keep the drive list's order
constexpr int FolderIconSize = 16;

QString keyOf(const QString& path)
{
    return QString::fromStdString(FolderKey(path.toStdString()));
}

bool nameBefore(const QString& a, const QString& b)
{
    // Locale order first. Names the locale finds equal fall back to code-unit order, so two
    // different names never compare equal and the order is the same every time.
    const int order = a.localeAwareCompare(b);
    return order != 0 ? order < 0 : a < b;
}

// A row whose size and share are asked of the tree when it is shown or
// sorted, so that a tree of any size holds no figures of its own.
class FolderItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    QVariant data(int column, int role) const override
    {
        // The name column, and items not yet in a tree, keep their stored data, because figures
        // need the tree to ask.
        if (column == FolderTree::NameColumn || !treeWidget())
            return QTreeWidgetItem::data(column, role);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        // Only display and accessible text are computed, so a screen reader hears the same
        // figures; other roles in these columns give nothing.
        if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
            return {};
        const FolderTree::RowFigures figures = tree().figuresOf(*this);
        // A negative size shows as an empty cell.
        if (column == FolderTree::SizeColumn)
            return figures.size < 0 ? QString() : sizeText(figures.size);
        if (figures.share < 0)
            return QString();
        const QString decimal = QString::fromStdString(localeDecimalSeparator());
        // The share is a fraction, shown as a percentage with one decimal and the locale's
        // separator. For example, 0.1234 becomes "12.3 %" or "12,3 %".
        return QString::number(figures.share * 100, 'f', 1).replace('.', decimal) + " %";
    }

    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget()->sortColumn();
        // "Dieser Computer" and the saved scans stay as they were added.
        if (!parent())
            return treeWidget()->indexOfTopLevelItem(const_cast<FolderItem*>(this)) <
                   treeWidget()->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(&other));
        if (column == FolderTree::NameColumn) {
            // Drives keep the drive list's order whatever their names; other folders use
            // nameBefore.
            if (tree().isDrive(*this))
                return data(0, DriveOrderRole).toInt() < other.data(0, DriveOrderRole).toInt();
            return nameBefore(text(0), other.text(0));
        }
        const FolderTree::RowFigures mine = tree().figuresOf(*this), theirs = tree().figuresOf(other);
        if (column == FolderTree::SizeColumn)
            return mine.size < theirs.size;
        return mine.share < theirs.share;
    }

private:
    // The cast holds because FolderItems are only made with this tree or its rows as parent.
    const FolderTree& tree() const { return *static_cast<const FolderTree*>(treeWidget()); }
};

} // namespace

FolderTree::FolderTree(const std::vector<std::string>& drives, GaugeOf gaugeOf, RecordOf recordOf,
                       QWidget* parent)
    : QTreeWidget(parent),
      folderMenu(new QMenu(this)),
      rescanAction(folderMenu->addAction("Ordner neu scannen")),
      gaugeOf(std::move(gaugeOf)),
      recordOf(std::move(recordOf))
{
    setObjectName("folderTree");
    setAccessibleName("Ordner");
    setColumnCount(3);
    setHeaderLabels({"Ordner", "Größe", "Anteil"}); // what a screen reader names the columns
    // The header and the two figure columns start hidden.
    showSizeColumns(false);
    setUniformRowHeights(true);
    // Deep folders scroll sideways instead of cutting their names.
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(NameColumn, Qt::AscendingOrder);
    // The view's own sorting is never turned on. A header click only moves the indicator, and
    // sortBy does the sorting.
    connect(header(), &QHeaderView::sortIndicatorChanged, this, &FolderTree::sortBy);

    rescanAction->setObjectName("rescanFolderAction");
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QTreeWidgetItem* item = itemAt(at);
        // No menu for the root row or empty space. The clicked row becomes current first, so
        // selectedFolder names it.
        if (!item || item == computer)
            return;
        setCurrentItem(item);
        folderMenu->popup(viewport()->mapToGlobal(at));
    });
    openMenuFromKeyboard(*this, *folderMenu);
    connect(folderMenu, &QMenu::aboutToShow, this, [this] {
        const QString path = selectedFolder();
        // Rescan is offered only where recordOf finds a record for the folder's key. Saved-scan
        // rows have no path and so are always left out.
        rescanAction->setEnabled(!path.isEmpty() && this->recordOf(keyOf(path).toStdString()) != nullptr);
    });
    connect(rescanAction, &QAction::triggered, this, [this] {
        const QString path = selectedFolder();
        // Checked again when triggered, since the records may change between opening the menu and
        // the click.
        if (!path.isEmpty() && this->recordOf(keyOf(path).toStdString()))
            emit rescanRequested(path);
    });
    QFileIconProvider icons;
    folderIcon = icons.icon(QFileIconProvider::Folder);
    driveIcon = icons.icon(QFileIconProvider::Drive);

    // The root row has no path, so making it current emits folderChanged with an empty path.
    // Marking it loaded keeps loadChildren from listing it.
    computer = new FolderItem(this, QStringList{"Dieser Computer"});
    computer->setIcon(0, icons.icon(QFileIconProvider::Computer));
    computer->setData(0, LoadedRole, true);
    addDrives(drives);
    computer->setExpanded(true);
    setCurrentItem(computer);
    setLargeGauges(true);

    connect(this, &QTreeWidget::itemExpanded, this, &FolderTree::loadChildren);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        // A saved-scan row emits its id. Any other row emits its path, which is empty for the root
        // or when no row is current.
        if (current && current->data(0, SavedScanRole).isValid())
            emit savedScanChanged(current->data(0, SavedScanRole).toInt());
        else
            emit folderChanged(current ? current->data(0, PathRole).toString() : QString());
    });
}

void FolderTree::addDrives(const std::vector<std::string>& drives)
{
    // Only drives that answer the space query, and so their folders.
    for (const std::string& drive : drives)
        if (platform::QueryDriveSpace(drive).Free > -1) {
            const QString root = QString::fromStdString(drive);
            addFolderItem(computer, root, "Laufwerk " + driveLabel(drive))
                ->setData(0, DriveOrderRole, computer->childCount());
        }
}

QTreeWidgetItem* FolderTree::addFolderItem(QTreeWidgetItem* parent, const QString& path, const QString& text)
{
    auto* item = new FolderItem(parent, QStringList{text});
    item->setData(0, PathRole, path);
    item->setData(0, LoadedRole, false);
    // Each new row shows an expander until it is listed, since whether it has subfolders is not
    // yet known.
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    setGauge(item);
    return item;
}

void FolderTree::loadChildren(QTreeWidgetItem* item)
{
    // Lists each row once; rebuild sets LoadedRole back to false to list again.
    if (item->data(0, LoadedRole).toBool())
        return;
    item->setData(0, LoadedRole, true);
    const std::string folder = item->data(0, PathRole).toString().toStdString();
    std::vector<std::string> subfolders;
    ListSubfolders(folder, subfolders);
    QStringList names;
    for (const std::string& path : subfolders)
        names << QString::fromStdString(std::string(platform::FileNameOf(path)));
    // Names come sorted in ascending name order here, because rows added later are not placed by
    // the last sort.
    std::sort(names.begin(), names.end(), nameBefore);
    const QString prefix = keyOf(QString::fromStdString(folder));
    for (const QString& name : names)
        addFolderItem(item, prefix + name, name);
    // A folder with no subfolders loses its expander.
    item->setChildIndicatorPolicy(names.isEmpty() ? QTreeWidgetItem::DontShowIndicator
                                                  : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    // Re-sorted only when the header asks for another column or order than ascending names.
    if (sortColumn() != NameColumn || header()->sortIndicatorOrder() != Qt::AscendingOrder)
        item->sortChildren(sortColumn(), header()->sortIndicatorOrder());
}

QString FolderTree::selectedFolder() const
{
    const QTreeWidgetItem* item = currentItem();
    return item ? item->data(0, PathRole).toString() : QString();
}

QTreeWidgetItem* FolderTree::itemOfFolder(const QString& path, bool open)
{
    const QString key = keyOf(path);
    // The drive whose root is the longest prefix of the path.
    QTreeWidgetItem* item = nullptr;
    int longest = -1;
    for (int i = 0; i < computer->childCount(); ++i) {
        const QString root = keyOf(computer->child(i)->data(0, PathRole).toString());
        // Of two drive roots that both prefix the key, the longer wins, so a folder on a drive
        // mounted below another goes to the mounted one.
        if (key.startsWith(root) && root.size() > longest)
            item = computer->child(i), longest = int(root.size());
    }
    if (!item)
        return nullptr;
    // The rest of the key, split at '/', gives the names to walk down; empty parts are skipped.
    const QStringList names = key.mid(longest).split('/', Qt::SkipEmptyParts);
    for (const QString& name : names) {
        // Each level is listed as it is reached, so finding a deep folder lists every folder on
        // the way.
        loadChildren(item);
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < item->childCount() && !next; ++i)
            if (item->child(i)->text(0) == name)
                next = item->child(i);
        // A name not found among the listed subfolders ends the search with null.
        if (!next)
            return nullptr;
        // open expands each ancestor on the way, not the folder that is found.
        if (open)
            item->setExpanded(true);
        item = next;
    }
    return item;
}

bool FolderTree::selectFolder(const QString& path)
{
    // The tree holds no links: a link to a folder selects the folder itself.
    const std::string real = path.isEmpty() ? std::string() : platform::CanonicalPath(path.toStdString());
    // An empty, unresolvable or non-folder path is refused before the tree is touched.
    if (real.empty() || !platform::IsFolder(real))
        return false;
    QTreeWidgetItem* item = itemOfFolder(QString::fromStdString(real), true);
    if (!item)
        return false;
    setCurrentItem(item);
    scrollToItem(item);
    return true;
}

void FolderTree::setGauge(QTreeWidgetItem* item)
{
    const QString path = item->data(0, PathRole).toString();
    const bool drive = item->parent() == computer;
    const int index = gaugeOf(keyOf(path).toStdString());
    // One picture per gauge step and kind of node, however many nodes.
    const int cacheKey = (index + 1) * 2 + (drive ? 1 : 0);
    auto cached = icons.find(cacheKey);
    if (cached == icons.end()) {
        const QSize gauge = gaugeSize(largeGauges);
        // The gauge, a 2 px gap, then the 16 px icon, in one picture as wide as the icon size set
        // in setLargeGauges.
        QPixmap icon(gauge.width() + 2 + FolderIconSize, FolderIconSize);
        icon.fill(Qt::transparent);
        QPainter painter(&icon);
        painter.drawPixmap(0, 0, gaugePixmap(index, largeGauges));
        painter.drawPixmap(gauge.width() + 2, 0, (drive ? driveIcon : folderIcon).pixmap(FolderIconSize, FolderIconSize));
        painter.end();
        cached = icons.insert(cacheKey, QIcon(icon));
    }
    item->setIcon(0, *cached);
}

void FolderTree::refreshGauges()
{
    // The root and saved-scan rows have no path to take a gauge for.
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (*it != computer && !(*it)->data(0, SavedScanRole).isValid())
            setGauge(*it);
    // Figures may have changed, so a size or share sort is done again; name order does not depend
    // on figures.
    if (sortColumn() != NameColumn)
        sortBy(sortColumn(), header()->sortIndicatorOrder());
    // Repaints, so the size and share cells are asked for again.
    viewport()->update();
}

void FolderTree::showSizeColumns(bool shown)
{
    setHeaderHidden(!shown);
    setColumnHidden(SizeColumn, !shown);
    setColumnHidden(ShareColumn, !shown);
}

void FolderTree::setSizeMeasure(SizeMeasure measure)
{
    if (measure == sizeMeasure)
        return;
    sizeMeasure = measure;
    refreshGauges();
}

FolderTree::RowFigures FolderTree::figuresOf(const QTreeWidgetItem& item) const
{
    RowFigures figures;
    const QString path = item.data(0, PathRole).toString();
    // Rows without a path, the root and saved scans, keep the default figures.
    if (path.isEmpty())
        return figures;
    const FolderData* record = recordOf(keyOf(path).toStdString());
    if (!record)
        return figures;
    figures.size = MeasuredSize(*record, sizeMeasure);
    // A drive's share of "Dieser Computer" says nothing.
    if (isDrive(item))
        return figures;
    // The parent's record gives the whole: 2 GB in a 10 GB parent gives 0.2. A missing parent
    // record or a zero size leaves the share unset.
    const FolderData* parent = recordOf(keyOf(item.parent()->data(0, PathRole).toString()).toStdString());
    if (const int64_t whole = parent ? MeasuredSize(*parent, sizeMeasure) : 0; whole > 0)
        figures.share = double(figures.size) / double(whole);
    return figures;
}

void FolderTree::sortBy(int column, Qt::SortOrder order)
{
    // Sorted on request only: rows loaded later are put in order as they come.
    model()->sort(column, order);
    // Keeps the current row in view after it has moved.
    if (QTreeWidgetItem* item = currentItem())
        scrollToItem(item);
}

void FolderTree::showSavedScan(int id, const QString& label)
{
    QTreeWidgetItem* item = nullptr;
    // An opened saved scan is found by id and only relabelled, so opening it twice adds no second
    // row.
    for (int i = 0; i < topLevelItemCount() && !item; ++i)
        if (topLevelItem(i)->data(0, SavedScanRole) == id)
            item = topLevelItem(i);
    if (!item) {
        // A new saved-scan row goes below the top-level rows already there and keeps that place
        // under sorting.
        item = new FolderItem(this);
        item->setIcon(0, QFileIconProvider().icon(QFileIconProvider::File));
        item->setData(0, SavedScanRole, id);
    }
    item->setText(0, label);
    setCurrentItem(item);
    scrollToItem(item);
}

int FolderTree::selectedSavedScan() const
{
    const QTreeWidgetItem* item = currentItem();
    return item && item->data(0, SavedScanRole).isValid() ? item->data(0, SavedScanRole).toInt() : -1;
}

void FolderTree::setLargeGauges(bool large)
{
    largeGauges = large;
    // The cached pictures are the old gauge size, so they are thrown away before refreshGauges
    // redraws.
    icons.clear();
    setIconSize(QSize(gaugeSize(large).width() + 2 + FolderIconSize, FolderIconSize));
    refreshGauges();
}

void FolderTree::reload()
{
    rebuild(nullptr);
}

void FolderTree::setDrives(const std::vector<std::string>& drives)
{
    rebuild(&drives);
}

void FolderTree::rebuild(const std::vector<std::string>* drives)
{
    // The selection and the expanded folders are saved as paths, since every row below the drives
    // is deleted.
    const QString selected = selectedFolder();
    QStringList opened;
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (*it != computer && (*it)->isExpanded() && !(*it)->data(0, SavedScanRole).isValid())
            opened << (*it)->data(0, PathRole).toString();
    // With signals blocked, deleting rows and selecting emit no folderChanged, and expanding emits
    // no itemExpanded, so loadChildren has to be called by hand below.
    const QSignalBlocker quiet(this);
    if (drives) {
        // The root becomes current before the drive rows are deleted, so the current item is never
        // a deleted row.
        setCurrentItem(computer);
        qDeleteAll(computer->takeChildren());
        addDrives(*drives);
    }
    for (int i = 0; i < computer->childCount(); ++i) {
        QTreeWidgetItem* drive = computer->child(i);
        qDeleteAll(drive->takeChildren());
        drive->setData(0, LoadedRole, false);
        drive->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        drive->setExpanded(false);
    }
    // A folder that no longer exists is not found and is skipped.
    for (const QString& path : opened)
        if (QTreeWidgetItem* item = itemOfFolder(path, true)) {
            loadChildren(item);
            item->setExpanded(true);
        }
    QTreeWidgetItem* current = selected.isEmpty() ? computer : itemOfFolder(selected, true);
    // A current saved-scan row stays current. Otherwise the old folder is selected again, or the
    // root if that folder is gone.
    if (selectedSavedScan() < 0)
        setCurrentItem(current ? current : computer);
    // Also sorts again by size or share if the header asks for that.
    refreshGauges();
}

} // namespace spacelens::gui
