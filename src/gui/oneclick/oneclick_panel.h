#pragma once
// The one-click panel: the drive list in its side panel, the scan options and
// the three result tabs beside it.
#include "common/side_panel_splitter.h"
#include "oneclick/oneclick_options.h"

#include "common/app_state.h"
#include "common/view_panel.h"
#include "common/worker_runner.h"

#include <string>
#include <vector>

namespace spacelens::gui {

class OneclickPanel : public ViewPanel {
    Q_OBJECT
public:
    OneclickPanel(AppState& state, WorkerRunner& runner, QWidget* parent = nullptr);

    SidePanelSplitter* splitter; // side panel oneclickSidePanel

    const StoredOneclickOptions& Options() const { return Current; }
    // Takes stored options; a drive position that the list does not have
    // selects no drive.
    void SetOptions(const StoredOneclickOptions& options);
    // Selects the first drive when none is selected yet.
    void SelectFirstDriveIfNone();

    const std::vector<std::string>& Drives() const { return state.DriveList; }

private:
    AppState& state;
    WorkerRunner& runner;
    StoredOneclickOptions Current;
};

} // namespace spacelens::gui
