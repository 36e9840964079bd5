#include "storage_views/file_browser.h"

#include "storage_views/chart_texts.h"

#include <QDateTime>
#include <QDir>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QLocale>
#include <QSet>

namespace spacelens::gui {

namespace {

enum Column { NameColumn, SizeColumn, ModifiedColumn };
constexpr int IsFolderRole = Qt::UserRole + 1;

// Folders first, then by name; sizes by bytes.
class BrowserItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const bool folder = data(0, IsFolderRole).toBool(), otherFolder = other.data(0, IsFolderRole).toBool();
        if (folder != otherFolder)
            return folder;
        const int column = treeWidget() ? treeWidget()->sortColumn() : NameColumn;
        if (column == SizeColumn)
            return data(SizeColumn, Qt::UserRole).toLongLong() < other.data(SizeColumn, Qt::UserRole).toLongLong();
        if (column == ModifiedColumn)
            return data(ModifiedColumn, Qt::UserRole).toDateTime() < other.data(ModifiedColumn, Qt::UserRole).toDateTime();
        return text(NameColumn).localeAwareCompare(other.text(NameColumn)) < 0;
    }
};

} // namespace

FileBrowser::FileBrowser(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName("fileBrowser");
    setAccessibleName("Datei-Browser");
    setHeaderLabels({"Name", "Größe", "Geändert"});
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformRowHeights(true);
    setSortingEnabled(true);
    sortByColumn(NameColumn, Qt::AscendingOrder);
    header()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    header()->setStretchLastSection(false);
    connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        const QString path = QDir(folder).filePath(item->text(NameColumn));
        if (item->data(0, IsFolderRole).toBool())
            emit FolderOpened(path);
        else
            emit FileOpened(path);
    });
}

void FileBrowser::ShowFolder(const QString& path)
{
    folder = path;
    listed = false;
    if (isVisible())
        ListFolder();
}

void FileBrowser::showEvent(QShowEvent* event)
{
    QTreeWidget::showEvent(event);
    if (!listed)
        ListFolder();
}

void FileBrowser::ListFolder()
{
    listed = true;
    setSortingEnabled(false);
    clear();
    QFileIconProvider icons;
    const QIcon folderIcon = icons.icon(QFileIconProvider::Folder), fileIcon = icons.icon(QFileIconProvider::File);
    QList<QTreeWidgetItem*> items;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    const QLocale locale;
    for (const QFileInfo& entry : entries) {
        auto* item = new BrowserItem;
        const bool isFolder = entry.isDir() && !entry.isSymLink();
        item->setText(NameColumn, entry.fileName());
        item->setIcon(NameColumn, isFolder ? folderIcon : fileIcon);
        item->setData(0, IsFolderRole, isFolder);
        if (!isFolder) {
            item->setText(SizeColumn, SizeText(int64_t(entry.size())));
            item->setData(SizeColumn, Qt::UserRole, qlonglong(entry.size()));
            item->setTextAlignment(SizeColumn, Qt::AlignRight | Qt::AlignVCenter);
        }
        const QDateTime modified = entry.lastModified();
        item->setText(ModifiedColumn, locale.toString(modified, QLocale::ShortFormat));
        item->setData(ModifiedColumn, Qt::UserRole, modified);
        items << item;
    }
    addTopLevelItems(items);
    setSortingEnabled(true);
}

void FileBrowser::ClearSelectedFiles()
{
    clearSelection();
}

void FileBrowser::SelectFiles(const QStringList& names)
{
    if (!listed)
        ListFolder();
    const QSet<QString> wanted(names.begin(), names.end());
    QTreeWidgetItem* first = nullptr;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        if (!item->data(0, IsFolderRole).toBool() && wanted.contains(item->text(NameColumn))) {
            item->setSelected(true);
            if (!first)
                first = item;
        }
    }
    if (first)
        scrollToItem(first);
}

QStringList FileBrowser::SelectedFiles() const
{
    QStringList names;
    for (const QTreeWidgetItem* item : selectedItems())
        names << item->text(NameColumn);
    names.sort();
    return names;
}

} // namespace spacelens::gui
