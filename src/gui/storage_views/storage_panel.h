#pragma once
// The storage panel: the folder tree in its side panel, the drive chart and
// the folder analysis beside it.
#include "common/side_panel_splitter.h"

#include "common/app_state.h"
#include "common/view_panel.h"
#include "common/worker_runner.h"

namespace spacelens::gui {

class StoragePanel : public ViewPanel {
    Q_OBJECT
public:
    StoragePanel(AppState& state, WorkerRunner& runner, QWidget* parent = nullptr);

    SidePanelSplitter* splitter; // side panel storageSidePanel

private:
    AppState& state;
    WorkerRunner& runner;
};

} // namespace spacelens::gui
