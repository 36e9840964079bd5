// The storage panel's side of opened saved scans: a node in the folder tree
// and the page that shows the scan.
#include "storage_views/folder_tree.h"
#include "storage_views/saved_scan_commands.h"
#include "storage_views/saved_scan_page.h"
#include "storage_views/storage_panel.h"

#include <QSignalBlocker>
#include <QStackedWidget>

namespace spacelens::gui {

void StoragePanel::addSavedScan(std::shared_ptr<const SavedScan> scan, const QString& file)
{
    if (!savedScanPage) {
        views->addWidget(savedScanPage = new SavedScanPage);
        savedScanPage->setSizeMeasure(sizeMeasure);
        connect(savedScanPage, &SavedScanPage::chartChanged, this, &ViewPanel::viewCommandsChanged);
    }
    const int id = savedScanPage->addScan(std::move(scan), file);
    {
        // Shown once below, also when its node was selected already.
        const QSignalBlocker quiet(folderTree);
        folderTree->showSavedScan(id, savedScanPage->labelOf(id));
    }
    savedScans->updateActions();
    showSavedScan(id);
}

void StoragePanel::showSavedScan(int id)
{
    savedScanPage->showScan(id);
    views->setCurrentWidget(savedScanPage);
    emit statusChanged();
}

} // namespace spacelens::gui
