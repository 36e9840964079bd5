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

QString KeyOf(const QString& path)
{
    return QString::fromStdString(FolderKey(path.toStdString()));
}

bool NameBefore(const QString& a, const QString& b)
{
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
        if (column == FolderTree::NameColumn || !treeWidget())
            return QTreeWidgetItem::data(column, role);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
            return {};
        const FolderTree::RowFigures figures = Tree().FiguresOf(*this);
        if (column == FolderTree::SizeColumn)
            return figures.Size < 0 ? QString() : SizeText(figures.Size);
        if (figures.Share < 0)
            return QString();
        const QString decimal = QString::fromStdString(LocaleDecimalSeparator());
        return QString::number(figures.Share * 100, 'f', 1).replace('.', decimal) + " %";
    }

    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget()->sortColumn();
        // "Dieser Computer" and the saved scans stay as they were added.
        if (!parent())
            return treeWidget()->indexOfTopLevelItem(const_cast<FolderItem*>(this)) <
                   treeWidget()->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(&other));
        if (column == FolderTree::NameColumn) {
            if (Tree().IsDrive(*this))
                return data(0, DriveOrderRole).toInt() < other.data(0, DriveOrderRole).toInt();
            return NameBefore(text(0), other.text(0));
        }
        const FolderTree::RowFigures mine = Tree().FiguresOf(*this), theirs = Tree().FiguresOf(other);
        if (column == FolderTree::SizeColumn)
            return mine.Size < theirs.Size;
        return mine.Share < theirs.Share;
    }

private:
    const FolderTree& Tree() const { return *static_cast<const FolderTree*>(treeWidget()); }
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
    ShowSizeColumns(false);
    setUniformRowHeights(true);
    // Deep folders scroll sideways instead of cutting their names.
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(NameColumn, Qt::AscendingOrder);
    connect(header(), &QHeaderView::sortIndicatorChanged, this, &FolderTree::SortBy);

    rescanAction->setObjectName("rescanFolderAction");
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QTreeWidgetItem* item = itemAt(at);
        if (!item || item == computer)
            return;
        setCurrentItem(item);
        folderMenu->popup(viewport()->mapToGlobal(at));
    });
    OpenMenuFromKeyboard(*this, *folderMenu);
    connect(folderMenu, &QMenu::aboutToShow, this, [this] {
        const QString path = SelectedFolder();
        rescanAction->setEnabled(!path.isEmpty() && this->recordOf(KeyOf(path).toStdString()) != nullptr);
    });
    connect(rescanAction, &QAction::triggered, this, [this] {
        const QString path = SelectedFolder();
        if (!path.isEmpty() && this->recordOf(KeyOf(path).toStdString()))
            emit RescanRequested(path);
    });
    QFileIconProvider icons;
    folderIcon = icons.icon(QFileIconProvider::Folder);
    driveIcon = icons.icon(QFileIconProvider::Drive);

    computer = new FolderItem(this, QStringList{"Dieser Computer"});
    computer->setIcon(0, icons.icon(QFileIconProvider::Computer));
    computer->setData(0, LoadedRole, true);
    AddDrives(drives);
    computer->setExpanded(true);
    setCurrentItem(computer);
    SetLargeGauges(true);

    connect(this, &QTreeWidget::itemExpanded, this, &FolderTree::LoadChildren);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (current && current->data(0, SavedScanRole).isValid())
            emit SavedScanChanged(current->data(0, SavedScanRole).toInt());
        else
            emit FolderChanged(current ? current->data(0, PathRole).toString() : QString());
    });
}

void FolderTree::AddDrives(const std::vector<std::string>& drives)
{
    // Only drives that answer the space query, and so their folders.
    for (const std::string& drive : drives)
        if (platform::QueryDriveSpace(drive).Free > -1) {
            const QString root = QString::fromStdString(drive);
            AddFolderItem(computer, root, "Laufwerk " + DriveLabel(drive))
                ->setData(0, DriveOrderRole, computer->childCount());
        }
}

