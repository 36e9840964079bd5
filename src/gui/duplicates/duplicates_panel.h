#pragma once
// The duplicates panel: the folder tree with check boxes in its side panel,
// the search options and results beside it.
#include "common/side_panel_splitter.h"

#include "common/app_state.h"
#include "common/view_panel.h"
#include "common/worker_runner.h"

namespace spacelens::gui {

class DuplicatesPanel : public ViewPanel {
    Q_OBJECT
public:
    DuplicatesPanel(AppState& state, WorkerRunner& runner, QWidget* parent = nullptr);

    SidePanelSplitter* splitter; // side panel duplicatesSidePanel

private:
    AppState& state;
    WorkerRunner& runner;
};

} // namespace spacelens::gui
