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

void DriveList::SetDrives(const std::vector<std::string>& drives)
{
    clear();
    const std::string separator = LocaleDecimalSeparator();
    const QIcon icon = style()->standardIcon(QStyle::SP_DriveHDIcon);
    for (const std::string& drive : drives) {
        const platform::DriveSpace space = platform::QueryDriveSpace(drive);
        // A drive that cannot be asked shows no figure rather than a wrong one.
        const QString free = space.Free >= 0 ? QString::fromStdString(FormatSize(space.Free, separator)) : QString();
        auto* row = new QTreeWidgetItem(this, {QString::fromStdString("(" + drive + ")"), free});
        row->setIcon(0, icon);
        row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        row->setData(0, Qt::UserRole, QString::fromStdString(drive));
    }
}

int DriveList::SelectedDrive() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.front());
}

void DriveList::SelectDrive(int position)
{
    clearSelection();
    if (QTreeWidgetItem* row = topLevelItem(position)) {
        row->setSelected(true);
        setCurrentItem(row);
    }
}

} // namespace spacelens::gui