QTreeWidgetItem* FolderTree::AddFolderItem(QTreeWidgetItem* parent, const QString& path, const QString& text)
{
    auto* item = new FolderItem(parent, QStringList{text});
    item->setData(0, PathRole, path);
    item->setData(0, LoadedRole, false);
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    SetGauge(item);
    return item;
}

void FolderTree::LoadChildren(QTreeWidgetItem* item)
{
    if (item->data(0, LoadedRole).toBool())
        return;
    item->setData(0, LoadedRole, true);
    const std::string folder = item->data(0, PathRole).toString().toStdString();
    std::vector<std::string> subfolders;
    ListSubfolders(folder, subfolders);
    QStringList names;
    for (const std::string& path : subfolders)
        names << QString::fromStdString(std::string(platform::FileNameOf(path)));
    std::sort(names.begin(), names.end(), NameBefore);
    const QString prefix = KeyOf(QString::fromStdString(folder));
    for (const QString& name : names)
        AddFolderItem(item, prefix + name, name);
    item->setChildIndicatorPolicy(names.isEmpty() ? QTreeWidgetItem::DontShowIndicator
                                                  : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    if (sortColumn() != NameColumn || header()->sortIndicatorOrder() != Qt::AscendingOrder)
        item->sortChildren(sortColumn(), header()->sortIndicatorOrder());
}

QString FolderTree::SelectedFolder() const
{
    const QTreeWidgetItem* item = currentItem();
    return item ? item->data(0, PathRole).toString() : QString();
}

QTreeWidgetItem* FolderTree::ItemOfFolder(const QString& path, bool open)
{
    const QString key = KeyOf(path);
    // The drive whose root is the longest prefix of the path.
    QTreeWidgetItem* item = nullptr;
    int longest = -1;
    for (int i = 0; i < computer->childCount(); ++i) {
        const QString root = KeyOf(computer->child(i)->data(0, PathRole).toString());
        if (key.startsWith(root) && root.size() > longest)
            item = computer->child(i), longest = int(root.size());
    }
    if (!item)
        return nullptr;
    const QStringList names = key.mid(longest).split('/', Qt::SkipEmptyParts);
    for (const QString& name : names) {
        LoadChildren(item);
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < item->childCount() && !next; ++i)
            if (item->child(i)->text(0) == name)
                next = item->child(i);
        if (!next)
            return nullptr;
        if (open)
            item->setExpanded(true);
        item = next;
    }
    return item;
}

bool FolderTree::SelectFolder(const QString& path)
{
    // The tree holds no links: a link to a folder selects the folder itself.
    const std::string real = path.isEmpty() ? std::string() : platform::CanonicalPath(path.toStdString());
    if (real.empty() || !platform::IsFolder(real))
        return false;
    QTreeWidgetItem* item = ItemOfFolder(QString::fromStdString(real), true);
    if (!item)
        return false;
    setCurrentItem(item);
    scrollToItem(item);
    return true;
}

void FolderTree::SetGauge(QTreeWidgetItem* item)
{
    const QString path = item->data(0, PathRole).toString();
    const bool drive = item->parent() == computer;
    const int index = gaugeOf(KeyOf(path).toStdString());
    // One picture per gauge step and kind of node, however many nodes.
    const int cacheKey = (index + 1) * 2 + (drive ? 1 : 0);
    auto cached = icons.find(cacheKey);
    if (cached == icons.end()) {
        const QSize gauge = GaugeSize(largeGauges);
        QPixmap icon(gauge.width() + 2 + FolderIconSize, FolderIconSize);
        icon.fill(Qt::transparent);
        QPainter painter(&icon);
        painter.drawPixmap(0, 0, GaugePixmap(index, largeGauges));
        painter.drawPixmap(gauge.width() + 2, 0, (drive ? driveIcon : folderIcon).pixmap(FolderIconSize, FolderIconSize));
        painter.end();
        cached = icons.insert(cacheKey, QIcon(icon));
    }
    item->setIcon(0, *cached);
}

