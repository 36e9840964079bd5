#include "oneclick/oneclick_panel.h"

#include "common/panel_header.h"
#include "core/platform/platform.h"

namespace spacelens::gui {

OneclickPanel::OneclickPanel(QWidget* parent)
    : QWidget(parent), splitter(new SidePanelSplitter("oneclickSidePanel"))
{
    setObjectName("oneclickPanel");
    platform::RefreshDriveList(DriveRoots);
    LayOutPanel(this,
                new PanelHeader(":/resources/icons/oneclick.svg", "One-click KLARO",
                                 "Scannt ausgewählte Datenträger nach Dateiduplikaten, Speicherfressern "
                                 "und temporären Dateien."),
                splitter);
}

void OneclickPanel::SetOptions(const StoredOneclickOptions& options)
{
    Current = options;
    if (Current.Drive >= static_cast<int>(DriveRoots.size()))
        Current.Drive = -1;
}

void OneclickPanel::SelectFirstDriveIfNone()
{
    if (Current.Drive < 0 && !DriveRoots.empty())
        Current.Drive = 0;
}

} // namespace spacelens::gui
