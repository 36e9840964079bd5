/*
 * Shows one row per drive with its free space and keeps each row's raw drive string as item data.
 * Free space is therefore queried without parsing the caption. The figures are asked for again
 * whenever the list becomes visible and whenever refreshFreeSpace is called.
 */
#include "oneclick/drive_list.h"

#include "common/locale_numbers.h"
#include "core/analysis/format_size.h"
#include "core/platform/platform.h"

#include <QHeaderView>
#include <QStyle>

namespace spacelens::gui {

DriveList::DriveList(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName("oneclickDriveList");
    setAccessibleName("Datenträger");
    setHeaderLabels({"Datenträger", "Freier Speicher"});
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
}

namespace {

// "(/home)" as the storage panel names it; the root stays "(/)".
QString driveCaption(std::string drive)
{
    // For example, "/home/" gives "(/home)", while "/" has size 1 and keeps its slash.
    if (drive.size() > 1 && drive.back() == '/')
        drive.pop_back();
    return QString::fromStdString("(" + drive + ")");
}

} // namespace

void DriveList::setDrives(const std::vector<std::string>& drives)
{
    // Drops all earlier rows, so a second call replaces the list rather than adding to it.
    clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_DriveHDIcon);
    for (const std::string& drive : drives) {
        auto* row = new QTreeWidgetItem(this, {driveCaption(drive), QString()});
        row->setIcon(0, icon);
        row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        // The caption is altered, so the unchanged drive string is kept here for refreshFreeSpace.
        row->setData(0, Qt::UserRole, QByteArray::fromStdString(drive));
    }
    refreshFreeSpace();
}

void DriveList::refreshFreeSpace()
{
    const std::string separator = localeDecimalSeparator();
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = topLevelItem(i);
        // The query uses the stored raw drive string, not the shown caption.
        const platform::DriveSpace space =
            platform::QueryDriveSpace(row->data(0, Qt::UserRole).toByteArray().toStdString());
        // A drive that cannot be asked shows no figure rather than a wrong one.
        row->setText(1, space.Free >= 0 ? QString::fromStdString(FormatSize(space.Free, separator)) : QString());
    }
}

void DriveList::showEvent(QShowEvent* event)
{
    // Refreshed before the base handler, so the figures are updated as the list appears.
    refreshFreeSpace();
    QTreeWidget::showEvent(event);
}

int DriveList::selectedDrive() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // Single selection means at most one item; its top-level index is its position in the order
    // given to setDrives.
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.front());
}

void DriveList::selectDrive(int position)
{
    clearSelection();
    // topLevelItem returns null for a position out of range, so the selection then stays cleared.
    if (QTreeWidgetItem* row = topLevelItem(position)) {
        row->setSelected(true);
        setCurrentItem(row);
    }
}

} // namespace spacelens::gui