void FolderTree::RefreshGauges()
{
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (*it != computer && !(*it)->data(0, SavedScanRole).isValid())
            SetGauge(*it);
    if (sortColumn() != NameColumn)
        SortBy(sortColumn(), header()->sortIndicatorOrder());
    viewport()->update();
}

void FolderTree::ShowSizeColumns(bool shown)
{
    setHeaderHidden(!shown);
    setColumnHidden(SizeColumn, !shown);
    setColumnHidden(ShareColumn, !shown);
}

void FolderTree::SetSizeMeasure(SizeMeasure measure)
{
    if (measure == sizeMeasure)
        return;
    sizeMeasure = measure;
    RefreshGauges();
}

FolderTree::RowFigures FolderTree::FiguresOf(const QTreeWidgetItem& item) const
{
    RowFigures figures;
    const QString path = item.data(0, PathRole).toString();
    if (path.isEmpty())
        return figures;
    const FolderData* record = recordOf(KeyOf(path).toStdString());
    if (!record)
        return figures;
    figures.Size = MeasuredSize(*record, sizeMeasure);
    // A drive's share of "Dieser Computer" says nothing.
    if (IsDrive(item))
        return figures;
    const FolderData* parent = recordOf(KeyOf(item.parent()->data(0, PathRole).toString()).toStdString());
    if (const int64_t whole = parent ? MeasuredSize(*parent, sizeMeasure) : 0; whole > 0)
        figures.Share = double(figures.Size) / double(whole);
    return figures;
}

void FolderTree::SortBy(int column, Qt::SortOrder order)
{
    // Sorted on request only: rows loaded later are put in order as they come.
    model()->sort(column, order);
    if (QTreeWidgetItem* item = currentItem())
        scrollToItem(item);
}

void FolderTree::ShowSavedScan(int id, const QString& label)
{
    QTreeWidgetItem* item = nullptr;
    for (int i = 0; i < topLevelItemCount() && !item; ++i)
        if (topLevelItem(i)->data(0, SavedScanRole) == id)
            item = topLevelItem(i);
    if (!item) {
        item = new FolderItem(this);
        item->setIcon(0, QFileIconProvider().icon(QFileIconProvider::File));
        item->setData(0, SavedScanRole, id);
    }
    item->setText(0, label);
    setCurrentItem(item);
    scrollToItem(item);
}

int FolderTree::SelectedSavedScan() const
{
    const QTreeWidgetItem* item = currentItem();
    return item && item->data(0, SavedScanRole).isValid() ? item->data(0, SavedScanRole).toInt() : -1;
}

void FolderTree::SetLargeGauges(bool large)
{
    largeGauges = large;
    icons.clear();
    setIconSize(QSize(GaugeSize(large).width() + 2 + FolderIconSize, FolderIconSize));
    RefreshGauges();
}

void FolderTree::Reload()
{
    Rebuild(nullptr);
}

void FolderTree::SetDrives(const std::vector<std::string>& drives)
{
    Rebuild(&drives);
}

void FolderTree::Rebuild(const std::vector<std::string>* drives)
{
    const QString selected = SelectedFolder();
    QStringList opened;
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (*it != computer && (*it)->isExpanded() && !(*it)->data(0, SavedScanRole).isValid())
            opened << (*it)->data(0, PathRole).toString();
    const QSignalBlocker quiet(this);
    if (drives) {
        setCurrentItem(computer);
        qDeleteAll(computer->takeChildren());
        AddDrives(*drives);
    }
    for (int i = 0; i < computer->childCount(); ++i) {
        QTreeWidgetItem* drive = computer->child(i);
        qDeleteAll(drive->takeChildren());
        drive->setData(0, LoadedRole, false);
        drive->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        drive->setExpanded(false);
    }
    for (const QString& path : opened)
        if (QTreeWidgetItem* item = ItemOfFolder(path, true)) {
            LoadChildren(item);
            item->setExpanded(true);
        }
    QTreeWidgetItem* current = selected.isEmpty() ? computer : ItemOfFolder(selected, true);
    if (SelectedSavedScan() < 0)
        setCurrentItem(current ? current : computer);
    RefreshGauges();
}

} // namespace spacelens::gui
