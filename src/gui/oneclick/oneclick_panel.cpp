#include "oneclick/oneclick_panel.h"

#include "common/panel_header.h"

namespace spacelens::gui {

OneclickPanel::OneclickPanel(AppState& state, WorkerRunner& runner, QWidget* parent)
    : ViewPanel(parent), splitter(new SidePanelSplitter("oneclickSidePanel")), state(state), runner(runner)
{
    setObjectName("oneclickPanel");
    LayOutPanel(this,
                new PanelHeader(":/resources/icons/oneclick.svg", "One-click KLARO",
                                 "Scannt ausgewählte Datenträger nach Dateiduplikaten, Speicherfressern "
                                 "und temporären Dateien."),
                splitter);
}

void OneclickPanel::SetOptions(const StoredOneclickOptions& options)
{
    Current = options;
    if (Current.Drive >= static_cast<int>(state.DriveList.size()))
        Current.Drive = -1;
}

void OneclickPanel::SelectFirstDriveIfNone()
{
    if (Current.Drive < 0 && !state.DriveList.empty())
        Current.Drive = 0;
}

} // namespace spacelens::gui
