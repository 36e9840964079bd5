#include "storage_views/folder_tree.h"

#include "core/analysis/folder_listing.h"
#include "core/analysis/keys.h"
#include "core/platform/paths.h"
#include "core/platform/platform.h"
#include "storage_views/drive_chart.h"
#include "storage_views/gauge.h"

#include <QFileIconProvider>
#include <QHeaderView>
#include <QPainter>

#include <algorithm>

namespace spacelens::gui {

namespace {

constexpr int PathRole = Qt::UserRole;
constexpr int LoadedRole = Qt::UserRole + 1;
constexpr int SavedScanRole = Qt::UserRole + 2; // the id of an opened saved scan
constexpr int FolderIconSize = 16;

QString KeyOf(const QString& path)
{
    return QString::fromStdString(FolderKey(path.toStdString()));
}

} // namespace

FolderTree::FolderTree(const std::vector<std::string>& DriveList, GaugeOf gaugeOf, QWidget* parent)
    : QTreeWidget(parent), gaugeOf(std::move(gaugeOf))
{
    setObjectName("folderTree");
    setAccessibleName("Ordner");
    setHeaderHidden(true);
    setHeaderLabel("Ordner"); // what a screen reader names the column
    setUniformRowHeights(true);
    // Deep folders scroll sideways instead of cutting their names.
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    QFileIconProvider icons;
    folderIcon = icons.icon(QFileIconProvider::Folder);
    driveIcon = icons.icon(QFileIconProvider::Drive);

    computer = new QTreeWidgetItem(this, {"Dieser Computer"});
    computer->setIcon(0, icons.icon(QFileIconProvider::Computer));
    computer->setData(0, LoadedRole, true);
    AddDrives(DriveList);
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

void FolderTree::AddDrives(const std::vector<std::string>& DriveList)
{
    // Only drives that answer the space query, and so their folders.
    for (const std::string& drive : DriveList)
        if (platform::QueryDriveSpace(drive).Free > -1) {
            const QString root = QString::fromStdString(drive);
            AddFolderItem(computer, root, "Laufwerk " + DriveLabel(drive));
        }
}

QTreeWidgetItem* FolderTree::AddFolderItem(QTreeWidgetItem* parent, const QString& path, const QString& text)
{
    auto* item = new QTreeWidgetItem(parent, {text});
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
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int order = a.localeAwareCompare(b);
        return order != 0 ? order < 0 : a < b;
    });
    const QString prefix = KeyOf(QString::fromStdString(folder));
    for (const QString& name : names)
        AddFolderItem(item, prefix + name, name);
    item->setChildIndicatorPolicy(names.isEmpty() ? QTreeWidgetItem::DontShowIndicator
                                                  : QTreeWidgetItem::DontShowIndicatorWhenChildless);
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
}

void FolderTree::ShowSavedScan(int id, const QString& label)
{
    QTreeWidgetItem* item = nullptr;
    for (int i = 0; i < topLevelItemCount() && !item; ++i)
        if (topLevelItem(i)->data(0, SavedScanRole) == id)
            item = topLevelItem(i);
    if (!item) {
        item = new QTreeWidgetItem(this);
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

void FolderTree::SetDrives(const std::vector<std::string>& DriveList)
{
    Rebuild(&DriveList);
}

void FolderTree::Rebuild(const std::vector<std::string>* DriveList)
{
    const QString selected = SelectedFolder();
    QStringList opened;
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (*it != computer && (*it)->isExpanded() && !(*it)->data(0, SavedScanRole).isValid())
            opened << (*it)->data(0, PathRole).toString();
    const QSignalBlocker quiet(this);
    if (DriveList) {
        setCurrentItem(computer);
        qDeleteAll(computer->takeChildren());
        AddDrives(*DriveList);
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
