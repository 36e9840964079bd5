#include "oneclick/oneclick_panel.h"

#include "app/panel_header.h"
#include "core/platform/platform.h"

namespace spacelens::gui {

TOneclickPanel::TOneclickPanel(QWidget* parent)
    : QWidget(parent), Splitter(new TSidePanelSplitter("LMDSimplePanelOneclickMenu"))
{
    setObjectName("LMDSimplePanelOneclick");
    platform::RefreshDriveList(DriveRoots);
    LayOutPanel(this,
                new TPanelHeader(":/resources/icons/oneclick.svg", "One-click KLARO",
                                 "Scannt ausgewählte Datenträger nach Dateiduplikaten, Speicherfressern "
                                 "und temporären Dateien."),
                Splitter);
}

void TOneclickPanel::SetOptions(const TOneclickOptions& options)
{
    Current = options;
    if (Current.Drive >= static_cast<int>(DriveRoots.size()))
        Current.Drive = -1;
}

void TOneclickPanel::SelectFirstDriveIfNone()
{
    if (Current.Drive < 0 && !DriveRoots.empty())
        Current.Drive = 0;
}

} // namespace spacelens::gui
