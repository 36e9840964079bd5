// The storage panel's side of opened saved scans: a node in the folder tree
// and the page that shows the scan.
#include "storage_views/folder_tree.h"
#include "storage_views/saved_scan_commands.h"
#include "storage_views/saved_scan_page.h"
#include "storage_views/storage_panel.h"

#include <QSignalBlocker>
#include <QStackedWidget>

namespace spacelens::gui {

void StoragePanel::AddSavedScan(std::shared_ptr<const SavedScan> scan, const QString& file)
{
    if (!savedScanPage) {
        views->addWidget(savedScanPage = new SavedScanPage);
        savedScanPage->SetSizeMeasure(sizeMeasure);
        connect(savedScanPage, &SavedScanPage::ChartChanged, this, &ViewPanel::ViewCommandsChanged);
    }
    const int id = savedScanPage->AddScan(std::move(scan), file);
    {
        // Shown once below, also when its node was selected already.
        const QSignalBlocker quiet(folderTree);
        folderTree->ShowSavedScan(id, savedScanPage->LabelOf(id));
    }
    savedScans->Update();
    ShowSavedScan(id);
}

void StoragePanel::ShowSavedScan(int id)
{
    savedScanPage->ShowScan(id);
    views->setCurrentWidget(savedScanPage);
    emit StatusChanged();
}

} // namespace spacelens::gui
